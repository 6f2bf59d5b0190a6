#include "journal/UndoJournal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <tuple>

#include "journal/JournalFolder.h"
#include "journal/JournalPlatform.h"
#include "system/Paths.h"
#include "system/Platform.h"

namespace fs = std::filesystem;

namespace {

// "20261214-183155": the job's start in UTC, so that the names sort as the jobs ran.
std::string TimeStem(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto day = floor<days>(when);
    const year_month_day ymd(day);
    const hh_mm_ss<seconds> hms(floor<seconds>(when - day));
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02u-%02ld%02ld%02ld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long>(hms.hours().count()), static_cast<long>(hms.minutes().count()),
                  static_cast<long>(hms.seconds().count()));
    return text;
}

// Oldest first: a damaged job before any other (it can never be restored),
// then by start time, then by name.
bool OlderThan(const JobSummary& a, const JobSummary& b) {
    return std::make_tuple(!a.damaged, a.timeNs, a.id) < std::make_tuple(!b.damaged, b.timeNs, b.id);
}

// Removes a job's folder unless another holds it: the journal's own files
// (everything but the lock while it is held, then the lock), and the folder
// when nothing else is left in it.
bool DropJob(const fs::path& folder) {
    journal_platform::FolderLock lock;
    if (!lock.TryLock(folder)) return false;
    RemoveJobFolder(folder, true);
    lock.Release();
    return RemoveJobFolder(folder);
}

}  // namespace

UndoJournal::UndoJournal(fs::path folder, JournalOptions options) : m_folder(std::move(folder)), m_options(options) {}

fs::path UndoJournal::DefaultFolder() {
    const fs::path state = journal_platform::StateFolder();
    return state.empty() ? fs::path() : state / "journal";
}

std::unique_ptr<JournalEntry> UndoJournal::Begin(JobKind kind, IoResult& error, std::string request) {
    error = IoResult::Ok();
    std::u16string detail;
    if (!IsValidRequest(request)) {
        error = IoResult::Fail(IoError::Create, u"undo journal: the job's request cannot be written down");
        return nullptr;
    }
    if (m_folder.empty()) {
        error = IoResult::Fail(IoError::Create, u"undo journal: the system names no state folder");
        return nullptr;
    }
    if (!journal_platform::CreatePrivateFolders(m_folder, detail)) {
        error = IoResult::Fail(IoError::Create, u"undo journal: " + detail);
        return nullptr;
    }
    if (!UsableFolder(error)) return nullptr;
    const auto now = std::chrono::system_clock::now();
    JournalManifest manifest;
    manifest.kind = kind;
    manifest.request = std::move(request);
    manifest.timeNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    const std::string stem = TimeStem(now);
    // The folder made here names the job: two jobs that begin in the same
    // second, in this process or another, get the next free number.
    fs::path folder;
    for (int n = 1; folder.empty(); ++n) {
        const std::string id = stem + "-" + std::to_string(n);
        std::error_code ec;
        if (fs::create_directory(m_folder / id, ec)) {
            folder = m_folder / id;
            manifest.jobId = id;
        } else if (ec || n > 10000) {
            error = IoResult::Fail(IoError::Create, u"undo journal: cannot make the job's folder");
            return nullptr;
        }
    }
    std::unique_ptr<JournalEntry> entry(new JournalEntry(*this, folder, std::move(manifest)));
    if (!entry->m_lock.TryLock(folder)) {
        error = IoResult::Fail(IoError::Create, u"undo journal: cannot lock the job's folder");
        return nullptr;  // the entry, empty, removes its folder
    }
    // An empty manifest at once: a folder without one would look damaged.
    if (IoResult sealed = entry->Seal(); !sealed) {
        error = sealed;
        return nullptr;
    }
    platform::SyncFolder(m_folder);
    return entry;
}

bool UndoJournal::UsableFolder(IoResult& error) const {
    error = IoResult::Ok();
    fs::path where;
    const journal_platform::FolderTrust trust = journal_platform::CheckFolderTrust(m_folder, where);
    if (trust == journal_platform::FolderTrust::Trusted || trust == journal_platform::FolderTrust::Absent) return true;
    error = IoResult::Fail(IoError::Create, JournalFolderRefusal(trust, FromFsPath(where)));
    return false;
}

