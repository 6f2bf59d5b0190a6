#pragma once
// What a replacement is asked to do, in a few bytes: the direction, the mode
// and a SHA-256 over the dictionary's pairs as they apply in that direction.
// The undo journal writes it down with each replacement job, so that a rerun
// after an interruption finds the job that did part of the same work
// (job/JobResume.h); another dictionary, direction or mode never matches.
#include <cstdint>
#include <string>

#include "vocab/ReplaceMode.h"
#include "vocab/TermReplacer.h"

class Sha256;
struct Dictionary;
struct ReplaceRequest;

// Feeds `value` as 8 bytes, little-endian.
void HashNumber(Sha256& hash, std::uint64_t value);
// Feeds the number of pairs, then each pair's old and new term in
// `direction`, each with its length first (so that no two lists of pairs
// give the same bytes), the code units little-endian on every system.
void HashPairs(Sha256& hash, const Dictionary& dict, ReplaceDirection direction);

// "replace s2t classic <64 hex digits>" (or "t2s", "longest").
std::string ReplaceRequestDigest(const ReplaceRequest& request, const Dictionary& dict);
std::string ReplaceRequestDigest(ReplaceDirection direction, ReplaceMode mode, const Dictionary& dict);

// The digest of one replacement, hashed at most once: the journal records it
// and the classic automaton's cache is keyed by it, and a million pairs take
// a good part of the start to hash.
class RequestDigestOnce {
public:
    RequestDigestOnce(ReplaceDirection direction, ReplaceMode mode, const Dictionary& dict)
        : m_direction(direction), m_mode(mode), m_dict(dict) {}
    const std::string& Get();
    ReplaceDirection Direction() const { return m_direction; }
    ReplaceMode Mode() const { return m_mode; }

private:
    ReplaceDirection m_direction;
    ReplaceMode m_mode;
    const Dictionary& m_dict;
    std::string m_digest;
};
