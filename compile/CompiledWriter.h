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

// Puts the bytes of one character at `p` (at most two) and returns the end.
inline char* PutCompiledChar(char* p, char16_t c, OutOfRangeList& outOfRange) {
    if (c < 0x100 && c != u'\n' && c != 0) {
        *p++ = static_cast<char>(c);
    } else if (c == u'\n') {
        *p++ = '\r';
        *p++ = '\n';
    } else if (c > 0xFF) {
        outOfRange.Add(c);
        *p++ = '?';
    }
    // U+0000 is left out; the rest of the piece still follows.
    return p;
}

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
    // Room for `maxBytes` bytes written straight into the buffer; Commit
    // takes the end of what was written.
    char* Reserve(std::size_t maxBytes);
    void Commit(char* end) { m_len = static_cast<std::size_t>(end - m_buf.data()); }
    // Writes what is buffered and closes the file (the caller's safe rewrite
    // syncs it). False when any write, the flush or the close failed.
    bool Finish();
    // Closes without caring for errors (the file is about to be discarded).
    void Abandon();
    bool Failed() const { return m_failed; }
    // The system's error number of the first failure; 0 when unknown.
    int ErrorCode() const { return m_errorCode; }

private:
    void Flush();

    OutOfRangeList& m_outOfRange;
    std::FILE* m_file = nullptr;
    std::vector<char> m_buf;
    std::size_t m_len = 0;
    bool m_failed = false;
    int m_errorCode = 0;
    void Fail(int code);
};
