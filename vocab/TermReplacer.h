#pragma once
// What a replacement job needs of a replacer, whichever way it replaces: one
// replacer is built per job (from the dictionary and the direction) and then
// converts every file's text in turn.
#include <string>
#include <string_view>

enum class ReplaceDirection { SimplifiedToTraditional, TraditionalToSimplified };

class TermReplacer {
public:
    virtual ~TermReplacer() = default;
    // The whole text of one file, converted. Not const: a replacer may
    // remember what it has seen to convert repeated text faster.
    virtual std::u16string Apply(std::u16string_view text) = 0;
};