std::vector<JobSummary> UndoJournal::List() const {
    std::vector<JobSummary> jobs;
    if (IoResult refused; !UsableFolder(refused)) return jobs;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dirError;
        if (!it->is_directory(dirError) || it->is_symlink(dirError)) continue;
        JobSummary job;
        job.id = JobIdOfFolder(it->path());
        if (job.id.empty()) continue;  // not the journal's
        if (const auto manifest = ReadManifest(it->path())) {
            job.kind = manifest->kind;
            job.timeNs = manifest->timeNs;
            job.files = manifest->files.size();
            job.bytes = manifest->KeptBytes();
            job.finished = manifest->finished;
            job.end = manifest->end;
            job.resumed = manifest->resumed;
            job.awaitsResume = manifest->AwaitsResume();
            job.overLimit = manifest->overLimit;
        } else {
            // A folder of a job's name is the journal's only if it holds the
            // journal's files alone: one a user put there is none of its jobs.
            if (!HoldsOnlyJournalFiles(it->path())) continue;
            job.damaged = true;
            job.bytes = FolderBytes(it->path());
        }
        jobs.push_back(std::move(job));
    }
    std::sort(jobs.begin(), jobs.end(), [](const JobSummary& a, const JobSummary& b) { return OlderThan(b, a); });
    return jobs;
}

bool UndoJournal::Prune(const std::string& keep, std::uint64_t keepBytes) {
    std::vector<JobSummary> jobs = List();
    std::reverse(jobs.begin(), jobs.end());  // oldest first
    std::size_t count = jobs.size();
    std::uint64_t bytes = 0;
    for (const JobSummary& job : jobs) bytes += job.id == keep ? keepBytes : job.bytes;
    const JournalLimits& limits = m_options.limits;
    for (const JobSummary& job : jobs) {
        if (count <= limits.maxJobs && bytes <= limits.maxBytes) break;
        // The job just made is kept even when it alone is over the limit:
        // it is the one a user who has just made a mistake wants back. A job
        // newer than it (one that ran beside it and finished first) is not
        // dropped for it either: the next job's end drops what is still over.
        if (job.id == keep) break;
        // A job that awaits a rerun is never dropped: without its record the
        // rerun would convert again what it converted. It goes once a rerun
        // has taken it up (or its files were changed since).
        if (job.awaitsResume) continue;
        if (!DropJob(m_folder / job.id)) continue;  // in use by another job or restore
        --count;
        bytes -= job.bytes;
    }
    return keepBytes > limits.maxBytes;
}

std::vector<JournalManifest> UndoJournal::AwaitingResume(JobKind kind, std::string_view request) const {
    std::vector<JournalManifest> jobs;
    if (request.empty()) return jobs;
    if (IoResult refused; !UsableFolder(refused)) return jobs;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dirError;
        if (!it->is_directory(dirError) || it->is_symlink(dirError) || JobIdOfFolder(it->path()).empty()) continue;
        auto manifest = ReadManifest(it->path());
        if (!manifest || manifest->kind != kind || manifest->request != request) continue;
        // Taken up by a rerun that broke off itself before its end: the
        // rerun awaits the next one, and so does this job, whose files that
        // rerun passed over still stand as this job left them.
        if (manifest->resumed && IsJobFolderName(manifest->resumedBy)) {
            const auto by = ReadManifest(m_folder / manifest->resumedBy);
            if (by && !by->finished && !JobInUse(manifest->resumedBy)) manifest->resumed = false;
        }
        if (!manifest->AwaitsResume()) continue;
        // An open job whose folder is locked still runs (here or in another
        // process): it was not interrupted, and its files are its own.
        journal_platform::FolderLock lock;
        if (!lock.TryLock(it->path())) continue;
        jobs.push_back(std::move(*manifest));
    }
    std::sort(jobs.begin(), jobs.end(), [](const JournalManifest& a, const JournalManifest& b) {
        return std::tie(a.timeNs, a.jobId) > std::tie(b.timeNs, b.jobId);
    });
    return jobs;
}

