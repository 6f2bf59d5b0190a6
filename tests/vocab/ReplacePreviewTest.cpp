// The preview of a replacement: it writes nothing, counts what the
// replacement then does in both modes, tells which files would change
// encoding or line ends, and picks the places the dialog shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/RecordingJobContext.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"
#include "vocab/Dictionary.h"
#include "vocab/PreviewExcerpts.h"
#include "vocab/ReplacePreviewJob.h"
#include "vocab/ReplaceVocabularyJob.h"

namespace {

TEST(ReplacePreview, CountsWhatTheReplacementDoesAndWritesNothing) {
    SetAnsiCodePageOverride(65001);
    Dictionary dict;
    // Classic: 汉语;漢語 applies first, 语;語 after it, and 征;徵 wrecks the
    // protected 征服; longest match keeps it.
    dict.m_arrSimplified = {u"征服", u"征", u"汉", u"语", u"汉语"};
    dict.m_arrTraditional = {u"征服", u"徵", u"漢", u"語", u"漢語"};
    struct Case {
        const char* name;
        std::string bytes;
        bool toUtf16, lineEnds;
    };
    const Case cases[] = {
        {"ansi.lngs", "汉语 征服\n语 汉\n", true, true},
        {"crlf.lngs", Utf16File(u"汉语 征\r\n"), false, false},
        {"lastline.lngs", Utf16File(u"汉语\r\n征"), false, true},
        {"plain.lngs", Utf16File(u"nothing\r\n"), false, false},
    };
    for (ReplaceMode mode : {ReplaceMode::Classic, ReplaceMode::LongestMatch}) {
        SCOPED_TRACE(mode == ReplaceMode::Classic ? "classic" : "longest");
        TempDir dir;
        ReplaceRequest request;
        for (const Case& c : cases) request.files.push_back(dir.Write(c.name, c.bytes));
        request.mode = mode;
        RecordingJobContext context;
        const ReplacePreview preview = ReplacePreviewJob(request, dict, context);
        ASSERT_EQ(preview.files.size(), std::size(cases));
        EXPECT_EQ(preview.tally.done, 4);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[std::size(cases) - 1 - i];  // the walk goes from the last entry
            const FilePreview& file = preview.files[i];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(dir.Read(c.name), c.bytes);  // nothing written
            EXPECT_EQ(file.toUtf16, c.toUtf16);
            EXPECT_EQ(file.lineEnds, c.lineEnds);
        }
        // Classic: ansi 汉语 征服(->徵服) 语 汉 = 4; crlf 汉语 征 = 2; lastline 2; longest keeps 征服.
        const std::size_t expected[] = {0, 2, 2, mode == ReplaceMode::Classic ? 4u : 3u};
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(preview.files[i].replacements, expected[i]) << i;
        EXPECT_FALSE(preview.files[0].Changes());
        // The protecting pair is never listed as a replacement.
        for (const TermCount& term : preview.files[3].terms) EXPECT_NE(term.from, term.to);

        // The replacement changes exactly the files the preview said it would.
        ReplaceVocabularyJob(request, dict, context);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[std::size(cases) - 1 - i];
            EXPECT_EQ(dir.Read(c.name) != c.bytes, preview.files[i].Changes()) << c.name;
        }
    }
    SetAnsiCodePageOverride(-1);
}

TEST(ReplacePreview, LineMarksShowWhatGoesAndWhatComes) {
    struct Case {
        std::u16string a, b;
        std::vector<MarkRange> aMarks, bMarks;
    };
    const Case cases[] = {
        {u"简体字", u"繁體字", {{0, 2}}, {{0, 2}}},
        {u"x汉x语x", u"x漢x語x", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
        {u"abc", u"abc", {}, {}},
        {u"abc", u"ac", {{1, 2}}, {}},           // a deletion (an empty counterpart)
        {u"ac", u"abbc", {}, {{1, 3}}},          // an insertion
        {u"发发", u"發髮", {{0, 2}}, {{0, 2}}},  // one character, two counterparts
    };
    for (const Case& c : cases) {
        std::vector<MarkRange> aMarks, bMarks;
        LineMarks(c.a, c.b, aMarks, bMarks);
        EXPECT_EQ(aMarks, c.aMarks);
        EXPECT_EQ(bMarks, c.bMarks);
    }
}

TEST(ReplacePreview, ExcerptsJoinCloseChangesAndStopAtTheLimit) {
    // Lines 1..12; 3 and 5 change (one stretch: 1..7), 11 changes (9..12).
    std::u16string oldText, newText;
    for (int n = 1; n <= 12; ++n) {
        const std::u16string line = u"l" + std::u16string(1, static_cast<char16_t>(u'a' + n));
        const bool changed = n == 3 || n == 5 || n == 11;
        oldText += line + u"\r\n";
        newText += (changed ? line + u"!" : line) + u"\r\n";
    }
    const std::vector<PreviewExcerpt> all = PreviewExcerpts(oldText, newText, 2, 10);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].front().number, 1u);
    EXPECT_EQ(all[0].back().number, 7u);
    EXPECT_EQ(all[1].front().number, 9u);
    EXPECT_EQ(all[1].back().number, 12u);
    EXPECT_TRUE(all[1][2].changed);
    EXPECT_EQ(all[1][2].newMarks, (std::vector<MarkRange>{{2, 3}}));
    EXPECT_EQ(PreviewExcerpts(oldText, newText, 2, 1).size(), 1u);
    EXPECT_TRUE(PreviewExcerpts(oldText, oldText, 2, 10).empty());
}

}  // namespace
