// What the undo journal adds to a job over many small files. The same tree
// (default 20,000 files in 100 folders) is rewritten in place through safe
// rewrites committed in batches, once without the journal, once keeping every
// old version by link, once by copy; then the journaled job is taken back.
// Each is set against `cp -r` of the tree plus `sync` in the same run.
//
//   journal_bench [FOLDER] [FILES]   (default: ./journal-bench-data 20000)
//
// FOLDER should be on a real disk (on tmpfs a sync costs nothing); the
// journal is made inside it, on the same file system as the files.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "journal/UndoJournal.h"
#include "system/Paths.h"
#include "textfile/SafeRewrite.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBatch = 4096;

double Seconds(const std::function<void()>& body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<std::u16string> MakeTree(const fs::path& root, int files) {
    std::vector<std::u16string> paths;
    for (int i = 0; i < files; ++i) {
        const fs::path folder = root / ("part" + std::to_string(i % 100));
        if (i < 100) fs::create_directories(folder);
        const fs::path file = folder / ("text" + std::to_string(i) + ".lngs");
        std::ofstream(file, std::ios::binary) << "\"greeting\" \"old text number " << i << "\"\r\n";
        paths.push_back(FromFsPath(file));
    }
    return paths;
}

// Rewrites every file (new content beside it, renamed over it), keeping the
// old versions in `entry` when there is one.
int RewriteAll(const std::vector<std::u16string>& paths, const std::string& content, JournalEntry* entry) {
    int failed = 0;
    RewriteBatch batch(kBatch + 1);  // committed here, after the journal is sealed
    FolderSyncBatch folders;
    std::size_t waiting = 0;
    auto commit = [&] {
        if (entry && !entry->Seal()) ++failed;
        batch.Commit();
        waiting = 0;
    };
    for (const std::u16string& path : paths) {
        auto rewrite = std::make_unique<SafeRewrite>();
        if (!rewrite->Open(path)) {
            ++failed;
            continue;
        }
        std::ofstream(ToFsPath(rewrite->TempPath()), std::ios::binary) << content;
        if (entry && !entry->Keep(*rewrite)) {
            ++failed;
            continue;
        }
        rewrite->DeferFolderSync(&folders);
        batch.Add(std::move(rewrite), [&](const IoResult& r) { failed += r ? 0 : 1; });
        if (++waiting == kBatch) commit();
    }
    commit();
    folders.SyncAll();
    if (entry) entry->Finish();
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::absolute(argc > 1 ? argv[1] : "journal-bench-data");
    const int files = argc > 2 ? std::atoi(argv[2]) : 20000;
    fs::remove_all(folder);
    const fs::path tree = folder / "tree";
    const std::vector<std::u16string> paths = MakeTree(tree, files);
    std::system("sync");

    const std::string copy = "cp -r '" + tree.string() + "' '" + (folder / "copy").string() + "' && sync";
    const double copySeconds = Seconds([&] { std::system(copy.c_str()); });

    int failed = 0;
    const double plainSeconds = Seconds([&] { failed += RewriteAll(paths, "plain\r\n", nullptr); });
    std::system("sync");

    double seconds[2] = {0, 0};
    double restoreSeconds = 0;
    std::size_t restored = 0;
    for (const KeepPolicy policy : {KeepPolicy::LinkOrCopy, KeepPolicy::CopyAlways}) {
        UndoJournal journal(folder / ("journal" + std::to_string(static_cast<int>(policy))), {JournalLimits{}, policy});
        seconds[static_cast<int>(policy)] = Seconds([&] {
            IoResult begun;
            auto entry = journal.Begin(JobKind::Replace, begun);
            failed += entry ? RewriteAll(paths, "journaled\r\n", entry.get()) : files;
        });
        std::system("sync");
        if (policy == KeepPolicy::LinkOrCopy) {
            restoreSeconds = Seconds([&] {
                for (const RestoreOutcome& o : journal.Restore().files) restored += o.status == RestoreStatus::Restored;
            });
            std::system("sync");
        }
    }

    std::printf("files: %d in 100 folders under %s\n", files, tree.c_str());
    std::printf("cp -r + sync:                 %7.2f s\n", copySeconds);
    std::printf("rewrite, no journal:          %7.2f s   %.2fx the copy\n", plainSeconds, plainSeconds / copySeconds);
    std::printf("rewrite, journal by link:     %7.2f s   %.2fx the copy, %.2fx without journal\n", seconds[0],
                seconds[0] / copySeconds, seconds[0] / plainSeconds);
    std::printf("rewrite, journal by copy:     %7.2f s   %.2fx the copy, %.2fx without journal\n", seconds[1],
                seconds[1] / copySeconds, seconds[1] / plainSeconds);
    std::printf("restore of the linked job:    %7.2f s   %.2fx the copy (%zu files restored)\n", restoreSeconds,
                restoreSeconds / copySeconds, restored);
    fs::remove_all(folder);
    return failed == 0 && restored == static_cast<std::size_t>(files) ? 0 : 1;
}
