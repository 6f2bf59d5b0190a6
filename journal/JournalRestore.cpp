// Taking a job back: each file's kept old version goes back through a safe
// rewrite, as a job of its own (kind "undo") that keeps what it replaces.
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "journal/JournalFolder.h"
#include "journal/KeptRewriteBatch.h"
#include "journal/UndoJournal.h"
#include "system/Paths.h"
#include "system/Platform.h"

namespace fs = std::filesystem;

using RestoredFiles = std::map<fs::path::string_type, FileIdentity>;

namespace {

// Whether the kept file is still the old version the job kept: a link is the
// old file itself (the same inode or file index); a copy has its size and
// modification time. A link's device is not compared: a link never leaves
// its file system, and seen through the journal's path the same file may
// show another device (under Wine each drive letter has a volume serial
// number of its own, even where two letters reach one disk).
bool IsKeptVersion(const KeptFile& file, const FileIdentity& seen) {
    if (!seen.valid || seen.size != file.oldIdentity.size || seen.mtimeNs != file.oldIdentity.mtimeNs) return false;
    return file.keptBy == KeptBy::Copy || seen.inode == file.oldIdentity.inode;
}

// Copies the kept file into the rewrite's temporary file; false with `error`.
// `damaged` is set when the kept file is not the old version.
bool CopyKeptInto(const fs::path& kept, const KeptFile& file, const std::u16string& temp, bool& damaged,
                  std::u16string& error) {
    damaged = false;
    FileIdentity seen;
    bool notRegular = false;
    std::FILE* in = platform::OpenRegularForReading(kept, seen, notRegular, error, false);
    if (!in || !IsKeptVersion(file, seen)) {
        if (in) std::fclose(in);
        damaged = true;
        return false;
    }
    std::FILE* out = platform::OpenForWriting(ToFsPath(temp), error);
    if (!out) {
        std::fclose(in);
        return false;
    }
    std::vector<char> buffer(1 << 20);
    std::int64_t total = 0;
    bool ok = true;
    for (std::size_t n; ok && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
        ok = std::fwrite(buffer.data(), 1, n, out) == n;
        total += static_cast<std::int64_t>(n);
    }
    if (std::ferror(in)) {
        ok = false;
        error = u"read: the kept old version cannot be read";
    } else if (!ok) {
        error = u"write: the restored content cannot be written";
    }
    std::fclose(in);
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = u"write: the restored content cannot be written";
    }
    // A kept file that grew or shrank while it was read is not the old version.
    if (ok && total != file.oldIdentity.size) {
        damaged = true;
        return false;
    }
    return ok;
}

RestoreStatus StatusOf(const IoResult& result) {
    return result.error == IoError::Changed ? RestoreStatus::Changed : RestoreStatus::Failed;
}

// The old version of `file`, kept in `folder`, as a complete rewrite of the
// path the job replaced; null with `outcome` told when it is not put back.
// `restoredBefore` holds what a broken-off undo of the job already put back.
std::unique_ptr<SafeRewrite> OldVersionRewrite(const fs::path& folder, const KeptFile& file,
                                               const RestoredFiles& restoredBefore, KeptRewriteBatch& batch,
                                               RestoreOutcome& outcome) {
    const fs::path path(file.path);
    // The path itself, not what a link there names: the job replaced
    // what stood at this path, and a link standing there now is a change.
    const FileIdentity now = platform::IdentityAt(path, false);
    if (!now.valid) {
        outcome.status = RestoreStatus::Missing;
        return nullptr;
    }
    if (!SameFileState(now, file.newIdentity)) {
        const auto before = restoredBefore.find(file.path);
        outcome.status = before != restoredBefore.end() && SameFileState(now, before->second) ? RestoreStatus::Restored
                         : SameFileState(now, file.oldIdentity)                              ? RestoreStatus::AlreadyOld
                                                                                             : RestoreStatus::Changed;
        return nullptr;
    }
    std::unique_ptr<SafeRewrite> rewrite = batch.NewRewrite();
    // What stands now is the job's new file (on a disk mounted again, under another device number).
    if (IoResult opened = rewrite->Open(outcome.path, LinkPolicy::Replace, &now); !opened) {
        outcome.status = StatusOf(opened);
        outcome.detail = opened.detail;
        return nullptr;
    }
    bool damaged = false;
    if (!CopyKeptInto(folder / KeptFileName(file.keptNumber), file, rewrite->TempPath(), damaged, outcome.detail)) {
        outcome.status = damaged ? RestoreStatus::KeptDamaged : RestoreStatus::Failed;
        if (damaged) outcome.detail.clear();
        return nullptr;
    }
    return rewrite;
}

