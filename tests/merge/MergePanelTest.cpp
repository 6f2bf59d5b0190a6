#include <gtest/gtest.h>

#include <optional>

#include "merge/MergePanel.h"
#include "system/Paths.h"
#include "system/Utf.h"

namespace {

const std::u16string kSep(1, kPathSeparator);

std::string Show(const std::optional<std::u16string>& name) { return name ? "\"" + ToUtf8(*name) + "\"" : "unchanged"; }

struct NamingCase {
    std::u16string path;
    bool autoNaming;
    std::optional<std::u16string> expected;
};

TEST(SuggestMergedName, NamingTable) {
    const std::u16string dir = u"game" + kSep + u"text" + kSep;
    const NamingCase cases[] = {
        {dir + u"menu.lngs", true, u"menu_u.lngs"},
        {dir + u"menu.LNGS", true, u"menu.lngs"},
        {dir + u"menu.infos", true, u"menu.lngs"},
        {dir + u"menu.txt.lngs", true, u"menu.txt_u.lngs"},
        {dir + u"menu.", true, u"menu.lngs"},
        {dir + u".lngs", true, u"_u.lngs"},
        {dir + u"menu", true, std::nullopt},
        {dir, true, std::nullopt},
        {u"v1.2" + kSep + u"menu", true, std::nullopt},  // a dot in a folder name does not count
        {u"menu.lngs", true, std::nullopt},              // no folder at all
        {kSep + u"menu.lngs", true, u"menu_u.lngs"},
        {dir + u"menu.lngs", false, u"menu.lngs"},
        {dir + u"menu", false, u"menu"},
        {dir, false, u""},
        {u"menu.lngs", false, std::nullopt},
    };
    for (const NamingCase& c : cases)
        EXPECT_EQ(Show(SuggestMergedName(c.path, c.autoNaming)), Show(c.expected))
            << ToUtf8(c.path) << (c.autoNaming ? " (automatic)" : " (manual)");
}

// The window applies the suggestion to the merged-name edit at every change
// of the difference path; a nullopt leaves the edit as it is.
TEST(MergePanel, NameFollowsTheDifferencePathAsItIsTyped) {
    std::u16string name = u"old";
    const std::u16string typed = u"d" + kSep + u"a.lngs";
    std::vector<std::string> shown;
    for (std::size_t n = 1; n <= typed.size(); ++n) {
        if (auto suggested = SuggestMergedName(typed.substr(0, n), true)) name = *suggested;
        shown.push_back(ToUtf8(name));
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"old", "old", "old", "a.lngs", "a.lngs", "a.lngs", "a.lngs", "a_u.lngs"}));
    // Manual naming: every change still overwrites the name with the file's own.
    EXPECT_EQ(SuggestMergedName(u"d" + kSep + u"menu.infos", false), u"menu.infos");
}

}  // namespace
