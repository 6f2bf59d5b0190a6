/*
 * Names, reads, writes, sizes and removes one job folder of the undo journal. Folder names are
 * checked strictly, so JobIdOfFolder yields an id only for names the journal makes, and
 * ReadManifest accepts a manifest only when its job id matches that folder's id. WriteManifest
 * replaces the manifest through a synced temporary file and a durable rename. IsJournalFileName
 * decides which entries HoldsOnlyJournalFiles tolerates and which RemoveJobFolder deletes, so
 * other files, the targets of links and subfolders are left alone.
 */
#include "journal/JournalFolder.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>
#include <type_traits>

#include "journal/JournalPlatform.h"
#include "system/Platform.h"

namespace fs = std::filesystem;

namespace {
// Far above the manifest of any real job (about 150 bytes a file); a larger
// file is not read into memory at all.
constexpr std::uintmax_t kManifestLimit = std::uintmax_t(256) << 20;
}  // namespace

namespace {

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Example: "20261214-183155-1" is 17 characters with dashes at 8 and 15, and a five-digit number
// makes 21; "20261214-183155-01" fails on the leading zero of "01".
bool IsJobFolderName(std::string_view name) {
    // "YYYYMMDD-HHMMSS-N", N of 1 to 5 digits without a leading zero.
    if (name.size() < 17 || name.size() > 21 || name[8] != '-' || name[15] != '-') return false;
    const std::string_view number = name.substr(16);
    return AllDigits(name.substr(0, 8)) && AllDigits(name.substr(9, 6)) && AllDigits(number) && number[0] != '0';
}

std::string JobIdOfFolder(const fs::path& folder) {
    const fs::path leaf = folder.filename();
    std::string name;
    for (const fs::path::value_type unit : leaf.native()) {
        // Only ASCII: a char may be signed, a wchar_t is not.
        const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<fs::path::value_type>>(unit));
        if (code == 0 || code >= 0x80) return {};
        name += static_cast<char>(code);
    }
    return IsJobFolderName(name) ? name : std::string();
}

std::optional<JournalManifest> ReadManifest(const fs::path& folder) {
    // The manifest itself, never what a link there names.
    FileIdentity identity;
    bool notRegular = false;
    std::u16string error;
    std::FILE* in = platform::OpenRegularForReading(folder / kManifestName, identity, notRegular, error, false);
    if (!in) return std::nullopt;
    std::string bytes;
    // A negative or oversized size reads nothing, and a short read shrinks the buffer to what
    // arrived; an empty buffer yields nothing, and a cut-off one is left to ParseManifest.
    if (identity.size >= 0 && static_cast<std::uintmax_t>(identity.size) <= kManifestLimit) {
        bytes.resize(static_cast<std::size_t>(identity.size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    }
    std::fclose(in);
    if (bytes.empty()) return std::nullopt;
    auto manifest = ParseManifest(bytes);
    // A manifest moved from another job's folder would restore from the wrong kept files.
    if (!manifest || manifest->jobId != JobIdOfFolder(folder)) return std::nullopt;
    return manifest;
}

bool WriteManifest(const fs::path& folder, const JournalManifest& manifest, std::u16string& error) {
    // The rename runs only after the temporary file was written and synced, so a failed write
    // leaves the old manifest in place.
    return journal_platform::WriteSynced(folder / kManifestTemp, SerializeManifest(manifest), error) &&
           journal_platform::RenameDurably(folder / kManifestTemp, folder / kManifestName, error);
}

std::uint64_t FolderBytes(const fs::path& folder) {
    std::uint64_t total = 0;
    std::error_code ec;
    // Only regular entries count, not links or subfolders; an entry whose size cannot be read adds
    // nothing, and an error while listing ends the sum early.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->symlink_status(sizeError).type() == fs::file_type::regular) {
            const std::uintmax_t size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}

bool IsJournalFileName(const fs::path& name) {
    const fs::path::string_type& n = name.native();
    const fs::path::string_type kept = fs::path("kept-").native();
    // A name longer than the prefix whose rest is all digits, such as "kept-12"; "kept-" alone
    // does not match.
    if (n.size() > kept.size() && n.compare(0, kept.size(), kept) == 0)
        return std::all_of(n.begin() + static_cast<std::ptrdiff_t>(kept.size()), n.end(),
                           [](fs::path::value_type c) { return c >= '0' && c <= '9'; });
    return name == kManifestName || name == kManifestTemp || name == journal_platform::FolderLock::kFileName;
}

bool HoldsOnlyJournalFiles(const fs::path& folder) {
    std::error_code ec;
    if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) return false;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!IsJournalFileName(it->path().filename()) ||
            it->symlink_status(typeError).type() == fs::file_type::directory)
            return false;
    }
    // An empty folder gives true; an error while listing gives false.
    return !ec;
}

bool RemoveJobFolder(const fs::path& folder, bool keepLock) {
    std::error_code ec;
    if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) return false;
    bool lockThere = false;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        std::error_code ignored;
        if (!IsJournalFileName(name) || it->symlink_status(ignored).type() == fs::file_type::directory) continue;
        if (name == journal_platform::FolderLock::kFileName) {
            lockThere = true;
            continue;
        }
        fs::remove(it->path(), ignored);  // a link is removed, never what it names
    }
    // With keepLock the lock file, and so the folder, stays, and false is returned.
    if (keepLock) return false;
    if (lockThere) fs::remove(folder / journal_platform::FolderLock::kFileName, ec);
    // Only an empty folder goes: what else the user put there stays.
    return fs::remove(folder, ec) && !ec;
}
