#pragma once
// What a replacement job needs of a replacer, whichever way it replaces: one
// replacer is built per job (from the dictionary and the direction) and then
// converts every file's text in turn.
#include <cstddef>
#include <cstdint>
#include <exception>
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
        // One slot per pair, so a match costs an increment: a large file has
        // millions of them. The slots are kept from file to file (Clear).
        if (pair >= m_byPair.size()) m_byPair.resize(static_cast<std::size_t>(pair) + 1, 0);
        if (m_byPair[pair] == 0) m_fired.push_back(pair);
        m_byPair[pair] += times;
        m_total += times;
    }
    // Every occurrence replaced (a chain counts each step).
    std::size_t Total() const { return m_total; }
    // One entry per pair that fired, by pair index.
    std::vector<std::pair<std::uint32_t, std::size_t>> PerPair() const;
    // Ready for the next text.
    void Clear();

private:
    std::vector<std::size_t> m_byPair;
    std::vector<std::uint32_t> m_fired;  // the pairs whose slot is not 0
    std::size_t m_total = 0;
};

// Thrown when a dictionary makes a text grow without end (the classic order
// with "a;aa" many times over doubles the text with each pair): the text's
// result would pass the bound (TermReplacer::GrowthRoom), so the text is
// refused rather than converted. Names the pair whose replacement passed it.
class RunawayReplacement : public std::exception {
public:
    RunawayReplacement(std::u16string_view oldTerm, std::u16string_view newTerm)
        : m_oldTerm(oldTerm), m_newTerm(newTerm) {}
    const char* what() const noexcept override { return "the dictionary makes the text grow without end"; }
    const std::u16string& OldTerm() const { return m_oldTerm; }
    const std::u16string& NewTerm() const { return m_newTerm; }

private:
    std::u16string m_oldTerm, m_newTerm;
};

class TermReplacer {
public:
    virtual ~TermReplacer() = default;
    // The text converted. Not const: a replacer may remember what it has seen
    // to convert repeated text faster. With `counts`, every replacement made
    // is counted there too.
    std::u16string Apply(std::u16string_view text, ReplacementCounts* counts = nullptr) {
        std::u16string out;
        out.reserve(text.size() + text.size() / 8);
        AppendApplied(text, out, counts);
        return out;
    }
    // A text's result is longer than the text by at most this many times its
    // length plus kGrowthSlack units (GrowthRoom): a result that would grow
    // further throws RunawayReplacement, naming the pair whose replacement
    // passed the bound (one that lengthens its term). No real dictionary
    // comes near; one whose pairs feed each other can double a text with
    // every pair.
    static constexpr std::size_t kGrowthFactor = 16;
    static constexpr std::size_t kGrowthSlack = std::size_t{1} << 16;
    static std::size_t GrowthRoom(std::size_t units) { return units * kGrowthFactor + kGrowthSlack; }

    // The same, appended to `out`: a job converts a file piece by piece into
    // buffers it keeps.
    virtual void AppendApplied(std::u16string_view text, std::u16string& out, ReplacementCounts* counts = nullptr) = 0;
    // No term of a pair this replacer applies holds a CR or an LF: no
    // replacement reaches across a line end, so a text converted a line (or a
    // few whole lines) at a time comes out as the whole text would.
    virtual bool KeepsLines() const = 0;
};
