#include "vocab/ReplaceMode.h"

#include "vocab/LongestMatch.h"
#include "vocab/TermReplace.h"

std::unique_ptr<TermReplacer> MakeTermReplacer(const Dictionary& dict, ReplaceDirection direction, ReplaceMode mode) {
    if (mode == ReplaceMode::LongestMatch) return std::make_unique<LongestMatchReplacer>(dict, direction);
    return std::make_unique<VocabularyReplacer>(dict, direction);
}
