#pragma once
// The operating system's side of the undo journal: where the user's state
// folder is, a private folder, keeping a file by a link or a copy, and the
// lock that tells a job folder in use. One implementation per platform
// (JournalPlatformPosix.cpp, JournalPlatformWindows.cpp).
#include <cstdint>
#include <filesystem>
#include <string>

#include "system/FileIdentity.h"

namespace journal_platform {

// The user's state folder for this program: `$XDG_STATE_HOME/dadezura`, else
// `~/.local/state/dadezura` (POSIX); `%LOCALAPPDATA%\DADezura`, else the
// shell's local application data folder's (Windows:
// platform::LocalAppDataFolder()). Empty when the system names no such place.
std::filesystem::path StateFolder();

// Creates `folder` and any missing folder above it, each private to the user
// (0700 on POSIX; on Windows the folders inherit the user's own profile
// rights). False with `error` when it cannot be made.
bool CreatePrivateFolders(const std::filesystem::path& folder, std::u16string& error);

// How far the journal's folder may be trusted with the old versions of the
// user's files.
enum class FolderTrust {
    Trusted,       // a folder of this user's, private to the user (made so where it was not)
    Absent,        // nothing stands there yet
    Link,          // a symbolic link or junction: what it names is not the journal
    NotAFolder,    // a file or something else stands there
    ForeignOwner,  // another user owns it (or the folder above it): they could read the kept files or plant a job
    OpenToOthers,  // others may read or write it (or write the folder above it), and that cannot be taken away
};
// Looks at the journal's folder itself, never through a link there, and at
// the folder that holds it (whoever may write there can swap the journal for
// a folder of their own). A folder of this user's that others may enter is
// made private. `where` names the folder the answer is about.
FolderTrust CheckFolderTrust(const std::filesystem::path& folder, std::filesystem::path& where);

enum class LinkOutcome {
    Linked,       // `to` is now a further name of `from`, and the only other one
    NotLinkable,  // no link was made (or it was undone): keep a copy instead
    NotAFile,     // `from` is a symbolic link or no regular file: nothing was linked
    Gone,         // `from` no longer exists
};
// Links the existing file `from` as `to` without copying its data. A file
// that already had another name besides `from` is not linked: a program
// writing through that name would change the kept version. `identity` is the
// linked file's as the safe rewrite sees it at `from` (one file may show
// another device through the journal's path: under Wine each drive letter
// has a volume serial number of its own); a file put at `from` since the
// link shows an identity of its own, so the caller sees the change.
LinkOutcome LinkFile(const std::filesystem::path& from, const std::filesystem::path& to, FileIdentity& identity);

// Copies `from` to the new file `to` (private to the user) with its
// modification time, and syncs it unless `syncNow` is false (the caller then
// syncs the whole file system at once: SyncFileSystemOf). `identity` is
// `from`'s, the same before and after the copy; otherwise the copy fails with
// `changed` set (the file was written while it was copied). Other failures
// say why in `error`.
bool CopyKept(const std::filesystem::path& from, const std::filesystem::path& to, bool syncNow, FileIdentity& identity,
              bool& changed, std::u16string& error);

// Puts everything written on the file system that holds `folder` on the disk
// in one step. False where the system has no such call
// (platform::CanSyncFileSystems()) or it failed.
bool SyncFileSystemOf(const std::filesystem::path& folder);

// Writes `bytes` to the file `to` (created private, or truncated) and syncs it.
bool WriteSynced(const std::filesystem::path& to, const std::string& bytes, std::u16string& error);
// Renames `from` over `to` in one step and makes the rename durable.
bool RenameDurably(const std::filesystem::path& from, const std::filesystem::path& to, std::u16string& error);

// A job folder in use: held by the process that writes or restores the job,
// so that another process does not drop it meanwhile. Released by the
// destructor (or by the end of the process, however it ends).
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock() { Release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock of `folder` without waiting; false when another holds it
    // (or the lock file cannot be made).
    bool TryLock(const std::filesystem::path& folder);
    // Takes the lock that the file `file` stands for (made when missing,
    // never through a link), shared with other shared holders or alone,
    // without waiting; false when it is held otherwise.
    bool TryLockFile(const std::filesystem::path& file, bool shared);
    void Release();
    bool Held() const { return m_handle != kNone; }

    // The name of the lock file inside the folder.
    static constexpr const char* kFileName = "lock";

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t m_handle = kNone;
};

}  // namespace journal_platform
