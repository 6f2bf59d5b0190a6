/*
 * Finds and deletes temporary files left by earlier runs of the rewrite. RemoveLeftoverTemporaries
 * lists each folder at most once per process and keeps only the names that ParseTemporaryName
 * accepts. It deletes an entry only when its process id is neither this process nor one that may
 * still be running, and the entry is neither a link nor a folder and belongs to this user.
 * Removals are counted process-wide.
 */
#include "textfile/Leftovers.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "system/Paths.h"
#include "system/Platform.h"

namespace fs = std::filesystem;

namespace {

std::atomic<std::size_t> g_removed{0};

struct LookedAt {
    std::mutex mutex;
    std::set<std::u16string> folders;
};

LookedAt& TheLookedAt() {
    static LookedAt looked;
    return looked;
}

// An empty range is false, so each number in the name needs at least one digit.
bool AllDigits(const std::u16string& text, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (text[i] < u'0' || text[i] > u'9') return false;
    return true;
}

}  // namespace

bool ParseTemporaryName(const std::u16string& name, unsigned long& processId) {
    static const std::u16string kTail = u".tmp";
    if (name.size() < 12 || name[0] != u'.' || name.compare(name.size() - kTail.size(), kTail.size(), kTail) != 0)
        return false;
    const std::size_t end = name.size() - kTail.size();
    // Example: ".notes.txt.dz4242-17-3.tmp" finds the ".dz" before "4242", and the two dashes
    // split off 4242, 17 and 3, so the process id is 4242.
    const std::size_t dz = name.rfind(u".dz", end);
    if (dz == std::u16string::npos || dz == 0) return false;
    const std::size_t dash1 = name.find(u'-', dz);
    const std::size_t dash2 = dash1 == std::u16string::npos ? dash1 : name.find(u'-', dash1 + 1);
    if (dash2 == std::u16string::npos || dash2 > end) return false;
    if (!AllDigits(name, dz + 3, dash1) || !AllDigits(name, dash1 + 1, dash2) || !AllDigits(name, dash2 + 1, end))
        return false;
    // More than ten digits are refused before they are added up.
    if (dash1 - (dz + 3) > 10) return false;
    unsigned long id = 0;
    for (std::size_t i = dz + 3; i < dash1; ++i) id = id * 10 + static_cast<unsigned long>(name[i] - u'0');
    processId = id;
    return true;
}

void RemoveLeftoverTemporaries(const std::u16string& folder) {
    {
        LookedAt& looked = TheLookedAt();
        std::lock_guard<std::mutex> lock(looked.mutex);
        // The folder is marked before it is listed, so a folder whose listing fails is not tried
        // again.
        if (!looked.folders.insert(folder).second) return;
    }
    const unsigned long self = platform::ProcessId();
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : ToFsPath(folder), ec);
    if (ec) return;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const std::u16string name = FromFsPath(it->path().filename());
        unsigned long id = 0;
        if (!ParseTemporaryName(name, id) || id == self || platform::ProcessMayBeRunning(id)) continue;
        const fs::path path = it->path();
        // No link is followed here, so a link named like a leftover is skipped instead of the file
        // it points to being removed.
        const platform::PathState state = platform::StateAt(path, false);
        if (!state.exists || state.isLink || state.isFolder || !platform::OwnedByThisUser(state)) continue;
        std::error_code removeError;
        if (fs::remove(path, removeError)) ++g_removed;
    }
}

std::size_t LeftoverTemporariesRemoved() { return g_removed.load(); }
