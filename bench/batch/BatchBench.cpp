// Big batches. Two measurements, each against a plain tool in the same run:
//
// 1. The compile and the vocabulary replacement over a tree of many small
//    files (default 20,000 in 100 folders), each job with its work list filled
//    by the folder walk, against `cp -r` of the same tree. Both jobs keep
//    their promise (after a crash each file is its old or its new complete
//    self), so this is the price of that promise over a plain copy. The
//    replacement rewrites files in place, which a copy never does, so it is
//    also set against a plain in-place rewrite (read, write beside, rename
//    over, one sync at the end).
// 2. The work list taking 100,000 entries through the adder (with the
//    duplicate check) against a plain sort-and-unique of the same paths.
//
//   batch_bench [FOLDER] [FILES] [ENTRIES]   (default: ./batch-bench-data 20000 100000)
//
// FOLDER should be on the disk the files live on in real use (not tmpfs,
// where a sync costs nothing).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "compile/CharTable.h"
#include "compile/CompileJob.h"
#include "worklist/InMemoryWorkListStore.h"
#include "worklist/WorkList.h"
#include "system/Paths.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceVocabularyJob.h"

namespace fs = std::filesystem;

namespace {

double Seconds(const std::function<void()>& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string Utf16Bytes(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

void MakeTree(const fs::path& root, int files) {
    constexpr int kFolders = 100;
    const std::string body = Utf16Bytes(
        u"{\r\n\t\"greeting\" \"欢迎来到汉语世界\";\r\n\t\"menu_start\" \"开始游戏\";\r\n"
        u"\t{desc \"这是一段简短的说明文字，汉语。\"}\r\n}\r\n");
    for (int i = 0; i < files; ++i) {
        const fs::path folder = root / ("part" + std::to_string(i % kFolders));
        if (i < kFolders) fs::create_directories(folder);
        std::ofstream(folder / ("text" + std::to_string(i) + ".lngs"), std::ios::binary) << body;
    }
}

CharTable MakeTable() {
    CharTable t;
    for (char16_t c = 0x20; c <= 0x7E; ++c) t.Set(c, lbs{8, c, 0});
    unsigned slot = 256;
    for (char16_t c = 0x4E00; c < 0x4E00 + 3500; ++c, ++slot) {
        while (slot % 256 == 0 || slot % 256 == 9 || slot % 256 == 10 || slot % 256 == 13 || slot % 256 == 46) ++slot;
        t.Set(c, lbs{static_cast<std::uint8_t>(slot / 256 + 1), static_cast<std::uint16_t>(slot % 256), 1});
    }
    return t;
}

int CountFiles(const fs::path& root, const std::string& extension) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) n += e.path().extension() == extension;
    return n;
}

void SyncDisk() { std::system("sync"); }

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::absolute(argc > 1 ? argv[1] : "batch-bench-data");
    const int files = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int entries = argc > 3 ? std::atoi(argv[3]) : 100000;

    fs::remove_all(folder);
    const fs::path tree = folder / "tree";
    MakeTree(tree, files);
    SyncDisk();

    // The plain copy: the same files written to the same disk, made durable as
    // a whole with one sync at the end (cp itself syncs nothing).
    const std::string copy = "cp -r '" + tree.string() + "' '" + (folder / "copy").string() + "' && sync";
    const double copySeconds = Seconds([&] { std::system(copy.c_str()); });

    const CharTable table = MakeTable();
    QuietJobContext context;
    const double compileSeconds = Seconds([&] {
        InMemoryWorkListStore workList;
        AddFolderFiles(workList, FromFsPath(tree));
        CompileRequest request;
        request.files = workList.list;
        CompileJob(request, table, context);
    });
    const int compiled = CountFiles(tree, ".lng");
    SyncDisk();

    Dictionary dict;
    dict.m_arrSimplified = {u"汉语", u"开始", u"说明"};
    dict.m_arrTraditional = {u"漢語", u"開始", u"說明"};
    const double replaceSeconds = Seconds([&] {
        InMemoryWorkListStore workList;
        AddFolderFiles(workList, FromFsPath(tree));
        ReplaceRequest request;
        request.files = workList.list;
        request.direction = ReplaceDirection::SimplifiedToTraditional;
        ReplaceVocabularyJob(request, dict, context);
    });

    // The plain in-place rewrite: each file read, written to a new file beside
    // it and renamed over it, made durable as a whole with one sync at the
    // end. It pays what any rewrite in place pays and a copy does not: the
    // file system letting go of the old file's blocks.
    const double plainRewriteSeconds = Seconds([&] {
        for (const auto& e : fs::recursive_directory_iterator(tree)) {
            if (e.path().extension() != ".lngs") continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const fs::path temp = e.path().string() + ".plain";
            std::ofstream(temp, std::ios::binary) << bytes;
            fs::rename(temp, e.path());
        }
        SyncDisk();
    });

    std::printf("files: %d in 100 folders under %s\n", files, tree.c_str());
    std::printf("cp -r + sync:        %7.2f s\n", copySeconds);
    std::printf("compile (%d done):  %7.2f s   %.2fx the copy\n", compiled, compileSeconds,
                compileSeconds / copySeconds);
    std::printf("replace:             %7.2f s   %.2fx the copy, %.2fx the plain in-place rewrite\n", replaceSeconds,
                replaceSeconds / copySeconds, replaceSeconds / plainRewriteSeconds);
    std::printf("plain in-place rewrite + sync: %7.2f s   %.2fx the copy\n", plainRewriteSeconds,
                plainRewriteSeconds / copySeconds);

    // The work list: a drop of `entries` paths (one batch), then the same
    // paths again (every one a duplicate).
    std::vector<std::u16string> paths;
    paths.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i)
        paths.push_back(u"/home/translator/game/data/part" + FromFsPath(std::to_string(i % 100)) + u"/text" +
                        FromFsPath(std::to_string(i)) + u".lngs");
    InMemoryWorkListStore listOps;
    const double listSeconds = Seconds([&] {
        AddDroppedPaths(listOps, paths);
        AddDroppedPaths(listOps, paths);
    });
    std::vector<std::u16string> plain;
    const double plainSeconds = Seconds([&] {
        plain = paths;
        plain.insert(plain.end(), paths.begin(), paths.end());
        std::sort(plain.begin(), plain.end());
        plain.erase(std::unique(plain.begin(), plain.end()), plain.end());
    });
    std::printf("work list: %zu entries from 2 drops of %d: %.3f s   (sort+unique of the same: %.3f s, %.2fx)\n",
                listOps.list.size(), entries, listSeconds, plainSeconds, listSeconds / plainSeconds);

    fs::remove_all(folder);
    return compiled == files && listOps.list.size() == static_cast<std::size_t>(entries) ? 0 : 1;
}
