#pragma once
// The longest-match replacement ("整词优先"): one pass over the text from its
// start; at each position the longest term of the source column that starts
// there is replaced by its counterpart, and the scan goes on right after the
// matched term, so replaced text is never looked at again. A position where no
// term starts is copied as it is, one code point at a time.
//
// Unlike the classic order (pair after pair over the whole text), the order of
// the dictionary's lines does not matter, except that a term listed twice
// takes the counterpart of its last line (the line the classic order applies
// first). A pair whose two terms are equal protects its phrase: the phrase is
// matched as a whole and stays as it is, so no shorter term inside it is
// replaced. Terms match at code-point boundaries only: a term never ends
// between the two halves of a surrogate pair, and the scan never starts inside
// one. An empty source term never matches.
#include <string>
#include <string_view>
#include <vector>

#include "vocab/TermList.h"
#include "vocab/TermReplacer.h"
#include "vocab/TermTrie.h"

struct Dictionary;

class LongestMatchReplacer final : public TermReplacer {
public:
    // `from[j]` is replaced by `to[j]`. Lists of unequal lengths give as many
    // pairs as the shorter one holds.
    LongestMatchReplacer(const TermList& from, const TermList& to);
    LongestMatchReplacer(const Dictionary& dict, ReplaceDirection direction);

    void AppendApplied(std::u16string_view text, std::u16string& out, ReplacementCounts* counts = nullptr) override;
    bool KeepsLines() const override { return m_keepsLines; }

private:
    TermTrie m_trie;
    bool m_keepsLines = true;
    // The counterparts, one buffer: the trie's term index j names
    // m_targets[m_targetBegin[j], m_targetBegin[j + 1]).
    std::u16string m_targets;
    std::vector<std::uint32_t> m_targetBegin;
};
