// The vocabulary replacement with the undo journal on, over a tree of many
// small files (default 20,000 in 100 folders), against `cp -r` of the same
// tree plus `sync`, timed right before each run: once when a tenth of the
// files change (the rest come out as they were and are not written at all)
// and once when all change; then without the journal, and the undo of the
// all-change job (against the copy before that job).
//
//   undo_replace_bench [FOLDER] [FILES] [ROUNDS]   (default: ./undo-bench-data 20000 1)
//
// FOLDER should be on a real disk (on tmpfs a sync costs nothing); the
// journal is made inside it, on the same file system as the files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "worklist/InMemoryWorkListStore.h"
#include "job/JobJournal.h"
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

// UTF-16LE with its mark, lines ending in CRLF: what the replacement writes,
// so a file without a term comes out byte for byte the same.
std::string Utf16Bytes(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

// Every `changingEvery`-th file holds terms of the dictionary; the others none.
void MakeTree(const fs::path& root, int files, int changingEvery) {
    constexpr int kFolders = 100;
    const std::string changing = Utf16Bytes(
        u"{\r\n\t\"greeting\" \"欢迎来到汉语世界\";\r\n\t\"menu_start\" \"开始游戏\";\r\n"
        u"\t{desc \"这是一段简短的说明文字，汉语。\"}\r\n}\r\n");
    const std::string same = Utf16Bytes(
        u"{\r\n\t\"greeting\" \"欢迎来到这个世界\";\r\n\t\"menu_start\" \"进入游戏\";\r\n"
        u"\t{desc \"这是一段简短的文字，没有要换的词。\"}\r\n}\r\n");
    fs::remove_all(root);
    for (int i = 0; i < files; ++i) {
        const fs::path folder = root / ("part" + std::to_string(i % kFolders));
        if (i < kFolders) fs::create_directories(folder);
        std::ofstream(folder / ("text" + std::to_string(i) + ".lngs"), std::ios::binary)
            << (i % changingEvery == 0 ? changing : same);
    }
    std::system("sync");
}

JobTally Replace(const fs::path& tree, const Dictionary& dict) {
    QuietJobContext context;
    InMemoryWorkListStore workList;
    AddFolderFiles(workList, FromFsPath(tree));
    ReplaceRequest request;
    request.files = workList.list;
    request.direction = ReplaceDirection::SimplifiedToTraditional;
    return ReplaceVocabularyJob(request, dict, context);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[(values.size() - 1) / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::absolute(argc > 1 ? argv[1] : "undo-bench-data");
    const int files = argc > 2 ? std::atoi(argv[2]) : 20000;
    const int rounds = std::max(1, argc > 3 ? std::atoi(argv[3]) : 1);
    fs::remove_all(folder);
    const fs::path tree = folder / "tree";
    const fs::path copyOfTree = folder / "copy";

    // The copy of the very tree the next run replaces, timed right before it:
    // each run has its own peer, so a busy spell of the shared machine hits both.
    const std::string copy = "cp -r '" + tree.string() + "' '" + copyOfTree.string() + "' && sync";
    auto timeCopy = [&] {
        const double seconds = Seconds([&] { std::system(copy.c_str()); });
        fs::remove_all(copyOfTree);
        std::system("sync");
        return seconds;
    };

    Dictionary dict;
    dict.m_arrSimplified = {u"汉语", u"开始", u"说明"};
    dict.m_arrTraditional = {u"漢語", u"開始", u"說明"};
    auto journal = std::make_shared<UndoJournal>(folder / "journal");

    struct Run {
        const char* name;
        int changingEvery;
        bool journal;
        std::vector<double> seconds, copySeconds, ratios;
        JobTally tally;
    };
    Run runs[] = {{"10% change, journal", 10, true, {}, {}, {}, {}},
                  {"all change, journal", 1, true, {}, {}, {}, {}},
                  {"all change, no journal", 1, false, {}, {}, {}, {}}};
    std::vector<double> undoSeconds, undoRatios;
    std::size_t restored = 0;
    for (int round = 0; round < rounds; ++round) {
        for (Run& run : runs) {
            MakeTree(tree, files, run.changingEvery);
            const double copySeconds = timeCopy();
            SetJobJournal(run.journal ? journal : nullptr);
            // The job's own figure includes what it takes to make its renames durable.
            const double seconds = Seconds([&] {
                run.tally = Replace(tree, dict);
                std::system("sync");
            });
            run.seconds.push_back(seconds);
            run.copySeconds.push_back(copySeconds);
            run.ratios.push_back(seconds / copySeconds);
            if (run.journal && run.changingEvery == 1) {
                restored = 0;
                const double undo = Seconds([&] {
                    for (const RestoreOutcome& o : journal->Restore().files)
                        restored += o.status == RestoreStatus::Restored;
                    std::system("sync");
                });
                undoSeconds.push_back(undo);
                undoRatios.push_back(undo / copySeconds);
            }
        }
    }
    SetJobJournal(nullptr);

    std::printf("files: %d in 100 folders under %s; %d round(s), medians\n", files, tree.c_str(), rounds);
    for (const Run& run : runs)
        std::printf("replace, %-23s %7.2f s, cp -r + sync %5.2f s: %.2fx the copy   (%d done, %d unchanged)\n",
                    run.name, Median(run.seconds), Median(run.copySeconds), Median(run.ratios), run.tally.done,
                    run.tally.unchanged);
    std::printf("undo of the all-change job: %5.2f s: %.2fx the copy   (%zu restored)\n", Median(undoSeconds),
                Median(undoRatios), restored);
    fs::remove_all(folder);
    return restored == static_cast<std::size_t>(files) ? 0 : 1;
}
