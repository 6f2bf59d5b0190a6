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
