// A drop of arbitrary paths onto the work list. The paths (separated by NUL
// bytes, as a small alphabet or raw UTF-16 units) all lie in a small tree
// made once in the temporary folder, so a drop of a folder walks only that
// tree; ".." never leads out of it. The drop ends, and every entry passes the
// filter, is long enough and is in the list once; every dropped path that
// passes the filter is in the list (or an entry already covers it).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "worklist/InMemoryWorkListStore.h"
#include "worklist/WorkList.h"
#include "fuzz/FuzzSupport.h"
#include "system/Paths.h"

namespace fs = std::filesystem;

namespace {

// a.lngs, B.LNGS, sub/c.infos, sub/deeper/d.lngs, notes.txt, empty/
const std::u16string& Tree() {
    static const std::u16string root = [] {
        const fs::path dir = fs::temp_directory_path() / ("dz-fuzz-drop-" + std::to_string(::getpid()));
        fs::create_directories(dir / "sub" / "deeper");
        fs::create_directories(dir / "empty");
        for (const char* name : {"a.lngs", "B.LNGS", "sub/c.infos", "sub/deeper/d.lngs", "notes.txt"})
            std::ofstream(dir / name) << "x";
        static fs::path made = dir;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(made, ec);
        });
        return FromFsPath(dir);
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool raw = data[0] & 1;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::u16string> dropped;
    while (!rest.empty() && dropped.size() < 16) {
        const std::string_view bytes = fuzz::TakeUntil(rest, '\0');
        std::u16string tail = raw ? fuzz::AsUtf16(bytes) : fuzz::Widen(bytes);
        // Keep the walk inside the tree.
        for (std::size_t at; (at = tail.find(u"..")) != std::u16string::npos;) tail.replace(at, 2, u"__");
        dropped.push_back(Tree() + kPathSeparator + tail);
    }

    InMemoryWorkListStore ops;
    AddDroppedPaths(ops, dropped);

    std::set<std::u16string> seen;
    for (const std::u16string& entry : ops.list) {
        FUZZ_CHECK(PassesWorkListFilter(entry), "an entry does not pass the filter");
        FUZZ_CHECK(entry.size() >= 6, "an entry is shorter than six characters");
        FUZZ_CHECK(seen.insert(entry).second, "an entry is in the list twice");
    }
    for (const std::u16string& path : dropped) {
        if (!PassesWorkListFilter(path)) continue;
        FUZZ_CHECK(seen.count(path) > 0, "a dropped file of the right kind is not in the list");
    }
    return 0;
}
