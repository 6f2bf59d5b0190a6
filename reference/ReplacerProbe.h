#pragma once
// Switches of VocabularyReplacer that only measurements use: the programs
// always remember the results of runs.
#include "vocab/TermReplace.h"

struct ReplacerProbe {
    static void DisableRunCache(VocabularyReplacer& replacer) { replacer.m_cacheEnabled = false; }
};
