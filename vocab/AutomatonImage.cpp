#include "vocab/AutomatonImage.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <limits>
#include <new>
#include <queue>
#include <tuple>
#include <unordered_map>

namespace {

constexpr char kMagic[8] = {'D', 'Z', 'A', 'U', 'T', 'O', 'M', '\n'};
constexpr std::uint32_t kByteOrder = 0x01020304;
constexpr std::size_t kUnitWords = 65536 / 64;
constexpr std::size_t kRootEntries = 65536;

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t byteOrder;
    AutomatonKey key;
    std::uint64_t totalSize;
    std::uint64_t checksum;  // over the whole block with this field taken as 0
    std::uint32_t pairCount;
    std::uint32_t stateCount;
    std::uint32_t edgeCount;
    std::uint32_t pairListCount;
    std::uint32_t termUnitCount;
    std::uint32_t longestTerm;
};
static_assert(sizeof(Header) % 8 == 0);
constexpr std::size_t kChecksumWord = offsetof(Header, checksum) / 8;

// Where each section starts, from the counts alone. The counts are 32-bit, so
// no sum here can overflow 64 bits.
struct Layout {
    std::uint64_t unitBits, rootNext, edgeBegin, edgeChar, edgeTarget, fail, outputLink, pairsBegin, pairs, termOffsets,
        termUnits, total;
};

std::uint64_t Padded(std::uint64_t bytes) { return (bytes + 7) & ~std::uint64_t{7}; }

Layout LayoutOf(const Header& h) {
    const std::uint64_t states = h.stateCount, edges = h.edgeCount;
    Layout l{};
    std::uint64_t at = sizeof(Header);
    auto take = [&](std::uint64_t bytes) {
        const std::uint64_t start = at;
        at += Padded(bytes);
        return start;
    };
    l.unitBits = take(kUnitWords * 8);
    l.rootNext = take(kRootEntries * 4);
    l.edgeBegin = take((states + 1) * 4);
    l.edgeChar = take(edges * 2);
    l.edgeTarget = take(edges * 4);
    l.fail = take(states * 4);
    l.outputLink = take(states * 4);
    l.pairsBegin = take((states + 1) * 4);
    l.pairs = take(std::uint64_t{h.pairListCount} * 4);
    l.termOffsets = take((std::uint64_t{h.pairCount} * 2 + 1) * 4);
    l.termUnits = take(std::uint64_t{h.termUnitCount} * 2);
    l.total = at;
    return l;
}

std::uint64_t Checksum(const std::uint64_t* words, std::size_t count) {
    // Each step is a bijection of the running value (xor with the word, then
    // a multiplication by an odd constant), so two blocks that differ in one
    // word always end with different sums.
    std::uint64_t h = 0x6a09e667f3bcc909ull;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t w = i == kChecksumWord ? 0 : words[i];
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    return h;
}

template <class T>
std::span<const T> SectionOf(const std::byte* base, std::uint64_t offset, std::uint64_t count) {
    return {reinterpret_cast<const T*>(base + offset), static_cast<std::size_t>(count)};
}

template <class T>
void Put(AutomatonBlock& block, std::uint64_t offset, const std::vector<T>& values) {
    if (!values.empty())
        std::memcpy(reinterpret_cast<std::byte*>(block.data()) + offset, values.data(), values.size() * sizeof(T));
}

// An index list is fit to slice `limit` items when it starts at 0, never goes
// down and ends at `limit`.
bool IsSlicing(std::span<const std::uint32_t> begins, std::size_t limit) {
    if (begins.empty() || begins.front() != 0 || begins.back() != limit) return false;
    for (std::size_t i = 1; i < begins.size(); ++i)
        if (begins[i] < begins[i - 1]) return false;
    return true;
}

bool AllBelow(std::span<const std::uint32_t> values, std::size_t limit) {
    return std::all_of(values.begin(), values.end(), [&](std::uint32_t v) { return v < limit; });
}

// A pair changes a text only when its old term is non-empty and differs from
// its new term.
bool CanChangeText(std::u16string_view oldTerm, std::u16string_view newTerm) {
    return !oldTerm.empty() && oldTerm != newTerm;
}

