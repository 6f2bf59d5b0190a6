// The memory a vocabulary replacement leaves taken once it has ended, as the
// window runs it (on a worker thread that has ended by then), without and
// with handing the freed memory back (ReturnFreedMemory, which the window
// calls after every job). Resident sizes from /proc/self/status.
// Usage: job_memory_bench [MEGABYTES]   (size of the text file, default 100)
#include <unistd.h>
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "job/JobContext.h"
#include "system/Paths.h"
#include "system/Utf.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceVocabularyJob.h"
#include "window/FreedMemory.h"

namespace {

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string name;
    while (in >> name) {
        if (name == std::string(field) + ":") {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        std::getline(in, name);
    }
    return 0;
}

std::string Utf16LeBytes(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t ch : text) {
        bytes.push_back(static_cast<char>(ch & 0xFF));
        bytes.push_back(static_cast<char>(ch >> 8));
    }
    return bytes;
}

// UTF-16LE text of about `megabytes` with terms of the dictionary in it.
std::string MakeText(int megabytes) {
    std::u16string line = u"简体中文的游戏文本，软件与网络，信息和数据。Some latin text 123\r\n";
    std::u16string text = u"\uFEFF";
    const std::size_t units = static_cast<std::size_t>(megabytes) * 1024 * 1024 / 2;
    text.reserve(units + line.size());
    while (text.size() < units) text += line;
    return Utf16LeBytes(text);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 100;
    const int files = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("dz_job_memory_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    WriteFile(dir / "dict.db",
              Utf16LeBytes(u"\uFEFF简体;簡體\r\n软件;軟體\r\n网络;網路\r\n信息;資訊\r\n数据;資料\r\n"));
    Dictionary dict;
    if (!LoadDictionaryFile(FromFsPath(dir / "dict.db"), dict)) return 2;
    std::printf("text: %d MB in %d files, two jobs over them\n", megabytes, files);
    QuietJobContext context;
    ReplaceRequest request;
    request.direction = ReplaceDirection::SimplifiedToTraditional;
    {
        const std::string bytes = MakeText(std::max(1, megabytes / files));
        for (int i = 0; i < files; ++i) {
            const std::filesystem::path file = dir / ("f" + std::to_string(i) + ".lngs");
            WriteFile(file, bytes);
            request.files.push_back(FromFsPath(file));
        }
    }
    // Each job on its own thread, as the window runs it.
    auto runJob = [&] {
        std::thread worker([&] { ReplaceVocabularyJob(request, dict, context); });
        worker.join();
    };

    ReturnFreedMemory();
    const double idle = StatusMb("VmRSS");
    runJob();
    const double afterFirst = StatusMb("VmRSS");
    runJob();
    const double peak = StatusMb("VmHWM");
    const double afterJob = StatusMb("VmRSS");
    ReturnFreedMemory();
    const double afterReturn = StatusMb("VmRSS");
    std::printf("idle %.1f MB, peak %.1f MB\n", idle, peak);
    std::printf("after the first job, kept:             %7.1f MB above idle\n", afterFirst - idle);
    std::printf("after the second job, kept:            %7.1f MB above idle\n", afterJob - idle);
    std::printf("after the second job, memory returned: %7.1f MB above idle\n", afterReturn - idle);
    std::printf("ratio kept/returned: %.1fx\n", (afterJob - idle) / std::max(0.1, afterReturn - idle));
    std::filesystem::remove_all(dir);
    return 0;
}
