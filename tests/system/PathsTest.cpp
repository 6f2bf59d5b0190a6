// A path the user typed (an argument of either program) becomes absolute,
// and tidy only where the tidy form names the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "system/Paths.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {
// Runs the test in `folder` and goes back afterwards, whatever happens.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : m_previous(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(m_previous); }

private:
    fs::path m_previous;
};
}  // namespace

TEST(AbsoluteNamedPath, TidyOnlyWhereTheTidyFormNamesTheSameFile) {
    TempDir dir;
    fs::create_directories(dir.File("sub/deeper"));
    dir.Write("sub/t.lngs", "");
    dir.Write("t.lngs", "");
#ifndef _WIN32
    fs::create_directory_symlink(dir.File("sub/deeper"), dir.File("link"));
#endif
    const InFolder in(dir.path());
    // The current folder as the system spells it (a short name on Windows).
    const fs::path here = fs::current_path();
    struct Case {
        const char* given;
        fs::path expected;
    };
    const Case cases[] = {
        {"./sub/t.lngs", here / "sub" / "t.lngs"},
        {"sub/./../sub/t.lngs", here / "sub" / "t.lngs"},
        // A folder named with a separator at its end is the folder.
        {"sub/", here / "sub"},
        {"missing/", here / "missing"},
#ifndef _WIN32
        // link/.. is sub, not the folder the link stands in: t.lngs there is
        // another file, so the path stays as it was given.
        {"link/../t.lngs", here / "link/../t.lngs"},
        // A file is no folder: "t.lngs/" names nothing, unlike "t.lngs".
        {"t.lngs/", here / "t.lngs/"},
#endif
        {"t.lngs", here / "t.lngs"},
    };
    for (const Case& c : cases) EXPECT_EQ(AbsoluteNamedPath(fs::path(c.given)), c.expected) << c.given;
    // The root keeps its separator.
    EXPECT_EQ(AbsoluteNamedPath(here.root_path()), here.root_path());
}
