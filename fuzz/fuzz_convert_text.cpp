// ConvertText on arbitrary text with a small fixed table. The first byte
// chooses the mode (Vorrin or not), the tag family, unbroken or not, and how
// the rest becomes text (a small alphabet, or raw UTF-16 units). The per-job
// flat table must give exactly what the table itself gives; the result is one
// byte per character; missing characters, and only those, are listed.
#include <string>

#include "compile/ConvertText.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const CharTable& table = FuzzCharTable();
    static const CharCodes codes(table);

    const std::uint8_t mode = data[0];
    const bool vorrin = mode & 1;
    const TagFamily family = static_cast<TagFamily>((mode >> 1) & 3);
    const bool unbroken = mode & 8;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::u16string text = (mode & 16) ? fuzz::AsUtf16(rest) : fuzz::Widen(rest);

    OutOfRangeList missingA;
    const std::u16string a = ConvertText(text, vorrin, family, unbroken, table, missingA);

    OutOfRangeList missingB;
    std::u16string b = u"prefix";
    AppendConvertedText(b, text, ConvertOptions{vorrin, family, unbroken}, codes, missingB);
    FUZZ_CHECK(b.compare(0, 6, u"prefix") == 0 && b.substr(6) == a, "the flat table converts differently");
    FUZZ_CHECK(missingA.chars() == missingB.chars(), "the flat table lists other missing characters");

    // A leading "<p(0)...>" marker is copied as it stands; everything after
    // it is converted.
    std::size_t copied = 0;
    if (text.compare(0, 5, u"<p(0)") == 0) {
        const std::size_t close = text.find(u'>');
        copied = close == std::u16string::npos ? 0 : close + 1;
    }
    FUZZ_CHECK(a.compare(0, copied, text, 0, copied) == 0, "the marker was not copied");
    for (std::size_t i = copied; i < a.size(); ++i)
        FUZZ_CHECK(a[i] != 0 && a[i] <= 0xFF, "the converted text is not one byte per character");
    const std::u16string converted = text.substr(copied);
    for (char16_t c : missingA.chars()) {
        FUZZ_CHECK(!table.Contains(c), "a character of the table is listed as missing");
        FUZZ_CHECK(converted.find(c) != std::u16string::npos, "a listed character is not in the text");
    }
    for (char16_t c : converted)
        if (!table.Contains(c)) FUZZ_CHECK(missingA.Contains(c), "a missing character is not listed");
    return 0;
}
