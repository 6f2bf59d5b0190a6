#pragma once
// Files that the system rewrites (a work-list file, a compiled file, a merged
// file, the project file) are never left cut off: SafeRewrite writes the new
// content to a temporary file in the target's folder and, on Commit(), syncs
// it and renames it over the target, keeping the target's permissions. Until
// Commit() the object owns the temporary file; its destructor (or Discard())
// removes it, so an early return can never leave one behind. Every step
// reports through one result type, IoResult, which says what failed and why.
#include <string>

enum class IoError {
    None,
    NotWritable,  // the target is a folder, read-only or not writable for us
    Create,       // the temporary file could not be created
    Write,        // writing or syncing the new content failed
    Rename,       // the new content could not be put in the target's place
};

struct IoResult {
    IoError error = IoError::None;
    // The cause as the system reported it ("rename: Permission denied"); may be empty.
    std::u16string detail;

    explicit operator bool() const { return error == IoError::None; }
    static IoResult Ok() { return {}; }
    static IoResult Fail(IoError error, std::u16string detail = {}) { return {error, std::move(detail)}; }
};

// The file that is really replaced: `target` with symbolic links resolved.
std::u16string ResolveRewriteTarget(const std::u16string& target);

// False when the target exists and must not be rewritten: it cannot be
// opened for writing, or it is marked read-only (no write permission bit at
// all, which even an administrator's run respects, as a read-only attribute is).
bool IsWritableTarget(const std::u16string& target);

class SafeRewrite {
public:
    SafeRewrite() = default;
    ~SafeRewrite();  // discards a temporary file that was not committed
    SafeRewrite(const SafeRewrite&) = delete;
    SafeRewrite& operator=(const SafeRewrite&) = delete;

    // Resolves `target` (a symbolic link is followed: the file it names is
    // replaced and the link stays), checks that it may be replaced and creates
    // a fresh temporary file beside it. On failure nothing exists to clean up.
    IoResult Open(const std::u16string& target);

    // The resolved target, and the file the new content is written to; the
    // writer opens TempPath() itself and closes it before Commit().
    const std::u16string& Target() const { return m_target; }
    const std::u16string& TempPath() const { return m_temp; }

    // Syncs the temporary file, checks the target once more (the owner may have
    // made it read-only meanwhile), gives the temporary file the target's
    // permissions and renames it over the target. On failure the target is
    // untouched and the temporary file is removed.
    IoResult Commit();

    // Removes the temporary file; the target stays as it was.
    void Discard();

private:
    std::u16string m_target;
    std::u16string m_temp;
    int m_fd = -1;  // the temporary file, open until Commit or Discard
};
