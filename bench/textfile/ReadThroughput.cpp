// Generates a UTF-16LE file and a GBK file of game-text-like lines, then
// times ReadString over each and `iconv ... -t UTF-8` over the same bytes in
// the same run. Every timing is the best of a few rounds, so the page cache
// is warm for both sides alike.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include <unistd.h>

#include "system/Paths.h"
#include "textfile/StdioFileEx.h"

namespace {

constexpr int kRounds = 3;

// A line of a .lngs file: a key, then a quoted Chinese text with a little
// ASCII in it. Returns the UTF-16 units; gbk receives the same line in GBK.
void MakeLine(std::mt19937& rng, std::u16string& units, std::string& gbk) {
    units.clear();
    gbk.clear();
    auto ascii = [&](const char* s) {
        for (; *s; ++s) {
            units += static_cast<char16_t>(*s);
            gbk += *s;
        }
    };
    char key[32];
    std::snprintf(key, sizeof key, "TXT_%06u = \"", static_cast<unsigned>(rng() % 1000000));
    ascii(key);
    const int chars = 10 + static_cast<int>(rng() % 80);
    for (int i = 0; i < chars; ++i) {
        if (rng() % 10 == 0) {
            ascii(rng() % 2 ? " " : "<s(2)>");
            continue;
        }
        // A GB2312 level-1 character (rows B0..D6 are full), written as GBK
        // bytes; the UTF-16 file gets a CJK character of the same range size.
        const unsigned row = 0xB0 + rng() % 39, cell = 0xA1 + rng() % 94;
        gbk += static_cast<char>(row);
        gbk += static_cast<char>(cell);
        units += static_cast<char16_t>(0x4E00 + (row - 0xB0) * 94 + (cell - 0xA1));
    }
    ascii("\"\r\n");
}

void Generate(const std::filesystem::path& u16Path, const std::filesystem::path& gbkPath, std::size_t bytes) {
    std::mt19937 rng(12345);
    std::ofstream u16(u16Path, std::ios::binary), gbk(gbkPath, std::ios::binary);
    u16.write("\xFF\xFE", 2);
    std::size_t u16Size = 2, gbkSize = 0;
    std::u16string units;
    std::string gbkLine, u16Bytes;
    while (u16Size < bytes || gbkSize < bytes) {
        MakeLine(rng, units, gbkLine);
        if (u16Size < bytes) {
            u16Bytes.clear();
            for (char16_t u : units) {
                u16Bytes += static_cast<char>(u & 0xFF);
                u16Bytes += static_cast<char>(u >> 8);
            }
            u16.write(u16Bytes.data(), static_cast<std::streamsize>(u16Bytes.size()));
            u16Size += u16Bytes.size();
        }
        if (gbkSize < bytes) {
            gbk.write(gbkLine.data(), static_cast<std::streamsize>(gbkLine.size()));
            gbkSize += gbkLine.size();
        }
    }
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Best time of ReadString over the whole file; `units` receives the units read.
double TimeReader(const std::filesystem::path& path, int codePage, std::size_t& units) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        CStdioFileEx f;
        if (!f.Open(FromFsPath(path), CStdioFileEx::modeRead)) {
            std::cerr << "cannot open " << path << "\n";
            std::exit(1);
        }
        f.m_nCodePage = codePage;
        std::u16string line;
        std::size_t n = 0;
        while (f.ReadString(line)) n += line.size();
        best = std::min(best, Seconds(start));
        units = n;
        if (f.Failed() || f.HadInvalidBytes()) {
            std::cerr << "reading " << path << " failed or met invalid bytes\n";
            std::exit(1);
        }
    }
    return best;
}

double TimeIconv(const std::filesystem::path& path, const char* from) {
    const std::string cmd = std::string("iconv -f ") + from + " -t UTF-8 '" + path.string() + "' > /dev/null";
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            std::cerr << "failed: " << cmd << "\n";
            std::exit(1);
        }
        best = std::min(best, Seconds(start));
    }
    return best;
}

void Report(const char* what, const std::filesystem::path& path, int codePage, const char* iconvFrom) {
    const double mb = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
    std::size_t units = 0;
    const double reader = TimeReader(path, codePage, units);
    const double iconv = TimeIconv(path, iconvFrom);
    std::printf(
        "%-9s %7.1f MB  ReadString %8.1f MB/s  iconv -f %-8s %8.1f MB/s  reader/iconv speed %.2fx  (%zu units)\n", what,
        mb, mb / reader, iconvFrom, mb / iconv, iconv / reader, units);
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    const auto dir = std::filesystem::temp_directory_path();
    const auto u16Path = dir / ("dz-bench-utf16-" + std::to_string(::getpid()) + ".txt");
    const auto gbkPath = dir / ("dz-bench-gbk-" + std::to_string(::getpid()) + ".txt");
    Generate(u16Path, gbkPath, megabytes * 1024 * 1024);
    Report("UTF-16LE", u16Path, 936, "UTF-16LE");
    Report("GBK", gbkPath, 936, "GBK");
    std::filesystem::remove(u16Path);
    std::filesystem::remove(gbkPath);
    return 0;
}
