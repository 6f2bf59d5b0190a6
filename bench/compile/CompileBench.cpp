// Compiles a generated UTF-16 .lngs file of 20 MB and of 40 MB and times each
// against `iconv -f UTF-16LE -t UTF-8` on the same file, in the same run; the
// glyph count of the same file is timed against the compile (it must stay
// within twice the compile's time).
// Each compile runs in a child process, so its peak resident memory is its
// own: the compile streams line by line, so the peak must not grow with the
// file.
//
//   compile_bench [FOLDER] [MB...]     (default: /tmp, 20 40)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "compile/CharTable.h"
#include "compile/CompileFile.h"
#include "compile/GlyphCount.h"
#include "compile/OutOfRangeList.h"
#include "system/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kFirstHan = 0x4E00;
constexpr int kListedHan = 3500;  // a realistic character list's size

// Printable ASCII on the base page, then the listed Han characters on the
// pages after it (codes skip the reserved slots as a real list does).
CharTable MakeTable() {
    CharTable t;
    for (char16_t c = 0x20; c <= 0x7E; ++c) t.Set(c, lbs{8, c, 0});
    unsigned slot = 256;
    for (int i = 0; i < kListedHan; ++i) {
        while (slot % 256 == 0 || slot % 256 == 9 || slot % 256 == 10 || slot % 256 == 13 || slot % 256 == 46) ++slot;
        const unsigned pageIndex = slot / 256;
        const unsigned page = pageIndex <= 6 ? pageIndex + 1 : (pageIndex == 7 ? 1 : pageIndex + 2);
        t.Set(static_cast<char16_t>(kFirstHan + i),
              lbs{static_cast<std::uint8_t>(page), static_cast<std::uint16_t>(slot % 256), 1});
        ++slot;
    }
    return t;
}

class Generator {
public:
    explicit Generator(unsigned seed) : m_rng(seed) {}

    // Appends one line (with CR LF) of a realistic game text file.
    void Line(std::u16string& out) {
        const int kind = Pick(1000);
        if (kind < 5) {  // a very long description
            out += u"\t{desc \"" + Han(4000 + Pick(20000)) + u"\"}\r\n";
        } else if (kind < 120) {
            out += Pick(2) ? u"{\r\n" : u"}\r\n";
        } else if (kind < 180) {
            out += u"// " + Ascii(10 + Pick(40)) + u"\r\n";
        } else if (kind < 300) {
            out += u"\t{desc \"" + Han(20 + Pick(200)) + u"\"}\r\n";
        } else if (kind < 340) {
            out += u"\t\"" + Key() + u"\" \"<n>" + Ascii(5 + Pick(20)) + u"\";\r\n";
        } else if (kind < 380) {
            static const char16_t* kMarkers[] = {u"<f>", u"<fb>", u"<fmb>", u"<fmn>"};
            out += u"\t\"" + Key() + u"\" \"" + kMarkers[Pick(4)] + Han(3 + Pick(30)) + u"\";\r\n";
        } else if (kind < 400) {
            out += u"\t\"" + Key() + u"\" \"<f(mid)s(1)>" + Han(3 + Pick(30)) + u"\";\r\n";
        } else {
            out += u"\t\"" + Key() + u"\" \"" + Mixed(2 + Pick(60)) + u"\";\r\n";
        }
    }

private:
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    std::u16string Key() { return u"key_" + Ascii(3 + Pick(12)); }
    std::u16string Ascii(int n) {
        std::u16string s;
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char16_t>(u'a' + Pick(26)));
        return s;
    }
    char16_t HanChar() {
        // Mostly listed characters; one in 2000 is not in the table.
        if (Pick(2000) == 0) return static_cast<char16_t>(kFirstHan + kListedHan + Pick(1000));
        return static_cast<char16_t>(kFirstHan + Pick(kListedHan));
    }
    std::u16string Han(int n) {
        std::u16string s;
        for (int i = 0; i < n; ++i) s.push_back(HanChar());
        return s;
    }
    std::u16string Mixed(int n) {
        std::u16string s;
        for (int i = 0; i < n; ++i) {
            const int k = Pick(20);
            s.push_back(k == 0 ? u' ' : k == 1 ? static_cast<char16_t>(u'0' + Pick(10)) : HanChar());
        }
        return s;
    }
    std::mt19937 m_rng;
};

