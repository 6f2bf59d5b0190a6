// The cost of a dictionary before any text is converted: loading dict.db and
// building the replacer of one mode, with the process's peak memory. Run once
// per dictionary and mode (the peak is the process's own):
//   vocab_load_bench DICT (none|classic|longest|cached)
// "cached" is the classic replacer through the automaton cache in the user's
// cache folder ($XDG_CACHE_HOME/dadezura): the first run builds and stores it,
// the next ones map it.
// A large dictionary for it: the pairs of DICT_IN followed by random pairs of
// two to four CJK characters up to N pairs, UTF-16LE as the tool writes it:
//   vocab_load_bench --synthesize DICT_IN N DICT_OUT
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "system/DataFolders.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "textfile/CodePage.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceMode.h"
#include "vocab/ReplacerCache.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int Synthesize(const char* in, std::size_t pairs, const char* out) {
    Dictionary dict;
    if (!LoadDictionaryFile(FromFsPath(in), dict)) return 2;
    std::u16string text = u"\uFEFF";
    for (std::size_t j = 0; j < dict.size(); ++j) {
        text += dict.m_arrSimplified[j];
        text += u";";
        text += dict.m_arrTraditional[j];
        text += u"\r\n";
    }
    std::mt19937 rng(1000003);
    auto cjk = [&] { return static_cast<char16_t>(0x4E00 + rng() % 0x5200); };
    for (std::size_t j = dict.size(); j < pairs; ++j) {
        const std::size_t length = 2 + rng() % 3;
        std::u16string from, to;
        for (std::size_t k = 0; k < length; ++k) {
            from += cjk();
            to += cjk();
        }
        text += from + u";" + to + u"\r\n";
    }
    std::ofstream file(out, std::ios::binary);
    file.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    return file ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--synthesize") == 0)
        return Synthesize(argv[2], std::strtoull(argv[3], nullptr, 10), argv[4]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DICT (none|classic|longest|cached) | --synthesize DICT_IN N DICT_OUT\n",
                     argv[0]);
        return 2;
    }
    SetAnsiCodePageOverride(kCodePageUtf8);
    auto start = Clock::now();
    Dictionary dict;
    if (!LoadDictionaryFile(FromFsPath(argv[1]), dict)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const double loadSeconds = Seconds(start);
    const long loadedKb = PeakKilobytes();
    double buildSeconds = 0;
    const std::string mode = argv[2];
    const char* how = "";
    if (mode == "cached") {
        start = Clock::now();
        CacheUse use = CacheUse::NotCached;
        auto replacer =
            CachedVocabularyReplacer(dict, ReplaceDirection::SimplifiedToTraditional, UserCacheFolder(), &use);
        // (The checks of a mapped cache read all of it: its pages count in the peak.)
        buildSeconds = Seconds(start);
        how = use == CacheUse::Loaded ? "  (mapped from the cache)" : "  (built, cache written)";
    } else if (mode != "none") {
        start = Clock::now();
        auto replacer = MakeTermReplacer(dict, ReplaceDirection::SimplifiedToTraditional,
                                         mode == "longest" ? ReplaceMode::LongestMatch : ReplaceMode::Classic);
        buildSeconds = Seconds(start);
    }
    std::printf("%8zu pairs  %-8s load %6.3f s  build %6.3f s  peak %5ld MB (after the load %5ld MB)%s\n", dict.size(),
                mode.c_str(), loadSeconds, buildSeconds, PeakKilobytes() / 1024, loadedKb / 1024, how);
    return 0;
}
