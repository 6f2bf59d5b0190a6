#include "vocab/Dictionary.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/FailingRead.h"
#include "tests/support/TempDir.h"
#include "textfile/StdioFileEx.h"

namespace {

using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

Pairs PairsOf(const Dictionary& d) {
    EXPECT_EQ(d.m_arrSimplified.size(), d.m_arrTraditional.size());
    Pairs out;
    for (std::size_t i = 0; i < d.size(); ++i) out.emplace_back(d.m_arrSimplified[i], d.m_arrTraditional[i]);
    return out;
}

// The dictionary of a UTF-16LE dict.db holding `text` (line ends included).
Pairs LoadText(const std::u16string& text) {
    TempDir dir;
    Dictionary d;
    EXPECT_TRUE(LoadDictionaryFile(dir.Write("dict.db", Utf16LeBytes(u"\uFEFF" + text)), d));
    return PairsOf(d);
}

}  // namespace

TEST(LoadDictionary, PairLinesSplitAtTheLastSemicolon) {
    struct Case {
        std::u16string line;
        Pairs expected;
    } cases[] = {
        {u"\u6E38\u620F;\u904A\u6232", {{u"\u6E38\u620F", u"\u904A\u6232"}}},
        {u"a;b;c", {{u"a;b", u"c"}}},
        {u";x", {{u"", u"x"}}},
        {u"x;", {{u"x", u""}}},
        {u";", {{u"", u""}}},
        {u";;", {{u";", u""}}},
        // Not pairs: white space anywhere, no semicolon, nothing at all.
        {u" a;b", {}},
        {u"a;b ", {}},
        {u"a;b\t", {}},
        {u"a ;b", {}},
        {u"a;\u3000b", {}},  // the ideographic space is white space too
        {u"ab", {}},
        {u"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadText(c.line + u"\r\n"), c.expected) << testing::PrintToString(std::u16string(c.line));
}

TEST(LoadDictionary, KeepsFileOrderAndSkipsOtherLines) {
    const Pairs expected = {{u"a", u"A"}, {u"b", u"B"}, {u"c", u"C"}};
    EXPECT_EQ(LoadText(u"a;A\r\n# a comment line\r\nb;B\r\n\r\nc;C"), expected);  // last line without end
    EXPECT_EQ(LoadText(u"a;A\nb;B\n\nc;C\n"), expected);                          // LF only
}

TEST(LoadDictionary, LoneSurrogateCountsAsACharacter) {
    // A broken pair in a term must neither stop the load nor shift the split.
    const std::u16string hi(1, char16_t(0xD800));
    const std::u16string lo(1, char16_t(0xDC00));
    const Pairs expected = {{hi + u"a", u"b" + lo}, {u"\U00020000", u"x"}, {u"c", u"d"}};
    EXPECT_EQ(LoadText(hi + u"a;b" + lo + u"\r\n\U00020000;x\r\nc;d\r\n"), expected);
}

TEST(LoadDictionary, Utf8FileWithByteOrderMarkKeepsItsFirstPair) {
    TempDir dir;
    const auto path = dir.Write("dict.db",
                                "\xEF\xBB\xBF"
                                "\xE6\xB8\xB8\xE6\x88\x8F;\xE9\x81\x8A\xE6\x88\xB2\r\nb;B\r\n");
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFileEx::modeRead));
    file.m_nCodePage = 65001;
    Dictionary d;
    LoadDictionary(file, d);
    EXPECT_EQ(PairsOf(d), (Pairs{{u"\u6E38\u620F", u"\u904A\u6232"}, {u"b", u"B"}}));
}

// The split without the pattern engine gives what the engine gives, for
// every unit in each place that decides: before, inside and after either
// term, alone, and beside the semicolon.
TEST(DictionaryLineReader, FastSplitAgreesWithThePatternForEveryUnit) {
    DictionaryLineReader reader;
    auto same = [&](const std::u16string& line) {
        const DictionaryLine fast = reader.Classify(line);
        const DictionaryLine engine = reader.ClassifyByPattern(line);
        return fast.kind == engine.kind && fast.firstLength == engine.firstLength &&
               fast.secondStart == engine.secondStart;
    };
    std::size_t differing = 0;
    for (std::uint32_t u = 0; u <= 0xFFFF; ++u) {
        const std::u16string c(1, static_cast<char16_t>(u));
        for (const std::u16string& line :
             {c, c + u"a;b", u"a" + c + u";b", u"a;" + c, u"a;b" + c, u"ab" + c, c + u";", u";" + c + u";"}) {
            if (!same(line) && ++differing <= 10)
                ADD_FAILURE() << "unit " << u << " in " << testing::PrintToString(line);
        }
    }
    EXPECT_EQ(differing, 0u);
    // Long lines, with many semicolons, with and without a space at the end.
    std::u16string longLine;
    for (int i = 0; i < 20000; ++i) longLine += u"\u6C49;";
    EXPECT_TRUE(same(longLine));
    EXPECT_TRUE(same(longLine + u"x"));
    EXPECT_TRUE(same(longLine + u" "));
    EXPECT_TRUE(same(u"\u3000" + longLine));
}

TEST(LoadDictionaryFile, MissingFileLeavesBothArraysEmpty) {
    TempDir dir;
    Dictionary d;
    d.m_arrSimplified.push_back(u"old");
    d.m_arrTraditional.push_back(u"old");
    EXPECT_FALSE(LoadDictionaryFile(dir.U16("dict.db"), d));
    EXPECT_TRUE(d.m_arrSimplified.empty());
    EXPECT_TRUE(d.m_arrTraditional.empty());
}

TEST(SampleDictionary, EveryLineIsAPair) {
    Dictionary d;
    ASSERT_TRUE(LoadDictionaryFile(u"" DZ_BIN_DIR "/dict.db", d));
    EXPECT_GE(d.size(), 40u);
    EXPECT_EQ(d.m_arrSimplified.front(), u"\u6E38\u620F");  // the first pair survives the mark
    for (std::size_t i = 0; i < d.size(); ++i) {
        EXPECT_FALSE(d.m_arrSimplified[i].empty()) << i;
        EXPECT_FALSE(d.m_arrTraditional[i].empty()) << i;
    }
}

TEST(LoadDictionaryFile, ReadErrorCountsAsUnreadable) {
    const std::u16string path = PathThatFailsOnRead();
    if (path.empty()) GTEST_SKIP() << "no file here that fails at its first read";
    Dictionary d;
    EXPECT_FALSE(LoadDictionaryFile(path, d));
    EXPECT_TRUE(d.empty());
}
