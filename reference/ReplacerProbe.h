#pragma once
// Switches of VocabularyReplacer that only measurements and checks use: the
// programs always remember the results of runs, and keep the indexed form for
// long runs.
#include <cstddef>

#include "vocab/TermReplace.h"

struct ReplacerProbe {
    static void DisableRunCache(VocabularyReplacer& replacer) { replacer.m_cacheEnabled = false; }
    // Runs longer than `units` take the indexed form (0: every run does).
    static void SetLongRunUnits(VocabularyReplacer& replacer, std::size_t units) { replacer.m_longRunUnits = units; }
    // Long runs of at least `units` leave the indexed form for a pair that
    // occurs all over them (SIZE_MAX: never).
    static void SetSwitchUnits(VocabularyReplacer& replacer, std::size_t units) { replacer.m_switchUnits = units; }
};
