// A job killed between its manifest and its renames: the journal must know
// every file already replaced and put back exactly those.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <memory>
#include <string>
#include <vector>

#include "journal/UndoJournal.h"
#include "tests/journal/JournalTestSupport.h"
#include "tests/support/Skip.h"
#include "tests/support/TempDir.h"

// The child is killed after sealing the manifest and renaming only two of its four files. Restore
// must then put back exactly those two and leave the other two alone.
TEST(JournalCrash, TheJournalRestoresWhatAKilledJobReplaced) {
    DZ_SKIP_ON_WINDOWS("fork");
#ifndef _WIN32
    // Each keep policy gets its own temporary folder and journal, so both a linked and a copied
    // old version are restored after the crash.
    for (const KeepPolicy policy : {KeepPolicy::LinkOrCopy, KeepPolicy::CopyAlways}) {
        TempDir dir;
        UndoJournal journal(dir.File("journal"), {JournalLimits{}, policy});
        std::vector<NewContent> files;
        for (int i = 0; i < 4; ++i) {
            const std::string name = "f" + std::to_string(i) + ".txt";
            files.push_back({dir.Write(name, "old " + name), "new " + name});
        }
        // The child seals the manifest, renames the first two files and dies
        // as a killed process does: no destructor, no Finish().
        const pid_t child = ::fork();
        // fork returns -1 on failure, 0 in the child and the child's pid in the parent.
        ASSERT_GE(child, 0);
        if (child == 0) {
            IoResult begun;
            auto entry = journal.Begin(JobKind::Replace, begun);
            std::vector<std::unique_ptr<SafeRewrite>> rewrites;
            for (const NewContent& file : files) {
                rewrites.push_back(std::make_unique<SafeRewrite>());
                // A null entry exits with 2 before it is dereferenced.
                if (!entry || !PrepareRewrite(*entry, *rewrites.back(), file)) ::_exit(2);
            }
            // Exit 3 marks a failed seal or commit. _exit skips every destructor, so the entry
            // stays unfinished and files 2 and 3 keep their old bytes.
            if (!entry->Seal() || !rewrites[0]->Commit() || !rewrites[1]->Commit()) ::_exit(3);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Exit 0 means the seal and both commits succeeded. 2 or 3 shows which stage failed.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // These two checks confirm the split on disk before any restore.
        ASSERT_EQ(dir.Read("f0.txt"), "new f0.txt");
        ASSERT_EQ(dir.Read("f2.txt"), "old f2.txt");

        const std::vector<JobSummary> jobs = journal.List();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_FALSE(jobs[0].finished);
        // The sealed manifest counts all four prepared files, including the two that were never
        // renamed.
        EXPECT_EQ(jobs[0].files, 4u);
        // With no id, Restore takes the only job, the one the child left unfinished.
        const RestoreReport report = journal.Restore();
        ASSERT_EQ(report.error, RestoreError::None);
        ASSERT_EQ(report.files.size(), 4u);
        // Outcomes come in the order the files were prepared. Files 0 and 1 were renamed, and
        // files 2 and 3 never were.
        EXPECT_EQ(report.files[0].status, RestoreStatus::Restored);
        EXPECT_EQ(report.files[1].status, RestoreStatus::Restored);
        EXPECT_EQ(report.files[2].status, RestoreStatus::AlreadyOld);
        EXPECT_EQ(report.files[3].status, RestoreStatus::AlreadyOld);
        for (int i = 0; i < 4; ++i) {
            const std::string name = "f" + std::to_string(i) + ".txt";
            EXPECT_EQ(dir.Read(name), "old " + name);
        }
    }
#endif
}
