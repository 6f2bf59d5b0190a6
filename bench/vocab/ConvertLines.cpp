// Converts a UTF-8 text file with a dict.db in one mode and direction and
// writes the result as UTF-8, line for line, so that it can be compared with
// another converter's output (quality.sh).
// Usage: vocab_convert DICT (classic|longest) (s2t|t2s) IN OUT
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "system/Paths.h"
#include "system/Utf.h"
#include "textfile/CodePage.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceMode.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s DICT (classic|longest) (s2t|t2s) IN OUT\n", argv[0]);
        return 2;
    }
    SetAnsiCodePageOverride(kCodePageUtf8);
    Dictionary dict;
    if (!LoadDictionaryFile(FromFsPath(argv[1]), dict)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const ReplaceMode mode = std::strcmp(argv[2], "longest") == 0 ? ReplaceMode::LongestMatch : ReplaceMode::Classic;
    const ReplaceDirection direction = std::strcmp(argv[3], "t2s") == 0 ? ReplaceDirection::TraditionalToSimplified
                                                                        : ReplaceDirection::SimplifiedToTraditional;
    std::ifstream in(argv[4], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string out = ToUtf8(MakeTermReplacer(dict, direction, mode)->Apply(FromUtf8(bytes)));
    std::ofstream(argv[5], std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
    return 0;
}
