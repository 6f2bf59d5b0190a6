#include "journal/JournalFolder.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <type_traits>

#include "journal/JournalPlatform.h"

namespace fs = std::filesystem;

namespace {
// Far above the manifest of any real job (about 150 bytes a file); a larger
// file is not read into memory at all.
constexpr std::uintmax_t kManifestLimit = std::uintmax_t(256) << 20;
}  // namespace

bool IsJobFolderName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return false;
    return true;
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
    const fs::path file = folder / kManifestName;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kManifestLimit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto manifest = ParseManifest(bytes);
    // A manifest moved from another job's folder would restore from the wrong kept files.
    if (!manifest || manifest->jobId != JobIdOfFolder(folder)) return std::nullopt;
    return manifest;
}

bool WriteManifest(const fs::path& folder, const JournalManifest& manifest, std::u16string& error) {
    return journal_platform::WriteSynced(folder / kManifestTemp, SerializeManifest(manifest), error) &&
           journal_platform::RenameDurably(folder / kManifestTemp, folder / kManifestName, error);
}

std::uint64_t FolderBytes(const fs::path& folder) {
    std::uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const std::uintmax_t size = it->file_size(sizeError);
            if (!sizeError) total += size;
        }
    }
    return total;
}
