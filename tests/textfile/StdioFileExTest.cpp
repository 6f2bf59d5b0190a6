#include "textfile/StdioFileEx.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using namespace std::string_literals;

#include "system/Utf.h"
#include "tests/support/TempDir.h"

namespace {

using Lines = std::vector<std::u16string>;

constexpr std::uint32_t kAnsiOut = CStdioFileEx::modeCreate | CStdioFileEx::modeWrite;
constexpr std::uint32_t kUtf16Out = kAnsiOut | CStdioFileEx::typeUtf16;

struct ReadResult {
    Lines lines;
    bool utf16 = false;
    bool invalidBytes = false;
    bool failed = false;
    bool looksUtf8 = false;
    bool utf8Mark = false;
};

// Every line of a file holding exactly `bytes`, read in `codePage`. The file
// is read a second time with ReadUtf8String, which must give the same lines
// (decoded with the policy it keeps them in) and the same notes.
ReadResult ReadAll(const std::string& bytes, int codePage) {
    TempDir dir;
    const std::u16string path = dir.Write("in.txt", bytes);
    CStdioFileEx f;
    ReadResult r;
    EXPECT_TRUE(f.Open(path, CStdioFileEx::modeRead));
    f.m_nCodePage = codePage;
    r.utf16 = f.m_bUtf16;
    std::u16string line = u"junk";
    while (f.ReadString(line)) r.lines.push_back(line);
    EXPECT_TRUE(line.empty()) << "the line is emptied at the end of the file";
    EXPECT_FALSE(f.ReadString(line)) << "the end stays the end";
    r.invalidBytes = f.HadInvalidBytes();
    r.failed = f.Failed();
    r.looksUtf8 = f.LooksLikeUtf8();
    r.utf8Mark = f.BeganWithUtf8Mark();

    CStdioFileEx g;
    EXPECT_TRUE(g.Open(path, CStdioFileEx::modeRead));
    g.m_nCodePage = codePage;
    Lines asUtf8;
    std::string bytesLine = "junk";
    while (g.ReadUtf8String(bytesLine)) asUtf8.push_back(FromUtf8(bytesLine, Undecodable::Keep));
    EXPECT_TRUE(bytesLine.empty());
    EXPECT_EQ(asUtf8, r.lines) << "ReadUtf8String";
    EXPECT_EQ(g.HadInvalidBytes(), r.invalidBytes) << "ReadUtf8String";
    EXPECT_EQ(g.LooksLikeUtf8(), r.looksUtf8) << "ReadUtf8String";
    EXPECT_EQ(g.BeganWithUtf8Mark(), r.utf8Mark) << "ReadUtf8String";
    EXPECT_EQ(g.HadOtherLineEnds(), f.HadOtherLineEnds()) << "ReadUtf8String";
    EXPECT_EQ(g.Failed(), r.failed) << "ReadUtf8String";
    return r;
}

Lines ReadLines(const std::string& bytes, int codePage) { return ReadAll(bytes, codePage).lines; }

// The bytes a sequence of WriteString calls leaves in a new file; the same
// texts given to WriteUtf8String must leave the same bytes.
std::string WriteAll(std::uint32_t flags, int codePage, const std::vector<std::u16string>& texts) {
    TempDir dir;
    for (const char* name : {"out.txt", "out8.txt"}) {
        CStdioFileEx f;
        EXPECT_TRUE(f.Open(dir.U16(name), flags));
        f.m_nCodePage = codePage;
        for (const auto& t : texts)
            EXPECT_TRUE(name[3] == '8' ? f.WriteUtf8String(ToUtf8(t, Undecodable::Keep)) : f.WriteString(t));
        EXPECT_TRUE(f.Close());
    }
    EXPECT_EQ(dir.Read("out8.txt"), dir.Read("out.txt")) << "WriteUtf8String";
    return dir.Read("out.txt");
}

}  // namespace

