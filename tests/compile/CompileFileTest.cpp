/*
 * Compiles source files through FileCompiler and checks the compiled bytes, the outcome and the
 * characters reported as out of range. Each test writes its input into a fresh TempDir, and
 * CompileOne runs a new compiler over it with the example table and the chosen options. It then
 * reads back the compiled file, whose name is the source name without its last character. The
 * kLines table drives the single-line cases; the other tests cover whole files, ANSI code pages,
 * replacing an earlier compiled file, skipped and failed files, and the line-start space shortcut
 * against the engine's "\s".
 */
#include "compile/CompileFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ExampleTable.h"
#include "system/Utf.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"

namespace {

namespace fs = std::filesystem;

// The mark U+FEFF goes first, so the reader takes the bytes as UTF-16 whatever the machine's code
// page is.
std::string Utf16File(std::u16string_view text) { return Utf16LeBytes(u"\uFEFF" + std::u16string(text)); }

// `exists` tells a compiled file that is missing from one that is there but empty, since `bytes`
// is empty in both cases.
struct Compiled {
    FileOutcome outcome;
    std::string bytes;  // the compiled file; empty when there is none
    bool exists = false;
    std::u16string outOfRange;
};

// The compiled name drops the final character of `name`, so "t.lngs" gives "t.lng", "DESC.LNGS"
// gives "DESC.LNG" and "descxlngs" gives "descxlng". A new OutOfRangeList per call means
// `outOfRange` holds only what this one file reported.
Compiled CompileOne(const TempDir& dir, const std::string& name, const std::string& input, CompileOptions options,
                    const CharTable& table = example::Table()) {
    const std::u16string path = dir.Write(name, input);
    OutOfRangeList list;
    FileCompiler compiler(table, options, list);
    Compiled result;
    result.outcome = compiler.CompileFile(path);
    const std::string compiledName = name.substr(0, name.size() - 1);
    result.exists = fs::exists(dir.File(compiledName));
    result.bytes = dir.Read(compiledName);
    result.outOfRange = list.chars();
    return result;
}

// Control bytes made visible for failure messages.
std::string Visible(const std::string& s) {
    // Each byte below 0x20 other than LF is shown as "{XX}": 0x01 becomes "{01}" and CR becomes
    // "{0D}". Every other byte, including those above 0x7F, is copied unchanged.
    std::string v;
    // Reading the bytes as unsigned char keeps bytes above 0x7F from comparing as negative, so
    // they never pass the `c < 0x20` test.
    for (unsigned char c : s) {
        if (c < 0x20 && c != '\n') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "{%02X}", c);
            v += buf;
        } else {
            v.push_back(static_cast<char>(c));
        }
    }
    return v;
}

// The first flag is set in the Vorrin constants and the second in the Oskelt ones, so the four
// constants cover every combination of the two modes.
constexpr CompileOptions kPlain{false, false};
constexpr CompileOptions kVorrin{true, false};
constexpr CompileOptions kOskelt{false, true};
constexpr CompileOptions kVorrinOskelt{true, true};

// `outOfRange` defaults to empty, so a case that lists nothing expects the compiler to report no
// character.
struct LineCase {
    const char* name;
    const char* file;  // t.lngs, or a special file's name
    CompileOptions options;
    std::u16string line;
    // The test adds CR LF to `line` before compiling, and the compiler ends every output line with
    // CR LF, so both sides carry it.
    std::string expected;  // the compiled line, CR LF included
    std::u16string outOfRange = {};
};

