#include "textfile/WalkedFiles.h"

#include <mutex>
#include <unordered_set>

namespace {

// One set for the process: the walk runs on the window's thread, the jobs read
// it from their worker thread.
struct Walked {
    std::mutex mutex;
    std::unordered_set<std::u16string> paths;
};

Walked& TheWalked() {
    static Walked walked;
    return walked;
}

}  // namespace

void MarkWalked(const std::u16string& path) {
    Walked& w = TheWalked();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.paths.insert(path);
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
