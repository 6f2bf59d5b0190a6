#include "textfile/SafeRewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "textfile/Paths.h"
#include "textfile/Utf.h"

namespace fs = std::filesystem;

std::u16string ResolveRewriteTarget(const std::u16string& target) {
    std::error_code ec;
    fs::path p = ToFsPath(target);
    // Follow a chain of links to the file they name, so that the link stays a link.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return FromFsPath(p);
}

bool IsWritableTarget(const std::u16string& target) {
    const fs::path p = ToFsPath(target);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return errno == ENOENT;  // a new file may be created
    if (S_ISDIR(st.st_mode)) return false;
#ifndef _WIN32
    // Read-only means no write bit at all, for anybody; root would ignore it
    // otherwise, but a read-only mark is the owner's wish and is kept.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::access(p.c_str(), W_OK) == 0;
#else
    return (st.st_mode & _S_IWRITE) != 0;
#endif
}

std::u16string MakeTempPathBeside(const std::u16string& target) {
    static std::atomic<unsigned> counter{0};
    const std::u16string folder = FolderOf(target);
    std::u16string name = target.substr(folder.size());
    const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (;;) {
        const std::string suffix = ".dz" +
                                   std::to_string(
#ifndef _WIN32
                                       ::getpid()
#else
                                       0
#endif
                                           ) +
                                   "-" + std::to_string(stamp % 1000000) + "-" + std::to_string(counter++) + ".tmp";
        std::u16string candidate = folder + u"." + name + FromUtf8(suffix);
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(ToFsPath(candidate), ec))) return candidate;
    }
}

bool CommitRewrite(const std::u16string& temp, const std::u16string& target, std::u16string* error) {
    const fs::path tmp = ToFsPath(temp);
    const fs::path dst = ToFsPath(target);
    // The target may have been made read-only while its new content was being
    // written: the owner's mark wins over the job, and the old file stays.
    if (!IsWritableTarget(target)) {
        if (error) *error = FromUtf8("rename: the target has become read-only");
        DiscardTemp(temp);
        return false;
    }
    struct stat st {};
    if (::stat(dst.c_str(), &st) == 0) {
        // The rewritten file keeps the permissions (and, where allowed, the owner) of the old one.
        ::chmod(tmp.c_str(), st.st_mode & 07777);
#ifndef _WIN32
        if (::chown(tmp.c_str(), st.st_uid, st.st_gid) != 0) { /* not permitted: keep our own */
        }
#endif
    } else {
        // A new file gets the ordinary permissions of a file the user creates.
#ifndef _WIN32
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(tmp.c_str(), 0666 & ~mask);
#endif
    }
    std::error_code ec;
    fs::rename(tmp, dst, ec);
    if (ec) {
        if (error) *error = FromUtf8("rename: " + ec.message());
        DiscardTemp(temp);
        return false;
    }
#ifndef _WIN32
    // Make the rename itself durable.
    const fs::path folder = dst.has_parent_path() ? dst.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
    return true;
}

void DiscardTemp(const std::u16string& temp) {
    std::error_code ec;
    fs::remove(ToFsPath(temp), ec);
}
