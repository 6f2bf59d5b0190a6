// Dictionaries built to hurt the classic order (the last pair first, each
// pair over the result of the ones before it), each on its own text:
//   - a chain of 20,000 pairs (unit i becomes unit i + 1) over a 64k-unit line
//     of the chain's first unit: every pair replaces the whole line;
//   - 100,000 random pairs of short terms over 8 letters, each new term one
//     longer than its old one, over a 600-unit text: pairs feed each other
//     and the text keeps growing;
//   - "a;aa" 26 times over the one-unit line "a": the text doubles with each
//     pair;
//   - 5,000 nested prefixes (a, aa, ..., a x 5000, each to as many b) over a
//     100,000-unit line of a.
// Each case runs in a child process of its own, for the classic replacer as
// the programs use it, the plain algorithm (one scan of the whole text per
// pair) and the longest-match replacer, with the time, the peak resident
// memory and what came of it (the units out, or the refusal). A child is
// stopped after LIMIT seconds or at MEMORY_MIB of address space.
//
//   pathological_dictionaries [LIMIT [MEMORY_MIB [FORM]]]   (default 120 s, 8192 MiB, every form)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "reference/ReplaceAllPairsPlain.h"
#include "vocab/LongestMatch.h"
#include "vocab/TermReplace.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    std::string name;
    TermList oldTerms, newTerms;  // in the order of the dictionary's lines
    std::u16string text;
};

Case Chain() {
    Case c{"chain of 20,000 pairs, 64k-unit line", {}, {}, {}};
    constexpr int kPairs = 20000;
    // The last line is applied first: it turns unit 0 into unit 1, the line
    // before it unit 1 into unit 2, and so on.
    for (int k = 0; k < kPairs; ++k) {
        const int from = kPairs - 1 - k;
        c.oldTerms.push_back(std::u16string(1, static_cast<char16_t>(0x4E00 + from)));
        c.newTerms.push_back(std::u16string(1, static_cast<char16_t>(0x4E00 + from + 1)));
    }
    c.text.assign(65536, u'\u4E00');
    return c;
}

Case RandomGrowing() {
    Case c{"100,000 random pairs, 600 units", {}, {}, {}};
    std::mt19937 rng(600);
    auto term = [&](std::size_t length) {
        std::u16string s;
        for (; length > 0; --length) s += static_cast<char16_t>(0x4E00 + rng() % 8);
        return s;
    };
    for (int j = 0; j < 100000; ++j) {
        const std::size_t length = 1 + rng() % 3;
        c.oldTerms.push_back(term(length));
        c.newTerms.push_back(term(length + 1));
    }
    c.text = term(600);
    return c;
}

Case Doubling() {
    Case c{"a;aa x 26, the line a", {}, {}, u"a"};
    for (int j = 0; j < 26; ++j) {
        c.oldTerms.push_back(u"a");
        c.newTerms.push_back(u"aa");
    }
    return c;
}

Case NestedPrefixes() {
    Case c{"5,000 nested prefixes, 100k-unit line", {}, {}, {}};
    for (std::size_t k = 1; k <= 5000; ++k) {
        c.oldTerms.push_back(std::u16string(k, u'a'));
        c.newTerms.push_back(std::u16string(k, u'b'));
    }
    c.text.assign(100000, u'a');
    return c;
}

// What a child reports.
struct Result {
    double seconds = 0;
    std::size_t units = 0;
    char refusal[160] = {};
};

Result RunForm(const Case& c, int form) {
    Result r;
    const auto start = Clock::now();
    try {
        std::u16string out;
        if (form == 0) {
            VocabularyReplacer replacer(c.oldTerms, c.newTerms);
            out = replacer.Apply(c.text);
        } else if (form == 1) {
            out = c.text;
            ReplaceAllPairsPlain(out, c.oldTerms, c.newTerms);
        } else {
            LongestMatchReplacer replacer(c.oldTerms, c.newTerms);
            out = replacer.Apply(c.text);
        }
        r.units = out.size();
    } catch (const std::exception& e) {
        std::snprintf(r.refusal, sizeof r.refusal, "%s", e.what());
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const unsigned limit = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 120;
    const unsigned long memoryMiB = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 8192;
    const char* forms[] = {"classic", "plain", "longest"};
    std::printf("%-40s %-8s %9s %9s  %s\n", "case", "form", "seconds", "peak MiB", "outcome");
    for (Case (*make)() : {Chain, RandomGrowing, Doubling, NestedPrefixes}) {
        const Case c = make();
        for (int form = 0; form < 3; ++form) {
            if (argc > 3 && std::strcmp(argv[3], forms[form]) != 0) continue;
            int pipeFd[2];
            if (pipe(pipeFd) != 0) return 2;
            const pid_t child = fork();
            if (child < 0) return 2;
            if (child == 0) {
                close(pipeFd[0]);
                rlimit as{memoryMiB << 20, memoryMiB << 20};
                setrlimit(RLIMIT_AS, &as);
                alarm(limit);
                const Result r = RunForm(c, form);
                const ssize_t written = write(pipeFd[1], &r, sizeof r);
                _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
            }
            close(pipeFd[1]);
            Result r;
            const bool got = read(pipeFd[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
            close(pipeFd[0]);
            int status = 0;
            rusage usage{};
            wait4(child, &status, 0, &usage);
            const double peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
            char outcome[200];
            if (!got)
                std::snprintf(outcome, sizeof outcome, "stopped (%s)",
                              WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? "over the time limit"
                                                                                 : "out of memory or crashed");
            else if (r.refusal[0])
                std::snprintf(outcome, sizeof outcome, "refused: %s", r.refusal);
            else
                std::snprintf(outcome, sizeof outcome, "%zu units out", r.units);
            if (got)
                std::printf("%-40s %-8s %9.3f %9.1f  %s\n", c.name.c_str(), forms[form], r.seconds, peak, outcome);
            else
                std::printf("%-40s %-8s %9s %9.1f  %s\n", c.name.c_str(), forms[form], ">limit", peak, outcome);
            std::fflush(stdout);
        }
    }
    return 0;
}
