/*
 * Tests the merge panel: the naming rule SuggestMergedName, and the dialog handlers run on a
 * RecordingDialogOps, whose maps of texts and check states hold control state and whose call, box
 * and status lists record what each handler did.
 */
#include <gtest/gtest.h>

#include <optional>

#include "dialog/ControlIds.h"
#include "merge/MergePanel.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "tests/support/RecordingDialogOps.h"

namespace {

// The platform's path separator as a one-character string, so paths are built the way the panel
// sees them.
const std::u16string kSep(1, kPathSeparator);

// nullopt prints as "unchanged", meaning the panel leaves the merged name as it is.
std::string Show(const std::optional<std::u16string>& name) { return name ? "\"" + ToUtf8(*name) + "\"" : "unchanged"; }

struct NamingCase {
    std::u16string path;
    bool autoNaming;
    std::optional<std::u16string> expected;
};

// Automatic naming gives a .lngs name ".lngs" another _u before it, and changes any other
// extension, including ".LNGS", to .lngs; a name without a dot, a path ending in a separator, or a
// path without a folder leaves the name unchanged. Manual naming copies the file name, which is
// empty for a bare folder.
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

TEST(MergePanel, NameFollowsTheDifferencePathAsItIsTyped) {
    RecordingDialogOps ops;
    ops.checks[ids::kAutoName] = 1;
    ops.texts[ids::kMergedName] = u"old";
    const std::u16string typed = u"d" + kSep + u"a.lngs";
    std::vector<std::string> shown;
    // Feeds each prefix of the path, one character at a time, as typing would: "d", the separator
    // and "d/a" change nothing, "d/a." and the shorter partial extensions give "a.lngs", and the
    // full ".lngs" gives "a_u.lngs".
    for (std::size_t n = 1; n <= typed.size(); ++n) {
        ops.texts[ids::kDifferencePath] = typed.substr(0, n);
        OnDifferencePathChanged(ops);
        shown.push_back(ToUtf8(ops.GetText(ids::kMergedName)));
    }
    EXPECT_EQ(shown,
              (std::vector<std::string>{"old", "old", "old", "a.lngs", "a.lngs", "a.lngs", "a.lngs", "a_u.lngs"}));

    // Manual naming: every change still overwrites the name with the file's own.
    ops.checks[ids::kAutoName] = 0;
    ops.texts[ids::kDifferencePath] = u"d" + kSep + u"menu.infos";
    OnDifferencePathChanged(ops);
    EXPECT_EQ(ops.GetText(ids::kMergedName), u"menu.infos");
}

// Unchecking enables the name edit and checking disables it, and the typed name survives both
// clicks.
TEST(MergePanel, AutoNameClickTogglesOnlyTheNameEdit) {
    RecordingDialogOps ops;
    ops.texts[ids::kMergedName] = u"kept.lngs";
    ops.checks[ids::kAutoName] = 0;
    OnAutoNameClicked(ops);
    EXPECT_TRUE(ops.IsControlEnabled(ids::kMergedName));
    ops.checks[ids::kAutoName] = 1;
    OnAutoNameClicked(ops);
    EXPECT_FALSE(ops.IsControlEnabled(ids::kMergedName));
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"enable 1011 1", "enable 1011 0"}));
    EXPECT_EQ(ops.GetText(ids::kMergedName), u"kept.lngs");
}

// A source path that cannot be read must show exactly one message box and set the merge status to
// the failure text.
TEST(MergePanel, MergeButtonRunsTheCommandWithThePanelTexts) {
    RecordingDialogOps ops;
    ops.texts[ids::kSourcePath] = u"no such source file";
    OnMergeClicked(ops);
    ASSERT_EQ(ops.boxes.size(), 1u);
    EXPECT_EQ(ops.boxes[0].text, u"无法读取原文！");
    EXPECT_EQ(ops.mergeStatusTexts, (std::vector<std::u16string>{u"合并失败！"}));
}

}  // namespace
