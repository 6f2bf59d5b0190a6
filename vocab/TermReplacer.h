#pragma once
// What a replacement job needs of a replacer, whichever way it replaces: one
// replacer is built per job (from the dictionary and the direction) and then
// converts every file's text in turn.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class ReplaceDirection { SimplifiedToTraditional, TraditionalToSimplified };

// How often the dictionary's pairs fired in one text: the preview reports
// what a replacement would do from the very conversion that replacement
// makes. Pairs are named by their index in the dictionary's lists.
class ReplacementCounts {
public:
    void Add(std::uint32_t pair, std::size_t times) {
        m_fired.emplace_back(pair, times);
        m_total += times;
    }
    // Every occurrence replaced (a chain counts each step).
    std::size_t Total() const { return m_total; }
    // One entry per pair that fired, by pair index.
    std::vector<std::pair<std::uint32_t, std::size_t>> PerPair() const;

private:
    std::vector<std::pair<std::uint32_t, std::size_t>> m_fired;
    std::size_t m_total = 0;
};

class TermReplacer {
public:
    virtual ~TermReplacer() = default;
    // The whole text of one file, converted. Not const: a replacer may
    // remember what it has seen to convert repeated text faster. With
    // `counts`, every replacement made is counted there too.
    virtual std::u16string Apply(std::u16string_view text, ReplacementCounts* counts = nullptr) = 0;
};
