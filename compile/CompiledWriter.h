#pragma once
// The byte stream of a compiled file: one byte per character U+0001..U+00FF
// whatever the code page, CR LF for every line feed, no byte-order mark.
// A character above U+00FF (possible only in parts of a line that are copied
// unconverted) is written as "?" and reported as out of range, so the rest of
// its line is kept. Buffered; errors are kept and told by Finish().
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "compile/OutOfRangeList.h"

class CompiledWriter {
public:
    explicit CompiledWriter(OutOfRangeList& outOfRange);
    ~CompiledWriter();
    CompiledWriter(const CompiledWriter&) = delete;
    CompiledWriter& operator=(const CompiledWriter&) = delete;

    // Creates or truncates the file. False when it cannot be created.
    bool Open(const std::u16string& path);
    void Write(std::u16string_view piece);
    void WriteChar(char16_t ch) { Write(std::u16string_view(&ch, 1)); }
    // Writes what is buffered, flushes it to the disk and closes the file.
    // False when any write, the flush or the close failed.
    bool Finish();
    // Closes without caring for errors (the file is about to be discarded).
    void Abandon();
    bool Failed() const { return m_failed; }

private:
    void Flush();

    OutOfRangeList& m_outOfRange;
    std::FILE* m_file = nullptr;
    std::vector<char> m_buf;
    std::size_t m_len = 0;
    bool m_failed = false;
};
