// The compile's hand-written line patterns against the regular expressions
// they stand for: for any line, both match or neither does, with the same
// text. The input is one line over a small alphabet (quotes, braces, white
// space and the letters of "desc" are ASCII and stay as they are); a line
// feed is appended when the first byte is odd, as the compile appends one
// to every line. Lines on which the engine gives up are not compared.
#include <optional>
#include <stdexcept>
#include <string>

#include "compile/LinePatterns.h"
#include "fuzz/FuzzSupport.h"
#include "reference/LinePatternsRegex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 4096) return 0;
    std::u16string line = fuzz::Widen(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (data[0] & 1) line.push_back(u'\n');

    static LinePatterns patterns;
    static LinePatternsRegex regex;
    std::optional<LineSplit> expected;
    try {
        expected = regex.SplitLine(line);
    } catch (const std::runtime_error&) {
        return 0;
    }
    LineSplit got;
    const bool matched = patterns.SplitLine(line, got);
    FUZZ_CHECK(matched == expected.has_value(), "one matches the line and the other does not");
    if (matched) {
        FUZZ_CHECK(got.textBegin == expected->textBegin, "the text begins elsewhere");
        FUZZ_CHECK(got.textEnd == expected->textEnd, "the text ends elsewhere");
    }
    return 0;
}