TEST(StdioFileExOpen, OnlyFfFeMakesAFileUtf16) {
    struct Case {
        std::string bytes;
        bool utf16;
    } cases[] = {
        {"\xFF\xFE"
         "a\0"s,
         true},
        {"\xFF\xFE", true},
        {"\xFF", false},  // shorter than a mark
        {"", false},
        {"\xFE\xFF\0a"s, false},
        {"\xEF\xBB\xBF"
         "a",
         false},
        {"a\0"s, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadAll(c.bytes, 936).utf16, c.utf16) << testing::PrintToString(c.bytes);
}

TEST(StdioFileExOpen, FoldersAndMissingFilesDoNotOpen) {
    TempDir dir;
    for (const std::u16string& path :
         {dir.U16(""), dir.U16("missing.txt"), dir.U16("no/such/dir/x.txt"), std::u16string()}) {
        CStdioFileEx f;
        std::u16string error;
        EXPECT_FALSE(f.Open(path, CStdioFileEx::modeRead, &error));
        EXPECT_FALSE(f.IsOpen());
        EXPECT_FALSE(error.empty());
        std::u16string line;
        EXPECT_FALSE(f.ReadString(line));
    }
    CStdioFileEx f;
    EXPECT_FALSE(f.Open(dir.U16(""), kUtf16Out)) << "a folder is no file to write either";
}

TEST(StdioFileExOpen, StoresFlagsAsBinary) {
    TempDir dir;
    CStdioFileEx f;
    ASSERT_TRUE(f.Open(dir.Write("a.txt", "x"), CStdioFileEx::modeRead | CStdioFileEx::typeText));
    EXPECT_EQ(f.m_nOpenFlags, CStdioFileEx::typeBinary);
    ASSERT_TRUE(f.Open(dir.U16("b.txt"), kUtf16Out));
    EXPECT_EQ(f.m_nOpenFlags, 0x209001u);
    EXPECT_TRUE(f.m_bUtf16);
}

TEST(StdioFileExRead, LineEndRulesInEveryEncoding) {
    struct Case {
        std::u16string text;  // ASCII only: the same bytes in 936 and 65001
        Lines lines;
    } cases[] = {
        {u"", {}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\nb", {u"a", u"b"}},
        {u"a\r\r\n", {u"a\r"}},        // only one carriage return goes
        {u"a\rb\rc\r", {u"a\rb\rc"}},  // CR alone separates nothing
        {u"\r\n", {u""}},
        {u"\n\n", {u"", u""}},
        {u"\r", {u""}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(ReadLines(Utf16File(c.text), 936), c.lines) << "UTF-16, case " << i;
        const std::string ansi(c.text.begin(), c.text.end());
        EXPECT_EQ(ReadLines(ansi, 936), c.lines) << "936, case " << i;
        EXPECT_EQ(ReadLines(ansi, 65001), c.lines) << "65001, case " << i;
    }
}

TEST(StdioFileExRead, DecodesTheCodePage) {
    const Lines expected = {u"\u4F60\u597D", u"\u4E16"};
    const auto gbk = ReadAll("\xC4\xE3\xBA\xC3\r\n\xCA\xC0", 936);
    EXPECT_EQ(gbk.lines, expected);
    EXPECT_FALSE(gbk.invalidBytes);
    const auto utf8 = ReadAll("\xE4\xBD\xA0\xE5\xA5\xBD\r\n\xE4\xB8\x96", 65001);
    EXPECT_EQ(utf8.lines, expected);
    EXPECT_FALSE(utf8.invalidBytes);
    // A UTF-16 line keeps a surrogate pair and lone halves as they are.
    const std::u16string units =
        u"\U0001F600\xD800"
        u"a\xDC00";
    EXPECT_EQ(ReadLines(Utf16File(units + u"\r\n"), 936), Lines{units});
}

TEST(StdioFileExRead, InvalidBytesAreFlaggedAndReplaced) {
    struct Case {
        std::string bytes;
        int codePage;
    } cases[] = {
        {"a\xC3\x28"
         "b",
         65001},                  // a lead byte without its trail
        {"a\xE4\xBD", 65001},     // cut off at the end of the line
        {"\xED\xA0\x80", 65001},  // an encoded surrogate half
        {"a\x81\x20"
         "b",
         936},  // a lead byte followed by a space
        {"a\x81\x7F"
         "b",
         936},  // 7F is no trail byte
    };
    for (const auto& c : cases) {
        const auto r = ReadAll(c.bytes + "\r\nnext", c.codePage);
        EXPECT_TRUE(r.invalidBytes) << testing::PrintToString(c.bytes);
        ASSERT_EQ(r.lines.size(), 2u) << testing::PrintToString(c.bytes);
        EXPECT_NE(r.lines[0].find(u'\uFFFD'), std::u16string::npos) << testing::PrintToString(c.bytes);
        EXPECT_EQ(r.lines[1], u"next");
        EXPECT_FALSE(r.failed);
    }
}

// UTF-8 text without a mark read in another code page is told apart from text
// that is in that code page: every byte UTF-8 and some not ASCII. "中文" in
// UTF-8 is also valid GBK (four other characters), so nothing else shows it.
namespace {

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

}  // namespace

TEST(StdioFileExRead, Utf8TextReadInAnotherCodePageIsNoticed) {
    const std::string utf8 = "\"k\" \"\xE4\xB8\xAD\xE6\x96\x87\"\r\n";  // "中文"
    const std::string gbk = "\"k\" \"\xD6\xD0\xCE\xC4\"\r\n";           // "中文"
    struct Case {
        const char* name;
        std::string bytes;
        int codePage;
        bool looksUtf8;
        bool utf8Mark;
    } cases[] = {
        {"UTF-8 under GBK", "ascii\r\n" + utf8, 936, true, false},
        {"UTF-8 with its mark under GBK", "\xEF\xBB\xBF" + utf8, 936, true, true},
        {"a mark alone under GBK", "\xEF\xBB\xBF", 936, true, true},
        {"UTF-8 under 1252", utf8, 1252, true, false},
        {"UTF-8 under UTF-8", utf8, 65001, false, false},
        {"UTF-8 with its mark under UTF-8", "\xEF\xBB\xBF" + utf8, 65001, false, false},
        {"GBK under GBK", gbk, 936, false, false},
        {"GBK after a UTF-8 line", utf8 + gbk, 936, false, false},
        // One stray byte, or a line of another code page, among much UTF-8
        // does not make the rest any less UTF-8.
        {"UTF-8 with one stray byte under GBK", Repeated(utf8, 200) + "\x80\r\n", 936, true, false},
        {"UTF-8 with a GBK line under GBK", Repeated(utf8, 200) + gbk, 936, true, false},
        {"GBK with a few UTF-8 lines under GBK", Repeated(utf8, 3) + Repeated(gbk, 10), 936, false, false},
        {"ASCII only", "\"k\" \"A\"\r\n", 936, false, false},
        {"UTF-16", Utf16File(u"\"中文\"\r\n"), 936, false, false},
    };
    for (const Case& c : cases) {
        const ReadResult r = ReadAll(c.bytes, c.codePage);
        EXPECT_EQ(r.looksUtf8, c.looksUtf8) << c.name;
        EXPECT_EQ(r.utf8Mark, c.utf8Mark) << c.name;
    }
    EXPECT_FALSE(ReadAll(utf8, 936).invalidBytes) << "the bytes decode in GBK too";
}

TEST(StdioFileExRead, OtherMarksAreTextInAnAnsiCodePage) {
    // EF BB BF "A" is valid GBK: U+9518 U+7DFC.
    EXPECT_EQ(ReadLines("\xEF\xBB\xBF"
                        "A\r\n",
                        936),
              Lines{u"\u9518\u7DFC"});
    const auto r = ReadAll(
        "\xFE\xFF"
        "A\r\n",
        936);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_GT(r.lines[0].size(), 1u) << "the two bytes are part of the line";
    EXPECT_EQ(r.lines[0].back(), u'A');
    // In UTF-8, FE FF can never be text: two replacement characters.
    EXPECT_EQ(ReadLines("\xFE\xFF"
                        "A",
                        65001),
              Lines{u"\uFFFD\uFFFD"
                    u"A"});
}

TEST(StdioFileExRead, Utf8MarkIsSkippedOnlyWhereItIs) {
    EXPECT_EQ(ReadLines("\xEF\xBB\xBF"
                        "a\r\nb",
                        65001),
              (Lines{u"a", u"b"}));
    EXPECT_EQ(ReadLines("\xEF\xBB\xBF", 65001), Lines{});
    EXPECT_EQ(ReadLines("abc\r\n", 65001), Lines{u"abc"}) << "no bytes are thrown away blindly";
    EXPECT_EQ(ReadLines("ab", 65001), Lines{u"ab"});
    EXPECT_EQ(ReadLines("\xEF\xBB"
                        "a",
                        65001)
                  .size(),
              1u);
    // Further down the file the same bytes are text.
    EXPECT_EQ(ReadLines("a\r\n\xEF\xBB\xBF"
                        "b",
                        65001),
              (Lines{u"a",
                     u"\uFEFF"
                     u"b"}));
    EXPECT_EQ(ReadLines(Utf16File(u"a\r\n\uFEFF"
                                  u"b"),
                        65001),
              (Lines{u"a",
                     u"\uFEFF"
                     u"b"}));
}

TEST(StdioFileExRead, SeekToTheStartSkipsTheMarkAgain) {
    TempDir dir;
    for (const std::string& bytes : {Utf16File(u"first\r\nsecond"), std::string("\xEF\xBB\xBF"
                                                                                "first\r\nsecond")}) {
        CStdioFileEx f;
        ASSERT_TRUE(f.Open(dir.Write("in.txt", bytes), CStdioFileEx::modeRead));
        f.m_nCodePage = 65001;
        std::u16string line;
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_EQ(line, u"first");
        EXPECT_FALSE(f.m_bSkipBom);
        EXPECT_EQ(f.Seek(0, CStdioFileEx::begin), 0);
        EXPECT_TRUE(f.m_bSkipBom);
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_EQ(line, u"first");
        ASSERT_TRUE(f.ReadString(line));
        EXPECT_EQ(line, u"second");
    }
}

// U+0000 is a character like any other: a rewrite of the line must not lose
// what follows it.
TEST(StdioFileExRead, LineKeepsItsNuls) {
    EXPECT_EQ(ReadLines(std::string("ab\0cd\r\nef", 9), 65001), (Lines{std::u16string(u"ab\0cd", 5), u"ef"}));
    EXPECT_EQ(ReadLines(std::string("\0x\n", 3), 936), Lines{std::u16string(u"\0x", 2)});
    EXPECT_EQ(ReadLines(std::string("\xd6\xd0\0\xd6\xd0", 5), 936), Lines{std::u16string(u"中\0中", 3)});
    EXPECT_EQ(ReadLines(Utf16File(std::u16string(u"ab\0cd\r\nef", 9)), 936),
              (Lines{std::u16string(u"ab\0cd", 5), u"ef"}));
}

TEST(StdioFileExRead, OddLengthUtf16DropsTheLoneLastByte) {
    EXPECT_EQ(ReadLines("\xFF\xFE"
                        "A\0\n\0B"s,
                        936),
              Lines{u"A"});
    EXPECT_EQ(ReadLines("\xFF\xFE"
                        "A\0B"s,
                        936),
              Lines{u"A"});
    EXPECT_EQ(ReadLines("\xFF\xFE"
                        "B",
                        936),
              Lines{});
    // A 0A byte that is the high half of a unit is no line feed.
    EXPECT_EQ(ReadLines(Utf16File(u"\u0A41\u410A"), 936), Lines{u"\u0A41\u410A"});
}

TEST(StdioFileExRead, LongLinesComeWhole) {
    for (std::size_t len : {std::size_t(4095), std::size_t(4096), std::size_t(10000), std::size_t(1) << 20}) {
        std::u16string line;
        for (std::size_t i = 0; i < len; ++i)
            line += static_cast<char16_t>(i % 3 == 0 ? u'\u4E00' + i % 100 : u'a' + i % 26);
        EXPECT_EQ(ReadLines(Utf16File(line + u"\r\nend"), 936), (Lines{line, u"end"})) << len;
        EXPECT_EQ(ReadLines(ToUtf8(line) + "\r\nend", 65001), (Lines{line, u"end"})) << len;
    }
}

TEST(StdioFileExRead, LinesAcrossBufferBoundaries) {
    // Lines of every length from 0 to 1200 units, so that line ends, CR LF
    // pairs and multi-byte characters fall on every offset of any internal
    // buffer up to a few hundred kilobytes.
    Lines lines;
    std::u16string text;
    std::string gbk;
    for (std::size_t len = 0; len <= 1200; ++len) {
        std::u16string line;
        std::string bytes;
        for (std::size_t i = 0; i < len; ++i) {
            if ((i + len) % 2) {
                line += u'\u4F60';
                bytes += "\xC4\xE3";
            } else {
                line += u'x';
                bytes += 'x';
            }
        }
        lines.push_back(line);
        text += line + (len % 3 ? u"\r\n" : u"\n");
        gbk += bytes + (len % 3 ? "\r\n" : "\n");
    }
    EXPECT_EQ(ReadLines(Utf16File(text), 936), lines);
    EXPECT_EQ(ReadLines(gbk, 936), lines);
}

TEST(StdioFileExWrite, Utf16OutputHasOneMarkAtTheStart) {
    EXPECT_EQ(WriteAll(kUtf16Out, 936, {u""}), "\xFF\xFE");
    EXPECT_EQ(WriteAll(kUtf16Out, 936, {u"", u"a\r\n", u"\u4F60"}),
              "\xFF\xFE"
              "a\0\r\0\n\0\x60\x4F"s);
    // Units are written as they are, lone halves and NULs included.
    EXPECT_EQ(WriteAll(kUtf16Out, 65001,
                       {std::u16string(u"\xD800"
                                       u"b\0c",
                                       4)}),
              "\xFF\xFE\x00\xD8"
              "b\0\0\0c\0"s);
    EXPECT_EQ(WriteAll(kUtf16Out, 936, {}), "") << "no write, no mark";
}

TEST(StdioFileExWrite, AnsiOutputHasNoMarkAndReplacesWhatTheCodePageLacks) {
    EXPECT_EQ(WriteAll(kAnsiOut, 936, {u"a\u4F60\r\n"}), "a\xC4\xE3\r\n");
    EXPECT_EQ(WriteAll(kAnsiOut, 65001, {u"a\u4F60\r\n"}), "a\xE4\xBD\xA0\r\n");
    EXPECT_EQ(WriteAll(kAnsiOut, 65001, {u""}), "");
    EXPECT_EQ(WriteAll(kAnsiOut, 936, {u"\uD55C", u"b"}), "#b") << "Hangul is not in GBK";
    EXPECT_EQ(WriteAll(kAnsiOut, 936, {u"x\U0001F600y"}), "x#y") << "one character, one #";
    EXPECT_EQ(WriteAll(kAnsiOut, 936, {u"x\xD800y"}), "x#y");
    EXPECT_EQ(WriteAll(kAnsiOut, 65001, {u"x\xD800y\xDFFF"}), "x\xEF\xBF\xBDy\xEF\xBF\xBD") << "lone halves";
    EXPECT_EQ(WriteAll(kAnsiOut, 65001, {u"\U0001F600"}), "\xF0\x9F\x98\x80");
}

TEST(StdioFileExWrite, CreateTruncatesAnExistingFile) {
    TempDir dir;
    const auto path = dir.Write("out.txt", "old content that is longer");
    {
        CStdioFileEx f;
        ASSERT_TRUE(f.Open(path, kAnsiOut));
        f.m_nCodePage = 65001;
        ASSERT_TRUE(f.WriteString(u"new"));
    }
    EXPECT_EQ(dir.Read("out.txt"), "new");
}
