// Times the line merge and the whole compare and merge on generated game texts
// of 200,000 and 1,000,000 lines whose update changed 2%, inserted 1% and
// deleted 1% of the lines; beside them, in the same run, the plain walk (on
// the smaller input only: it is quadratic) and `diff` of the same source and
// difference files.
//
//   merge_bench [--keep] [--no-plain] [--recurring P] [LINES...]   (default: 200000 1000000)
//
// Inputs go to $TMPDIR (or /tmp)/dz-merge-bench and are removed unless --keep.
// Times are the best of three runs, as wall-clock time and as processor time
// (for diff: its children's user + system time), so that a busy machine
// shows up as a gap between the two rather than as a false ratio. The plain
// walk takes seconds to minutes on 200,000 lines; --no-plain leaves it out.
//
// Every generated line is distinct unless --recurring P makes P percent of
// them structural lines that recur throughout the file ("{", "}", an empty
// text). The greedy forward search takes the next occurrence of such a line
// however far away it is, so they show how far the walk strays (the count of
// kept source lines written untranslated).
#include <sys/resource.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "dialog/ControlIds.h"
#include "dialog/InMemoryDialogOps.h"
#include "merge/CompareAndMerge.h"
#include "merge/MergeLines.h"
#include "reference/MergeLinesPlain.h"
#include "textfile/CodePage.h"
#include "textfile/Paths.h"

namespace fs = std::filesystem;

namespace {

// The merge needs the window only for its outcome (the merge status).
// A game text: distinct keyed lines, optionally with structural lines that
// recur throughout the file, and some blank lines.
struct Inputs {
    LineList S, T, D;
};

Inputs Generate(std::size_t lines, std::uint32_t seed, int recurringPercent) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> percent(0, 9999);
    Inputs in;
    in.S.reserve(lines);
    in.T.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i) {
        const int r = percent(rng);
        std::string s, t;
        const int recurring = recurringPercent * 100;
        if (r < recurring * 4 / 10)
            s = t = "{";
        else if (r < recurring * 8 / 10)
            s = t = "}";
        else if (r < recurring)
            s = t = "\t\"\"";
        else {
            s = "\tTEXT_" + std::to_string(i) + " \"The traveller reaches gate " + std::to_string(i * 7919 % 100003) +
                "\"";
            t = "\tTEXT_" + std::to_string(i) + " \"\xE6\x97\x85\xE4\xBA\xBA\xE5\x88\xB0\xE8\xBE\xBE" +
                std::to_string(i * 7919 % 100003) + "\"";
        }
        in.S.push_back(std::u16string(s.begin(), s.end()));  // ASCII: one unit per byte
        std::u16string tu;
        for (std::size_t p = 0; p < t.size();) {  // the few UTF-8 sequences above are 3 bytes
            const unsigned char c = static_cast<unsigned char>(t[p]);
            if (c < 0x80) {
                tu += static_cast<char16_t>(c);
                ++p;
            } else {
                tu += static_cast<char16_t>(((c & 0x0F) << 12) | ((t[p + 1] & 0x3F) << 6) | (t[p + 2] & 0x3F));
                p += 3;
            }
        }
        in.T.push_back(tu);
    }
    // The update: 2% changed, 1% deleted, 1% inserted.
    in.D.reserve(lines + lines / 50);
    for (std::size_t i = 0; i < lines; ++i) {
        const int r = percent(rng);
        if (r < 200) {
            in.D.push_back(u"\tTEXT_" + std::u16string(1, u'A' + i % 26) + u" \"changed " +
                           std::u16string(in.S[i].substr(1)) + u"\"");
        } else if (r < 300) {
            // deleted
        } else if (r < 400) {
            in.D.push_back(u"\tNEW_" + std::u16string(1, u'A' + i % 26) + u" \"inserted before " +
                           std::u16string(in.S[i].substr(1)) + u"\"");
            in.D.push_back(in.S[i]);
        } else {
            in.D.push_back(in.S[i]);
        }
    }
    return in;
}

