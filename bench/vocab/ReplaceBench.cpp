// Times the dictionary replacement on real data, all in one run:
//   - the classic replacer (build and apply, with and without its cache of runs),
//   - the longest-match replacer (build and apply),
//   - the plain algorithm, one scan of the whole text per pair (1 MB text only:
//     it takes many seconds), checking that both give the same text,
//   - the reference converter "opencc -c s2t.json" on the same text in UTF-8,
//   - the whole job end to end through "dadezura-cli replace".
// Usage: vocab_bench DATA_DIR [CLI]   (DATA_DIR made by prepare.sh)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "reference/ReplaceAllPairsPlain.h"
#include "reference/ReplacerProbe.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "textfile/CodePage.h"
#include "vocab/Dictionary.h"
#include "vocab/LongestMatch.h"
#include "vocab/TermReplace.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Wall time on the steady clock since start; each step below restarts start just before it, so
// building and applying are timed apart.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The text as the job holds it: every line followed by "\r\n".
std::u16string ReadAsJobText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes here, hence an empty text, with nothing
    // reported.
    std::u16string wide = FromUtf8(bytes);
    std::u16string text;
    // Room for one added CR per sixteen units; more lines than that only cost a reallocation.
    text.reserve(wide.size() + wide.size() / 16);
    std::size_t start = 0;
    // One line per pass, up to the next LF or the end; a last line without LF still gets "\r\n",
    // while a file ending in LF gets no extra empty line: "a\nb" and "a\nb\n" both give
    // "a\r\nb\r\n".
    while (start < wide.size()) {
        std::size_t end = wide.find(u'\n', start);
        if (end == std::u16string::npos) end = wide.size();
        std::size_t lineEnd = end;
        // A CR just before the LF is dropped so that CR LF lines do not become CR CR LF; a CR
        // elsewhere in the line is kept.
        if (lineEnd > start && wide[lineEnd - 1] == u'\r') --lineEnd;
        text.append(wide, start, lineEnd - start);
        text += u"\r\n";
        start = end + 1;
    }
    return text;
}