// Each case is compiled as the only line of its own file. A character that the table cannot place
// outside a converted text becomes "?" and appears in `outOfRange`, as the key case "你" shows.
const LineCase kLines[] = {
    // The three line patterns.
    {"key-value", "t.lngs", kPlain, u"\"key\" \"你好\";", "\"key\" \"<s(1)>\x01<s(22)> <s(1)>\x02<s(8)>\";\r\n"},
    {"key-value takes the last opening quote", "t.lngs", kPlain, u"\"a\" \"b\" \"你\"",
     "\"a\" \"b\" \"<s(1)>\x01<s(8)>\"\r\n"},
    {"key before the text is copied", "t.lngs", kPlain, u"\"你\" \"A\"", "\"?\" \"<s(8)>A\"\r\n", u"你"},
    {"quoted", "t.lngs", kPlain, u"  \"你\"  ;", "  \"<s(1)>\x01<s(8)>\"  ;\r\n"},
    {"description", "t.lngs", kPlain, u"\t{DESC \"好\" }", "\t{DESC \"<s(1)>\x02<s(8)>\" }\r\n"},
    {"no quote", "t.lngs", kPlain, u"{", "{\r\n"},
    {"one quote", "t.lngs", kPlain, u"key \"A", "key \"A\r\n"},
    {"text after a bare key matches no pattern", "t.lngs", kPlain, u"key \"A\"", "key \"A\"\r\n"},

    // Font names outside Vorrin mode, on every line.
    {"font names replaced", "t.lngs", kPlain, u"f(mid_b) f(mid) f(sml) f(big)",
     "f(impact) f(arial_narrow) f(main) f(impact)\r\n"},
    {"font names kept in Vorrin mode", "t.lngs", kVorrin, u"f(mid_b) f(mid) f(sml) f(big)",
     "f(mid_b) f(mid) f(sml) f(big)\r\n"},
    {"font names in a text line", "t.lngs", kPlain, u"\"<f(mid)s(1)>\" \"A\"",
     "\"<f(arial_narrow)s(1)>\" \"<s(8)>A\"\r\n"},

    // Markers.
    {"n marker copies the text", "t.lngs", kPlain, u"\"k\" \"<n>abc\";", "\"k\" \"abc\";\r\n"},
    {"f marker makes the text unbroken", "t.lngs", kPlain, u"\"k\" \"<f>你好\"",
     "\"k\" \"<s(1)>\x01<s(1)>\x02<s(8)>\"\r\n"},
    {"f then n marker", "t.lngs", kPlain, u"\"k\" \"<f><n>abc\"", "\"k\" \"abc\"\r\n"},
    {"fb marker", "t.lngs", kPlain, u"\"k\" \"<fb>你\"", "\"k\" \"<f(impact)s(1)>\x01<s(8)>\"\r\n"},
    {"fmb marker, Vorrin", "t.lngs", kVorrin, u"\"k\" \"<fmb>你\"", "\"k\" \"<f(mid_b)s(2)>\x01<s(8)>\"\r\n"},
    {"fmn marker", "t.lngs", kPlain, u"\"k\" \"<fmn>你\"", "\"k\" \"<f(arial_narrow)e(none)s(1)>\x01<s(8)>\"\r\n"},
    {"markers are case-sensitive", "t.lngs", kPlain, u"\"k\" \"<N>a\"", "\"k\" \"<s(8)><N>a\"\r\n"},

    // Empty texts and Oskelt mode.
    {"empty text unchanged", "t.lngs", kPlain, u"\"k\" \"\";", "\"k\" \"\";\r\n"},
    {"empty text, Oskelt", "t.lngs", kOskelt, u"\"k\" \"\";", "\"k\" \"\x01\";\r\n"},
    {"Oskelt mark before the codes", "t.lngs", kOskelt, u"\"k\" \"你\"", "\"k\" \"\x01<s(1)>\x01<s(8)>\"\r\n"},
    {"Oskelt leaves n texts alone", "t.lngs", kOskelt, u"\"k\" \"<n>abc\"", "\"k\" \"abc\"\r\n"},

    // Special files.
    {"special file is unbroken", "desc.lngs", kPlain, u"\"k\" \"你好\"", "\"k\" \"<s(1)>\x01<s(1)>\x02<s(8)>\"\r\n"},
    {"special file in Vorrin mode", "DESC.LNGS", kVorrin, u"\"k\" \"你\"",
     "\"k\" \"<s(8)><e(none)><s(2)>\x01<s(8)>\"\r\n"},
    {"special file, Vorrin, empty text", "campaign.lngs", kVorrin, u"\"k\" \"\"", "\"k\" \"<s(8)><e(none)>\"\r\n"},
    {"special file, Vorrin, f marker", "#editor.lngs", kVorrin, u"\"k\" \"<f>你\"", "\"k\" \"<s(2)>\x01<s(8)>\"\r\n"},
    {"special file, Vorrin and Oskelt: no mark", "desc.lngs", kVorrinOskelt, u"\"k\" \"A\"",
     "\"k\" \"<s(8)><e(none)>A\"\r\n"},
    {"special file, Oskelt without Vorrin", "desc.lngs", kOskelt, u"\"k\" \"A\"", "\"k\" \"\x01<s(8)>A\"\r\n"},
    {"not special: longer name", "mydesc.lngs", kVorrin, u"\"k\" \"A\"", "\"k\" \"<s(8)>A\"\r\n"},
    {"dot of the name is any character", "descxlngs", kVorrin, u"\"k\" \"A\"", "\"k\" \"<s(8)><e(none)>A\"\r\n"},

    // Characters above U+00FF outside a converted text: "?" and reported,
    // the rest of the line kept.
    {"wide character in a plain line", "t.lngs", kPlain, u"// 注释 line", "// ?? line\r\n", u"注释"},
    {"wide character after the text", "t.lngs", kPlain, u"\"k\" \"A\"; 尾", "\"k\" \"<s(8)>A\"; ?\r\n", u"尾"},
    {"wide character in an n text", "t.lngs", kPlain, u"\"k\" \"<n>中文\"", "\"k\" \"??\"\r\n", u"中文"},

    // Surrogates: a pair is two characters for the table; a lone one must not
    // stop the pattern engine.
    {"surrogate pair in a text", "t.lngs", kPlain, u"\"k\" \"\U0001F600\"", "\"k\" \"<s(8)>  \"\r\n", u"\U0001F600"},
    {"lone surrogate in a key", "t.lngs", kPlain, std::u16string(u"\"\xD800\" \"A\""), "\"?\" \"<s(8)>A\"\r\n",
     std::u16string(u"\xD800")},
};

