#include "journal/JournalEntry.h"

#include <system_error>

#include "journal/JournalFolder.h"
#include "journal/UndoJournal.h"
#include "system/Paths.h"
#include "system/Platform.h"

namespace fs = std::filesystem;

namespace {

IoResult JournalFailure(const std::u16string& detail) {
    return IoResult::Fail(IoError::Write, u"undo journal: " + detail);
}

const std::u16string kChangedDetail = u"undo journal: the file was changed before its old version could be kept";

}  // namespace

JournalEntry::JournalEntry(UndoJournal& journal, fs::path folder, JournalManifest manifest)
    : m_journal(journal), m_folder(std::move(folder)), m_manifest(std::move(manifest)) {}

JournalEntry::~JournalEntry() {
    if (m_finished) return;
    if (m_manifest.files.empty()) {
        // Nothing replaced, nothing to take back: the entry leaves no trace.
        m_lock.Release();
        RemoveJobFolder(m_folder);
        return;
    }
    // The job broke off: what was kept stays, as an unfinished job that a restore can take back.
    Seal();
}

IoResult JournalEntry::Keep(const SafeRewrite& rewrite) {
    return Keep(rewrite.Target(), rewrite.ExpectedTarget(), rewrite.TempPath());
}

IoResult JournalEntry::Keep(const std::u16string& target, const FileIdentity& oldIdentity,
                            const std::u16string& newContent) {
    if (!oldIdentity.valid) return IoResult::Ok();  // a new file: no one's work is replaced
    const fs::path targetPath = ToFsPath(target);
    const FileIdentity newIdentity = platform::IdentityAt(ToFsPath(newContent), false);
    if (!newIdentity.valid) return JournalFailure(u"the new content is not there");
    if (const auto it = m_index.find(targetPath.native()); it != m_index.end()) {
        // Replaced twice in one job: the first old version is the one to take back.
        m_manifest.files[it->second].newIdentity = newIdentity;
        m_dirty = true;
        return IoResult::Ok();
    }

    KeptFile kept;
    kept.path = targetPath.native();
    kept.oldIdentity = oldIdentity;
    kept.newIdentity = newIdentity;
    kept.keptNumber = m_nextKept++;
    const fs::path keptPath = m_folder / KeptFileName(kept.keptNumber);
    FileIdentity seen;
    bool linked = false;
    if (m_journal.Options().keep == KeepPolicy::LinkOrCopy) {
        switch (journal_platform::LinkFile(targetPath, keptPath, seen)) {
            case journal_platform::LinkOutcome::Linked:
                linked = true;
                break;
            case journal_platform::LinkOutcome::NotAFile:
                return IoResult::Ok();  // a symbolic link is replaced: the file it names stays untouched
            case journal_platform::LinkOutcome::Gone:
                return IoResult::Fail(IoError::Changed, kChangedDetail);
            case journal_platform::LinkOutcome::NotLinkable:
                break;
        }
    }
    if (!linked) {
        const platform::PathState state = platform::StateAt(targetPath, false);
        if (state.isLink) return IoResult::Ok();
        bool changed = false;
        std::u16string error;
        // Where a file system can be synced as a whole, the copies wait for
        // one sync at the next Seal() instead of one each.
        const bool syncEach = !platform::CanSyncFileSystems();
        if (!journal_platform::CopyKept(targetPath, keptPath, syncEach, seen, changed, error))
            return changed ? IoResult::Fail(IoError::Changed, kChangedDetail) : JournalFailure(error);
    }
    // The kept version must be the file the new content was made from: a
    // program that wrote it meanwhile made another version, which the rename
    // would not replace anyway (the rewrite checks the same identity).
    if (seen != oldIdentity) {
        std::error_code ec;
        fs::remove(keptPath, ec);
        return IoResult::Fail(IoError::Changed, kChangedDetail);
    }
    kept.keptBy = linked ? KeptBy::Link : KeptBy::Copy;
    if (!linked && platform::CanSyncFileSystems()) m_copiesToSync = true;
    m_index.emplace(kept.path, m_manifest.files.size());
    m_manifest.files.push_back(std::move(kept));
    m_dirty = true;
    return IoResult::Ok();
}

void JournalEntry::Forget(const std::u16string& target) {
    const auto it = m_index.find(ToFsPath(target).native());
    if (it == m_index.end()) return;
    const std::size_t at = it->second;
    std::error_code ec;
    fs::remove(m_folder / KeptFileName(m_manifest.files[at].keptNumber), ec);
    m_manifest.files.erase(m_manifest.files.begin() + static_cast<std::ptrdiff_t>(at));
    m_index.clear();
    for (std::size_t i = 0; i < m_manifest.files.size(); ++i) m_index.emplace(m_manifest.files[i].path, i);
    m_dirty = true;
}

IoResult JournalEntry::Seal() {
    if (!m_dirty) return IoResult::Ok();
    // The new manifest replaces the old one in one step, and the folder's
    // sync that makes the rename durable also makes the kept files' links durable.
    std::u16string error;
    if (m_copiesToSync && !journal_platform::SyncFileSystemOf(m_folder))
        return JournalFailure(u"sync: the kept copies cannot be put on the disk");
    m_copiesToSync = false;
    if (!WriteManifest(m_folder, m_manifest, error)) return JournalFailure(error);
    m_dirty = false;
    return IoResult::Ok();
}

IoResult JournalEntry::Finish(JobEnd end) {
    if (m_finished) return IoResult::Ok();
    m_finished = true;
    if (m_manifest.files.empty()) {
        m_lock.Release();
        RemoveJobFolder(m_folder);
        return IoResult::Ok();
    }
    m_manifest.finished = true;
    m_manifest.end = end;
    m_manifest.overLimit = m_journal.Prune(m_manifest.jobId, m_manifest.KeptBytes());
    m_dirty = true;
    const IoResult sealed = Seal();
    m_lock.Release();
    return sealed;
}
