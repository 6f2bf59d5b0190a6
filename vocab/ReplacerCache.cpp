#include "vocab/ReplacerCache.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "system/MappedFile.h"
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
    if (auto mapped = std::make_shared<MappedFile>(); mapped->Open(path)) {
        AutomatonView view;
        if (ReadAutomatonImage(mapped->data(), mapped->size(), key, view)) {
            if (use) *use = CacheUse::Loaded;
            return std::make_unique<VocabularyReplacer>(std::move(mapped), view);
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
