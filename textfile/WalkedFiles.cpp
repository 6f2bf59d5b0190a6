#include "textfile/WalkedFiles.h"

#include <mutex>
#include <unordered_map>

#include "system/Paths.h"
#include "system/Platform.h"

namespace {

// One set for the process: the walk runs on the window's thread, the jobs read
// it from their worker thread.
struct Walked {
    std::mutex mutex;
    std::unordered_map<std::u16string, std::size_t> paths;  // path -> where its walked part begins
};

Walked& TheWalked() {
    static Walked walked;
    return walked;
}

}  // namespace

void MarkWalked(const std::u16string& path, std::size_t walkedFrom) {
    Walked& w = TheWalked();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.paths[path] = walkedFrom;
}

void ForgetWalked(const std::u16string& path) {
    Walked& w = TheWalked();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.paths.erase(path);
}

bool WasWalked(const std::u16string& path) {
    Walked& w = TheWalked();
    std::lock_guard<std::mutex> lock(w.mutex);
    return !w.paths.empty() && w.paths.count(path) > 0;
}

bool WalkedFoldersHold(const std::u16string& path) {
    std::size_t from = 0;
    {
        Walked& w = TheWalked();
        std::lock_guard<std::mutex> lock(w.mutex);
        if (w.paths.empty()) return true;
        const auto it = w.paths.find(path);
        if (it == w.paths.end()) return true;
        from = it->second;
    }
    if (from == 0) return true;  // where the walk began is not known: only the file is held
    // Each walked folder on the way, itself: no link, still a folder.
    for (std::size_t at = from; at < path.size(); ++at) {
        if (!IsPathSeparator(path[at]) || at == 0) continue;
        const platform::PathState state = platform::StateAt(ToFsPath(path.substr(0, at)), false);
        if (!state.exists || state.isLink || !state.isFolder) return false;
    }
    return true;
}
