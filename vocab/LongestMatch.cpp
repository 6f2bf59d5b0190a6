#include "vocab/LongestMatch.h"

#include <algorithm>

#include "vocab/Dictionary.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

LongestMatchReplacer::LongestMatchReplacer(const TermList& from, const TermList& to) : m_trie(from, to.size()) {
    const std::size_t pairs = std::min(from.size(), to.size());
    m_targetBegin.reserve(pairs + 1);
    std::size_t units = 0;
    for (std::size_t j = 0; j < pairs; ++j) units += to[j].size();
    m_targets.reserve(units);
    for (std::size_t j = 0; j < pairs; ++j) {
        m_targetBegin.push_back(static_cast<std::uint32_t>(m_targets.size()));
        m_targets += to[j];
        // A source term across a line end could match only in the whole
        // text; a counterpart that holds one would add a line.
        for (const std::u16string_view term : {from[j], to[j]})
            if (term.find_first_of(u"\r\n") != std::u16string_view::npos) m_keepsLines = false;
    }
    m_targetBegin.push_back(static_cast<std::uint32_t>(m_targets.size()));
}

LongestMatchReplacer::LongestMatchReplacer(const Dictionary& dict, ReplaceDirection direction)
    : LongestMatchReplacer(
          direction == ReplaceDirection::SimplifiedToTraditional ? dict.m_arrSimplified : dict.m_arrTraditional,
          direction == ReplaceDirection::SimplifiedToTraditional ? dict.m_arrTraditional : dict.m_arrSimplified) {}

void LongestMatchReplacer::AppendApplied(std::u16string_view text, std::u16string& out, ReplacementCounts* counts) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::size_t copyFrom = 0;  // units not yet appended: copied in one piece when a term is found
    while (i < n) {
        // Walk the trie as far as the text goes; remember the last state that
        // ends a term at a code-point boundary.
        std::uint32_t best = TermTrie::kNoTerm;
        std::size_t bestEnd = i;
        std::uint32_t state = 0;
        for (std::size_t j = i; j < n;) {
            state = m_trie.Child(state, text[j]);
            if (state == 0) break;
            ++j;
            const std::uint32_t term = m_trie.TermAt(state);
            if (term != TermTrie::kNoTerm && !(j < n && IsHighSurrogate(text[j - 1]) && IsLowSurrogate(text[j]))) {
                best = term;
                bestEnd = j;
            }
        }
        if (best == TermTrie::kNoTerm) {
            // One code point stays as it is.
            i += (IsHighSurrogate(text[i]) && i + 1 < n && IsLowSurrogate(text[i + 1])) ? 2 : 1;
            continue;
        }
        out.append(text.substr(copyFrom, i - copyFrom));
        out.append(m_targets, m_targetBegin[best], m_targetBegin[best + 1] - m_targetBegin[best]);
        if (counts) counts->Add(best, 1);
        i = bestEnd;
        copyFrom = i;
    }
    out.append(text.substr(copyFrom));
}