void Generate(const fs::path& path, std::size_t bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror("generate");
        std::exit(1);
    }
    Generator gen(12345);
    std::u16string chunk = u"\uFEFF";
    std::size_t written = 0;
    while (written < bytes) {
        while (chunk.size() < (1 << 16)) gen.Line(chunk);
        // The file's bytes are UTF-16LE; this runs on little-endian machines.
        std::fwrite(chunk.data(), 2, chunk.size(), f);
        written += chunk.size() * 2;
        chunk.clear();
    }
    std::fclose(f);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct ChildResult {
    double seconds = 0;
    long maxRssKb = 0;
    std::size_t outOfRange = 0;
};

// Compiles in a child process so that the peak memory is the compile's alone.
ChildResult CompileInChild(const fs::path& input) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) std::exit(1);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        const CharTable table = MakeTable();
        OutOfRangeList list;
        ChildResult r;
        const auto start = std::chrono::steady_clock::now();
        {
            FileCompiler compiler(table, CompileOptions{}, list);
            if (compiler.CompileFile(FromFsPath(input)).kind != FileOutcome::Done) std::_Exit(2);
        }
        r.seconds = Seconds(start);
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        r.maxRssKb = usage.ru_maxrss;
        r.outOfRange = list.chars().size();
        if (::write(pipeFds[1], &r, sizeof r) != sizeof r) std::_Exit(3);
        std::_Exit(0);
    }
    ::close(pipeFds[1]);
    ChildResult r;
    if (::read(pipeFds[0], &r, sizeof r) != sizeof r) {
        std::fprintf(stderr, "the compile failed\n");
        std::exit(1);
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return r;
}

// The glyph report over the file, in this process (it writes nothing).
double TimeGlyphCount(const fs::path& input, std::size_t& missing) {
    const CharTable table = MakeTable();
    const auto start = std::chrono::steady_clock::now();
    GlyphCounter counter(table, CompileOptions{});
    if (counter.CountFile(FromFsPath(input)).kind != FileOutcome::Done) std::exit(1);
    missing = counter.Report().missing.size();
    return Seconds(start);
}

double TimeIconv(const fs::path& input, const fs::path& output) {
    const std::string cmd = "iconv -f UTF-16LE -t UTF-8 '" + input.string() + "' > '" + output.string() + "'";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "iconv failed\n");
        std::exit(1);
    }
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {20, 40};

    std::printf("%8s %10s %10s %10s %10s %8s %12s %6s %10s %12s\n", "MB", "compile s", "MB/s", "iconv s", "iconv MB/s",
                "ratio", "peak RSS MB", "oor", "glyphs s", "glyphs/comp");
    for (int mb : sizes) {
        const fs::path input = folder / ("dz-bench-" + std::to_string(mb) + ".lngs");
        const fs::path compiled = folder / ("dz-bench-" + std::to_string(mb) + ".lng");
        const fs::path iconvOut = folder / ("dz-bench-" + std::to_string(mb) + ".utf8");
        Generate(input, static_cast<std::size_t>(mb) << 20);
        const double inMb = static_cast<double>(fs::file_size(input)) / (1 << 20);

        // Warm the page cache for both, then take the better of three runs each.
        TimeIconv(input, iconvOut);
        double iconvBest = 1e9;
        ChildResult best;
        best.seconds = 1e9;
        double glyphsBest = 1e9;
        std::size_t missing = 0;
        for (int run = 0; run < 3; ++run) {
            iconvBest = std::min(iconvBest, TimeIconv(input, iconvOut));
            const ChildResult r = CompileInChild(input);
            if (r.seconds < best.seconds) best = r;
            glyphsBest = std::min(glyphsBest, TimeGlyphCount(input, missing));
        }
        std::printf("%8.1f %10.3f %10.1f %10.3f %10.1f %8.2f %12.1f %6zu %10.3f %12.2f\n", inMb, best.seconds,
                    inMb / best.seconds, iconvBest, inMb / iconvBest, best.seconds / iconvBest, best.maxRssKb / 1024.0,
                    best.outOfRange, glyphsBest, glyphsBest / best.seconds);
        if (missing != best.outOfRange)
            std::printf("  the count names %zu missing characters, the compile %zu\n", missing, best.outOfRange);
        if (!std::getenv("DZ_KEEP")) fs::remove(input);
        fs::remove(compiled);
        fs::remove(iconvOut);
    }
    return 0;
}
