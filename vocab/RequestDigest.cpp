/*
 * Reduces a replacement request to a text digest: a tagged SHA-256 over mode, direction and the
 * pairs as they apply, written as "replace <dir> <mode> <hex>". PairBytes batches pair bytes in an
 * 8 KB buffer and feeds the hash when full and when destroyed. So the PairBytes in HashPairs must
 * be gone before Finish is called. RequestDigestOnce hashes on the first Get only.
 */
#include "vocab/RequestDigest.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "vocab/Dictionary.h"
#include "vocab/ReplaceVocabularyJob.h"
#include "vocab/Sha256.h"

namespace {

// The bytes of the pairs gathered into one buffer on their way to the hash:
// a million short terms fed one by one would cost more in calls than in
// hashing.
class PairBytes {
public:
    explicit PairBytes(Sha256& hash) : m_hash(hash) {}
    // Feeds what is left. HashPairs' PairBytes dies at its return, before any Finish.
    ~PairBytes() { m_hash.Update(m_bytes, m_filled); }
    void Number(std::uint64_t value) {
        Room(8);
        // Little-endian, so 0x0102 becomes 02 01 followed by six zero bytes.
        for (int i = 0; i < 8; ++i) m_bytes[m_filled++] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void Term(std::u16string_view term) {
        Number(term.size());
        for (char16_t c : term) {
            // Room is asked per code unit, so a long term may be split across feeds; the hash sees
            // the same bytes either way.
            Room(2);
            m_bytes[m_filled++] = static_cast<std::uint8_t>(c & 0xFF);
            m_bytes[m_filled++] = static_cast<std::uint8_t>(c >> 8);
        }
    }

private:
    void Room(std::size_t bytes) {
        if (m_filled + bytes <= sizeof m_bytes) return;
        m_hash.Update(m_bytes, m_filled);
        m_filled = 0;
    }
    Sha256& m_hash;
    std::uint8_t m_bytes[8192];
    std::size_t m_filled = 0;
};

}  // namespace

void HashNumber(Sha256& hash, std::uint64_t value) {
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    hash.Update(bytes, sizeof bytes);
}

void HashPairs(Sha256& hash, const Dictionary& dict, ReplaceDirection direction) {
    const bool s2t = direction == ReplaceDirection::SimplifiedToTraditional;
    const TermList& oldTerms = s2t ? dict.m_arrSimplified : dict.m_arrTraditional;
    const TermList& newTerms = s2t ? dict.m_arrTraditional : dict.m_arrSimplified;
    // An unmatched tail of the longer column is left out of the hash.
    const std::size_t pairs = std::min(oldTerms.size(), newTerms.size());
    PairBytes bytes(hash);
    bytes.Number(pairs);
    for (std::size_t j = 0; j < pairs; ++j) {
        bytes.Term(oldTerms[j]);
        bytes.Term(newTerms[j]);
    }
}

std::string ReplaceRequestDigest(const ReplaceRequest& request, const Dictionary& dict) {
    return ReplaceRequestDigest(request.direction, request.mode, dict);
}

std::string ReplaceRequestDigest(ReplaceDirection direction, ReplaceMode mode, const Dictionary& dict) {
    Sha256 hash;
    static constexpr char kTag[] = "dadezura replacement request";
    // sizeof counts the terminating NUL, so it is hashed too.
    hash.Update(kTag, sizeof kTag);
    HashNumber(hash, static_cast<std::uint64_t>(mode));
    HashNumber(hash, static_cast<std::uint64_t>(direction));
    HashPairs(hash, dict, direction);
    std::string text = "replace ";
    text += direction == ReplaceDirection::SimplifiedToTraditional ? "s2t " : "t2s ";
    text += mode == ReplaceMode::Classic ? "classic " : "longest ";
    static constexpr char kHex[] = "0123456789abcdef";
    // Each byte gives two lowercase digits, high nibble first: 0xA3 gives "a3". The 32 bytes give
    // 64 digits.
    for (const std::uint8_t byte : hash.Finish()) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

const std::string& RequestDigestOnce::Get() {
    // Empty means "not yet computed". A real digest starts with "replace ", so it is never empty.
    if (m_digest.empty()) m_digest = ReplaceRequestDigest(m_direction, m_mode, m_dict);
    return m_digest;
}