namespace {

// Reads the manifest of `folder` under its lock, lets `change` alter it
// (false: leave it) and writes it back.
template <typename Change>
bool ChangeManifest(const fs::path& folder, Change change) {
    std::error_code ec;
    if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) return false;
    journal_platform::FolderLock lock;
    if (!lock.TryLock(folder)) return false;
    auto manifest = ReadManifest(folder);
    if (!manifest || !change(*manifest)) return false;
    std::u16string error;
    return WriteManifest(folder, *manifest, error);
}

}  // namespace

namespace {

constexpr const char* kAnyJobRunning = "running.lock";

// The lock file of jobs of one request: "running-<FNV-1a of the request>.lock".
std::string RequestLockName(std::string_view request) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : request) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char name[48];
    std::snprintf(name, sizeof name, "running-%016llx.lock", static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

std::unique_ptr<UndoJournal::RunningJob> UndoJournal::MarkRunning(std::string_view request) {
    auto running = std::make_unique<RunningJob>();
    std::u16string detail;
    IoResult refused;
    if (m_folder.empty() || !journal_platform::CreatePrivateFolders(m_folder, detail) || !UsableFolder(refused))
        return running;
    running->m_anyJob.TryLockFile(m_folder / kAnyJobRunning, true);
    if (!request.empty() && !running->m_request.TryLockFile(m_folder / RequestLockName(request), false))
        running->m_sameRequestRuns = fs::exists(m_folder / RequestLockName(request));
    return running;
}

bool UndoJournal::AnyJobRunning() const {
    std::error_code ec;
    if (!fs::exists(m_folder / kAnyJobRunning, ec)) return false;
    journal_platform::FolderLock lock;
    return !lock.TryLockFile(m_folder / kAnyJobRunning, false);
}

bool UndoJournal::JobInUse(const std::string& id) const {
    journal_platform::FolderLock lock;
    return IsJobFolderName(id) && !lock.TryLock(m_folder / id);
}

std::string UndoJournal::UndoneJobOf(const std::string& undoId) const {
    if (!IsJobFolderName(undoId)) return {};
    const auto manifest = ReadManifest(m_folder / undoId);
    const std::string_view prefix = kUndoRequestPrefix;
    if (!manifest || manifest->kind != JobKind::Undo || manifest->request.rfind(prefix, 0) != 0) return {};
    const std::string undone = manifest->request.substr(prefix.size());
    return IsJobFolderName(undone) ? undone : std::string();
}

std::unique_ptr<JournalEntry> UndoJournal::ReopenBrokenUndoOf(const std::string& jobId) {
    const std::string request = kUndoRequestPrefix + jobId;
    std::vector<JobSummary> jobs = List();  // newest first
    for (const JobSummary& job : jobs) {
        if (job.kind != JobKind::Undo || job.finished || job.damaged) continue;
        const fs::path folder = m_folder / job.id;
        std::unique_ptr<JournalEntry> entry;
        {
            auto manifest = ReadManifest(folder);
            if (!manifest || manifest->request != request || manifest->finished) continue;
            entry.reset(new JournalEntry(*this, folder, std::move(*manifest)));
        }
        if (!entry->m_lock.TryLock(folder)) continue;  // it still runs
        // Read again under the lock: the entry goes on from what is on the disk.
        auto manifest = ReadManifest(folder);
        if (!manifest || manifest->finished) continue;
        entry->m_manifest = std::move(*manifest);
        for (std::size_t i = 0; i < entry->m_manifest.files.size(); ++i) {
            const KeptFile& kept = entry->m_manifest.files[i];
            entry->m_index.emplace(kept.path, i);
            entry->m_nextKept = std::max(entry->m_nextKept, kept.keptNumber + 1);
        }
        entry->m_dirty = false;
        return entry;
    }
    return nullptr;
}

std::map<fs::path::string_type, FileIdentity> UndoJournal::RestoredBy(const JournalEntry* entry) {
    std::map<fs::path::string_type, FileIdentity> restored;
    if (entry)
        for (const KeptFile& kept : entry->Manifest().files) restored.emplace(kept.path, kept.newIdentity);
    return restored;
}

void UndoJournal::CarryForward(const JournalManifest& undone, const RestoreReport& report,
                               const JournalManifest& undo) {
    std::map<fs::path::string_type, FileIdentity> now;
    for (const KeptFile& kept : undo.files) now.emplace(kept.path, kept.newIdentity);
    // Each restored path: the identity its version had when `undone` replaced it, and the one it has now.
    std::map<fs::path::string_type, std::pair<FileIdentity, FileIdentity>> moved;
    for (std::size_t i = 0; i < undone.files.size() && i < report.files.size(); ++i) {
        if (report.files[i].status != RestoreStatus::Restored) continue;
        const KeptFile& file = undone.files[i];
        if (const auto it = now.find(file.path); it != now.end() && it->second.valid)
            moved.emplace(file.path, std::pair{file.oldIdentity, it->second});
    }
    if (moved.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dirError;
        const std::string id = JobIdOfFolder(it->path());
        if (!it->is_directory(dirError) || it->is_symlink(dirError) || id.empty() || id == undone.jobId ||
            id == undo.jobId)
            continue;
        ChangeManifest(it->path(), [&](JournalManifest& manifest) {
            bool changed = false;
            for (KeptFile& kept : manifest.files) {
                const auto found = moved.find(kept.path);
                if (found == moved.end() || !SameFileState(found->second.first, kept.newIdentity)) continue;
                kept.newIdentity = found->second.second;
                changed = true;
            }
            return changed;
        });
    }
}

bool UndoJournal::MarkResumed(const std::string& jobId, const std::string& byJobId) {
    if (!IsJobFolderName(jobId)) return false;
    return ChangeManifest(m_folder / jobId, [&](JournalManifest& manifest) {
        if (manifest.resumed) return false;
        manifest.resumed = true;
        manifest.resumedBy = byJobId;
        return true;
    });
}

void UndoJournal::ReopenResumedBy(const std::string& byJobId) {
    if (byJobId.empty()) return;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dirError;
        if (!it->is_directory(dirError) || it->is_symlink(dirError) || JobIdOfFolder(it->path()).empty()) continue;
        const auto manifest = ReadManifest(it->path());
        if (!manifest || manifest->resumedBy != byJobId) continue;
        ChangeManifest(it->path(), [&](JournalManifest& m) {
            if (m.resumedBy != byJobId) return false;
            m.resumed = false;
            m.resumedBy.clear();
            return true;
        });
    }
}

