// Times the line merge and the whole compare and merge on generated game texts
// of 200,000 and 1,000,000 lines whose update changed 2%, inserted 1% and
// deleted 1% of the lines; beside them, in the same run, the plain walk (on
// the smaller input only: it is quadratic) and `diff` of the same source and
// difference files.
//
//   merge_bench [--keep] [--no-plain] [--recurring P] [--moved P] [LINES...]   (default: 200000 1000000)
//   merge_bench --pathological [--keep] [LINES]                               (default: 1000000)
//   merge_bench --inputs-only [--recurring P] [--moved P] LINES
//
// Inputs go to $TMPDIR (or /tmp)/dz-merge-bench and are removed unless --keep;
// --inputs-only writes them there (source.txt, translation.txt,
// difference.txt) and times nothing, for bench/merge/run.sh.
// Times are the best of three runs, as wall-clock time and as processor time
// (for diff: its children's user + system time), so that a busy machine
// shows up as a gap between the two rather than as a false ratio. The plain
// walk takes seconds to minutes on 200,000 lines; --no-plain leaves it out.
//
// Every generated line is distinct unless --recurring P makes P percent of
// them structural lines that recur throughout the file ("{", "}", an empty
// text). The greedy forward search takes the next occurrence of such a line
// however far away it is, so they show how far the walk strays (the count of
// kept source lines written untranslated). --moved P moves blocks of 5 to 20
// lines, P percent of all lines in all, to other places.
//
// Both merge modes run on every input: the greedy walk (the default) and the
// aligned merge. For each the carry-over is printed: of the D lines whose key
// occurs in S, the share that comes out translated.
//
// --pathological runs the aligned merge and `diff` on inputs that are hard
// for a diff: LINES equal lines against the same with 1% of them replaced,
// two texts that share no line, and a text against its reverse.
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
#include <unordered_set>
#include <vector>

#include "job/JobContext.h"
#include "merge/CompareAndMerge.h"
#include "merge/LineKey.h"
#include "merge/MergeLines.h"
#include "reference/MergeLinesPlain.h"
#include "system/Paths.h"
#include "textfile/CodePage.h"

namespace fs = std::filesystem;

namespace {

// Cuts blocks of 5 to 20 lines, `percent` of all lines in all, out of their
// places and puts each in at another random place.
LineList MoveBlocks(const LineList& lines, double percent, std::mt19937& rng) {
    const std::size_t n = lines.size();
    std::vector<std::size_t> lengthAt(n, 0);
    std::vector<std::vector<std::size_t>> arriving(n + 1);  // block starts put in before each line
    std::uniform_int_distribution<std::size_t> anywhere(0, n - 1), length(5, 20);
    std::size_t moved = 0;
    const auto target = static_cast<std::size_t>(static_cast<double>(n) * percent / 100.0);
    while (moved < target) {
        const std::size_t start = anywhere(rng), len = length(rng);
        if (start + len > n) continue;
        bool free = true;
        for (std::size_t i = start >= 20 ? start - 20 : 0; i < start + len && free; ++i) free = lengthAt[i] == 0;
        if (!free) continue;
        std::size_t to = anywhere(rng);
        if (to >= start && to <= start + len) continue;
        lengthAt[start] = len;
        arriving[to].push_back(start);
        moved += len;
    }
    LineList out;
    out.reserve(n, 0);
    std::size_t cutUntil = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t start : arriving[i])
            for (std::size_t k = start; k < start + lengthAt[start]; ++k) out.push_back(lines[k]);
        if (i == n) break;
        if (lengthAt[i]) cutUntil = i + lengthAt[i];
        if (i >= cutUntil) out.push_back(lines[i]);
    }
    return out;
}

// A game text: distinct keyed lines, optionally with structural lines that
// recur throughout the file, and some blank lines.
struct Inputs {
    LineList S, T, D;
};

Inputs Generate(std::size_t lines, std::uint32_t seed, int recurringPercent, double movedPercent) {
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
        in.S.push_back(s);
        in.T.push_back(t);
    }
    // The update: 2% changed, 1% deleted, 1% inserted.
    in.D.reserve(lines + lines / 50);
    for (std::size_t i = 0; i < lines; ++i) {
        const int r = percent(rng);
        const std::string letter(1, static_cast<char>('A' + i % 26));
        if (r < 200) {
            in.D.push_back("\tTEXT_" + letter + " \"changed " + std::string(in.S[i].substr(1)) + "\"");
        } else if (r < 300) {
            // deleted
        } else if (r < 400) {
            in.D.push_back("\tNEW_" + letter + " \"inserted before " + std::string(in.S[i].substr(1)) + "\"");
            in.D.push_back(in.S[i]);
        } else {
            in.D.push_back(in.S[i]);
        }
    }
    if (movedPercent > 0) in.D = MoveBlocks(in.D, movedPercent, rng);
    return in;
}

