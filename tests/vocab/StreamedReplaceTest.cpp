// The replacement reads, replaces and writes a file a few lines at a time,
// and writes nothing before the first place where the new bytes differ from
// the old ones. Its files are checked byte for byte against the whole text
// replaced at once by the plain algorithms: files larger than a piece and
// than the reader's buffer, changes only at the start, the middle or the end,
// a line longer than a piece, line ends that change, ANSI files, and
// dictionaries whose terms hold a line end (which need the whole text).
#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "job/JobFrame.h"
#include "reference/LongestMatchPlain.h"
#include "reference/PreviewExcerptsPlain.h"
#include "reference/ReplaceAllPairsPlain.h"
#include "system/Utf.h"
#include "tests/support/RecordingJobContext.h"
#include "tests/support/TempDir.h"
#include "textfile/CodePage.h"
#include "vocab/Dictionary.h"
#include "vocab/PreviewExcerpts.h"
#include "vocab/ReplacePreviewJob.h"
#include "vocab/ReplaceVocabularyJob.h"

namespace {

namespace fs = std::filesystem;

// Terms that chain (甲 -> 乙 -> 丙 in the classic order), overlap and nest.
Dictionary ChainDictionary() {
    Dictionary dict;
    dict.m_arrSimplified = {u"乙", u"汉语", u"甲", u"汉", u"语言", u"体"};
    dict.m_arrTraditional = {u"丙", u"漢語", u"乙", u"漢", u"語言", u"體"};
    return dict;
}

// The same with a pair whose old term reaches across a line end.
Dictionary LineEndDictionary() {
    Dictionary dict = ChainDictionary();
    dict.m_arrSimplified.push_back(u"汉\r\n语");
    dict.m_arrTraditional.push_back(u"<joined>");
    return dict;
}

// What the replacement writes for a file whose text, as read, is `text`
// (every line followed by CR LF): the whole text replaced at once.
std::string Expected(const std::u16string& text, const Dictionary& dict, ReplaceMode mode) {
    if (mode == ReplaceMode::LongestMatch)
        return Utf16File(LongestMatchPlain(text, dict.m_arrSimplified, dict.m_arrTraditional));
    std::u16string replaced = text;
    ReplaceAllPairsPlain(replaced, dict.m_arrSimplified, dict.m_arrTraditional);
    return Utf16File(replaced);
}

// Random lines over characters that occur in no term (`plain`) or that do.
std::vector<std::u16string> RandomLines(std::mt19937& random, std::size_t count, bool withTerms) {
    const std::u16string plain = u"文字的 ,.\"abc=";
    const std::u16string terms = u"甲乙汉语言体";
    std::vector<std::u16string> lines(count);
    for (std::u16string& line : lines) {
        const std::size_t length = random() % 60;
        for (std::size_t i = 0; i < length; ++i)
            line += withTerms && random() % 4 == 0 ? terms[random() % terms.size()] : plain[random() % plain.size()];
    }
    return lines;
}

std::u16string Joined(const std::vector<std::u16string>& lines, std::u16string_view end) {
    std::u16string text;
    for (const std::u16string& line : lines) text += line + std::u16string(end);
    return text;
}

struct FileCase {
    std::string name;
    std::string bytes;    // the file
    std::u16string text;  // as the replacement reads it: every line followed by CR LF
};

// The files of the comparison; about 20,000 lines (some 700 KB) each, so
// that they span many pieces and many fills of the reader's buffer.
std::vector<FileCase> Cases() {
    std::mt19937 random(2026);
    constexpr std::size_t kLines = 20000;
    std::vector<FileCase> cases;
    auto utf16 = [&](std::string name, std::vector<std::u16string> lines) {
        const std::u16string text = Joined(lines, u"\r\n");
        cases.push_back({std::move(name), Utf16File(text), text});
    };
    utf16("unchanged.lngs", RandomLines(random, kLines, false));
    {
        std::vector<std::u16string> lines = RandomLines(random, kLines, false);
        lines.back() += u"汉语";
        utf16("last-line.lngs", lines);
        lines.back().resize(lines.back().size() - 2);
        lines.front() += u"甲";
        utf16("first-line.lngs", lines);
        lines.front().pop_back();
        lines[kLines / 2] += u"体";
        utf16("middle.lngs", lines);
    }
    utf16("random.lngs", RandomLines(random, kLines, true));
    {
        // One line longer than a piece, with a term at its very end.
        std::vector<std::u16string> lines = RandomLines(random, 50, false);
        lines[25] = std::u16string(100000, u'文') + u"汉";
        utf16("long-line.lngs", lines);
    }
    {
        // Lines that end otherwise than with CR LF change only in their line ends.
        std::vector<std::u16string> lines = RandomLines(random, kLines, false);
        const std::u16string text = Joined(lines, u"\r\n");
        std::u16string lastOpen = text.substr(0, text.size() - 2);
        cases.push_back({"no-last-line-end.lngs", Utf16File(lastOpen), text});
        std::u16string lfInside = Joined({lines.begin(), lines.begin() + kLines / 2}, u"\r\n") +
                                  Joined({lines.begin() + kLines / 2, lines.end()}, u"\n");
        cases.push_back({"lf-from-the-middle.lngs", Utf16File(lfInside), text});
    }
    {
        // ANSI (read as UTF-8 here), LF line ends, terms throughout.
        const std::vector<std::u16string> lines = RandomLines(random, kLines, true);
        cases.push_back({"ansi.lngs", ToUtf8(Joined(lines, u"\n")), Joined(lines, u"\r\n")});
    }
    return cases;
}

// The names of the files created in `folder` while `body` runs (Linux only:
// elsewhere nothing is watched and the list is empty).
std::vector<std::string> FilesCreatedDuring(const fs::path& folder, const std::function<void()>& body) {
    std::vector<std::string> created;
#ifdef __linux__
    const int watch = ::inotify_init1(IN_NONBLOCK);
    EXPECT_GE(watch, 0);
    EXPECT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    body();
    alignas(inotify_event) char buffer[1 << 16];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            created.emplace_back(event->len ? event->name : "");
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
#else
    static_cast<void>(folder);
    body();
#endif
    return created;
}

class StreamedReplace : public ::testing::TestWithParam<ReplaceMode> {
protected:
    void SetUp() override { SetAnsiCodePageOverride(65001); }
    void TearDown() override { SetAnsiCodePageOverride(-1); }
};

TEST_P(StreamedReplace, EveryFileAsTheWholeTextReplacedAtOnce) {
    const ReplaceMode mode = GetParam();
    const std::vector<FileCase> cases = Cases();
    for (const Dictionary& dict : {ChainDictionary(), LineEndDictionary()}) {
        SCOPED_TRACE(dict.size() == ChainDictionary().size() ? "terms within lines" : "a term across a line end");
        TempDir dir;
        ReplaceRequest request;
        request.mode = mode;
        for (const FileCase& c : cases) request.files.push_back(dir.Write(c.name, c.bytes));

        // What the preview counts for each file, to compare with what the job then does.
        RecordingJobContext previewContext;
        const ReplacePreview preview = ReplacePreviewJob(request, dict, previewContext);
        ASSERT_EQ(preview.files.size(), cases.size());

        RecordingJobContext context;
        JobTally tally;
        const std::vector<std::string> created =
            FilesCreatedDuring(dir.path(), [&] { tally = ReplaceVocabularyJob(request, dict, context); });
        EXPECT_TRUE(tally.failed.empty());
        int unchanged = 0;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const FileCase& c = cases[i];
            SCOPED_TRACE(c.name);
            const std::string expected = Expected(c.text, dict, mode);
            EXPECT_TRUE(dir.Read(c.name) == expected) << "differs from the whole text replaced at once";
            const bool changes = expected != c.bytes;
            unchanged += changes ? 0 : 1;
            const FilePreview& seen = preview.files[cases.size() - 1 - i];  // the walk starts at the last entry
            EXPECT_EQ(seen.Changes(), changes);
            // Nothing is made on the disk for a file that stays: no temporary file, no rename.
            for (const std::string& name : created)
                EXPECT_TRUE(changes || name.find(c.name) == std::string::npos) << name << " was created";
        }
        EXPECT_EQ(tally.unchanged, unchanged);
        EXPECT_GE(unchanged, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, StreamedReplace, ::testing::Values(ReplaceMode::Classic, ReplaceMode::LongestMatch),
                         [](const auto& info) { return info.param == ReplaceMode::Classic ? "Classic" : "Longest"; });

// The preview collects its excerpts as the file goes by, in pieces of whole
// lines: the same stretches as from the two whole texts at once.
TEST(StreamedPreview, ExcerptsCollectedPieceByPieceAsFromTheWholeTexts) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const std::size_t count = random() % 40;
        std::u16string oldText, newText;
        std::vector<std::size_t> ends;  // where each line of both texts ends
        std::vector<std::size_t> newEnds;
        for (std::size_t n = 0; n < count; ++n) {
            const std::u16string line =
                u"line" + std::u16string(1 + random() % 3, static_cast<char16_t>(u'a' + n % 26));
            const bool changed = random() % 5 == 0;
            oldText += line + u"\r\n";
            newText += (changed ? line + u"!" : line) + u"\r\n";
            ends.push_back(oldText.size());
            newEnds.push_back(newText.size());
        }
        const std::size_t context = random() % 4;
        const std::size_t maxExcerpts = random() % 5;
        ExcerptCollector collector(context, maxExcerpts);
        for (std::size_t line = 0, oldAt = 0, newAt = 0; line < count;) {
            const std::size_t next = std::min(count, line + 1 + random() % 6);  // a piece of whole lines
            collector.Add(std::u16string_view(oldText).substr(oldAt, ends[next - 1] - oldAt),
                          std::u16string_view(newText).substr(newAt, newEnds[next - 1] - newAt));
            oldAt = ends[next - 1];
            newAt = newEnds[next - 1];
            line = next;
        }
        const std::vector<PreviewExcerpt> streamed = collector.Take();
        const std::vector<PreviewExcerpt> whole = PreviewExcerptsPlain(oldText, newText, context, maxExcerpts);
        ASSERT_EQ(streamed.size(), whole.size()) << "round " << round;
        for (std::size_t e = 0; e < whole.size(); ++e) {
            ASSERT_EQ(streamed[e].size(), whole[e].size()) << "round " << round << ", excerpt " << e;
            for (std::size_t k = 0; k < whole[e].size(); ++k) {
                const ExcerptLine& a = streamed[e][k];
                const ExcerptLine& b = whole[e][k];
                EXPECT_EQ(a.number, b.number);
                EXPECT_EQ(a.changed, b.changed);
                EXPECT_TRUE(a.oldText == b.oldText && a.newText == b.newText);
                EXPECT_EQ(a.oldMarks, b.oldMarks);
                EXPECT_EQ(a.newMarks, b.newMarks);
            }
        }
    }
}

}  // namespace