std::uint32_t Narrow(std::size_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    return static_cast<std::uint32_t>(value);
}

// The shape the replacer's loops rely on to end and to stay inside the text:
// the edges form a tree from the root that reaches every state once; a
// state's failure link and output link lead to shallower states (so following
// them always ends at the root), and every pair a state ends has an old term
// as long as the state is deep. Checked breadth first, with the depths in a
// list of its own.
bool IsTrieOfTheTerms(const AutomatonView& v) {
    const std::size_t states = v.fail.size();
    constexpr std::uint32_t kUnseen = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> depth(states, kUnseen);
    std::vector<std::uint32_t> queue;
    queue.reserve(states);
    depth[0] = 0;
    auto reach = [&](std::uint32_t t, std::uint32_t d) {
        if (t == 0 || depth[t] != kUnseen) return false;  // a second way into a state: no tree
        depth[t] = d;
        queue.push_back(t);
        return true;
    };
    for (std::uint32_t t : v.rootNext)
        if (t != 0 && !reach(t, 1)) return false;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const std::uint32_t s = queue[i];
        for (std::uint32_t e = v.edgeBegin[s]; e < v.edgeBegin[s + 1]; ++e)
            if (!reach(v.edgeTarget[e], depth[s] + 1)) return false;
    }
    if (queue.size() + 1 != states) return false;
    if (v.fail[0] != 0 || v.outputLink[0] != 0) return false;
    for (std::size_t s = 1; s < states; ++s) {
        const std::uint32_t o = v.outputLink[s];
        if (depth[v.fail[s]] >= depth[s] || (o != 0 && o != s && depth[o] >= depth[s])) return false;
        for (std::uint32_t p = v.pairsBegin[s]; p < v.pairsBegin[s + 1]; ++p) {
            const std::uint32_t j = v.pairs[p];
            if (v.terms.offsets[2 * std::size_t{j} + 1] - v.terms.offsets[2 * std::size_t{j}] != depth[s]) return false;
        }
    }
    return v.pairsBegin[1] == 0;  // the root ends no term (an empty term never fires)
}

// The trie of the old terms that can change a text, with its edges in a hash
// map while it grows, and the units of those pairs' terms.
struct GrowingTrie {
    std::unordered_map<std::uint64_t, std::uint32_t> edges;  // (state << 16 | unit) -> child
    std::vector<std::vector<std::uint32_t>> pairsOf =
        std::vector<std::vector<std::uint32_t>>(1);  // per state: the pairs whose old term ends there
    std::uint32_t stateCount = 1;
    std::bitset<65536> termUnits;
    std::size_t longestTerm = 0;
};

// The trie in flat arrays, states numbered breadth first, no links yet.
struct FlatTrie {
    std::uint32_t stateCount = 0;
    std::vector<std::uint32_t> rootNext;  // the root's edges as a full table
    std::vector<std::uint32_t> edgeBegin;
    std::vector<char16_t> edgeChar;
    std::vector<std::uint32_t> edgeTarget;
    std::vector<std::uint32_t> pairsBegin;
    std::vector<std::uint32_t> pairs;
};

struct FailureLinks {
    std::vector<std::uint32_t> fail;
    std::vector<std::uint32_t> outputLink;
};

using EdgeList = std::vector<std::tuple<std::uint32_t, char16_t, std::uint32_t>>;  // (state, unit, child)

// Phase 1: every pair that can change a text puts its old term into the trie.
GrowingTrie GrowTrie(const TermList& oldTerms, const TermList& newTerms, std::size_t pairCount) {
    GrowingTrie g;
    for (std::size_t j = 0; j < pairCount; ++j) {
        if (!CanChangeText(oldTerms[j], newTerms[j])) continue;
        g.longestTerm = std::max(g.longestTerm, oldTerms[j].size());
        for (char16_t c : oldTerms[j]) g.termUnits.set(c);
        for (char16_t c : newTerms[j]) g.termUnits.set(c);
        std::uint32_t state = 0;
        for (char16_t c : oldTerms[j]) {
            auto [it, inserted] = g.edges.try_emplace((std::uint64_t{state} << 16) | c, g.stateCount);
            if (inserted) {
                g.stateCount = Narrow(std::size_t{g.stateCount} + 1);
                g.pairsOf.emplace_back();
            }
            state = it->second;
        }
        g.pairsOf[state].push_back(static_cast<std::uint32_t>(j));  // ascending: j grows
    }
    return g;
}

