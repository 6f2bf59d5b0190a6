// The project file's load on arbitrary files. The first byte picks the code
// page of an ANSI file (936 or 65001). Whatever the bytes, the load ends, and
// every entry it adds is a line of the file that passes the work list's
// filter, is long enough, and is not in the list twice.
#include <optional>
#include <set>
#include <string>

#include "worklist/InMemoryWorkListStore.h"
#include "worklist/WorkList.h"
#include "fuzz/FuzzSupport.h"
#include "textfile/CodePage.h"
#include "textfile/StdioFileEx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    SetAnsiCodePageOverride((data[0] & 1) ? kCodePageUtf8 : 936);
    fuzz::MemFile in(data + 1, size - 1);
    if (!in.ok()) return 0;

    InMemoryWorkListStore ops;
    LoadProject(ops, in.path());

    // The lines as the load reads them (a name's own bytes kept where names
    // are bytes).
    const std::optional<std::vector<std::u16string>> read = ReadProjectLines(in.path());
    FUZZ_CHECK(read.has_value(), "cannot reopen the project file");
    const std::set<std::u16string> lines(read->begin(), read->end());

    std::set<std::u16string> seen;
    for (const std::u16string& entry : ops.list) {
        FUZZ_CHECK(lines.count(entry) == 1, "an entry is not a line of the file");
        FUZZ_CHECK(PassesWorkListFilter(entry), "an entry does not pass the filter");
        FUZZ_CHECK(entry.size() >= 6, "an entry is shorter than six characters");
        FUZZ_CHECK(seen.insert(entry).second, "an entry is in the list twice");
    }
    SetAnsiCodePageOverride(-1);
    return 0;
}