std::u16string JournalFolderRefusal(journal_platform::FolderTrust trust, const std::u16string& where) {
    using journal_platform::FolderTrust;
    switch (trust) {
        case FolderTrust::Link:
            return journaltext::kFolderPrefix + where + journaltext::kFolderIsLink;
        case FolderTrust::NotAFolder:
            return journaltext::kFolderPrefix + where + journaltext::kFolderNotAFolder;
        case FolderTrust::ForeignOwner:
            return journaltext::kFolderPrefix + where + journaltext::kFolderForeignOwner;
        case FolderTrust::OpenToOthers:
            return journaltext::kFolderPrefix + where + journaltext::kFolderOpenToOthers;
        case FolderTrust::Trusted:
        case FolderTrust::Absent:
            break;
    }
    return {};
}

const std::u16string& RestoreStatusText(RestoreStatus status) {
    switch (status) {
        case RestoreStatus::Restored:
            return journaltext::kRestored;
        case RestoreStatus::AlreadyOld:
            return journaltext::kAlreadyOld;
        case RestoreStatus::Changed:
            return journaltext::kChanged;
        case RestoreStatus::Missing:
            return journaltext::kMissing;
        case RestoreStatus::KeptDamaged:
            return journaltext::kKeptDamaged;
        case RestoreStatus::Failed:
            break;
    }
    return journaltext::kFailed;
}

const std::u16string& RestoreErrorText(RestoreError error) {
    static const std::u16string kNone;
    switch (error) {
        case RestoreError::None:
            break;
        case RestoreError::NoJob:
            return journaltext::kNoJob;
        case RestoreError::Damaged:
            return journaltext::kDamagedJob;
        case RestoreError::InUse:
            return journaltext::kJobInUse;
        case RestoreError::Journal:
            return journaltext::kJournalUnavailable;
    }
    return kNone;
}
