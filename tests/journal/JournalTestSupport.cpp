/*
 * These helpers run journal jobs the way the tool does. PrepareRewrite opens a safe rewrite,
 * writes the new bytes to its temporary file and has the entry keep the old version. RunJob then
 * seals, commits every rewrite and finishes. ReadBytes and OutcomeFor read results back for
 * assertions.
 */
#include <gtest/gtest.h>

#include "tests/journal/JournalTestSupport.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "system/Paths.h"
#include "system/Utf.h"

::testing::AssertionResult PrepareRewrite(JournalEntry& entry, SafeRewrite& rewrite, const NewContent& file) {
    if (IoResult opened = rewrite.Open(file.target); !opened)
        return ::testing::AssertionFailure() << "open: " << ToUtf8(opened.detail);
    {
        // The stream is closed at the end of this scope, so the bytes are flushed before Keep
        // runs.
        std::ofstream out(ToFsPath(rewrite.TempPath()), std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        if (!out) return ::testing::AssertionFailure() << "cannot write the temporary file";
    }
    if (IoResult kept = entry.Keep(rewrite); !kept)
        return ::testing::AssertionFailure() << "keep: " << ToUtf8(kept.detail);
    return ::testing::AssertionSuccess();
}

std::string RunJob(UndoJournal& journal, JobKind kind, const std::vector<NewContent>& files) {
    IoResult begun;
    auto entry = journal.Begin(kind, begun);
    EXPECT_TRUE(entry) << ToUtf8(begun.detail);
    // A failed Begin returns an empty id.
    if (!entry) return {};
    std::vector<std::unique_ptr<SafeRewrite>> rewrites;
    for (const NewContent& file : files) {
        rewrites.push_back(std::make_unique<SafeRewrite>());
        EXPECT_TRUE(PrepareRewrite(*entry, *rewrites.back(), file));
    }
    EXPECT_TRUE(entry->Seal());
    // Commits come only after Seal, so the manifest names every file before any rename.
    for (auto& rewrite : rewrites) EXPECT_TRUE(rewrite->Commit());
    EXPECT_TRUE(entry->Finish());
    return entry->Id();
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // An unreadable file yields an empty string.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const RestoreOutcome* OutcomeFor(const RestoreReport& report, const std::u16string& path) {
    // Returns the first outcome whose path matches, or nullptr if none does.
    for (const RestoreOutcome& o : report.files)
        if (o.path == path) return &o;
    return nullptr;
}
