/*
 * Fills the safe rewrite's temporary file with the given bytes, then hands the rewrite to the
 * caller's commit or to its own Commit(); a failed open, write, flush or close returns early,
 * before anything is committed.
 */
#include "textfile/WholeFileRewrite.h"

#include <cerrno>
#include <cstdio>

#include "system/Paths.h"
#include "system/Platform.h"

IoResult RewriteWithBytes(const std::u16string& target, std::string_view bytes, LinkPolicy links,
                          const std::function<IoResult(SafeRewrite&)>& commit) {
    SafeRewrite rewrite;
    if (IoResult opened = rewrite.Open(target, links); !opened) return opened;
    std::u16string why;
    std::FILE* f = platform::OpenForWriting(ToFsPath(rewrite.TempPath()), why);
    if (!f) return IoResult::Fail(IoError::Create, why, errno);
    int code = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fflush(f) != 0) code = errno;
    // The file is closed even after a failed write or flush, and the error number that came first
    // is the one reported.
    if (std::fclose(f) != 0 && code == 0) code = errno;
    if (code != 0) return IoResult::Fail(IoError::Write, platform::ErrnoText("write", code), code);
    return commit ? commit(rewrite) : rewrite.Commit();
}
