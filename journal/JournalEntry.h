#pragma once
// One job's entry in the undo journal, while the job runs. For each existing
// file the job is about to replace, Keep() puts the old version in the job's
// folder (a link to the old file where the file system allows, no data
// copied; a copy otherwise) and notes it; Seal() writes and syncs the
// manifest. Both must happen before the rename over the file: then a crash at
// any moment leaves a manifest that names every file already replaced.
//
//     rewrite.Open(target) ... write and close rewrite.TempPath() ...
//     entry.Keep(rewrite)        // old version kept, new file's identity noted
//     entry.Seal()               // once before each group of renames
//     rewrite.Commit()           // the rename
//     ...
//     entry.Finish()             // marks the job finished, drops the oldest jobs
//
// With a KeptRewriteBatch (journal/KeptRewriteBatch.h), Keep() goes with
// each Add() (the temporary file is complete then) and Seal() runs once per
// batch, after its data sync and before its first rename. An entry is used from one thread.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "journal/JournalManifest.h"
#include "journal/JournalPlatform.h"
#include "journal/KeptRewriteBatch.h"
#include "textfile/SafeRewrite.h"

class UndoJournal;

class JournalEntry : public OldVersionKeeper {
public:
    ~JournalEntry();  // seals what was kept; an entry that kept nothing leaves no trace
    JournalEntry(const JournalEntry&) = delete;
    JournalEntry& operator=(const JournalEntry&) = delete;

    const std::string& Id() const { return m_manifest.jobId; }
    const JournalManifest& Manifest() const { return m_manifest; }

    // Keeps the old version of `target` (the resolved path a SafeRewrite
    // replaces), which must still be `oldIdentity` (the file the new content
    // was made from), before `newContent` (the complete, closed temporary
    // file) is renamed over it. The identity `newContent` has now is the one
    // the target will have after the rename (a rename keeps it), which a
    // restore later requires. Nothing is kept, and Ok is returned, when
    // nothing stood at the target (`oldIdentity` invalid): a new file
    // replaces no one's work. A target kept before in this job keeps its
    // first old version; only its new identity moves on.
    // On failure the target must not be replaced: its old version would be lost.
    IoResult Keep(const std::u16string& target, const FileIdentity& oldIdentity, const std::u16string& newContent);
    // The same for a rewrite whose temporary file is complete and closed.
    IoResult Keep(const SafeRewrite& rewrite) override;
    // The rewrite of `target` was not committed after all: its kept version
    // goes (the manifest follows at the next Seal()). Optional: a restore
    // leaves a file the job never replaced as it is anyway.
    void Forget(const std::u16string& target) override;

    // Writes and syncs the manifest, and the folder the kept files are in,
    // when anything changed since the last time. Call it before renames.
    IoResult Seal() override;
    // After the last rename: the manifest says the job finished, and how far
    // its work went (a rerun takes up a job that is not Complete), and the
    // oldest jobs beyond the journal's limits are dropped.
    IoResult Finish(JobEnd end = JobEnd::Complete);

private:
    friend class UndoJournal;
    JournalEntry(UndoJournal& journal, std::filesystem::path folder, JournalManifest manifest);

    UndoJournal& m_journal;
    std::filesystem::path m_folder;
    JournalManifest m_manifest;
    journal_platform::FolderLock m_lock;
    std::map<std::filesystem::path::string_type, std::size_t> m_index;  // path -> file
    std::uint64_t m_nextKept = 0;                                       // the number of the next kept file
    bool m_dirty = true;
    bool m_copiesToSync = false;  // copies kept since the last Seal() wait for one sync of their file system
    bool m_finished = false;
};
