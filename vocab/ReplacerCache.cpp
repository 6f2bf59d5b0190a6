#include "vocab/ReplacerCache.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "system/Paths.h"
#include "system/Platform.h"
#include "textfile/SafeRewrite.h"
#include "vocab/Dictionary.h"
#include "vocab/ReplaceMode.h"
#include "vocab/RequestDigest.h"
#include "vocab/Sha256.h"

namespace {

struct Columns {
    const TermList& oldTerms;
    const TermList& newTerms;
};

Columns ColumnsOf(const Dictionary& dict, ReplaceDirection direction) {
    if (direction == ReplaceDirection::SimplifiedToTraditional) return {dict.m_arrSimplified, dict.m_arrTraditional};
    return {dict.m_arrTraditional, dict.m_arrSimplified};
}

bool WriteBlock(const std::u16string& path, const AutomatonBlock& block) {
    std::error_code ec;
    std::filesystem::create_directories(ToFsPath(path).parent_path(), ec);
    if (ec) return false;
    SafeRewrite rewrite;
    if (!rewrite.Open(path, LinkPolicy::Replace)) return false;
    std::u16string why;
    std::FILE* out = platform::OpenForWriting(ToFsPath(rewrite.TempPath()), why);
    if (!out) return false;
    const std::size_t bytes = block.size() * sizeof(block[0]);
    const bool written = std::fwrite(block.data(), 1, bytes, out) == bytes;
    if (std::fclose(out) != 0 || !written) return false;
    return static_cast<bool>(rewrite.Commit());
}

// The cache file read whole into memory, or null when it is no regular file
// or cannot be read whole. Read rather than mapped: a mapped file that
// another program cuts short in place takes the process down with SIGBUS at
// the next look into the cut part, while a copy stays what was read. (Its
// pages are the process's own either way: the checks read every word.) The
// open never waits: a FIFO standing at the path is turned away at once.
std::shared_ptr<const AutomatonBlock> ReadCacheFile(const std::u16string& path, std::size_t& bytes) {
    FileIdentity identity;
    bool notRegular = false;
    std::u16string why;
    std::FILE* in = platform::OpenRegularForReading(ToFsPath(path), identity, notRegular, why);
    if (!in) return nullptr;
    std::shared_ptr<AutomatonBlock> block;
    bytes = identity.size > 0 ? static_cast<std::size_t>(identity.size) : 0;
    try {
        if (bytes > 0)
            block = std::make_shared<AutomatonBlock>((bytes + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
    } catch (const std::bad_alloc&) {
        block.reset();  // a file too large to hold is no cache of ours
    }
    // A file cut short meanwhile reads short and is refused; one that grew is
    // read as far as it was, and its checks refuse it.
    const bool whole = block && std::fread(block->data(), 1, bytes, in) == bytes;
    std::fclose(in);
    return whole ? block : nullptr;
}

}  // namespace

AutomatonKey ClassicAutomatonKey(std::string_view classicRequestDigest) {
    Sha256 hash;
    static constexpr char kTag[] = "dadezura classic automaton";
    hash.Update(kTag, sizeof kTag);
    HashNumber(hash, kAutomatonFormatVersion);
    HashNumber(hash, classicRequestDigest.size());
    hash.Update(classicRequestDigest.data(), classicRequestDigest.size());
    return hash.Finish();
}

AutomatonKey ClassicAutomatonKey(const Dictionary& dict, ReplaceDirection direction) {
    return ClassicAutomatonKey(ReplaceRequestDigest(direction, ReplaceMode::Classic, dict));
}

std::u16string ClassicAutomatonPath(const std::u16string& cacheFolder, ReplaceDirection direction) {
    return cacheFolder + kPathSeparator +
           (direction == ReplaceDirection::SimplifiedToTraditional ? u"classic-s2t.automaton"
                                                                   : u"classic-t2s.automaton");
}

std::unique_ptr<VocabularyReplacer> CachedVocabularyReplacer(const Dictionary& dict, ReplaceDirection direction,
                                                             const std::u16string& cacheFolder, CacheUse* use,
                                                             RequestDigestOnce* digest) {
    if (use) *use = CacheUse::NotCached;
    if (cacheFolder.empty()) return std::make_unique<VocabularyReplacer>(dict, direction);

    const bool digestServes = digest && digest->Direction() == direction && digest->Mode() == ReplaceMode::Classic;
    const AutomatonKey key = digestServes ? ClassicAutomatonKey(digest->Get()) : ClassicAutomatonKey(dict, direction);
    const std::u16string path = ClassicAutomatonPath(cacheFolder, direction);
    std::size_t bytes = 0;
    if (auto cached = ReadCacheFile(path, bytes)) {
        AutomatonView view;
        if (ReadAutomatonImage(reinterpret_cast<const std::byte*>(cached->data()), bytes, key, view)) {
            if (use) *use = CacheUse::Loaded;
            return std::make_unique<VocabularyReplacer>(std::move(cached), view);
        }
    }

    const Columns columns = ColumnsOf(dict, direction);
    auto block = std::make_shared<const AutomatonBlock>(BuildAutomatonImage(columns.oldTerms, columns.newTerms, key));
    AutomatonView view;
    ReadAutomatonImage(reinterpret_cast<const std::byte*>(block->data()), block->size() * sizeof((*block)[0]), key,
                       view);
    WriteBlock(path, *block);
    if (use) *use = CacheUse::Rebuilt;
    return std::make_unique<VocabularyReplacer>(std::move(block), view);
}