TEST(CompileFile, Lines) {
    // SCOPED_TRACE puts the case's name into every failure, and a new TempDir per case keeps one
    // case's compiled file from being read as another's.
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Comparing through Visible shows a wrong control byte in the codes as "{01}" rather than
        // as an invisible character.
        const Compiled r = CompileOne(dir, c.file, Utf16File(c.line + u"\r\n"), c.options);
        EXPECT_EQ(r.outcome.kind, FileOutcome::Done);
        EXPECT_EQ(Visible(r.bytes), Visible(c.expected));
        EXPECT_EQ(ToUtf8(r.outOfRange), ToUtf8(c.outOfRange));
    }
}

TEST(CompileFile, WholeUtf16FileWithoutFinalLineEnd) {
    TempDir dir;
    // There are five lines. The third ends in a bare LF and the last has no line end, yet the
    // expected output ends all five with CR LF.
    const std::u16string text =
        u"// head\r\n"
        u"{\r\n"
        u"\t\"title\" \"你好\";\n"  // a bare LF ends a line too
        u"\t{desc \"好\"}\r\n"
        u"}";
    const Compiled r = CompileOne(dir, "x.lngs", Utf16File(text), kPlain);
    EXPECT_EQ(r.outcome.kind, FileOutcome::Done);
    EXPECT_EQ(Visible(r.bytes), Visible("// head\r\n"
                                        "{\r\n"
                                        "\t\"title\" \"<s(1)>\x01<s(22)> <s(1)>\x02<s(8)>\";\r\n"
                                        "\t{desc \"<s(1)>\x02<s(8)>\"}\r\n"
                                        "}\r\n"));
    EXPECT_TRUE(r.outOfRange.empty());
}

TEST(CompileFile, AnsiInputInTheCodePage) {
    struct {
        int codePage;
        std::string niHao;  // 你好 in that code page
    } pages[] = {{936, "\xC4\xE3\xBA\xC3"}, {65001, "\xE4\xBD\xA0\xE5\xA5\xBD"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.codePage);
        // Without a mark the input is read in the ANSI code page, which the override sets here;
        // 936 and 65001 must give the same compiled bytes.
        SetAnsiCodePageOverride(p.codePage);
        TempDir dir;
        const Compiled r = CompileOne(dir, "a.infos", "\"k\" \"" + p.niHao + "\"\r\n{\r\n", kPlain);
        // The override is reset right after the compile and before any check, so it holds only for
        // this file's reading.
        SetAnsiCodePageOverride(-1);
        EXPECT_EQ(r.outcome.kind, FileOutcome::Done);
        EXPECT_EQ(Visible(r.bytes), Visible("\"k\" \"<s(1)>\x01<s(22)> <s(1)>\x02<s(8)>\"\r\n{\r\n"));
        EXPECT_TRUE(fs::exists(dir.File("a.info")));
    }
}

