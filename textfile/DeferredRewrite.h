#pragma once
// The new content of a rewrite, as UTF-16LE text behind its mark, written
// only from the first place where it differs from the file it replaces: until
// then nothing at all is made on the disk, so a file that comes out the same
// costs no temporary file, no write and no rename. From that place on, the
// old file's bytes before it are copied into the temporary file (they are
// what the new content holds there) and the rest is written as it comes.
#include <cstdint>
#include <string_view>

#include "textfile/SafeRewrite.h"
#include "textfile/StdioFileEx.h"

class DeferredRewrite {
public:
    // `rewrite` is prepared (SafeRewrite::Prepare) for the file that `source`
    // reads; both outlive this writer.
    DeferredRewrite(SafeRewrite& rewrite, CStdioFileEx& source) : m_rewrite(rewrite), m_source(source) {}
    DeferredRewrite(const DeferredRewrite&) = delete;
    DeferredRewrite& operator=(const DeferredRewrite&) = delete;

    bool Started() const { return m_started; }
    // The new content equals the source's first `sameBytes` bytes and differs
    // after them: creates the temporary file and copies those bytes into it
    // (when none are, the mark comes with the first text). A source that
    // cannot be read again fails with the reader's error kept in `source`.
    IoResult Start(std::int64_t sameBytes);
    // The next text, after Start.
    IoResult Write(std::u16string_view text);
    // Closes the temporary file: the rewrite is complete and waits for its commit.
    IoResult Finish();

private:
    IoResult WriteFailure() const { return IoResult::Fail(IoError::Write, m_out.ErrorText(), m_out.ErrorCode()); }

    SafeRewrite& m_rewrite;
    CStdioFileEx& m_source;
    CStdioFileEx m_out;
    bool m_started = false;
};
