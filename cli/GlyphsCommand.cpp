// dadezura-cli glyphs: which characters the compile would convert, which the
// character list lacks, and the room left in the fonts' pages; optionally
// appends the missing characters to the list and draws the pages.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CommandFrame.h"
#include "cli/Commands.h"
#include "cli/ConsolePlatform.h"
#include "cli/ConsoleText.h"
#include "cli/JobSummary.h"
#include "cli/Operands.h"
#include "glyph/CharListAppend.h"
#include "glyph/GlyphCount.h"
#include "glyph/GlyphReportText.h"
#include "system/Utf.h"

#ifdef DZ_HAVE_GLYPH_PAGES
#include <QGuiApplication>

#include "glyphpages/GlyphPages.h"
#endif

namespace {

// Decimal digits are ASCII, so widening each byte gives the same UTF-16 text; 42 gives u"42".
std::u16string Num(std::size_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// Builds the whole plain report in one string and prints it once. The per-character list appears
// only with --all, the missing and unconverted sections only when they have entries, and the
// summary always.
void PrintPlain(const GlyphReport& report, bool all) {
    std::u16string text;
    if (all) {
        text += u"用到的字符（字符、代码、次数、文件数、页号、编码）：\n";
        for (const GlyphUse& use : report.used) text += UsedLine(use) + u"\n";
        text += u"\n";
    }
    if (!report.missing.empty()) {
        text += u"字符表缺少以下字符（字符、代码、次数、文件数、最初出现的位置）：\n";
        for (const GlyphUse& use : report.missing) text += MissingLine(use) + u"\n";
        text += u"\n";
    }
    if (!report.unconverted.empty()) {
        text += u"以下字符位于不转换的部分，编译后成为“?”（字符、代码、次数、位置）：\n";
        for (const GlyphUse& use : report.unconverted) text += UnconvertedLine(use) + u"\n";
        text += u"\n";
    }
    text += GlyphSummaryText(report);
    PrintOut(text);
}

#ifdef DZ_HAVE_GLYPH_PAGES
// Draws the font pages into `dir` with a Qt application made for this call. On failure it prints
// Qt's error and returns false; on success it reports the number of pictures written on standard
// error.
bool DrawPages(const CharTable& table, const GlyphReport& report, const std::u16string& dir) {
    // The pictures need Qt's font machinery but no display.
    static char arg0[] = "dadezura-cli", arg1[] = "-platform";
    static std::string arg2 = console::HeadlessQtPlatform();
    static char* argv[] = {arg0, arg1, arg2.data(), nullptr};
    static int argc = 3;
    // Only one QGuiApplication may exist at a time; this one is destroyed when the function
    // returns.
    QGuiApplication app(argc, argv);
    const GlyphPageModel model(table, report);
    QStringList written;
    QString error;
    const bool ok = WriteGlyphPages(model, QString::fromStdU16String(dir), &written, &error);
    if (!ok) {
        PrintErr(error.toStdU16String() + u"\n");
        return false;
    }
    PrintErr(u"已写入 " + Num(static_cast<std::size_t>(written.size())) + u" 张图片至 " + EscapeControls(dir) + u"\n");
    return true;
}
#endif

// Checks the options, loads the list and counts over the work list, then prints the report. It may
// then append the missing characters and draw pages. Status 1 for any file or write problem
// outranks status 3 for characters still missing.
int RunGlyphs(CommandFrame& frame) {
    GlyphCountRequest request;
    request.vorrin = frame.Flag("--vorrin");
    const bool addMissing = frame.Flag("--add-missing");
    const std::optional<std::string>& limitOption = frame.Value("--limit");
    const std::optional<std::string>& pagesOption = frame.Value("--pages");
    std::size_t limit = 0;
    if (limitOption) {
        // --limit takes one to nine digits and must be above zero. Nine digits keep stoul inside a
        // 32-bit unsigned long, so 500 gives 500, while 0, an empty value or 1e3 is a usage error.
        if (limitOption->empty() || limitOption->find_first_not_of("0123456789") != std::string::npos ||
            limitOption->size() > 9 || std::stoul(*limitOption) == 0)
            return frame.UsageError("--limit needs a number above 0");
        limit = std::stoul(*limitOption);
    }
#ifndef DZ_HAVE_GLYPH_PAGES
    // Without picture support, --pages is refused before any work is done.
    if (pagesOption) return frame.UsageError("--pages: this build has no picture support");
#endif

    CharTable table;
    const std::optional<std::u16string> qelPath =
        frame.LoadDataFile(frame.Value("--qel"), u"QEL.db",
                           [&](const std::u16string& path) { return LoadCharacterListFile(path, table); });
    // Unlike compile, no HasCharacters check follows, so a list with no characters still lets the
    // count run.
    if (!qelPath) return kExitUsage;

    // A work list that cannot be filled ends the run with 1 before any counting.
    if (!frame.FillWorkList()) return kExitFailed;
    request.files = frame.Files();
    // Boxes are silenced; the report below and PrintProblemFiles take their place.
    frame.Context().quiet = true;
    const GlyphReport report = GlyphJob(request, table, frame.Context());
    if (frame.Flag("--json")) {
        const std::string out = GlyphReportJson(report);
        std::fwrite(out.data(), 1, out.size(), stdout);
    } else {
        PrintPlain(report, frame.Flag("--all"));
    }
    PrintProblemFiles(report.tally.skipped, jobtext::kSkippedCount, report.tally.failed);

    // Files passed over while the list was filled, skipped files and failed files each give status
    // 1.
    bool failed = frame.PassedOver() > 0 || !report.tally.skipped.empty() || !report.tally.failed.empty();
    bool stillMissing = !report.missing.empty();
    if (addMissing && stillMissing) {
        // Appends to the file actually loaded, either the --qel file or the QEL.db that was found;
        // `limit` stays 0 when --limit is absent.
        const CharListAppendResult added = AppendToCharacterList(*qelPath, report.MissingChars(), limit);
        if (!added.ok) {
            PrintErr(u"未能追加字符：" + added.error + u"\n");
            failed = true;
        } else {
            if (!added.added.empty())
                PrintErr(u"已将 " + Num(added.added.size()) + u" 个字符追加至 " + EscapeControls(*qelPath) + u"：" +
                         added.added + u"\n原字符表已备份为 " + EscapeControls(added.backupPath) + u"\n");
            if (!added.notFitting.empty())
                PrintErr(u"以下 " + Num(added.notFitting.size()) + u" 个字符超出可命名的页，未能加入：" +
                         added.notFitting + u"\n");
            // Left out by --limit or for lack of room: still missing.
            CharTable after;
            // The status is taken from what the file now holds; a list that cannot be read again
            // counts as still missing.
            stillMissing =
                !LoadCharacterListFile(*qelPath, after) || !CharsToList(report.MissingChars(), after).empty();
        }
    }
#ifdef DZ_HAVE_GLYPH_PAGES
    // Pages are drawn from the table loaded before any append, so characters just appended do not
    // appear in them.
    if (pagesOption && !DrawPages(table, report, ArgumentAsPath(*pagesOption))) failed = true;
#endif
    if (failed) return frame.Finish(kExitFailed);
    // For example, all files read and two characters missing with nothing appended gives 3; the
    // same run with --add-missing that appends both gives 0.
    return frame.Finish(stillMissing ? kExitOutOfRange : kExitOk);
}

}  // namespace

// The description, the option helps and the epilogue make up the command's usage text, and the
// options marked for the overview appear in the overall help.
const CommandRow kGlyphsCommand = {
    .name = "glyphs",
    .summary = "characters needed, missing, room left",
    .options = {{.name = "--qel",
                 .value = "FILE",
                 .needs = "a file",
                 .help = "the character list (default: QEL.db beside this program)",
                 .overview = true},
                {.name = "--vorrin", .help = "read the texts as the Vorrin compile does"},
                kCodePageOption,
                {.name = "--json", .help = "the whole report as JSON on standard output", .overview = true},
                {.name = "--all", .help = "plain text: also one line per character used"},
                {.name = "--add-missing",
                 .help = "append the missing characters to the list, most frequent\n"
                         "first (the old list is kept as FILE.bak, or FILE.bak.1, ...\n"
                         "when that exists: no backup is overwritten)"},
                {.name = "--limit",
                 .value = "N",
                 .needs = "a number",
                 .help = "append at most N characters",
                 .with = "--add-missing"},
                {.name = "--pages",
                 .value = "DIR",
                 .needs = "a folder",
                 .help = "write a picture of each font page and index.png into DIR"}},
    .operands = {.kind = OperandKind::Paths, .synopsis = "PATH..."},
    .description =
        "Counts the characters that the compile would convert in the .lngs/.infos\n"
        "files named (folders are walked) and compares them with the character list.\n"
        "Nothing is compiled.\n"
        "\n",
    .epilogue =
        "\n"
        "Plain text: one line per missing character, most frequent first (character,\n"
        "U+code, count, files, first places as FILE:LINE, tab-separated), then a summary.\n"
        "Pages hold 256 codes: 252 usable on the base page, 251 on every later page,\n"
        "at most 254 pages.\n"
        "exit status: 0 nothing missing (or everything appended), 1 a file passed over\n"
        "or failed, or the list could not be written, 2 bad usage or the character list\n"
        "cannot be read, 3 characters are missing.\n",
    .run = RunGlyphs,
};