// The shell runs the command; its time is returned whatever the status, and a nonzero status (as
// std::system reports it, not the bare exit code) is only noted.
double TimeCommand(const std::string& command) {
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = SecondsSince(start);
    if (status != 0) std::printf("  (command failed with status %d: %s)\n", status, command.c_str());
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_DIR [dadezura-cli]\n", argv[0]);
        return 2;
    }
    const fs::path data = argv[1];
    const std::string cli = argc > 2 ? argv[2] : "";
    SetAnsiCodePageOverride(kCodePageUtf8);

    Dictionary dict;
    if (!LoadDictionaryFile(FromFsPath(data / "dict.db"), dict)) {
        std::fprintf(stderr, "cannot read %s\n", (data / "dict.db").c_str());
        return 2;
    }
    std::printf("dictionary: %zu pairs\n", dict.size());

    // This build is timed on its own; each text below gets replacers of its own.
    auto start = Clock::now();
    VocabularyReplacer replacer(dict, ReplaceDirection::SimplifiedToTraditional);
    std::printf("replacer built in %.3f s\n\n", SecondsSince(start));

    start = Clock::now();
    // Built once for both texts; its build time is kept to be added to the apply time against
    // opencc.
    LongestMatchReplacer longest(dict, ReplaceDirection::SimplifiedToTraditional);
    const double longestBuildSeconds = SecondsSince(start);
    std::printf("longest-match replacer built in %.3f s\n\n", longestBuildSeconds);

    bool allIdentical = true;
    for (const char* name : {"text-1m.lngs", "text-20m.lngs"}) {
        const fs::path file = data / name;
        const std::u16string text = ReadAsJobText(file);
        std::printf("%s: %ju bytes UTF-8, %zu UTF-16 units\n", name, static_cast<std::uintmax_t>(fs::file_size(file)),
                    text.size());

        // A new replacer for each text, built before start, so the timing covers Apply alone and
        // runs cached on the 1 MB text cannot speed up the 20 MB one.
        VocabularyReplacer fresh(dict, ReplaceDirection::SimplifiedToTraditional);
        start = Clock::now();
        const std::u16string fast = fresh.Apply(text);
        const double fastSeconds = SecondsSince(start);
        std::printf("  replacer (cache of runs on):   %8.3f s\n", fastSeconds);

        VocabularyReplacer uncached(dict, ReplaceDirection::SimplifiedToTraditional);
        // Same dictionary without the cache of runs; its text must equal the cached one, or the
        // run ends with status 1.
        ReplacerProbe::DisableRunCache(uncached);
        start = Clock::now();
        const std::u16string fastNoCache = uncached.Apply(text);
        const double noCacheSeconds = SecondsSince(start);
        std::printf("  replacer (cache of runs off):  %8.3f s\n", noCacheSeconds);
        allIdentical = allIdentical && fastNoCache == fast;

        const bool small = std::string(name) == "text-1m.lngs";
        if (small) {
            // The plain algorithm rewrites its argument, so it works on a copy, with the pairs in
            // dictionary order.
            std::u16string plain = text;
            start = Clock::now();
            ReplaceAllPairsPlain(plain, dict.m_arrSimplified, dict.m_arrTraditional);
            const double plainSeconds = SecondsSince(start);
            const bool same = plain == fast;
            allIdentical = allIdentical && same;
            std::printf(
                "  plain, one scan per pair:      %8.3f s   output %s; replacer %.0fx faster (%.0fx without cache)\n",
                plainSeconds, same ? "IDENTICAL" : "DIFFERENT", plainSeconds / fastSeconds,
                plainSeconds / noCacheSeconds);
        }

        start = Clock::now();
        // A different mode, so its text is not compared with the others; only its size is printed.
        const std::u16string longestOut = longest.Apply(text);
        const double longestSeconds = SecondsSince(start);
        std::printf("  longest match:                 %8.3f s   (%zu units out)\n", longestSeconds, longestOut.size());

        // opencc reads the UTF-8 file itself rather than the CR LF text; its output is removed at
        // once, only its time is used.
        const fs::path openccOut = fs::temp_directory_path() / "dz-vocab-bench-opencc.txt";
        const double openccSeconds =
            TimeCommand("opencc -c s2t.json -i '" + file.string() + "' -o '" + openccOut.string() + "'");
        fs::remove(openccOut);
        std::printf("  opencc -c s2t.json (process): %8.3f s   replacer %.1fx faster (%.1fx without cache)\n",
                    openccSeconds, openccSeconds / fastSeconds, openccSeconds / noCacheSeconds);
        // Below 1 the longest-match replacer is faster: 0.5 s to apply, 0.3 s to build and 1 s for
        // opencc print 0.50x and 0.80x.
        std::printf("  longest match / opencc:        %8.2fx  (apply only); %.2fx with the replacer's build\n",
                    longestSeconds / openccSeconds, (longestSeconds + longestBuildSeconds) / openccSeconds);

        if (!cli.empty()) {
            // The whole job: loading dict.db, reading, replacing, writing UTF-16.
            const fs::path copy = fs::temp_directory_path() / ("dz-vocab-bench-" + std::string(name));
            // The job is given a copy, so the data file stays UTF-8 for later runs and later
            // texts.
            fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
            // 65001 is the UTF-8 code page, matching the data file.
            const double jobSeconds = TimeCommand("'" + cli + "' replace --s2t --codepage 65001 --dict '" +
                                                  (data / "dict.db").string() + "' '" + copy.string() + "'");
            fs::remove(copy);
            std::printf("  dadezura-cli replace (process):%8.3f s   %.1fx faster than opencc\n", jobSeconds,
                        openccSeconds / jobSeconds);
        }
        std::printf("\n");
    }
    // Status 0 only when every comparison of cached, uncached and plain output matched.
    std::printf("outputs %s\n", allIdentical ? "identical" : "DIFFER");
    return allIdentical ? 0 : 1;
}
