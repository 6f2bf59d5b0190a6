#include "job/JobResume.h"

#include <algorithm>
#include <filesystem>

#include "job/JobJournal.h"
#include "system/Platform.h"

namespace {

// What the running mark names: the request and the work list's entries (in
// any order, each once), so that two runs over other folders with the same
// dictionary do not take each other for a double start.
std::string RunningKey(const std::string& request, const std::vector<std::u16string>* files) {
    if (request.empty() || !files) return request;
    std::vector<std::u16string> sorted(*files);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string key = request;
    for (const std::u16string& file : sorted) {
        key.push_back('\0');
        for (const char16_t unit : file) {
            key.push_back(static_cast<char>(unit & 0xff));
            key.push_back(static_cast<char>(unit >> 8));
        }
    }
    return key;
}

}  // namespace

JobResume::JobResume(JobKind kind, const std::function<std::string()>& request, ResumeUse use,
                     const std::vector<std::u16string>* files)
    : m_journal(JobJournal()) {
    if (!m_journal) return;
    m_request = request();
    if (use == ResumeUse::Run) m_running = m_journal->MarkRunning(RunningKey(m_request, files));
    if (m_request.empty() || SameRequestRuns()) return;
    for (JournalManifest& manifest : m_journal->AwaitingResume(kind, m_request)) {
        const std::size_t job = m_jobs.size();
        for (std::size_t file = 0; file < manifest.files.size(); ++file) {
            const FileIdentity& id = manifest.files[file].newIdentity;
            // Newest job first: a file listed by two jobs belongs to the newer.
            if (id.valid) m_byIdentity.emplace(Key{id.inode, id.size, id.mtimeNs}, std::pair{job, file});
        }
        m_jobs.push_back({std::move(manifest), {}, false});
        m_jobs.back().met.assign(m_jobs.back().manifest.files.size(), false);
    }
}

bool JobResume::DoneBefore(const FileIdentity& id) {
    if (!id.valid || m_byIdentity.empty()) return false;
    const auto it = m_byIdentity.find(Key{id.inode, id.size, id.mtimeNs});
    if (it == m_byIdentity.end()) return false;
    Interrupted& job = m_jobs[it->second.first];
    job.met[it->second.second] = true;
    job.any = true;
    return true;
}

std::vector<std::string> JobResume::JobsMet() const {
    std::vector<std::string> ids;
    for (const Interrupted& job : m_jobs)
        if (job.any) ids.push_back(job.manifest.jobId);
    return ids;
}

bool JobResume::Completed(const std::string& byJobId) {
    bool whole = true;
    for (const Interrupted& job : m_jobs) {
        // A file the rerun did not meet that still holds the interrupted
        // run's output lies outside this rerun (another folder): the
        // interrupted run still awaits the rerun that reaches it.
        bool outside = false;
        for (std::size_t file = 0; file < job.met.size() && !outside; ++file) {
            if (job.met[file]) continue;
            const KeptFile& kept = job.manifest.files[file];
            const FileIdentity now = platform::IdentityAt(std::filesystem::path(kept.path), false);
            outside = SameFileState(now, kept.newIdentity);
        }
        if (!outside)
            m_journal->MarkResumed(job.manifest.jobId, byJobId);
        else if (job.any)
            whole = false;
    }
    return whole;
}