TEST(CompileFile, CompiledPathDropsTheLastCharacter) {
    // CompiledPathOf only drops the last character of the path, so "a.lngs" gives "a.lng" and
    // "b.infos" gives "b.info".
    EXPECT_EQ(CompiledPathOf(u"/t/a.lngs"), u"/t/a.lng");
    EXPECT_EQ(CompiledPathOf(u"/t/b.infos"), u"/t/b.info");

    // An existing compiled file is replaced, and no temporary file is left.
    TempDir dir;
    dir.Write("a.lng", "old content that is longer than the new one\r\n");
    const Compiled r = CompileOne(dir, "a.lngs", Utf16File(u"x"), kPlain);
    EXPECT_EQ(r.outcome.kind, FileOutcome::Done);
    // The new content is shorter than the old, and the exact match shows that nothing of the old
    // file's tail is left.
    EXPECT_EQ(r.bytes, "x\r\n");
    // Two entries, a.lngs and a.lng: no temporary file survives the replacement.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(CompileFile, FilesThatCannotBeOpenedAreSkippedSilently) {
    TempDir dir;
    OutOfRangeList list;
    FileCompiler compiler(example::Table(), kPlain, list);
    // A source that cannot be opened is Skipped, and no compiled file is created for it.
    EXPECT_EQ(compiler.CompileFile(dir.U16("missing.lngs")).kind, FileOutcome::Skipped);
    EXPECT_FALSE(fs::exists(dir.File("missing.lng")));

    // The compiled path is taken by a folder.
    fs::create_directory(dir.File("b.lng"));
    // When a folder takes the compiled path, the file is Skipped and the folder is left as it was.
    EXPECT_EQ(compiler.CompileFile(dir.Write("b.lngs", Utf16File(u"x"))).kind, FileOutcome::Skipped);
    EXPECT_TRUE(fs::is_directory(dir.File("b.lng")));
}

// A line on which the pattern engine gives up fails the file: the job is told
// why, and an earlier compiled file stays as it was.
TEST(CompileFile, LineTooComplexFailsAndKeepsTheEarlierCompiledFile) {
    TempDir dir;
    dir.Write("p.lng", "earlier\r\n");
    std::u16string bad;
    // The bad line is 10000 repetitions of "\"a": 20000 characters holding 10000 quotes. Being the
    // second line of the file, its number 2 must appear in the reason.
    for (int i = 0; i < 10000; ++i) bad += u"\"a";
    const Compiled r = CompileOne(dir, "p.lngs", Utf16File(u"first line\r\n" + bad + u"\r\n"), kPlain);
    EXPECT_EQ(r.outcome.kind, FileOutcome::Failed);
    EXPECT_NE(r.outcome.reason.find(jobtext::kReasonTooComplex), std::u16string::npos);
    EXPECT_NE(r.outcome.reason.find(u"2"), std::u16string::npos);  // the line number
    EXPECT_EQ(r.bytes, "earlier\r\n");
    // Two entries, p.lngs and p.lng holding "earlier": the failure leaves no partial or temporary
    // file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(CompileFile, ReadErrorFailsTheFile) {
    // Reading /proc/self/mem from its start fails after the file was opened.
    DZ_SKIP_ON_WINDOWS("needs /proc and a symbolic link to it");
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    TempDir dir;
    fs::create_symlink("/proc/self/mem", dir.File("m.lngs"));
    OutOfRangeList list;
    FileCompiler compiler(example::Table(), kPlain, list);
    const FileOutcome outcome = compiler.CompileFile(dir.U16("m.lngs"));
    // If the read already fails while the file is being opened and probed, the outcome is Skipped,
    // and the read-failure path this test is meant for cannot be reached.
    if (outcome.kind == FileOutcome::Skipped) GTEST_SKIP() << "the probe read already fails here";
    EXPECT_EQ(outcome.kind, FileOutcome::Failed);
    EXPECT_NE(outcome.reason.find(jobtext::kReasonRead), std::u16string::npos);
    // A file that failed while being read leaves no compiled file behind.
    EXPECT_FALSE(fs::exists(dir.File("m.lng")));
}

// The shortcut that looks for a line's first non-space character must let
// through every character that the engine's "\s" matches.
TEST(LinePatterns, SpaceShortcutCoversTheEnginesSpaces) {
    const std::u16string pattern = u"\\s";
    const boost::u32regex space =
        boost::make_u32regex(pattern.data(), pattern.data() + pattern.size(), boost::regex_constants::perl);
    // Every code point of the Basic Multilingual Plane is tried except the surrogate range. Only
    // the characters the engine takes as "\s" are checked, so MayBeSpace may let through more than
    // those, but never fewer.
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const char16_t one[1] = {static_cast<char16_t>(c)};
        if (boost::u32regex_match(one, one + 1, space)) {
            EXPECT_TRUE(LinePatterns::MayBeSpace(one[0])) << "U+" << std::hex << static_cast<unsigned>(c);
        }
    }
}

}  // namespace
