// POSIX: file names are bytes in the locale's code set, the rename is
// rename(2) followed by a sync of the folder, the code page comes from the
// locale's code set.
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include "textfile/Paths.h"
#include "textfile/Platform.h"
#include "textfile/Utf.h"

// File names are bytes here. They are converted with the locale's code set
// both ways; a byte that the code set cannot decode becomes the lone
// surrogate U+DC00 + byte, and such a unit turns back into that byte, so a
// name that cannot be converted still names its file.
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool IsEscape(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }

std::mutex g_codeSetMutex;
std::string g_codeSetOverride;  // set by tests

std::string FileNameCodeSet() {
    {
        std::lock_guard<std::mutex> lock(g_codeSetMutex);
        if (!g_codeSetOverride.empty()) return g_codeSetOverride;
    }
    static const std::string codeSet = platform::LocaleCodeSet();
    return codeSet;
}

bool IsUtf8CodeSet(const std::string& cs) {
    std::string n;
    for (char c : cs)
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The C/POSIX locale's ASCII is taken as UTF-8, as the rest of the system does.
    return n.empty() || n == "UTF8" || n == "ANSIX341968" || n == "ASCII";
}

std::string EncodeUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsEscape(text[i])) {
            out += static_cast<char>(text[i] - kEscapeBase);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate that stands for no byte has no UTF-8 form
        }
        AppendUtf8(out, c);
    }
    return out;
}

// The length of the valid UTF-8 sequence at `p` (strict: no overlong form, no
// surrogate, nothing above U+10FFFF), or 0.
std::size_t ValidSequence(const unsigned char* p, std::size_t left, char32_t& c) {
    const unsigned char b = p[0];
    std::size_t n;
    char32_t min;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (left < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[k] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

std::u16string DecodeUtf8(const std::string& bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = ValidSequence(p + i, bytes.size() - i, c);
        if (n == 0) {
            out += static_cast<char16_t>(kEscapeBase + p[i]);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += n;
    }
    return out;
}

void U_CALLCONV EscapeUndecodable(const void*, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
                                  UConverterCallbackReason reason, UErrorCode* err) {
    if (reason > UCNV_IRREGULAR) return;
    for (int32_t k = 0; k < length; ++k) {
        const UChar escaped = static_cast<UChar>(kEscapeBase + static_cast<unsigned char>(codeUnits[k]));
        ucnv_cbToUWriteUChars(args, &escaped, 1, 0, err);
    }
    *err = U_ZERO_ERROR;
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenConverter(const std::string& codeSet) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(codeSet.c_str(), &status));
    if (U_FAILURE(status)) return nullptr;
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv.get(), EscapeUndecodable, nullptr, nullptr, nullptr, &status);
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return conv;
}

std::string EncodeWith(UConverter* conv, const std::u16string& text) {
    std::string out;
    std::size_t runStart = 0;
    auto flushRun = [&](std::size_t end) {
        if (end == runStart) return;
        std::string buf((end - runStart) * 4 + 8, '\0');
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(conv);
        const int32_t n = ucnv_fromUChars(conv, buf.data(), static_cast<int32_t>(buf.size()), text.data() + runStart,
                                          static_cast<int32_t>(end - runStart), &status);
        // A character the code set cannot hold: the name can only be meant as UTF-8.
        out += U_SUCCESS(status) ? buf.substr(0, static_cast<std::size_t>(n))
                                 : EncodeUtf8(text.substr(runStart, end - runStart));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsEscape(text[i])) continue;
        flushRun(i);
        out += static_cast<char>(text[i] - kEscapeBase);
        runStart = i + 1;
    }
    flushRun(text.size());
    return out;
}

