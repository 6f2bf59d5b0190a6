#pragma once
// The dictionary check: what in a dict.db is lost, ambiguous or does not do
// what it seems to, line by line. It reads the file through the same line
// rules as the loader and reports, with line numbers (counted from 1):
//   - lines the loader ignores, and why;
//   - pairs with an empty term (no effect one way, a deletion the other way);
//   - for each direction: a term listed twice with different counterparts,
//     chains (the classic order replaces a pair's result again), pairs the
//     classic order makes unreachable (a shorter pair applied earlier destroys
//     their term), and pairs that change nothing (and what still rewrites
//     their phrase in the classic order).
// The classic order applies the last line first: "earlier" and "later" below
// mean the order of application, not of the lines.
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "vocab/Dictionary.h"
#include "vocab/TermReplacer.h"

class CStdioFileEx;

struct CheckedPair {
    std::size_t line = 0;
    std::u16string first;   // Simplified
    std::u16string second;  // Traditional
};

struct IgnoredLine {
    std::size_t line = 0;
    DictionaryLineKind reason = DictionaryLineKind::WhiteSpace;
    std::u16string text;
};

// Pairs are named by their index into DictionaryCheckReport::pairs.
struct DuplicateTerm {
    std::vector<std::size_t> pairs;  // every pair with the term, in line order; the last one is used
};
struct ChainedPair {
    std::size_t pair = 0;  // its result holds the source term of...
    std::size_t then = 0;  // ...this pair, which the classic order applies later
};
struct UnreachablePair {
    std::size_t pair = 0;         // its source term is destroyed by...
    std::size_t destroyedBy = 0;  // ...this pair, applied earlier, whose term lies inside it
};
struct UnchangedPair {
    std::size_t pair = 0;
    bool rewritten = false;       // the classic order still rewrites the phrase, first by...
    std::size_t rewrittenBy = 0;  // ...this pair
};

struct DirectionFindings {
    ReplaceDirection direction = ReplaceDirection::SimplifiedToTraditional;
    std::vector<DuplicateTerm> duplicates;
    std::vector<ChainedPair> chains;
    std::vector<UnreachablePair> unreachable;
    std::vector<UnchangedPair> unchanged;  // those still rewritten first, then by line
};

struct DictionaryCheckReport {
    bool opened = false;
    bool readFailed = false;  // the file could be opened but not read to its end
    bool stopped = false;     // asked to stop before the check was complete
    std::size_t lines = 0;
    std::size_t blankLines = 0;
    std::vector<CheckedPair> pairs;
    std::vector<IgnoredLine> ignored;
    std::vector<std::size_t> emptyTerms;  // pairs with an empty first or second term
    DirectionFindings simplifiedToTraditional;
    DirectionFindings traditionalToSimplified;  // its direction set by the check

    // Nothing to point out (blank lines are no fault).
    bool Clean() const;
};

// Reads an opened dict.db to its end and checks it. Once `stop` (may be null)
// is set, it ends soon with what it has (`stopped`).
DictionaryCheckReport CheckDictionary(CStdioFileEx& file, const std::atomic<bool>* stop = nullptr);
// Opens `path` and checks it; `opened` false when it cannot be opened.
DictionaryCheckReport CheckDictionaryFile(const std::u16string& path, const std::atomic<bool>* stop = nullptr);
