/*
 * Holds the process-wide journal behind a mutex and gives each job an entry that is begun lazily.
 * Only the first Keep of a rewrite that replaces an existing file begins the entry. A failed begin
 * is remembered, so every later Keep fails the same way. Seal, Forget, Finish and Id pass through
 * to the entry, or do nothing when none was begun. CommitKept runs that sequence for a single
 * rewrite.
 */
#include "job/JobJournal.h"

#include <cstring>
#include <ctime>
#include <mutex>

#include "textfile/UnchangedRewrite.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<UndoJournal> g_journal;

}  // namespace

void SetJobJournal(std::shared_ptr<UndoJournal> journal) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_journal = std::move(journal);
}

std::shared_ptr<UndoJournal> JobJournal() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The shared_ptr is returned by value, so a job keeps its journal alive even after
    // SetJobJournal replaces it.
    return g_journal;
}

IoResult JobJournalEntry::Keep(const SafeRewrite& rewrite) {
    // A new file replaces no one's work.
    if (!m_journal || !rewrite.ExpectedTarget().valid) return IoResult::Ok();
    if (m_beginFailed) return *m_beginFailed;
    if (!m_entry) {
        IoResult begun;
        m_entry = m_journal->Begin(m_kind, begun, m_request);
        if (!m_entry) {
            // When Begin returns no entry yet reports success, a Create failure stands in for it,
            // so the remembered result is always a failure.
            m_beginFailed = begun ? IoResult::Fail(IoError::Create, u"undo journal") : begun;
            return *m_beginFailed;
        }
    }
    return m_entry->Keep(rewrite);
}

IoResult JobJournalEntry::Seal() { return m_entry ? m_entry->Seal() : IoResult::Ok(); }

void JobJournalEntry::Forget(const std::u16string& target) {
    if (m_entry) m_entry->Forget(target);
}

void JobJournalEntry::Finish(JobEnd end) {
    if (m_entry) m_entry->Finish(end);
}

std::string JobJournalEntry::Id() const { return m_entry ? m_entry->Id() : std::string(); }

std::u16string JobTimeText(std::int64_t timeNs) {
    const std::time_t seconds = static_cast<std::time_t>(timeNs / 1000000000);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &seconds) != 0) return {};
#else
    if (!localtime_r(&seconds, &local)) return {};
#endif
    char text[32];
    // On a failed conversion or formatting, an empty text is returned.
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) return {};
    // Each char is widened on its own, which holds for the ASCII digits and separators this format
    // yields.
    return std::u16string(text, text + std::strlen(text));
}

IoResult CommitKept(SafeRewrite& rewrite, JobKind kind, bool* unchanged) {
    if (unchanged) *unchanged = false;
    // An unchanged result leaves no journal entry and replaces nothing.
    if (RewriteChangesNothing(rewrite)) {
        rewrite.Discard();
        if (unchanged) *unchanged = true;
        return IoResult::Ok();
    }
    JobJournalEntry entry(kind);
    if (IoResult kept = entry.Keep(rewrite); !kept) {
        // Discarded so that the target keeps its old content, since no old version was kept.
        rewrite.Discard();
        return IoResult::Fail(IoError::Write, journaltext::kReasonNotKept, kept.code);
    }
    if (IoResult sealed = entry.Seal(); !sealed) {
        rewrite.Discard();
        return IoResult::Fail(IoError::Write, journaltext::kReasonNotKept, sealed.code);
    }
    IoResult committed = rewrite.Commit();
    // The journal must not record a replacement that never happened. Finish runs either way and
    // marks the job Complete.
    if (!committed) entry.Forget(rewrite.Target());
    entry.Finish();
    return committed;
}
