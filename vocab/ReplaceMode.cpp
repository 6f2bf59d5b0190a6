#include "vocab/ReplaceMode.h"

#include "system/DataFolders.h"
#include "vocab/Dictionary.h"
#include "vocab/LongestMatch.h"
#include "vocab/ReplacerCache.h"
#include "vocab/TermReplace.h"

std::unique_ptr<TermReplacer> MakeTermReplacer(const Dictionary& dict, ReplaceDirection direction, ReplaceMode mode,
                                               RequestDigestOnce* digest) {
    if (mode == ReplaceMode::LongestMatch) return std::make_unique<LongestMatchReplacer>(dict, direction);
    // The classic automaton is what takes long to build: a large dictionary's
    // comes from the user's cache folder once it has been built.
    const std::u16string folder = dict.size() >= kCachedAutomatonMinPairs ? UserCacheFolder() : std::u16string();
    return CachedVocabularyReplacer(dict, direction, folder, nullptr, digest);
}
