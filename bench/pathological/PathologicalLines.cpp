// Lines built to hurt: each case is one file run through the compile job and
// the vocabulary replacement job with the sample QEL.db and dict.db beside
// the program. A case passes when each job ends and the file is either done
// or named as failed with its reason, within a generous bound. For scale, the
// same file is also copied line by line with the text file class (read every
// line, write it back), and the ratio to that copy is printed.
//
//   pathological_lines [BOUND_SECONDS]     (default 120)
//
// Exit status 1 when a case breaks the bound or a job misbehaves.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compile/CharTable.h"
#include "compile/CompileJob.h"
#include "job/JobContext.h"
#include "job/JobFrame.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "textfile/StdioFileEx.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceVocabularyJob.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The front end as far as a job sees it: the boxes, whose texts are kept,
// the status line and the beep.
class BenchJobContext : public QuietJobContext {
public:
    void SetStatusText(const std::u16string& text) override { status = text; }
    MsgResult ShowMessageBox(const std::u16string& text, const std::u16string& caption, MsgButtons buttons, MsgIcon,
                             const std::u16string&) override {
        boxes.push_back(caption + u"：" + text);
        return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
    void Beep() override { ++beeps; }
    void SetClipboardText(const std::u16string&) override {}

    std::vector<std::u16string> boxes;
    std::u16string status;
    int beeps = 0;
};

struct Case {
    const char* name;
    std::string bytes;  // the file
};

std::string Utf16File(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    out.reserve(2 + text.size() * 2);
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

std::u16string Repeat(std::u16string_view unit, std::size_t times) {
    std::u16string out;
    out.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    cases.push_back({"100,000 double quotes", std::string(100000, '"') + "\r\n"});
    // 1 MB of Chinese text (UTF-16: 2 bytes a character) in one key-value
    // line, of characters the sample list holds, with ASCII among them.
    const std::u16string_view common =
        u"的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面, a.";
    std::u16string han;
    for (std::size_t i = 0; i < 512 * 1024; ++i) han.push_back(common[(i * 7919) % common.size()]);
    cases.push_back({"a line of 1 MB", Utf16File(u"\"key\" \"" + han + u"\";\r\n")});
    cases.push_back({"10,000 <p(0) markers", "\"" + std::string(ToUtf8(Repeat(u"<p(0)", 10000))) + "\"\r\n" + "\"" +
                                                 ToUtf8(Repeat(u"<p(0)>", 10000)) + "\"\r\n"});
    // Every character of the text is on a page after the base page, so each
    // one but the first is preceded by a break space.
    cases.push_back(
        {"only break-space candidates", Utf16File(u"\"" + Repeat(u"的一是在不了有和人这", 20000) + u"\"\r\n")});
    return cases;
}

fs::path ProgramFolder() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Copies the file line by line through the text file class: the least any job must do.
double CopyLines(const std::u16string& from, const std::u16string& to) {
    const auto start = Clock::now();
    CStdioFileEx in, out;
    in.Open(from, CStdioFileEx::modeRead);
    out.Open(to, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeUtf16);
    std::u16string line;
    while (in.ReadString(line)) out.WriteString(line + u"\r\n");
    out.Close();
    return Seconds(start);
}

// What became of the file, from the boxes: failed with its reason, or done.
std::string Outcome(const BenchJobContext& ops, const std::u16string& path) {
    for (const std::u16string& box : ops.boxes)
        if (box.rfind(jobtext::kFailedCaption + u"：", 0) == 0) {
            const std::size_t at = box.find(path);
            if (at != std::u16string::npos) return "failed: " + ToUtf8(box.substr(at + path.size() + 1));
            return "failed (not named!)";
        }
    return "done";
}

}  // namespace

int main(int argc, char** argv) {
    const double bound = argc > 1 ? std::atof(argv[1]) : 120.0;
    const fs::path bin = ProgramFolder();
    CharTable table;
    Dictionary dict;
    if (!LoadCharacterListFile(FromFsPath(bin / "QEL.db"), table) ||
        !LoadDictionaryFile(FromFsPath(bin / "dict.db"), dict)) {
        std::fprintf(stderr, "QEL.db and dict.db must be beside the program (%s)\n", bin.c_str());
        return 2;
    }

    const fs::path folder = fs::temp_directory_path() / ("dz-pathological-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    bool ok = true;
    std::printf("%-30s %-8s %9s %9s %8s  %s\n", "case", "job", "seconds", "copy s", "ratio", "outcome");
    for (const Case& c : Cases()) {
        const fs::path file = folder / "case.lngs";
        {
            std::ofstream f(file, std::ios::binary | std::ios::trunc);
            f.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
        const std::u16string path = FromFsPath(file);
        const double copy = CopyLines(path, FromFsPath(folder / "copy.lngs"));

        const std::pair<const char*, std::function<void(BenchJobContext&)>> jobs[] = {
            {"compile",
             [&](BenchJobContext& ops) {
                 CompileJob(CompileRequest{{path}, {}, true}, table, ops);
             }},
            {"replace",
             [&](BenchJobContext& ops) {
                 ReplaceVocabularyJob(ReplaceRequest{{path}, ReplaceDirection::SimplifiedToTraditional}, dict, ops);
             }},
        };
        for (const auto& [jobName, run] : jobs) {
            BenchJobContext ops;
            const auto start = Clock::now();
            run(ops);
            const double took = Seconds(start);
            std::string outcome = Outcome(ops, path);
            std::error_code ec;
            const fs::path compiled = folder / "case.lng";
            if (std::string(jobName) == "compile" && outcome == "done")
                outcome += " (" + std::to_string(fs::file_size(compiled, ec)) + " bytes compiled)";
            fs::remove(compiled, ec);
            const bool ended = ops.status.starts_with(jobtext::kDone) && ops.beeps == 1;
            const bool fine = ended && took <= bound && outcome != "failed (not named!)";
            ok = ok && fine;
            std::printf("%-30s %-8s %9.3f %9.3f %7.1fx  %s%s\n", c.name, jobName, took, copy,
                        copy > 0 ? took / copy : 0.0, outcome.c_str(),
                        fine ? "" : (ended ? "  <-- over the bound" : "  <-- the job did not end"));
            std::fflush(stdout);
            // The replacement rewrites the file: put the case back for the next job.
            std::ofstream f(file, std::ios::binary | std::ios::trunc);
            f.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    std::printf("%s (bound %.0f s per job)\n", ok ? "all cases ended within the bound" : "SOME CASES FAILED", bound);
    return ok ? 0 : 1;
}
