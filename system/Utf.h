#pragma once
// The one UTF-8 codec between the core's UTF-16 strings and UTF-8 at the
// edges (file names, standard output, Qt, reports).
#include <string>
#include <string_view>

// What a conversion makes of what has no form on the other side: bytes that
// are no UTF-8 (a stray continuation byte, an overlong form, a cut-off
// sequence, an encoded surrogate, anything above U+10FFFF) and UTF-16 units
// that pair with nothing (lone surrogates). Undecodable input is taken one
// byte at a time either way, so the two policies see the same bytes.
enum class Undecodable {
    // Each such byte becomes U+FFFD, each lone surrogate the bytes of U+FFFD:
    // for text that is shown or written into a file.
    Replace,
    // Each such byte b (always 0x80..0xFF) becomes the lone surrogate
    // U+DC00 + b, and such a unit turns back into b: a file name read from the
    // disk names the same file when it is given back. Other lone surrogates
    // stand for no byte and become U+FFFD.
    Escape,
    // Each lone surrogate becomes the three bytes of its own code point (the
    // form UTF-8 would give it if it allowed surrogates), and those three
    // bytes turn back into it; other undecodable bytes become U+FFFD. So any
    // UTF-16 text survives the way to bytes and back unit for unit, and two
    // texts are equal exactly when their bytes are: for text the program
    // holds as bytes and decodes only to show or write it.
    Keep,
};

std::string ToUtf8(std::u16string_view text, Undecodable policy = Undecodable::Replace);
// ToUtf8 appending to `out`, for callers that fill one buffer with many texts.
void AppendUtf8(std::string& out, std::u16string_view text, Undecodable policy = Undecodable::Replace);
std::u16string FromUtf8(std::string_view bytes, Undecodable policy = Undecodable::Replace);
// True when `bytes` are UTF-8 through and through (strict: no overlong form,
// no surrogate, nothing above U+10FFFF, no sequence cut off at the end).
bool IsValidUtf8(std::string_view bytes);
// How much of a text is UTF-8: its valid sequences of two to four bytes, and
// the bytes that start no valid sequence (each counted once, as a decoder
// steps over them).
struct Utf8Tally {
    std::size_t multiByte = 0;
    std::size_t invalid = 0;
};
// Adds what `bytes` hold to `tally`.
void TallyUtf8(std::string_view bytes, Utf8Tally& tally);
// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t c);

// The unit that stands for an undecodable byte: U+DC00 + the byte.
inline constexpr char16_t kByteEscapeBase = 0xDC00;
inline constexpr char16_t ByteEscape(unsigned char byte) { return static_cast<char16_t>(kByteEscapeBase + byte); }
// True for the units that Undecodable::Escape makes of bytes (U+DC80..U+DCFF).
inline constexpr bool IsByteEscape(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }

// A code unit as the reports name it: "U+4F60" (at least four hex digits).
// One form for the window's boxes and the companion's reports alike.
std::u16string CodePointLabel(char16_t ch);