void WriteFile(const fs::path& path, const LineList& lines) {
    std::ofstream out(path, std::ios::binary);
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (char16_t c : lines[i]) {
            if (c < 0x80)
                bytes += static_cast<char>(c);
            else {
                bytes += static_cast<char>(0xE0 | (c >> 12));
                bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                bytes += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        bytes += "\r\n";
        if (i % 97 == 0) bytes += "\r\n";  // blank lines are dropped on reading
    }
    out << bytes;
}

struct Timing {
    double wall = 1e300, cpu = 1e300;
};

double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double ChildrenCpu() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

Timing Best(int runs, const std::function<void()>& body, bool inChildren = false) {
    Timing best;
    for (int i = 0; i < runs; ++i) {
        const double cpu0 = inChildren ? ChildrenCpu() : ProcessCpu();
        const auto start = std::chrono::steady_clock::now();
        body();
        best.wall =
            std::min(best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        best.cpu = std::min(best.cpu, (inChildren ? ChildrenCpu() : ProcessCpu()) - cpu0);
    }
    return best;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace

int main(int argc, char** argv) {
    bool keep = false, plain = true;
    int recurringPercent = 0;
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep")
            keep = true;
        else if (arg == "--no-plain")
            plain = false;
        else if (arg == "--recurring" && i + 1 < argc)
            recurringPercent = std::stoi(argv[++i]);
        else
            sizes.push_back(std::stoul(arg));
    }
    if (sizes.empty()) sizes = {200000, 1000000};
    SetAnsiCodePageOverride(kCodePageUtf8);

    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp && *tmp ? tmp : "/tmp") / "dz-merge-bench";
    fs::create_directories(folder);
    const int kRuns = 3;

    for (std::size_t lines : sizes) {
        const Inputs in = Generate(lines, 12345, recurringPercent);
        const fs::path src = folder / "source.txt", tr = folder / "translation.txt", diff = folder / "difference.txt";
        WriteFile(src, in.S);
        WriteFile(tr, in.T);
        WriteFile(diff, in.D);

        // What the merge made of the update: superseded lines, and source
        // lines that the update kept but the merge wrote untranslated.
        std::size_t superseded = 0, untranslated = 0, outLines = 0;
        const Timing merge = Best(kRuns, [&] {
            superseded = untranslated = outLines = 0;
            MergeLines(in.S, in.T, in.D, [&](std::u16string_view line) {
                ++outLines;
                if (!line.empty() && line[0] == u';')
                    ++superseded;
                else if (line.starts_with(u"\tTEXT_") && line.size() > 6 && line[6] >= u'0' && line[6] <= u'9' &&
                         line.find(u"The traveller") != std::u16string_view::npos)
                    ++untranslated;
            });
        });

        QuietDialogOps ops;
        const Timing whole = Best(
            kRuns, [&] { CompareAndMerge(ops, FromFsPath(src), FromFsPath(tr), FromFsPath(diff), u"merged.txt"); });
        if (ops.GetText(ids::kMergeStatus) != u"合并完毕。") {
            std::fprintf(stderr, "the merge failed\n");
            return 1;
        }

        const std::string cmd = "diff " + Quote(src.string()) + " " + Quote(diff.string()) + " >/dev/null";
        const Timing differ = Best(
            kRuns,
            [&] {
                const int rc = std::system(cmd.c_str());
                (void)rc;  // diff exits 1 when the files differ
            },
            true);

        std::printf("%zu lines, %d%% recurring (%zu written: %zu superseded, %zu kept source lines untranslated)\n",
                    lines, recurringPercent, outLines, superseded, untranslated);
        std::printf("  %-26s %8.3f s wall %8.3f s cpu\n", "MergeLines", merge.wall, merge.cpu);
        std::printf("  %-26s %8.3f s wall %8.3f s cpu\n", "CompareAndMerge (whole)", whole.wall, whole.cpu);
        std::printf("  %-26s %8.3f s wall %8.3f s cpu\n", "diff source difference", differ.wall, differ.cpu);
        std::printf("  diff / whole merge: %.2fx wall, %.2fx cpu\n", differ.wall / whole.wall, differ.cpu / whole.cpu);
        std::fflush(stdout);

        if (plain && lines <= 200000) {
            LineList plainOut;
            const Timing slow = Best(1, [&] { plainOut = MergeLinesPlain(in.S, in.T, in.D); });
            if (plainOut != MergeLines(in.S, in.T, in.D)) {
                std::fprintf(stderr, "the plain walk disagrees\n");
                return 1;
            }
            std::printf("  %-26s %8.3f s wall %8.3f s cpu\n", "plain walk", slow.wall, slow.cpu);
            std::printf("  plain / MergeLines: %.0fx wall, %.0fx cpu\n", slow.wall / merge.wall, slow.cpu / merge.cpu);
            std::fflush(stdout);
        }
    }
    if (!keep) fs::remove_all(folder);
    return 0;
}
