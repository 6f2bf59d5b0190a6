#include "merge/SuggestIndex.h"

#include <algorithm>
#include <limits>

#include "merge/LineKey.h"
#include "merge/LineSimilarity.h"

namespace {

// Source text beyond this many key bytes is indexed by a quarter of its pieces.
constexpr std::size_t kFullIndexBytes = 4u << 20;
// A piece held by more source lines than this is passed over by a search:
// on a large text its lines would cost more than all the rest of the search.
constexpr std::size_t kMostLinesPerPiece = 512;
// The candidates that share the most pieces with a line, measured exactly.
constexpr std::size_t kCandidates = 24;

std::uint32_t PieceHash(unsigned char a, unsigned char b, unsigned char c) {
    // ASCII letters without case: "Open" and "open" share their pieces.
    auto fold = [](unsigned char x) -> std::uint32_t { return x >= 'A' && x <= 'Z' ? x + 32u : x; };
    std::uint32_t h = (fold(a) << 16) | (fold(b) << 8) | fold(c);
    h *= 0x9E3779B1u;
    return h ^ (h >> 15);
}

}  // namespace

// The pieces of a key framed by a start and an end mark, so that a short key
// has pieces of its own and a line's start and end count.
template <class Fn>
void SuggestIndex::ForEachPiece(std::string_view key, Fn&& fn) const {
    const std::size_t n = key.size() + 2;
    auto at = [&](std::size_t i) -> unsigned char {
        return i == 0 ? 0x01 : i == n - 1 ? 0x02 : static_cast<unsigned char>(key[i - 1]);
    };
    for (std::size_t i = 0; i + 2 < n; ++i) {
        const std::uint32_t h = PieceHash(at(i), at(i + 1), at(i + 2));
        // Sampled: the first and the last piece always, the others by hash.
        if (m_sampled && i != 0 && i + 3 != n && (h >> 30) != 0) continue;
        fn(h);
    }
}

SuggestIndex::SuggestIndex(const LineList& S, const std::vector<bool>& indexed) : m_S(S) {
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < indexed.size(); ++k)
        if (indexed[k]) {
            bytes += LineKey(S[k]).size() + 2;
        }
    m_sampled = bytes > kFullIndexBytes;
    std::size_t buckets = 1024;
    // About two postings a bucket: a bucket's lines are its pieces' lines.
    while (buckets < bytes / (m_sampled ? 8 : 2) && buckets < (std::size_t{1} << 26)) buckets *= 2;
    m_mask = static_cast<std::uint32_t>(buckets - 1);

    // Two passes: count the postings of each bucket, then fill them. A line
    // that holds a piece twice (or two pieces of one bucket) is posted once.
    std::vector<std::uint32_t> last(buckets, std::numeric_limits<std::uint32_t>::max());
    m_begin.assign(buckets + 1, 0);
    for (std::size_t k = 0; k < indexed.size(); ++k) {
        if (!indexed[k]) continue;
        ForEachPiece(LineKey(S[k]), [&](std::uint32_t h) {
            const std::uint32_t b = h & m_mask;
            if (last[b] == k) return;
            last[b] = static_cast<std::uint32_t>(k);
            ++m_begin[b + 1];
        });
    }
    for (std::size_t b = 0; b < buckets; ++b) m_begin[b + 1] += m_begin[b];
    m_lines.resize(m_begin[buckets]);
    std::vector<std::uint32_t> fill(m_begin.begin(), m_begin.end() - 1);
    std::fill(last.begin(), last.end(), std::numeric_limits<std::uint32_t>::max());
    for (std::size_t k = 0; k < indexed.size(); ++k) {
        if (!indexed[k]) continue;
        ForEachPiece(LineKey(S[k]), [&](std::uint32_t h) {
            const std::uint32_t b = h & m_mask;
            if (last[b] == k) return;
            last[b] = static_cast<std::uint32_t>(k);
            m_lines[fill[b]++] = static_cast<std::uint32_t>(k);
        });
    }
    m_skipAbove = kMostLinesPerPiece;
    m_shared.assign(indexed.size(), 0);
}

std::size_t SuggestIndex::Best(std::string_view line, double minSimilarity, double* similarity) {
    const std::string_view key = LineKey(line);
    m_touched.clear();
    // Each bucket once, however often the line holds its pieces.
    m_buckets.clear();
    ForEachPiece(key, [&](std::uint32_t h) { m_buckets.push_back(h & m_mask); });
    std::sort(m_buckets.begin(), m_buckets.end());
    m_buckets.erase(std::unique(m_buckets.begin(), m_buckets.end()), m_buckets.end());
    for (const std::uint32_t b : m_buckets) {
        const std::uint32_t first = m_begin[b], end = m_begin[b + 1];
        if (end - first > m_skipAbove) continue;
        for (std::uint32_t p = first; p < end; ++p) {
            const std::uint32_t k = m_lines[p];
            if (m_shared[k]++ == 0) m_touched.push_back(k);
        }
    }
    // The candidates sharing the most pieces, the earlier line first among equals.
    auto more = [&](std::uint32_t x, std::uint32_t y) {
        return m_shared[x] != m_shared[y] ? m_shared[x] > m_shared[y] : x < y;
    };
    if (m_touched.size() > kCandidates) {
        std::nth_element(m_touched.begin(), m_touched.begin() + kCandidates, m_touched.end(), more);
        for (std::size_t i = kCandidates; i < m_touched.size(); ++i) m_shared[m_touched[i]] = 0;
        m_touched.resize(kCandidates);
    }
    std::sort(m_touched.begin(), m_touched.end(), more);
    std::size_t best = kNone;
    double bestSimilarity = minSimilarity;
    for (const std::uint32_t k : m_touched) {
        m_shared[k] = 0;
        const double s = KeySimilarity(line, m_S[k], bestSimilarity);
        if (s > bestSimilarity || (best == kNone && s >= bestSimilarity)) {
            best = k;
            bestSimilarity = s;
        }
    }
    if (similarity) *similarity = best == kNone ? 0.0 : bestSimilarity;
    return best;
}
