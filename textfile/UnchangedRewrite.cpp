/*
 * Compares a rewrite's finished temporary file with the target it would replace. It checks sizes
 * by file identity first, then that the target still has the identity that was expected, then the
 * two contents in 64 KiB blocks; any doubt answers false.
 */
#include "textfile/UnchangedRewrite.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "system/Paths.h"
#include "system/Platform.h"

namespace {

// Closes its stream when the scope ends, so every early return leaves no file open; a null stream
// is skipped.
struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

}  // namespace

bool RewriteChangesNothing(const SafeRewrite& rewrite) {
    const FileIdentity& old = rewrite.ExpectedTarget();
    if (!old.valid || rewrite.TempPath().empty()) return false;
    // Sizes first: most changed files differ in length, and this costs no read.
    const FileIdentity temp = platform::IdentityAt(ToFsPath(rewrite.TempPath()), false);
    if (!temp.valid || temp.size != old.size) return false;
    FileIdentity seen;
    bool notRegular = false;
    std::u16string error;
    FileCloser target{platform::OpenRegularForReading(ToFsPath(rewrite.Target()), seen, notRegular, error)};
    // Another program wrote the target meanwhile: the commit tells that, not this.
    if (!target.file || seen != old) return false;
    FileCloser fresh{platform::OpenRegularForReading(ToFsPath(rewrite.TempPath()), seen, notRegular, error, false)};
    if (!fresh.file) return false;
    std::vector<char> a(1 << 16), b(1 << 16);
    for (;;) {
        const std::size_t n = std::fread(a.data(), 1, a.size(), target.file);
        const std::size_t m = std::fread(b.data(), 1, b.size(), fresh.file);
        if (n != m || std::memcmp(a.data(), b.data(), n) != 0) return false;
        // Sizes were equal, so both streams hit their end on the same short block: for 65636 bytes
        // the second read gives n = m = 100. The bytes matched, so only a read error can still
        // spoil the answer.
        if (n < a.size()) return !std::ferror(target.file) && !std::ferror(fresh.file);
    }
}
