#include "textfile/FileIdentity.h"

#include <sys/stat.h>

#include "textfile/Paths.h"

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
#ifdef _WIN32
    id.mtimeNs = static_cast<std::int64_t>(st.st_mtime) * 1000000000;
#else
    id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
    id.valid = true;
    return id;
}

FileIdentity CurrentIdentity(const std::u16string& path) {
    struct stat st {};
    if (::stat(ToFsPath(path).c_str(), &st) != 0) return {};
    return IdentityOf(st);
}
