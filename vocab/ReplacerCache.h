#pragma once
// The classic replacer's automaton, kept between runs: building it is most of
// a replacement's start with a large dictionary (tens of seconds for a million
// pairs), while mapping a ready one costs about as much as reading it.
//
// The cache is one file per direction in the user's cache folder
// (UserCacheFolder()), named after the direction; its header holds the key,
// a SHA-256 over the pairs as they apply, the direction, the mode and the
// block's format version. A cache whose key differs (the dictionary changed),
// or that fails any check of ReadAutomatonImage, is never used: the automaton
// is built afresh and the file rewritten. The file is written through the
// safe rewrite (a temporary file renamed over it), so another run reads
// either the old cache or the new one, never half of one. A cache that
// cannot be written costs nothing but the next start's build.
#include <memory>
#include <string>

#include "vocab/AutomatonImage.h"
#include "vocab/TermReplace.h"

struct Dictionary;

// Dictionaries smaller than this are built at every start: it takes a few
// milliseconds, and a cache file would cost more than it saves.
inline constexpr std::size_t kCachedAutomatonMinPairs = 4096;

// What a cached automaton of `dict` in `direction` must be stamped with.
AutomatonKey ClassicAutomatonKey(const Dictionary& dict, ReplaceDirection direction);

// The file in `cacheFolder` that holds the automaton of `direction`.
std::u16string ClassicAutomatonPath(const std::u16string& cacheFolder, ReplaceDirection direction);

// How the replacer was obtained, for the benchmark and the tests.
enum class CacheUse { NotCached, Loaded, Rebuilt };

// The classic replacer of `dict`: mapped from `cacheFolder` when it holds an
// intact automaton of the same pairs, built (and stored there) otherwise. An
// empty folder builds without caching.
std::unique_ptr<VocabularyReplacer> CachedVocabularyReplacer(const Dictionary& dict, ReplaceDirection direction,
                                                             const std::u16string& cacheFolder,
                                                             CacheUse* use = nullptr);
