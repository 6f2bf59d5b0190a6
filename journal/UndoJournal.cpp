#include "journal/UndoJournal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <tuple>

#include "journal/JournalFolder.h"
#include "journal/JournalPlatform.h"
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

// Removes a job's folder unless another holds it.
bool DropJob(const fs::path& folder) {
    journal_platform::FolderLock lock;
    if (!lock.TryLock(folder)) return false;
    std::error_code ec;
    // Everything but the lock file while it is held; then the rest.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == journal_platform::FolderLock::kFileName) continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
    lock.Release();
    fs::remove_all(folder, ec);
    return !ec;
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

std::vector<JobSummary> UndoJournal::List() const {
    std::vector<JobSummary> jobs;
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
    // Of the jobs older than `keep`, one that awaits a rerun goes after the
    // others: its manifest is what keeps the rerun from converting its files
    // a second time.
    const auto newer = std::find_if(jobs.begin(), jobs.end(), [&](const JobSummary& job) { return job.id == keep; });
    std::stable_partition(jobs.begin(), newer, [](const JobSummary& job) { return !job.awaitsResume; });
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
        if (!DropJob(m_folder / job.id)) continue;  // in use by another job or restore
        --count;
        bytes -= job.bytes;
    }
    return keepBytes > limits.maxBytes;
}

std::vector<JournalManifest> UndoJournal::AwaitingResume(JobKind kind, std::string_view request) const {
    std::vector<JournalManifest> jobs;
    if (request.empty()) return jobs;
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code dirError;
        if (!it->is_directory(dirError) || it->is_symlink(dirError) || JobIdOfFolder(it->path()).empty()) continue;
        auto manifest = ReadManifest(it->path());
        if (!manifest || manifest->kind != kind || manifest->request != request || !manifest->AwaitsResume()) continue;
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
    journal_platform::FolderLock lock;
    if (!lock.TryLock(folder)) return false;
    auto manifest = ReadManifest(folder);
    if (!manifest || !change(*manifest)) return false;
    std::u16string error;
    return WriteManifest(folder, *manifest, error);
}

}  // namespace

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
