#pragma once
// Jobs as the tool runs them, for the journal's tests: each file gets a safe
// rewrite whose old version the journal keeps before the rename.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "journal/UndoJournal.h"

struct NewContent {
    std::u16string target;
    std::string bytes;
};

// Writes `bytes` to a rewrite of `target` and keeps the target's old version
// in `entry`; the rewrite is ready to commit once the entry is sealed.
::testing::AssertionResult PrepareRewrite(JournalEntry& entry, SafeRewrite& rewrite, const NewContent& file);

// A whole job: every file prepared, the manifest sealed, every file renamed,
// the entry finished. Returns the job's id (empty on failure, with a test failure).
std::string RunJob(UndoJournal& journal, JobKind kind, const std::vector<NewContent>& files);

// A file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

const RestoreOutcome* OutcomeFor(const RestoreReport& report, const std::u16string& path);
