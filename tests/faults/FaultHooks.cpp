/*
 * Replaces the C library's fsync and syncfs for the whole test program, so a test can run a
 * one-shot action when the code under test flushes a file in a chosen folder. Each call is then
 * passed on to the real function found through dlsym. ArmSyncHook stores the folder and action
 * under g_hookMutex. The first matching flush takes the action out under the lock, marks the hook
 * fired and runs the action after unlocking. fsync also counts every directory flush, and
 * RunWithFileSizeLimit runs code in a forked child under a file size limit, returning its text
 * through a pipe.
 */
#include "tests/faults/FaultHooks.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_hookMutex;
std::filesystem::path g_folder;
std::function<void(const std::filesystem::path&)> g_action;
// Stays true until the next ArmSyncHook, since DisarmSyncHook leaves it as it is.
bool g_fired = false;
// Atomic so FolderSyncCount can read it without taking the mutex.
std::atomic<int> g_folderSyncs{0};

std::filesystem::path PathOfFd(int fd) {
    std::error_code ec;
    // With the error_code form a failure yields an empty path, which never equals the canonical
    // armed folder.
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
}

using FsyncFn = int (*)(int);
FsyncFn RealFsync() {
    // RTLD_NEXT finds the next fsync in lookup order after this one, the C library's; the static
    // is set on the first call only.
    static FsyncFn real = reinterpret_cast<FsyncFn>(dlsym(RTLD_NEXT, "fsync"));
    return real;
}

}  // namespace

// Interposes the C library's fsync for the whole test program.
extern "C" int fsync(int fd) {
    std::function<void(const std::filesystem::path&)> action;
    std::filesystem::path path;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        struct stat st {};
        const bool known = ::fstat(fd, &st) == 0;
        // Counted whether or not the hook is armed, so FolderSyncCount covers every directory
        // flush.
        if (known && S_ISDIR(st.st_mode)) ++g_folderSyncs;
        if (g_action && known && S_ISREG(st.st_mode)) {
            path = PathOfFd(fd);
            // Both sides are resolved paths (canonical folder, /proc link), so they compare alike;
            // files in subfolders do not match.
            if (path.parent_path() == g_folder) {
                action = std::move(g_action);
                // The moved-from function is reset explicitly so the action runs at most once per
                // arming.
                g_action = nullptr;
                g_fired = true;
            }
        }
    }
    // Run after the lock is released, because std::mutex is not recursive: an action that flushes
    // a file or rearms the hook would otherwise deadlock.
    if (action) action(path);
    return RealFsync()(fd);
}

// A batch of rewrites syncs its whole file system at once: the armed action
// then gets one of the temporary files waiting in the folder.
extern "C" int syncfs(int fd) {
    std::function<void(const std::filesystem::path&)> action;
    std::filesystem::path path;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        std::error_code ec;
        if (g_action && std::filesystem::is_directory(g_folder, ec)) {
            // The first of them that was made: its name ends with the lowest counter.
            unsigned long lowest = ~0ul;
            for (const auto& e : std::filesystem::directory_iterator(g_folder, ec)) {
                const std::string name = e.path().filename().string();
                if (name.find(".dz") == std::string::npos || name.size() < 5 ||
                    name.compare(name.size() - 4, 4, ".tmp") != 0)
                    continue;
                const std::size_t dash = name.rfind('-');
                // Parsing stops at the dot: "m.dz-12.tmp" gives 12 and "m.dz-3.tmp" gives 3, so
                // the second is chosen.
                const unsigned long counter = std::strtoul(name.c_str() + dash + 1, nullptr, 10);
                // The empty-path test lets the first candidate win even when its counter equals
                // the initial ~0ul.
                if (path.empty() || counter < lowest) {
                    lowest = counter;
                    path = e.path();
                }
            }
            if (!path.empty()) {
                action = std::move(g_action);
                g_action = nullptr;
                g_fired = true;
            }
        }
    }
    if (action) action(path);
    using SyncfsFn = int (*)(int);
    static SyncfsFn real = reinterpret_cast<SyncfsFn>(dlsym(RTLD_NEXT, "syncfs"));
    return real(fd);
}

void ArmSyncHook(const std::filesystem::path& folder, std::function<void(const std::filesystem::path&)> action) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // canonical throws if the folder does not exist. A new arming replaces any earlier action and
    // clears the fired flag.
    g_folder = std::filesystem::canonical(folder);
    g_action = std::move(action);
    g_fired = false;
}

void DisarmSyncHook() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // Folder and fired flag are kept, so SyncHookFired still answers after disarming.
    g_action = nullptr;
}

int FolderSyncCount() { return g_folderSyncs.load(); }

bool SyncHookFired() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_fired;
}

std::string RunWithFileSizeLimit(std::size_t limitBytes, const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "child failed: pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "child failed: fork";
    if (pid == 0) {
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim {};
        lim.rlim_cur = lim.rlim_max = limitBytes;
        // Both soft and hard limits are set. _exit codes 3 (limit not set) and 4 (pipe write
        // failed) skip atexit handlers, and the parent reports them as a failed status.
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(3);
        const std::string out = body();
        std::size_t done = 0;
        while (done < out.size()) {
            // write may send only part of the text, so the loop continues from where it stopped.
            const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) ::_exit(4);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its write end, so read sees end of file when the child exits. Reading
    // everything before waitpid keeps a child with more output than the pipe holds from blocking.
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The raw waitpid status is reported; on Linux an exit code of 3 appears as 768.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: status " + std::to_string(status);
    return out;
}
