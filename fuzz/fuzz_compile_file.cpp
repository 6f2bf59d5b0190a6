// The compile of one arbitrary work-list file. The first byte chooses the
// options (Vorrin, Oskelt) and the file's name (an ordinary file or one of
// the special files); the rest is the file. The compile must either finish
// the file or fail it with a reason, never be skipped for its content; a
// compiled file holds exactly one line end per line read; no temporary file
// is left behind.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "compile/CompileFile.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTable.h"
#include "system/Paths.h"
#include "textfile/StdioFileEx.h"

namespace fs = std::filesystem;

namespace {

// One folder for the whole run, in memory where the system offers it.
const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        std::string base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
        std::string tmpl = base + "/dz-fuzz-compile-XXXXXX";
        FUZZ_CHECK(::mkdtemp(tmpl.data()) != nullptr, "cannot make the work folder");
        static fs::path made = tmpl;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(made, ec);
        });
        return made;
    }();
    return folder;
}

std::size_t CountLines(const std::u16string& path) {
    CStdioFileEx in;
    FUZZ_CHECK(in.Open(path, CStdioFileEx::modeRead), "cannot reopen the input");
    std::u16string line;
    std::size_t n = 0;
    while (in.ReadString(line)) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t mode = data[0];
    static const char* const kNames[] = {"menu.lngs", "desc.lngs", "#editor.lngs", "item.infos"};
    const fs::path input = WorkFolder() / kNames[(mode >> 2) & 3];
    {
        std::ofstream f(input, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    const std::u16string path = FromFsPath(input);
    const std::u16string compiled = CompiledPathOf(path);
    std::error_code ec;
    fs::remove(ToFsPath(compiled), ec);

    // One compiler per option set for the whole run, as a job keeps one for
    // all its files (and building the patterns for every input would take
    // most of the time).
    static OutOfRangeList outOfRange;
    static std::unique_ptr<FileCompiler> compilers[4];
    std::unique_ptr<FileCompiler>& compiler = compilers[mode & 3];
    if (!compiler) {
        CompileOptions options;
        options.vorrin = mode & 1;
        options.oskelt = mode & 2;
        compiler = std::make_unique<FileCompiler>(FuzzCharTable(), options, outOfRange);
    }
    const FileOutcome outcome = compiler->CompileFile(path);

    FUZZ_CHECK(outcome.kind != FileOutcome::Skipped, "a readable file was skipped");
    if (outcome.kind == FileOutcome::Done) {
        std::ifstream f(ToFsPath(compiled), std::ios::binary);
        FUZZ_CHECK(f.good(), "no compiled file after a finished compile");
        const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::size_t lineEnds = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n') {
                FUZZ_CHECK(i > 0 && bytes[i - 1] == '\r', "a line feed without its carriage return");
                ++lineEnds;
            }
        FUZZ_CHECK(lineEnds == CountLines(path), "the compiled file has another number of lines");
    } else {
        FUZZ_CHECK(!outcome.reason.empty(), "a failed file without a reason");
        FUZZ_CHECK(!fs::exists(ToFsPath(compiled), ec), "a compiled file after a failed compile");
    }
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(WorkFolder())) {
        (void)e;
        ++entries;
    }
    FUZZ_CHECK(entries == 1 + (outcome.kind == FileOutcome::Done), "a temporary file was left behind");
    fs::remove(ToFsPath(compiled), ec);
    fs::remove(input, ec);
    return 0;
}
