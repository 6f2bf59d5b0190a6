#pragma once
// The undo journal: every job that replaces existing files of the user keeps
// their old versions here, one folder per job, so that the job can be taken
// back. It lives in the user's state folder (JournalPlatform.h), keeps the
// last 10 jobs and at most 1 GiB by default, and drops the oldest job first
// (never an interrupted job that awaits a rerun: the rerun needs its record).
//
// On disk: <folder>/<job id>/manifest (JournalManifest.h), the kept old
// versions "kept-<n>" beside it, and "lock" while a process uses the job.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "journal/JournalEntry.h"
#include "journal/JournalManifest.h"
#include "journal/JournalPlatform.h"
#include "textfile/SafeRewrite.h"

struct JournalLimits {
    std::size_t maxJobs = 10;
    std::uint64_t maxBytes = std::uint64_t(1) << 30;
};

enum class KeepPolicy {
    LinkOrCopy,  // a link where the file system allows, a copy otherwise
    CopyAlways,  // always a copy (tests; a journal on a file system whose links mislead)
};

struct JournalOptions {
    JournalLimits limits;
    KeepPolicy keep = KeepPolicy::LinkOrCopy;
};

// One job as the listing shows it.
struct JobSummary {
    std::string id;
    JobKind kind = JobKind::Replace;
    std::int64_t timeNs = 0;
    std::size_t files = 0;
    std::uint64_t bytes = 0;        // the old versions kept
    bool finished = false;          // false: the job was interrupted (or still runs)
    JobEnd end = JobEnd::Complete;  // for a finished job: how far its work went
    bool resumed = false;           // interrupted or stopped, and a later run did the rest
    bool awaitsResume = false;      // JournalManifest::AwaitsResume: a rerun passes over its files
    bool overLimit = false;         // the job alone holds more than the byte limit
    // The manifest is missing, damaged or foreign: the job cannot be
    // restored. Only `id` and `bytes` (what its folder holds) are known.
    bool damaged = false;
};

// What became of one file of a restore.
enum class RestoreStatus {
    Restored,     // the old version is back in place
    AlreadyOld,   // the old version still stands: the job never replaced it (it broke off first)
    Changed,      // the file was changed since the job: left as it is
    Missing,      // the file was removed or moved since the job: nothing put there
    KeptDamaged,  // the kept old version is no longer what the job kept: not used
    Failed,       // the rewrite failed (`detail` says why): the file is as it was
};

struct RestoreOutcome {
    std::u16string path;
    RestoreStatus status = RestoreStatus::Failed;
    std::u16string detail;  // the system's cause, for Failed
};

enum class RestoreError {
    None,
    NoJob,    // the journal holds no such job (or none at all)
    Damaged,  // the job's manifest is damaged or foreign: nothing was touched
    InUse,    // another process is writing or restoring the job
    Journal,  // the undo job itself could not be begun (`detail` says why)
};

struct RestoreReport {
    RestoreError error = RestoreError::None;
    std::u16string detail;
    std::string jobId;      // the job taken back
    std::string undoJobId;  // the restore's own job, empty when it replaced nothing
    std::vector<RestoreOutcome> files;
};

class UndoJournal {
public:
    // The journal in `folder` (created private to the user when first needed).
    explicit UndoJournal(std::filesystem::path folder, JournalOptions options = {});

    // The journal of this user: "journal" in the state folder. Empty when the
    // system names no state folder.
    static std::filesystem::path DefaultFolder();

    const std::filesystem::path& Folder() const { return m_folder; }
    const JournalOptions& Options() const { return m_options; }
    void SetLimits(const JournalLimits& limits) { m_options.limits = limits; }

    // Opens the entry of a new job; null with `error` when the journal cannot
    // be written (the job must then not replace anything it cannot keep).
    // `request` says what the job was asked to do (JournalManifest::request).
    std::unique_ptr<JournalEntry> Begin(JobKind kind, IoResult& error, std::string request = {});

    // The jobs of `kind` made with `request` (not empty) that broke off or
    // were stopped and that no rerun has taken up to its end yet, newest
    // first. A job still in use by a process (it runs) is none of them.
    std::vector<JournalManifest> AwaitingResume(JobKind kind, std::string_view request) const;
    // A rerun reached its end: job `jobId` no longer awaits it. `byJobId` is
    // the rerun's own job (empty when it kept nothing), whose undo makes
    // `jobId` await a rerun again. False when the job is gone, in use or
    // its manifest cannot be written.
    bool MarkResumed(const std::string& jobId, const std::string& byJobId);

    // The jobs, newest first.
    std::vector<JobSummary> List() const;

    // A job running, from its start to its end (before it has kept anything):
    // an undo of "the last job" meanwhile refuses, and a second run of the
    // same request (the same replacement over the same files, started twice)
    // is told so and must replace nothing: it would convert what the first
    // one converts a second time.
    class RunningJob {
    public:
        bool SameRequestRuns() const { return m_sameRequestRuns; }