// Phase 2: the edges out of the map, the root's into a full table, the
// others sorted by (state, unit).
EdgeList SortEdges(GrowingTrie& g, std::vector<std::uint32_t>& rootNext) {
    rootNext.assign(kRootEntries, 0);
    EdgeList list;
    list.reserve(g.edges.size());
    for (const auto& [edgeKey, target] : g.edges) {
        auto state = static_cast<std::uint32_t>(edgeKey >> 16);
        auto c = static_cast<char16_t>(edgeKey & 0xFFFF);
        if (state == 0)
            rootNext[c] = target;
        else
            list.emplace_back(state, c, target);
    }
    g.edges = {};
    std::sort(list.begin(), list.end());
    return list;
}

// Phase 3: states renumbered breadth first: the checks of a mapped block and
// the failure links then walk the states in order, and a state's failure
// link (always shallower) has a smaller number.
void RenumberBreadthFirst(GrowingTrie& g, std::vector<std::uint32_t>& rootNext, EdgeList& list) {
    std::vector<std::uint32_t> renamed(g.stateCount, 0);
    std::vector<std::uint32_t> order{0};
    order.reserve(g.stateCount);
    for (std::uint32_t c = 0; c < kRootEntries; ++c)
        if (rootNext[c]) order.push_back(rootNext[c]);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::uint32_t s = order[i];
        // `list` is sorted by state: the edges of s are one stretch.
        auto first = std::lower_bound(list.begin(), list.end(), std::make_tuple(s, char16_t{0}, std::uint32_t{0}));
        for (; first != list.end() && std::get<0>(*first) == s; ++first) order.push_back(std::get<2>(*first));
    }
    for (std::size_t i = 0; i < order.size(); ++i) renamed[order[i]] = static_cast<std::uint32_t>(i);
    for (std::uint32_t& t : rootNext) t = renamed[t];
    for (auto& [state, c, target] : list) {
        state = renamed[state];
        target = renamed[target];
    }
    std::sort(list.begin(), list.end());
    std::vector<std::vector<std::uint32_t>> pairsByNewState(g.stateCount);
    for (std::uint32_t s = 0; s < g.stateCount; ++s) pairsByNewState[renamed[s]] = std::move(g.pairsOf[s]);
    g.pairsOf = std::move(pairsByNewState);
}

// Phases 2 and 3, then the edges and each state's pairs as flat arrays.
FlatTrie Flatten(GrowingTrie& g) {
    FlatTrie t;
    t.stateCount = g.stateCount;
    EdgeList list = SortEdges(g, t.rootNext);
    RenumberBreadthFirst(g, t.rootNext, list);
    t.edgeBegin.assign(std::size_t{t.stateCount} + 1, 0);
    t.edgeChar.resize(list.size());
    t.edgeTarget.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto [state, c, target] = list[i];
        ++t.edgeBegin[std::size_t{state} + 1];
        t.edgeChar[i] = c;
        t.edgeTarget[i] = target;
    }
    list = {};
    for (std::size_t s = 0; s < t.stateCount; ++s) t.edgeBegin[s + 1] += t.edgeBegin[s];

    t.pairsBegin.assign(std::size_t{t.stateCount} + 1, 0);
    for (std::uint32_t s = 0; s < t.stateCount; ++s) {
        t.pairs.insert(t.pairs.end(), g.pairsOf[s].begin(), g.pairsOf[s].end());
        t.pairsBegin[std::size_t{s} + 1] = Narrow(t.pairs.size());
    }
    g.pairsOf = {};
    return t;
}