void WriteFile(const fs::path& path, const LineList& lines) {
    std::ofstream out(path, std::ios::binary);
    std::string bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        bytes += lines[i];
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

// Of the D lines whose key occurs in S, how many a merge wrote translated.
std::size_t KeysFromSource(const Inputs& in) {
    std::unordered_set<std::string_view> keys;
    for (std::string_view line : in.S) keys.insert(LineKey(line));
    std::size_t count = 0;
    for (std::string_view line : in.D) count += keys.count(LineKey(line));
    return count;
}

using MergeFn = void (*)(const LineList&, const LineList&, const LineList&, const MergeSink&, MergeTrace*);
// The aligned merge with its default suggestion threshold, as a MergeFn.
void MergeAligned(const LineList& S, const LineList& T, const LineList& D, const MergeSink& emit, MergeTrace* trace) {
    MergeLinesAligned(S, T, D, emit, trace);
}

struct ModeRun {
    Timing lines, whole;
    MergeCounts counts;
};

ModeRun RunMode(const Inputs& in, MergeFn merge, MergeMode mode, const fs::path& src, const fs::path& tr,
                const fs::path& diff, int runs) {
    ModeRun run;
    MergeTrace trace;
    run.lines = Best(runs, [&] {
        merge(
            in.S, in.T, in.D, [](std::string_view) {}, &trace);
    });
    run.counts = trace.counts;
    QuietJobContext context;
    const MergeRequest request{FromFsPath(src), FromFsPath(tr), FromFsPath(diff), u"merged.txt", mode};
    MergeOutcome outcome = MergeOutcome::Done;
    run.whole = Best(runs, [&] { outcome = CompareAndMerge(request, context); });
    if (outcome != MergeOutcome::Done) {
        std::fprintf(stderr, "the merge failed\n");
        std::exit(1);
    }
    return run;
}

Timing TimeDiff(const fs::path& src, const fs::path& diff, int runs) {
    const std::string cmd = "diff " + Quote(src.string()) + " " + Quote(diff.string()) + " >/dev/null";
    return Best(
        runs,
        [&] {
            const int rc = std::system(cmd.c_str());
            (void)rc;  // diff exits 1 when the files differ
        },
        true);
}

void PrintTiming(const char* what, const Timing& t) {
    std::printf("  %-34s %8.3f s wall %8.3f s cpu\n", what, t.wall, t.cpu);
}

void PrintCounts(const char* mode, const MergeCounts& c, std::size_t fromSource) {
    std::printf("  %-8s carried %zu, moved %zu, changed %zu, new %zu, deleted %zu; carry-over %.3f%% (%zu of %zu)\n",
                mode, c.carried, c.moved, c.changed, c.added, c.deleted,
                fromSource ? 100.0 * static_cast<double>(c.carried + c.moved) / static_cast<double>(fromSource) : 100.0,
                c.carried + c.moved, fromSource);
}

// Inputs that are hard for a diff; translations are the source lines primed.
std::vector<std::pair<std::string, Inputs>> Pathological(std::size_t lines) {
    std::vector<std::pair<std::string, Inputs>> out;
    auto distinct = [](const char* prefix, std::size_t i) { return prefix + std::to_string(i); };
    auto translate = [](Inputs& in) {
        for (std::string_view line : in.S) in.T.push_back(std::string(line) + "'");
    };
    std::mt19937 rng(99);
    {
        Inputs in;
        for (std::size_t i = 0; i < lines; ++i) {
            in.S.push_back("{");
            in.D.push_back(rng() % 100 ? std::string("{") : distinct("new line ", i));
        }
        translate(in);
        out.emplace_back("equal lines, 1% of them replaced", std::move(in));
    }
    {
        Inputs in;
        for (std::size_t i = 0; i < lines; ++i) {
            in.S.push_back(distinct("old line ", i));
            in.D.push_back(distinct("new line ", i));
        }
        translate(in);
        out.emplace_back("no line in common", std::move(in));
    }
    {
        Inputs in;
        for (std::size_t i = 0; i < lines; ++i) in.S.push_back(distinct("line ", i));
        for (std::size_t i = lines; i-- > 0;) in.D.push_back(in.S[i]);
        translate(in);
        out.emplace_back("a text against its reverse", std::move(in));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    bool keep = false, plain = true, pathological = false, inputsOnly = false;
    int recurringPercent = 0;
    double movedPercent = 0;
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--keep")
            keep = true;
        else if (arg == "--no-plain")
            plain = false;
        else if (arg == "--pathological")
            pathological = true;
        else if (arg == "--inputs-only")
            inputsOnly = true;
        else if (arg == "--recurring" && i + 1 < argc)
            recurringPercent = std::stoi(argv[++i]);
        else if (arg == "--moved" && i + 1 < argc)
            movedPercent = std::stod(argv[++i]);
        else
            sizes.push_back(std::stoul(arg));
    }
    if (sizes.empty())
        sizes = pathological ? std::vector<std::size_t>{1000000} : std::vector<std::size_t>{200000, 1000000};
    SetAnsiCodePageOverride(kCodePageUtf8);

    const char* tmp = std::getenv("TMPDIR");
    const fs::path folder = fs::path(tmp && *tmp ? tmp : "/tmp") / "dz-merge-bench";
    fs::create_directories(folder);
    const int kRuns = 3;
    const fs::path src = folder / "source.txt", tr = folder / "translation.txt", diff = folder / "difference.txt";

    if (pathological) {
        for (std::size_t lines : sizes) {
            for (const auto& [name, in] : Pathological(lines)) {
                WriteFile(src, in.S);
                WriteFile(tr, in.T);
                WriteFile(diff, in.D);
                const ModeRun aligned = RunMode(in, MergeAligned, MergeMode::Aligned, src, tr, diff, kRuns);
                const Timing differ = TimeDiff(src, diff, kRuns);
                std::printf("%zu lines, %s\n", lines, name.c_str());
                PrintTiming("MergeLinesAligned", aligned.lines);
                PrintTiming("CompareAndMerge --align (whole)", aligned.whole);
                PrintTiming("diff source difference", differ);
                PrintCounts("aligned", aligned.counts, KeysFromSource(in));
                std::printf("  whole aligned merge / diff: %.2fx wall, %.2fx cpu\n", aligned.whole.wall / differ.wall,
                            aligned.whole.cpu / differ.cpu);
                std::fflush(stdout);
            }
        }
        if (!keep) fs::remove_all(folder);
        return 0;
    }

    for (std::size_t lines : sizes) {
        const Inputs in = Generate(lines, 12345, recurringPercent, movedPercent);
        WriteFile(src, in.S);
        WriteFile(tr, in.T);
        WriteFile(diff, in.D);
        if (inputsOnly) return 0;

        const ModeRun greedy = RunMode(in, MergeLines, MergeMode::Greedy, src, tr, diff, kRuns);
        const ModeRun aligned = RunMode(in, MergeAligned, MergeMode::Aligned, src, tr, diff, kRuns);
        const Timing differ = TimeDiff(src, diff, kRuns);
        const std::size_t fromSource = KeysFromSource(in);

        std::printf("%zu lines (%zu in the difference file), %d%% recurring, %.1f%% in moved blocks\n", lines,
                    in.D.size(), recurringPercent, movedPercent);
        PrintTiming("MergeLines (greedy)", greedy.lines);
        PrintTiming("MergeLinesAligned", aligned.lines);
        PrintTiming("CompareAndMerge (whole, greedy)", greedy.whole);
        PrintTiming("CompareAndMerge --align (whole)", aligned.whole);
        PrintTiming("diff source difference", differ);
        PrintCounts("greedy", greedy.counts, fromSource);
        PrintCounts("aligned", aligned.counts, fromSource);
        std::printf("  diff / whole aligned merge: %.2fx wall, %.2fx cpu\n", differ.wall / aligned.whole.wall,
                    differ.cpu / aligned.whole.cpu);
        std::fflush(stdout);

        if (plain && lines <= 200000) {
            LineList plainOut;
            const Timing slow = Best(1, [&] { plainOut = MergeLinesPlain(in.S, in.T, in.D); });
            if (plainOut != MergeLines(in.S, in.T, in.D)) {
                std::fprintf(stderr, "the plain walk disagrees\n");
                return 1;
            }
            PrintTiming("plain walk", slow);
            std::printf("  plain / MergeLines: %.0fx wall, %.0fx cpu\n", slow.wall / greedy.lines.wall,
                        slow.cpu / greedy.lines.cpu);
            std::fflush(stdout);
        }
    }
    if (!keep) fs::remove_all(folder);
    return 0;
}
