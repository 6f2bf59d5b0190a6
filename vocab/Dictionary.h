#pragma once
// The dictionary: Simplified;Traditional term pairs read from dict.db, the
// two columns at equal indices, in file order.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "vocab/TermList.h"

class CStdioFileEx;

struct Dictionary {
    // Each column one block of text (TermList): a million pairs take about
    // 22 MB rather than 64 MiB as strings of their own.
    TermList m_arrSimplified;
    TermList m_arrTraditional;
    // Lines that held something but were no pair (blank lines not counted):
    // the start-up status names them, so that a lost pair does not go unseen.
    std::size_t m_ignoredLines = 0;

    std::size_t size() const { return m_arrSimplified.size(); }
    bool empty() const { return m_arrSimplified.empty(); }
};

// What one line of dict.db is. A pair line matches "(\S*(?=;))(;)(\S*)" as a
// whole and is split at its last semicolon; every other line is ignored.
enum class DictionaryLineKind {
    Pair,
    Blank,        // nothing at all: ignored, and no fault
    WhiteSpace,   // a blank, tab or other white space anywhere in the line
    NoSemicolon,  // no white space, but no ";" either
    TooComplex,   // the pattern engine gave up on the line
};

struct DictionaryLine {
    DictionaryLineKind kind = DictionaryLineKind::Blank;
    std::size_t firstLength = 0;  // a pair: the first term is line[0, firstLength),
    std::size_t secondStart = 0;  // the second line[secondStart, end)
};

// Reused across lines: the pattern and the match buffers are built once.
class DictionaryLineReader {
public:
    DictionaryLineReader();
    ~DictionaryLineReader();
    // A line none of whose units can be white space (nearly every line of a
    // dictionary) is split without the pattern engine: it is a pair exactly
    // when it holds a semicolon. Every other line goes to the engine.
    DictionaryLine Classify(std::u16string_view line);
    // The pattern engine alone, whatever the line: what Classify is held to.
    DictionaryLine ClassifyByPattern(std::u16string_view line);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Reads every pair line of an opened dict.db into `dict` (cleared first).
void LoadDictionary(CStdioFileEx& file, Dictionary& dict);

// Opens `path` and loads it; false (dictionary left empty) when it cannot be
// opened or reading it fails partway.
bool LoadDictionaryFile(const std::u16string& path, Dictionary& dict);