// Puts back every file of `manifest` where the job's new file still stands,
// as the job `undo`; each file's outcome goes into `report`.
void PutBack(const fs::path& folder, const JournalManifest& manifest, const RestoredFiles& restoredBefore,
             JournalEntry& undo, RestoreReport& report) {
    report.files.resize(manifest.files.size());
    // The rewrites wait in a batch for one sync of their data; the undo
    // job's manifest is on the disk before any of their renames, and names
    // what the job left there: the restore can be taken back.
    KeptRewriteBatch batch(undo);
    for (std::size_t i = 0; i < manifest.files.size(); ++i) {
        RestoreOutcome& outcome = report.files[i];
        outcome.path = FromFsPath(fs::path(manifest.files[i].path));
        std::unique_ptr<SafeRewrite> rewrite = OldVersionRewrite(folder, manifest.files[i], restoredBefore, batch, outcome);
        if (!rewrite) continue;
        const IoResult kept = batch.Add(std::move(rewrite), [&report, i](const IoResult& committed) {
            RestoreOutcome& done = report.files[i];
            done.status = committed ? RestoreStatus::Restored : StatusOf(committed);
            if (!committed) done.detail = committed.detail;
        });
        if (!kept) {
            outcome.status = StatusOf(kept);
            outcome.detail = kept.detail;
        }
    }
    batch.Finish();
}

}  // namespace

RestoreReport UndoJournal::Restore(std::string_view jobId) {
    RestoreReport report;
    // A journal folder not the user's own is not read at all: a job planted there could name any file.
    if (IoResult refused; !UsableFolder(refused)) {
        report.error = RestoreError::Journal;
        report.detail = refused.detail;
        return report;
    }
    // "The last job" is one still running, which cannot be taken back before it ends.
    if (jobId.empty() && AnyJobRunning()) {
        report.error = RestoreError::InUse;
        return report;
    }
    const std::vector<JobSummary> jobs = List();
    const JobSummary* job = nullptr;
    for (const JobSummary& j : jobs) {
        // The newest job that replaced anything, unless one is named.
        if (jobId.empty() ? !j.damaged && j.files > 0 : j.id == jobId) {
            job = &j;
            break;
        }
        // A newer job still runs (it has kept nothing yet): "the last job"
        // is that one, which cannot be taken back before it ends.
        if (jobId.empty() && JobInUse(j.id)) {
            report.error = RestoreError::InUse;
            return report;
        }
    }
    // A broken-off undo is finished, not taken back: its job is restored again.
    if (job && jobId.empty() && job->kind == JobKind::Undo && !job->finished) {
        if (const std::string undone = UndoneJobOf(job->id); !undone.empty())
            for (const JobSummary& j : jobs)
                if (j.id == undone) job = &j;
    }
    if (!job) {
        report.error = RestoreError::NoJob;
        return report;
    }
    report.jobId = job->id;
    const fs::path folder = m_folder / job->id;
    journal_platform::FolderLock lock;
    if (!lock.TryLock(folder)) {
        report.error = job->damaged ? RestoreError::Damaged : RestoreError::InUse;
        return report;
    }
    // Read again under the lock: what was listed may have changed meanwhile.
    const auto manifest = ReadManifest(folder);
    if (!manifest) {
        report.error = RestoreError::Damaged;
        return report;
    }
    IoResult begun;
    // An undo of this job that broke off is taken up where it stopped; what
    // it restored already stands as it left it.
    std::unique_ptr<JournalEntry> undo = ReopenBrokenUndoOf(job->id);
    const std::map<fs::path::string_type, FileIdentity> restoredBefore = RestoredBy(undo.get());
    if (!undo) undo = Begin(JobKind::Undo, begun, std::string(kUndoRequestPrefix) + job->id);
    if (!undo) {
        report.error = RestoreError::Journal;
        report.detail = begun.detail;
        return report;
    }
    PutBack(folder, *manifest, restoredBefore, *undo, report);
    lock.Release();  // the undo job may drop the job it took back, should the limits say so
    // What the undo put back stands for the version an older job left: that
    // job's record follows it, so the older job can still be taken back.
    CarryForward(*manifest, report, undo->Manifest());
    // Had this job taken an interrupted one up to its end, that one's files
    // are again the only part done: a rerun skips them once more.
    ReopenResumedBy(report.jobId);
    undo->Finish();
    if (!undo->Manifest().files.empty()) report.undoJobId = undo->Id();
    return report;
}
