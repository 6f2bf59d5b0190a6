// The one UTF-8 codec: what each policy makes of bytes that are no UTF-8 and
// of lone surrogates, and that escaped names give back their bytes.
#include <gtest/gtest.h>

#include <string>

#include "system/Utf.h"

namespace {

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::u16string replaced;  // Undecodable::Replace
    std::u16string escaped;   // Undecodable::Escape
};

const DecodeCase kDecodeCases[] = {
    {"plain and Chinese text", "a\xE4\xBD\xA0", u"a你", u"a你"},
    {"a character beyond the BMP", "\xF0\x9F\x98\x80", u"\U0001F600", u"\U0001F600"},
    {"a Latin-1 byte", "r\xE9.tsv", u"r\uFFFD.tsv", u"r\xDCE9.tsv"},
    {"a stray continuation byte", "\x80z", u"\uFFFDz", u"\xDC80z"},
    {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", u"\xDCC0\xDCAF"},
    {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", u"\xDCED\xDCA0\xDC80"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", u"\xDCF4\xDC90\xDC80\xDC80"},
    {"a sequence cut off by ASCII", "\xE4\xBDx", u"\uFFFD\uFFFDx", u"\xDCE4\xDCBDx"},
    {"a sequence cut off at the end", "ok\xE4\xBD", u"ok\uFFFD\uFFFD", u"ok\xDCE4\xDCBD"},
    {"GBK bytes", "\xC4\xE3", u"\uFFFD\uFFFD", u"\xDCC4\xDCE3"},
};

}  // namespace

TEST(Utf8Codec, EachPolicyTakesUndecodableBytesOneByOne) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromUtf8(c.bytes), c.replaced);
        EXPECT_EQ(FromUtf8(c.bytes, Undecodable::Escape), c.escaped);
        // An escaped name names the same bytes when it is given back.
        EXPECT_EQ(ToUtf8(FromUtf8(c.bytes, Undecodable::Escape), Undecodable::Escape), c.bytes);
    }
}

TEST(Utf8Codec, LoneSurrogatesBecomeTheReplacementUnlessTheyStandForAByte) {
    const std::u16string text =
        u"a\xDCE9"
        u"b\xD800"
        u"c\xDC41";  // an escape, a lone high half, a low half below the escapes
    EXPECT_EQ(ToUtf8(text),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c\xEF\xBF\xBD");
    EXPECT_EQ(ToUtf8(text, Undecodable::Escape),
              "a\xE9"
              "b\xEF\xBF\xBD"
              "c\xEF\xBF\xBD");
    // A pair stays one character either way.
    EXPECT_EQ(ToUtf8(u"\U0001F600", Undecodable::Escape), "\xF0\x9F\x98\x80");
}

// Text held as bytes with Undecodable::Keep comes back unit for unit, lone
// halves included, and equal bytes mean equal text.
TEST(Utf8Codec, KeepBringsEveryUnitBack) {
    for (char32_t u = 0; u < 0x10000; ++u) {
        const std::u16string unit(1, static_cast<char16_t>(u));
        ASSERT_EQ(FromUtf8(ToUtf8(unit, Undecodable::Keep), Undecodable::Keep), unit) << std::hex << static_cast<unsigned>(u);
    }
    const std::u16string texts[] = {
        u"a\xD800z",     u"\xDC00\xD800",  // a low half before a high one: two lone halves, no pair
        u"\xDBFF\xDFFF", u"\xD83D\xDE00\xDE00", u"\xD800\xD800\xDC00", std::u16string(u"\0\xDFFF", 2),
    };
    for (const std::u16string& text : texts)
        EXPECT_EQ(FromUtf8(ToUtf8(text, Undecodable::Keep), Undecodable::Keep), text);
    EXPECT_EQ(ToUtf8(u"\xD800", Undecodable::Keep), "\xED\xA0\x80");
    EXPECT_EQ(ToUtf8(u"\xD83D\xDE00", Undecodable::Keep), "\xF0\x9F\x98\x80") << "a pair is one character";
    // Bytes that are no UTF-8 are replaced, as with Undecodable::Replace;
    // only the three bytes of a half are taken back as it.
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromUtf8(c.bytes, Undecodable::Keep),
                  c.bytes == "\xED\xA0\x80" ? std::u16string(u"\xD800") : c.replaced);
    }
}
