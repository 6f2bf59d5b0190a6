#pragma once
// The conversion of one text (the part of a line between its quotes) into the
// form the game reads: each character becomes its code on its font page,
// font tags select the pages, break spaces go between characters of the
// extended pages, reserved codes are escaped, and characters the table lacks
// are written as spaces and collected in the out-of-range list.
#include <string>
#include <string_view>
#include <vector>

#include "compile/CharTable.h"
#include "compile/OutOfRangeList.h"

// The marker a text began with, which picks the font of its tags.
enum class TagFamily { None, Fb, Fmb, Fmn };

struct ConvertOptions {
    bool vorrin = false;  // the Vorrin engine's tag forms and break spaces
    TagFamily family = TagFamily::None;
    bool unbroken = false;  // no break spaces (special files, "<f>" texts)
};

// A flat copy of the character table: one record per 16-bit value, so that the
// compile's inner loop looks a character up by indexing instead of hashing.
// Built once per job.
class CharCodes {
public:
    explicit CharCodes(const CharTable& table);
    const lbs& operator[](char16_t ch) const { return m_records[ch]; }

private:
    std::vector<lbs> m_records;
};

// The length of the "<p(0)...>" marker at the start of a text, copied as it
// stands (through its first ">", nothing when there is none); 0 when the text
// does not begin with it. Every character after it is converted.
std::size_t CopiedMarkerLength(std::u16string_view text);

// Appends the converted `text` to `out`. Characters the table lacks are added
// to `outOfRange`.
void AppendConvertedText(std::u16string& out, std::u16string_view text, const ConvertOptions& options,
                         const CharCodes& codes, OutOfRangeList& outOfRange);

// The same as the compiled file's bytes (the stream's rules applied, see
// CompiledWriter.h), written at `out`, which has room for
// MaxConvertedBytes(text.size()); returns the end of what was written.
std::size_t MaxConvertedBytes(std::size_t length);
char* WriteConvertedBytes(char* out, std::u16string_view text, const ConvertOptions& options, const CharCodes& codes,
                          OutOfRangeList& outOfRange);

// The same for a single text, reading the table directly.
std::u16string ConvertText(std::u16string_view text, bool vorrin, TagFamily family, bool unbroken,
                           const CharTable& table, OutOfRangeList& outOfRange);
