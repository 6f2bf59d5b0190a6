#pragma once
// The classic replacer's automaton, kept between runs: building it is most of
// a replacement's start with a large dictionary (tens of seconds for a million
// pairs), while a ready one costs about as much as reading it.
//
// The cache is one file per direction in the user's cache folder
// (UserCacheFolder()), named after the direction; its header holds the key,
// a SHA-256 over the block's format version and the digest of the classic
// replacement in that direction (ReplaceRequestDigest: the direction, the
// mode and a SHA-256 over the pairs as they apply), so that the journal's
// record of the job and the cache's key come from one hash of the pairs. A cache whose key differs (the dictionary
// changed), or that fails any check of ReadAutomatonImage, is never used: the automaton is built afresh and the file
// rewritten. The file is written through the safe rewrite (a temporary file renamed over it), so another run reads
// either the old cache or the new one, never half of one. A cache that
// cannot be written costs nothing but the next start's build.
#include <memory>
#include <string>
#include <string_view>

#include "vocab/AutomatonImage.h"
#include "vocab/TermReplace.h"

struct Dictionary;
class RequestDigestOnce;

// Dictionaries smaller than this are built at every start: it takes a few
// milliseconds, and a cache file would cost more than it saves.
inline constexpr std::size_t kCachedAutomatonMinPairs = 4096;

// What a cached automaton must be stamped with, from the digest of the
// classic replacement it serves ("replace s2t classic <hex>").
AutomatonKey ClassicAutomatonKey(std::string_view classicRequestDigest);
// The same for `dict` in `direction`.
AutomatonKey ClassicAutomatonKey(const Dictionary& dict, ReplaceDirection direction);

// The file in `cacheFolder` that holds the automaton of `direction`.
std::u16string ClassicAutomatonPath(const std::u16string& cacheFolder, ReplaceDirection direction);

// How the replacer was obtained, for the benchmark and the tests.
enum class CacheUse { NotCached, Loaded, Rebuilt };

// The classic replacer of `dict`: read from `cacheFolder` when it holds an
// intact automaton of the same pairs, built (and stored there) otherwise. An
// empty folder builds without caching. `digest`, when given, is the classic
// replacement's in `direction` over `dict` (the job hashes the pairs once for
// its journal and for this key); one of another request is not used.
std::unique_ptr<VocabularyReplacer> CachedVocabularyReplacer(const Dictionary& dict, ReplaceDirection direction,
                                                             const std::u16string& cacheFolder, CacheUse* use = nullptr,
                                                             RequestDigestOnce* digest = nullptr);
