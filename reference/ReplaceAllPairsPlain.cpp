/*
 * Applies the pairs in turn from the last down to the first, each a full pass of Replace over the
 * whole text.
 */
#include "reference/ReplaceAllPairsPlain.h"

#include "vocab/TermReplace.h"

void ReplaceAllPairsPlain(std::u16string& text, const TermList& oldTerms, const TermList& newTerms) {
    for (std::size_t j = oldTerms.size(); j-- > 0;) Replace(text, oldTerms[j], newTerms[j]);
}
