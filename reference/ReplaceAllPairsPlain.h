#pragma once
// The dictionary applied the plain way: one scan of the whole text per pair,
// from the last pair to the first. Kept as the reference that
// VocabularyReplacer is checked and measured against.
#include <string>

#include "vocab/TermList.h"

// Applies Replace(text, oldTerms[j], newTerms[j]) for j from the last pair down
// to 0. The two lists have equal lengths.
void ReplaceAllPairsPlain(std::u16string& text, const TermList& oldTerms, const TermList& newTerms);