// Phase 4: failure and output links, breadth first so that a state's failure
// target (always shallower) is complete before the state itself.
FailureLinks LinkFailures(const FlatTrie& t) {
    auto child = [&](std::uint32_t state, char16_t c) -> std::uint32_t {
        if (state == 0) return t.rootNext[c];
        const auto first = t.edgeChar.begin() + t.edgeBegin[state], last = t.edgeChar.begin() + t.edgeBegin[state + 1];
        const auto it = std::lower_bound(first, last, c);
        return it != last && *it == c ? t.edgeTarget[static_cast<std::size_t>(it - t.edgeChar.begin())] : 0;
    };
    auto endsTerm = [&](std::uint32_t s) { return t.pairsBegin[std::size_t{s} + 1] > t.pairsBegin[s]; };

    FailureLinks links;
    links.fail.assign(t.stateCount, 0);
    links.outputLink.assign(t.stateCount, 0);
    std::vector<std::uint32_t>& fail = links.fail;
    std::vector<std::uint32_t>& outputLink = links.outputLink;
    std::queue<std::uint32_t> queue;
    for (std::uint32_t c = 0; c < kRootEntries; ++c) {
        if (std::uint32_t s = t.rootNext[c]) {
            outputLink[s] = endsTerm(s) ? s : 0;
            queue.push(s);
        }
    }
    while (!queue.empty()) {
        std::uint32_t s = queue.front();
        queue.pop();
        for (std::uint32_t e = t.edgeBegin[s]; e < t.edgeBegin[std::size_t{s} + 1]; ++e) {
            char16_t c = t.edgeChar[e];
            std::uint32_t u = t.edgeTarget[e];
            std::uint32_t f = fail[s];
            for (;;) {
                if (std::uint32_t n = child(f, c)) {
                    fail[u] = n;
                    break;
                }
                if (f == 0) break;  // fail[u] stays the root
                f = fail[f];
            }
            outputLink[u] = endsTerm(u) ? u : outputLink[fail[u]];
            queue.push(u);
        }
    }
    return links;
}

// Phase 5: the header, the sections and the terms side by side, sealed.
AutomatonBlock WriteBlock(const TermList& oldTerms, const TermList& newTerms, std::size_t pairCount,
                          const GrowingTrie& g, const FlatTrie& t, const FailureLinks& links, const AutomatonKey& key) {
    std::vector<std::uint32_t> termOffsets(pairCount * 2 + 1, 0);
    std::vector<char16_t> units;
    for (std::size_t j = 0; j < pairCount; ++j) {
        units.insert(units.end(), oldTerms[j].begin(), oldTerms[j].end());
        termOffsets[2 * j + 1] = Narrow(units.size());
        units.insert(units.end(), newTerms[j].begin(), newTerms[j].end());
        termOffsets[2 * j + 2] = Narrow(units.size());
    }

    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kAutomatonFormatVersion;
    h.byteOrder = kByteOrder;
    h.key = key;
    h.pairCount = Narrow(pairCount);
    h.stateCount = t.stateCount;
    h.edgeCount = Narrow(t.edgeChar.size());
    h.pairListCount = Narrow(t.pairs.size());
    h.termUnitCount = Narrow(units.size());
    h.longestTerm = Narrow(g.longestTerm);
    const Layout l = LayoutOf(h);
    h.totalSize = l.total;

    AutomatonBlock block(static_cast<std::size_t>(l.total / 8), 0);
    std::vector<std::uint64_t> bits(kUnitWords, 0);
    for (std::size_t c = 0; c < 65536; ++c)
        if (g.termUnits[c]) bits[c >> 6] |= std::uint64_t{1} << (c & 63);
    Put(block, l.unitBits, bits);
    Put(block, l.rootNext, t.rootNext);
    Put(block, l.edgeBegin, t.edgeBegin);
    Put(block, l.edgeChar, t.edgeChar);
    Put(block, l.edgeTarget, t.edgeTarget);
    Put(block, l.fail, links.fail);
    Put(block, l.outputLink, links.outputLink);
    Put(block, l.pairsBegin, t.pairsBegin);
    Put(block, l.pairs, t.pairs);
    Put(block, l.termOffsets, termOffsets);
    Put(block, l.termUnits, units);
    std::memcpy(block.data(), &h, sizeof h);
    SealAutomatonImage(block);
    return block;
}

}  // namespace

