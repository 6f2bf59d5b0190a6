// The classic order when pairs feed each other (a pair's result holds another
// pair's term): the replacer as the programs use it (long runs indexed)
// against the same replacer rescanning the whole run after every pair that
// fires (what it did before), in one run, with a check that both give the
// same text.
//   - a chain of 20,000 pairs (unit i becomes unit i + 1) on a 64k-unit line,
//     one term moving down the chain;
//   - random dictionaries of 100k to 400k pairs of short terms (2 to 5 units,
//     each replaced by a term of its own length, so that the text keeps its
//     size) on a 9.6 KB text with no separators, over an alphabet of 64 units
//     (many pairs fire, a few times each) and of 8 units (nearly every pair
//     fires, dozens of times: the indexed form's worst case, as every unit
//     starts several terms).
// The rescanning form is given at most RESCAN_LIMIT seconds per case (it
// runs in a child process that is stopped then).
// Usage: vocab_feeding_bench [RESCAN_LIMIT]   (default 60)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "reference/ReplacerProbe.h"
#include "vocab/TermReplace.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    std::string name;
    TermList oldTerms, newTerms;
    std::u16string text;
};

Case Chain() {
    Case c{"chain of 20,000 pairs, 64k-unit line", {}, {}, {}};
    constexpr int kPairs = 20000;
    for (int i = kPairs - 1; i >= 0; --i) {
        c.oldTerms.push_back(std::u16string(1, static_cast<char16_t>(0x4E00 + i)));
        c.newTerms.push_back(std::u16string(1, static_cast<char16_t>(0x4E00 + i + 1)));
    }
    const char16_t filler = u'\u3001';
    c.oldTerms.push_back(std::u16string{filler, u'\uE000'});  // makes the filler a term unit: one run
    c.newTerms.push_back(u"x");
    const std::u16string half(32768, filler);
    c.text = half + u"\u4E00" + half;
    return c;
}

Case Random(std::size_t pairs, char16_t letters) {
    Case c{"random " + std::to_string(pairs / 1000) + "k pairs, " + std::to_string(letters) + " letters, 9.6 KB",
           {},
           {},
           {}};
    std::mt19937 rng(static_cast<unsigned>(pairs));
    std::u16string alphabet;
    for (char16_t i = 0; i < letters; ++i) alphabet += static_cast<char16_t>(0x4E00 + i);
    auto term = [&](std::size_t minLen, std::size_t maxLen) {
        std::u16string s;
        for (std::size_t n = minLen + rng() % (maxLen - minLen + 1); n > 0; --n) s += alphabet[rng() % alphabet.size()];
        return s;
    };
    for (std::size_t j = 0; j < pairs; ++j) {
        c.oldTerms.push_back(term(2, 5));
        c.newTerms.push_back(term(c.oldTerms.back().size(), c.oldTerms.back().size()));
    }
    for (std::size_t i = 0; i < 4900; ++i) c.text += alphabet[rng() % alphabet.size()];
    return c;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The result of one form, its time, and a hash of the text (to compare with
// the child's).
struct Run {
    double seconds = 0;
    std::uint64_t hash = 0;
    std::size_t units = 0;
};

Run Measure(const Case& c, bool indexed) {
    VocabularyReplacer replacer(c.oldTerms, c.newTerms);
    ReplacerProbe::DisableRunCache(replacer);
    if (!indexed) ReplacerProbe::SetLongRunUnits(replacer, SIZE_MAX);
    const auto start = Clock::now();
    const std::u16string out = replacer.Apply(c.text);
    return {Seconds(start), std::hash<std::u16string>{}(out), out.size()};
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned limit = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 60;
    bool same = true;
    std::vector<Case> cases;
    cases.push_back(Chain());
    for (std::size_t pairs : {100000, 200000, 300000, 400000}) cases.push_back(Random(pairs, 64));
    cases.push_back(Random(100000, 8));
    for (const Case& c : cases) {
        const Run fast = Measure(c, true);
        std::printf("%-40s indexed:  %8.3f s  (%zu units out)\n", c.name.c_str(), fast.seconds, fast.units);
        std::fflush(stdout);
        // The rescanning form in a child, so that it can be stopped.
        int pipeFd[2];
        if (pipe(pipeFd) != 0) {
            std::perror("pipe");
            return 2;
        }
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        if (child == 0) {
            close(pipeFd[0]);
            alarm(limit);
            const Run slow = Measure(c, false);
            const ssize_t written = write(pipeFd[1], &slow, sizeof slow);
            _exit(written == static_cast<ssize_t>(sizeof slow) ? 0 : 1);
        }
        close(pipeFd[1]);
        Run slow;
        const bool got = read(pipeFd[0], &slow, sizeof slow) == static_cast<ssize_t>(sizeof slow);
        close(pipeFd[0]);
        waitpid(child, nullptr, 0);
        if (!got) {
            std::printf("%-40s rescan:   > %u s (stopped)\n", "", limit);
            continue;
        }
        const bool equal = slow.hash == fast.hash && slow.units == fast.units;
        same = same && equal;
        std::printf("%-40s rescan:   %8.3f s  output %s, indexed %.0fx faster\n", "", slow.seconds,
                    equal ? "IDENTICAL" : "DIFFERENT", slow.seconds / fast.seconds);
    }
    std::printf("outputs %s\n", same ? "identical" : "DIFFER");
    return same ? 0 : 1;
}
