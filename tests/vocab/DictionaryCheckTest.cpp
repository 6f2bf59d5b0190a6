// The dictionary check: one small dict.db holding each kind of finding, the
// structured report, and what its Chinese and JSON forms say about it.
#include "vocab/DictionaryCheck.h"

#include <gtest/gtest.h>

#include "system/Utf.h"
#include "tests/support/TempDir.h"
#include "vocab/DictionaryCheckText.h"

namespace {

// The line numbers of the pairs a list of pair indices names.
template <typename List, typename Index>
std::vector<std::size_t> Lines(const DictionaryCheckReport& r, const List& list, Index index) {
    std::vector<std::size_t> lines;
    for (const auto& entry : list) lines.push_back(r.pairs[index(entry)].line);
    return lines;
}

DictionaryCheckReport CheckText(const TempDir& dir, const std::u16string& text) {
    return CheckDictionaryFile(dir.Write("dict.db", Utf16File(text)));
}

// Line numbers in the comments; the classic order applies line 14 first.
const std::u16string kDict =
    u"征;徵\r\n"      // 1  rewrites the protected phrase of line 13
    u"发;發\r\n"      // 2
    u"a b;c\r\n"      // 3  ignored: white space
    u"\r\n"           // 4  blank: no fault
    u"abc\r\n"        // 5  ignored: no semicolon
    u";x\r\n"         // 6  empty first term
    u"发;髮\r\n"      // 7  发 twice, different targets; 髮 and 發 both give 发 backwards
    u"制;製\r\n"      // 8
    u"强制;強制\r\n"  // 9  its result holds 制, which line 8 rewrites afterwards: a chain
    u"服;服\r\n"      // 10 changes nothing (and nothing rewrites it: 服 is no other source term)
    u"头发;頭髮\r\n"  // 11 destroyed by 发 (line 12), applied before it
    u"发;发\r\n"      // 12 listed again; changes nothing
    u"征服;征服\r\n"  // 13 changes nothing, and line 1 still rewrites it
    u"发;發\r\n"      // 14 applied first: destroys line 11's term
    u"\t";            // 15 ignored: white space, last line without an end

TEST(DictionaryCheck, FindsEachKindWithItsLines) {
    TempDir dir;
    const DictionaryCheckReport r = CheckText(dir, kDict);
    ASSERT_TRUE(r.opened);
    EXPECT_FALSE(r.readFailed);
    EXPECT_EQ(r.lines, 15u);
    EXPECT_EQ(r.blankLines, 1u);
    EXPECT_EQ(r.pairs.size(), 11u);

    ASSERT_EQ(r.ignored.size(), 3u);
    EXPECT_EQ(r.ignored[0].line, 3u);
    EXPECT_EQ(r.ignored[0].reason, DictionaryLineKind::WhiteSpace);
    EXPECT_EQ(r.ignored[1].line, 5u);
    EXPECT_EQ(r.ignored[1].reason, DictionaryLineKind::NoSemicolon);
    EXPECT_EQ(r.ignored[2].line, 15u);
    EXPECT_EQ(r.ignored[2].reason, DictionaryLineKind::WhiteSpace);
    EXPECT_EQ(Lines(r, r.emptyTerms, [](std::size_t j) { return j; }), std::vector<std::size_t>{6});

    const DirectionFindings& s2t = r.simplifiedToTraditional;
    ASSERT_EQ(s2t.duplicates.size(), 1u);
    EXPECT_EQ(Lines(r, s2t.duplicates[0].pairs, [](std::size_t j) { return j; }),
              (std::vector<std::size_t>{2, 7, 12, 14}));
    ASSERT_EQ(s2t.chains.size(), 1u);
    EXPECT_EQ(r.pairs[s2t.chains[0].pair].line, 9u);
    EXPECT_EQ(r.pairs[s2t.chains[0].then].line, 8u);
    ASSERT_EQ(s2t.unreachable.size(), 1u);
    EXPECT_EQ(r.pairs[s2t.unreachable[0].pair].line, 11u);
    EXPECT_EQ(r.pairs[s2t.unreachable[0].destroyedBy].line, 14u);
    // The ones the classic order still rewrites come first.
    EXPECT_EQ(Lines(r, s2t.unchanged, [](const UnchangedPair& u) { return u.pair; }),
              (std::vector<std::size_t>{12, 13, 10}));
    EXPECT_TRUE(s2t.unchanged[0].rewritten);
    EXPECT_EQ(r.pairs[s2t.unchanged[0].rewrittenBy].line, 14u);
    EXPECT_EQ(r.pairs[s2t.unchanged[1].rewrittenBy].line, 1u);
    EXPECT_FALSE(s2t.unchanged[2].rewritten);

    // Backwards the traditional column is the source: 發 (lines 2 and 14) and
    // 髮 give the same target 发, so only a term with two different targets counts.
    const DirectionFindings& t2s = r.traditionalToSimplified;
    EXPECT_EQ(t2s.direction, ReplaceDirection::TraditionalToSimplified);
    EXPECT_TRUE(t2s.duplicates.empty());
    EXPECT_TRUE(t2s.chains.empty());
}

TEST(DictionaryCheck, ReportsAsChineseTextAndJson) {
    TempDir dir;
    const DictionaryCheckReport r = CheckText(dir, kDict);
    const std::u16string text = DictionaryCheckText(r);
    for (const std::u16string& expected :
         {std::u16string(u"共 15 行，11 个词条。"), u"第 3 行（" + dictchecktext::kReasonWhiteSpace + u"）：a b;c",
          u"第 5 行（" + dictchecktext::kReasonNoSemicolon + u"）：abc",
          std::u16string(u"第 6 行 ;x：简中词汇->繁中词汇 时不起作用，繁中词汇->简中词汇 时删除每个\u201Cx\u201D"),
          std::u16string(u"第 9 行 强制->強制，其结果又被 第 8 行 制->製 替换"),
          std::u16string(u"第 11 行 头发->頭髮，先被 第 14 行 发->發 改写"),
          std::u16string(u"第 13 行 征服;征服，逐条替换时仍被 第 1 行 征->徵 改写")})
        EXPECT_NE(text.find(expected), std::u16string::npos) << ToUtf8(expected) << "\n" << ToUtf8(text);

    // A cut list says how many more there are.
    EXPECT_NE(DictionaryCheckText(r, 1).find(u"……还有 2 处"), std::u16string::npos);

    const std::string json = DictionaryCheckJson(r);
    for (const char* expected :
         {"\"lines\":15", "\"pairs\":11", "{\"line\":3,\"reason\":\"whiteSpace\",\"text\":\"a b;c\"}",
          "{\"line\":15,\"reason\":\"whiteSpace\",\"text\":\"\\u0009\"}", "\"chains\":[{\"pair\":{\"line\":9,"})
        EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
}

TEST(DictionaryCheck, CleanMissingAndLoaderCount) {
    TempDir dir;
    const DictionaryCheckReport clean = CheckText(dir, u"游戏;遊戲\r\n\r\n语言;語言\r\n");
    EXPECT_TRUE(clean.Clean());
    EXPECT_NE(DictionaryCheckText(clean).find(dictchecktext::kClean), std::u16string::npos);

    const DictionaryCheckReport missing = CheckDictionaryFile(dir.U16("none.db"));
    EXPECT_FALSE(missing.opened);
    EXPECT_EQ(DictionaryCheckText(missing), dictchecktext::kCannotOpen + u"\n");
    EXPECT_EQ(DictionaryCheckJson(missing).rfind("{\"opened\":false", 0), 0u);

    // The loader counts the same ignored lines for the start-up status (blank lines are no fault).
    Dictionary dict;
    ASSERT_TRUE(LoadDictionaryFile(dir.Write("dict.db", Utf16File(kDict)), dict));
    EXPECT_EQ(dict.m_ignoredLines, 3u);
    EXPECT_EQ(IgnoredLinesStatus(dict.m_ignoredLines),
              u"词典中有 3 行不是词条，已忽略（可用\u201C检查词典…\u201D查看）。");
    EXPECT_EQ(IgnoredLinesStatus(0), u"");
    EXPECT_EQ(dict.size(), 11u);
}

// Terms inside other terms are found once per term, not once per place: a
// term of 200,000 units (inside itself at every unit) and 2,000 nested
// prefixes took minutes and grew with the square of their length; the
// findings are the same as the pairs say.
TEST(DictionaryCheck, LongAndNestedTermsAreCheckedInOnePass) {
    TempDir dir;
    const std::u16string longTerm(200000, u'a');
    const DictionaryCheckReport one =
        CheckText(dir, longTerm + u";" + std::u16string(200000, u'b') + u"\r\n" + u"a;c\r\n");
    // s2t: line 2 (applied first) destroys line 1's term; t2s: nothing.
    ASSERT_EQ(one.simplifiedToTraditional.unreachable.size(), 1u);
    EXPECT_EQ(one.simplifiedToTraditional.unreachable[0].pair, 0u);
    EXPECT_EQ(one.simplifiedToTraditional.unreachable[0].destroyedBy, 1u);
    EXPECT_TRUE(one.simplifiedToTraditional.chains.empty());

    std::u16string nested;
    for (std::size_t k = 2000; k >= 1; --k)
        nested += std::u16string(k, u'a') + u";" + std::u16string(k, u'b') + u"\r\n";
    const DictionaryCheckReport many = CheckText(dir, nested);
    // The longest term comes first, so the shorter ones are applied before
    // it: every pair but the last is destroyed first by the last, "a".
    const auto& unreachable = many.simplifiedToTraditional.unreachable;
    ASSERT_EQ(unreachable.size(), 1999u);
    for (const UnreachablePair& u : unreachable) EXPECT_EQ(u.destroyedBy, 1999u) << u.pair;
    EXPECT_EQ(many.traditionalToSimplified.unreachable.size(), 1999u);
}

// A stop request ends the check soon with what it has, said in the report.
TEST(DictionaryCheck, AStopRequestEndsItWithAnIncompleteReport) {
    TempDir dir;
    const std::atomic<bool> stop{true};
    const DictionaryCheckReport r = CheckDictionaryFile(dir.Write("dict.db", Utf16File(kDict)), &stop);
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.Clean());
    EXPECT_NE(DictionaryCheckText(r).find(dictchecktext::kStopped), std::u16string::npos);
    EXPECT_NE(DictionaryCheckJson(r).find("\"complete\":false"), std::string::npos);
}

}  // namespace
