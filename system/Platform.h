#pragma once
// The operating system's side of the text files, code page and safe
// rewrite: one implementation per platform
// (PlatformPosix.cpp, PlatformWindows.cpp; CMake adds the one that fits), so
// the shared code above it has no platform branches.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "system/FileIdentity.h"

#ifndef _WIN32
struct stat;
#endif

namespace platform {

// --- opening and positioning (names are UTF-16 on Windows down to the system call)

// Opens a regular file for binary reading and records its identity. Null when
// it cannot be opened (`error` says why) or is not a regular file (a folder,
// FIFO or device; `notRegular` is then set). With `followLinks` false a
// symbolic link at `path` is not opened: it counts as no regular file.
std::FILE* OpenRegularForReading(const std::filesystem::path& path, FileIdentity& identity, bool& notRegular,
                                 std::u16string& error, bool followLinks = true);
// Creates or truncates a file for binary writing; null with `error` set on failure.
std::FILE* OpenForWriting(const std::filesystem::path& path, std::u16string& error);
// 64-bit positions: files may be larger than 2 GB.
bool Seek(std::FILE* file, std::int64_t offset, int whence);
std::int64_t Tell(std::FILE* file);
// Puts what was written (already flushed from the stream) on the disk.
bool SyncToDisk(std::FILE* file);

// What stands at `path` now; with `followLinks` false a symbolic link itself.
// Invalid when nothing is there.
FileIdentity IdentityAt(const std::filesystem::path& path, bool followLinks);

// The one conversion from the system's description of a file to its
// identity. Every look at a file goes through it (the reader's, the safe
// rewrite's, the undo journal's), so two looks at one state of one file
// compare equal whoever takes them.
#ifdef _WIN32
// `handle` is an open HANDLE; `links`, when given, gets the number of the
// file's names. Invalid when the system cannot describe the file.
FileIdentity IdentityOfHandle(void* handle, std::uint32_t* links = nullptr);
#else
FileIdentity IdentityOf(const struct stat& st);
#endif

// --- the safe rewrite

// What stands at a path, seen with one look (two for a link that is followed
// on Windows): whether it is there, what it is, and what a file that replaces
// it keeps.
struct PathState {
    bool exists = false;
    bool absent = false;    // nothing stands there, and a new file may be created
    bool isLink = false;    // a symbolic link (seen only when links are not followed)
    bool isFolder = false;  // a folder, or a link to one when followed
    // Marked read-only: no write permission bit at all (POSIX) or the
    // read-only attribute (Windows). It counts even for an administrator: it
    // is the owner's wish.
    bool readOnly = false;
    FileIdentity identity;
    // What a replacement keeps: permission bits, owner and group (POSIX), or
    // the file attributes (Windows, in `keep`).
    std::uint32_t keep = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};
PathState StateAt(const std::filesystem::path& path, bool followLinks);
// True when this process may open the existing file `path` for writing.
bool MayOpenForWriting(const std::filesystem::path& path);
int CreateExclusive(const std::filesystem::path& path);
bool SyncDescriptor(int fd);
// Puts everything written on the file system that holds `fd` on the disk in
// one step, so that a job's files need not be synced one by one. False where
// the system has no such call (each rewrite then syncs its own file).
bool SyncFileSystemOf(int fd);
// True where SyncFileSystemOf() exists.
bool CanSyncFileSystems();
// Which file system holds `fd` (0 when unknown): one sync serves each. With
// `size`, the file's size too, from the same look.
std::uint64_t DeviceOf(int fd, std::uint64_t* size = nullptr);
void CloseDescriptor(int fd);
unsigned long ProcessId();
// False only when no process with this id runs now (one that runs but is not
// ours to see counts as running).
bool ProcessMayBeRunning(unsigned long id);
// True when the file seen in `state` belongs to the user this process runs
// as (always on Windows, where a folder's leftovers are the user's own).
bool OwnedByThisUser(const PathState& state);
// Makes the renames in `folder` durable where the system needs a separate step for it.
void SyncFolder(const std::filesystem::path& folder);
// Puts the finished temporary file in the target's place in one step. The new
// file keeps what the old one had (`old`: permission bits and owner, or
// attributes) or, when there was none (null), gets a new file's ordinary ones.
// False with `error` ("rename: ...") and errno set when the target is left as it was.
bool ReplaceTarget(const std::filesystem::path& temp, const std::filesystem::path& target, const PathState* old,
                   std::u16string& error);

// --- the system's code page

// The ANSI code page the system runs with (GetACP() on Windows); 0 where the
// system has none and the locale's code set (LocaleCodeSet()) decides.
int SystemCodePage();
// The locale's code set name as the C library reports it ("UTF-8", "GBK");
// empty on Windows.
std::string LocaleCodeSet();

// The system's text for an error number of the C library.
std::u16string ErrnoText(const char* what, int err);

}  // namespace platform