void SealAutomatonImage(AutomatonBlock& block) {
    if (block.size() * 8 < sizeof(Header)) return;
    Header h;
    std::memcpy(&h, block.data(), sizeof h);
    h.checksum = Checksum(block.data(), block.size());
    std::memcpy(block.data(), &h, sizeof h);
}

AutomatonBlock BuildAutomatonImage(const TermList& oldTerms, const TermList& newTerms, const AutomatonKey& key) {
    const std::size_t pairCount = std::min(oldTerms.size(), newTerms.size());
    GrowingTrie grown = GrowTrie(oldTerms, newTerms, pairCount);
    FlatTrie trie = Flatten(grown);
    const FailureLinks links = LinkFailures(trie);
    return WriteBlock(oldTerms, newTerms, pairCount, grown, trie, links, key);
}

bool ReadAutomatonImage(const std::byte* data, std::size_t size, const AutomatonKey& key, AutomatonView& view) {
    if (size < sizeof(Header) || size % 8 != 0 || reinterpret_cast<std::uintptr_t>(data) % 8 != 0) return false;
    Header h;
    std::memcpy(&h, data, sizeof h);
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kAutomatonFormatVersion ||
        h.byteOrder != kByteOrder || h.key != key || h.totalSize != size || h.stateCount == 0)
        return false;
    const Layout l = LayoutOf(h);
    if (l.total != size) return false;
    if (Checksum(reinterpret_cast<const std::uint64_t*>(data), size / 8) != h.checksum) return false;

    AutomatonView v;
    v.terms.offsets = SectionOf<std::uint32_t>(data, l.termOffsets, std::uint64_t{h.pairCount} * 2 + 1);
    v.terms.units = SectionOf<char16_t>(data, l.termUnits, h.termUnitCount);
    v.termUnits.words = reinterpret_cast<const std::uint64_t*>(data + l.unitBits);
    v.rootNext = SectionOf<std::uint32_t>(data, l.rootNext, kRootEntries);
    v.edgeBegin = SectionOf<std::uint32_t>(data, l.edgeBegin, std::uint64_t{h.stateCount} + 1);
    v.edgeChar = SectionOf<char16_t>(data, l.edgeChar, h.edgeCount);
    v.edgeTarget = SectionOf<std::uint32_t>(data, l.edgeTarget, h.edgeCount);
    v.fail = SectionOf<std::uint32_t>(data, l.fail, h.stateCount);
    v.outputLink = SectionOf<std::uint32_t>(data, l.outputLink, h.stateCount);
    v.pairsBegin = SectionOf<std::uint32_t>(data, l.pairsBegin, std::uint64_t{h.stateCount} + 1);
    v.pairs = SectionOf<std::uint32_t>(data, l.pairs, h.pairListCount);
    v.longestTerm = h.longestTerm;

    // Every index the replacer follows stays inside its section.
    const std::size_t states = h.stateCount;
    if (!IsSlicing(v.terms.offsets, h.termUnitCount) || !IsSlicing(v.edgeBegin, h.edgeCount) ||
        !IsSlicing(v.pairsBegin, h.pairListCount) || !AllBelow(v.rootNext, states) || !AllBelow(v.edgeTarget, states) ||
        !AllBelow(v.fail, states) || !AllBelow(v.outputLink, states) || !AllBelow(v.pairs, h.pairCount) ||
        v.edgeBegin[1] != 0)  // the root's edges are the table
        return false;
    for (std::size_t s = 0; s < states; ++s) {
        // Sorted edges and pairs (the lookups search them), and an output
        // state that ends a term (the long-run form reads its first pair).
        for (std::uint32_t e = v.edgeBegin[s] + 1; e < v.edgeBegin[s + 1]; ++e)
            if (v.edgeChar[e] <= v.edgeChar[e - 1]) return false;
        for (std::uint32_t p = v.pairsBegin[s] + 1; p < v.pairsBegin[s + 1]; ++p)
            if (v.pairs[p] <= v.pairs[p - 1]) return false;
        const std::uint32_t o = v.outputLink[s];
        if (o != 0 && v.pairsBegin[o + 1] == v.pairsBegin[o]) return false;
    }
    if (!IsTrieOfTheTerms(v)) return false;
    view = v;
    return true;
}
