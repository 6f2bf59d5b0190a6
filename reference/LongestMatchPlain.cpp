/*
 * Replaces terms in one pass over the text: at each position every from/to pair is tried, the
 * longest matching source term wins and its target is appended, and a position where nothing
 * matches copies one code point unchanged.
 */
#include "reference/LongestMatchPlain.h"

#include <algorithm>

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// True when `end` splits a surrogate pair of the text.
bool SplitsPair(std::u16string_view text, std::size_t end) {
    return end > 0 && end < text.size() && IsHigh(text[end - 1]) && IsLow(text[end]);
}

}  // namespace

std::u16string LongestMatchPlain(std::u16string_view text, const TermList& from, const TermList& to) {
    // Pairs beyond the shorter list have no partner and are never tried.
    const std::size_t pairs = std::min(from.size(), to.size());
    std::u16string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t best = pairs;
        for (std::size_t j = 0; j < pairs; ++j) {
            const std::u16string_view term = from[j];
            // A match that would end between a high and a low surrogate is rejected, so a
            // replacement never cuts a character in two.
            if (term.empty() || text.substr(i, term.size()) != term || SplitsPair(text, i + term.size())) continue;
            // With `>=`, a later pair of the same length replaces an earlier one, so among equal
            // terms the last pair wins.
            if (best == pairs || term.size() >= from[best].size()) best = j;
        }
        if (best == pairs) {
            // An unmatched surrogate pair is copied as a whole, so no later match can start on its
            // low half.
            const std::size_t step = IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1]) ? 2 : 1;
            out.append(text.substr(i, step));
            i += step;
        } else {
            out += to[best];
            i += from[best].size();
        }
    }
    return out;
}