    private:
        friend class UndoJournal;
        journal_platform::FolderLock m_anyJob;
        journal_platform::FolderLock m_request;
        bool m_sameRequestRuns = false;
    };
    // Marks a job of `request` (empty: a job no rerun takes up) as running
    // until the mark is destroyed. Marks nothing where the journal's folder
    // cannot be used (the job then keeps nothing, and replaces nothing).
    std::unique_ptr<RunningJob> MarkRunning(std::string_view request);
    // Whether a job marked running holds its mark, in this process or another.
    bool AnyJobRunning() const;

    // Puts back the old version of every file of `jobId` (empty: the newest
    // job), each through a safe rewrite that replaces only the file the job
    // left there. The restore is itself a job of kind "undo", so it can be
    // taken back in turn. A job that had taken an interrupted one up to its
    // end gives that one back its place: a rerun after the undo skips again
    // what the interrupted job did.
    RestoreReport Restore(std::string_view jobId = {});

    // Whether the journal's folder may hold the user's old files: not a link,
    // the user's own and private to the user (a folder of the user's that
    // others may enter is made private), or not there yet. False with
    // `error`, whose detail says why in the user's words.
    bool UsableFolder(IoResult& error) const;

private:
    friend class JournalEntry;
    // Drops the oldest jobs beyond the limits, never `keep` nor a job in use.
    // Returns whether `keep` alone is over the byte limit.
    bool Prune(const std::string& keep, std::uint64_t keepBytes);
    // The jobs that `byJobId` took up await a rerun again (its undo).
    void ReopenResumedBy(const std::string& byJobId);

    // An undo's request names the job it takes back: "undo <job id>".
    static constexpr const char* kUndoRequestPrefix = "undo ";
    // Whether another process holds job `id`'s folder (it runs or is being restored).
    bool JobInUse(const std::string& id) const;
    // The job the undo `undoId` takes back; empty when it names none.
    std::string UndoneJobOf(const std::string& undoId) const;
    // The newest undo of `jobId` that broke off and no process holds, opened
    // again to go on with it; null when there is none.
    std::unique_ptr<JournalEntry> ReopenBrokenUndoOf(const std::string& jobId);
    // What `entry` put in place so far: each path with its new identity.
    static std::map<std::filesystem::path::string_type, FileIdentity> RestoredBy(const JournalEntry* entry);
    // After `undo` put back the old versions of `undone`'s files: a job whose
    // record names such a version as its new file (the job before `undone`)
    // now names the restored file instead, so that it can still be taken
    // back, and a rerun after it still passes over what it did.
    void CarryForward(const JournalManifest& undone, const RestoreReport& report, const JournalManifest& undo);

    std::filesystem::path m_folder;
    JournalOptions m_options;
};

// Texts of the restore, shared with the companion, the window and the tests.
namespace journaltext {
inline const std::u16string kRestored = u"已恢复";
inline const std::u16string kAlreadyOld = u"作业未改写此文件，无需恢复";
inline const std::u16string kChanged = u"作业之后已被修改，保持原样";
inline const std::u16string kMissing = u"作业之后已被删除或移走，未恢复";
inline const std::u16string kKeptDamaged = u"日志中保存的旧版本已损坏，未恢复";
inline const std::u16string kFailed = u"恢复时出错，保持原样";
// Why a restore as a whole did nothing.
inline const std::u16string kNoJob = u"撤销日志中没有可撤销的作业";
inline const std::u16string kDamagedJob = u"该作业的撤销记录已损坏，未做任何改动";
inline const std::u16string kJobInUse = u"该作业正在进行或正被撤销，请稍后再试";
inline const std::u16string kJournalUnavailable = u"无法写入撤销日志，未做任何改动";
// Why the journal's folder is not used: prefix, the folder's path, then one of these.
inline const std::u16string kFolderPrefix = u"撤销日志文件夹 ";
inline const std::u16string kFolderIsLink = u" 是一个链接，为安全起见未使用";
inline const std::u16string kFolderNotAFolder = u" 不是文件夹";
inline const std::u16string kFolderForeignOwner = u" 属于另一个用户，为安全起见未使用";
inline const std::u16string kFolderOpenToOthers = u" 可被其他用户访问，且无法改为仅本人可用，为安全起见未使用";
// For a file of a job whose same request runs in another process at once.
inline const std::u16string kReasonSameJobRuns = u"同样的作业正在另一进程中处理这些文件，为免重复转换，未改写";
// For a job whose Keep() failed: the file is not replaced.
inline const std::u16string kReasonNotKept = u"无法在撤销日志中保存旧版本，未改写";
}  // namespace journaltext

// Why the journal's folder is not used, in the user's words (journaltext::kFolder...).
std::u16string JournalFolderRefusal(journal_platform::FolderTrust trust, const std::u16string& where);

// The text of a file's outcome, and of a restore that did nothing (journaltext::).
const std::u16string& RestoreStatusText(RestoreStatus status);
const std::u16string& RestoreErrorText(RestoreError error);  // empty for None