std::u16string DecodeWith(UConverter* conv, const std::string& bytes) {
    std::u16string out(bytes.size() * 2 + 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(conv);
    const int32_t n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return DecodeUtf8(bytes);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The converter of the locale's code set for this thread; null for UTF-8.
UConverter* ThreadConverter() {
    thread_local std::string openedFor;
    thread_local ConverterPtr conv;
    const std::string codeSet = FileNameCodeSet();
    if (IsUtf8CodeSet(codeSet)) return nullptr;
    if (!conv || openedFor != codeSet) {
        conv = OpenConverter(codeSet);
        openedFor = codeSet;
    }
    return conv.get();
}

}  // namespace

void SetFileNameCodeSetForTesting(const std::string& codeSet) {
    std::lock_guard<std::mutex> lock(g_codeSetMutex);
    g_codeSetOverride = codeSet;
}

std::filesystem::path ToFsPath(const std::u16string& path) {
    UConverter* conv = ThreadConverter();
    return std::filesystem::path(conv ? EncodeWith(conv, path) : EncodeUtf8(path));
}

std::u16string FromFsPath(const std::filesystem::path& path) {
    UConverter* conv = ThreadConverter();
    return conv ? DecodeWith(conv, path.native()) : DecodeUtf8(path.native());
}

namespace {

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.valid = true;
    return id;
}

mode_t CreationMask() {
    // Read once: umask can only be read by setting it.
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

}  // namespace

namespace platform {

std::FILE* OpenRegularForReading(const std::filesystem::path& path, FileIdentity& identity, bool& notRegular,
                                 std::u16string& error, bool followLinks) {
    notRegular = false;
    // Without blocking: a FIFO would otherwise wait for a writer before the
    // check below could turn it away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        const int err = errno;
        // ELOOP with O_NOFOLLOW: a link stands there, which is not taken.
        notRegular = !followLinks && err == ELOOP;
        error = ErrnoText("open", err);
        errno = err;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A folder, FIFO, device or socket is no text file: reading it could
        // fail, hang or never end.
        notRegular = true;
        error = ErrnoText("open", S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return nullptr;
    }
    // O_NONBLOCK stays: it means nothing for a regular file, and clearing it costs two calls per file.
    identity = IdentityOf(st);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        error = ErrnoText("open", errno);
        ::close(fd);
    }
    return file;
}

std::FILE* OpenForWriting(const std::filesystem::path& path, std::u16string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) error = ErrnoText("open", errno);
    return file;
}

bool Seek(std::FILE* file, std::int64_t offset, int whence) {
    return ::fseeko(file, static_cast<off_t>(offset), whence) == 0;
}

std::int64_t Tell(std::FILE* file) { return static_cast<std::int64_t>(::ftello(file)); }

bool SyncToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

FileIdentity IdentityAt(const std::filesystem::path& path, bool followLinks) {
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return {};
    return IdentityOf(st);
}

PathState StateAt(const std::filesystem::path& path, bool followLinks) {
    PathState state;
    struct stat st {};
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
        state.absent = errno == ENOENT;
        return state;
    }
    state.exists = true;
    state.isLink = S_ISLNK(st.st_mode);
    state.isFolder = S_ISDIR(st.st_mode);
    state.readOnly = !state.isLink && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    state.identity = IdentityOf(st);
    state.keep = static_cast<std::uint32_t>(st.st_mode & 07777);
    state.owner = static_cast<std::uint32_t>(st.st_uid);
    state.group = static_cast<std::uint32_t>(st.st_gid);
    return state;
}

bool MayOpenForWriting(const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0; }

int CreateExclusive(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
}

bool SyncDescriptor(int fd) { return ::fsync(fd) == 0; }

bool SyncFileSystemOf(int fd) {
#ifdef __linux__
    return ::syncfs(fd) == 0;
#else
    (void)fd;
    return false;  // each rewrite syncs its own file
#endif
}

bool CanSyncFileSystems() {
#ifdef __linux__
    return true;
#else
    return false;
#endif
}

std::uint64_t DeviceOf(int fd, std::uint64_t* size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return 0;
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    return static_cast<std::uint64_t>(st.st_dev);
}

void CloseDescriptor(int fd) { ::close(fd); }

unsigned long ProcessId() {
    // Asked once per rewrite otherwise: a system call each time.
    static const unsigned long id = static_cast<unsigned long>(::getpid());
    return id;
}

bool ProcessMayBeRunning(unsigned long id) {
    if (id == 0 || id > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno != ESRCH;
}

bool OwnedByThisUser(const PathState& state) { return state.owner == static_cast<std::uint32_t>(::geteuid()); }

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool ReplaceTarget(const std::filesystem::path& temp, const std::filesystem::path& target, const PathState* old,
                   std::u16string& error) {
    if (old) {
        // The rewritten file keeps the permissions (and, where allowed, the owner) of the old one.
        ::chmod(temp.c_str(), static_cast<mode_t>(old->keep));
        if (::chown(temp.c_str(), old->owner, old->group) != 0) { /* not permitted: keep our own */
        }
    } else {
        // A new file gets the ordinary permissions of a file the user creates.
        ::chmod(temp.c_str(), 0666 & ~CreationMask());
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        error = ErrnoText("rename", err);
        errno = err;
        return false;
    }
    return true;
}

int SystemCodePage() { return 0; }

std::string LocaleCodeSet() {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    std::string codeSet = loc ? nl_langinfo_l(CODESET, loc) : "";
    if (loc) freelocale(loc);
    return codeSet;
}

std::u16string ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return FromFsPath(exe.parent_path()) + kPathSeparator;
}

std::u16string ErrnoText(const char* what, int err) { return FromUtf8(std::string(what) + ": " + std::strerror(err)); }

}  // namespace platform
