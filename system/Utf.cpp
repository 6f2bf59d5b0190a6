/*
 * Converts between UTF-16 and UTF-8 under the three Undecodable policies, and checks or counts
 * UTF-8. ValidSequence is the one strict decoder that IsValidUtf8, TallyUtf8 and FromUtf8 all step
 * through, so all three agree on which bytes are undecodable. Encoding ends in the char32_t
 * AppendUtf8, which the UTF-16 AppendUtf8 feeds after joining surrogate pairs. ToUtf8 only
 * reserves a buffer and calls it.
 */
#include "system/Utf.h"

namespace {

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length of the valid UTF-8 sequence at `p` (strict: no overlong form, no
// surrogate, nothing above U+10FFFF), with its code point in `c`; 0 when the
// byte at `p` starts none.
std::size_t ValidSequence(const unsigned char* p, std::size_t left, char32_t& c) {
    // The lead byte picks the length and the smallest code point that length may carry, and the
    // room check comes before any continuation byte is read. For example, C0 80 decodes to 0,
    // which is below 0x80, so this overlong form gives 0.
    const unsigned char b = p[0];
    std::size_t n;
    char32_t min;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        n = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4, c = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (left < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[k] & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

// The three bytes that Undecodable::Keep makes of a lone surrogate: ED A0..BF 80..BF.
bool IsKeptSurrogate(const unsigned char* p, std::size_t left) {
    // ValidSequence rejects these bytes as an encoded surrogate, so this is the only way they are
    // taken back under Keep.
    return left >= 3 && p[0] == 0xED && (p[1] & 0xE0) == 0xA0 && (p[2] & 0xC0) == 0x80;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t n = ValidSequence(p + i, bytes.size() - i, c);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void TallyUtf8(std::string_view bytes, Utf8Tally& tally) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t n = ValidSequence(p + i, bytes.size() - i, c);
        // A cut-off E4 BD at the end counts as two invalid bytes: E4 lacks room for its three,
        // then BD starts no sequence.
        if (n == 0) {
            ++tally.invalid;
            ++i;
        } else {
            ++tally.multiByte;
            i += n;
        }
    }
}

std::string ToUtf8(std::u16string_view text, Undecodable policy) {
    std::string out;
    // Each unit gives at most three bytes, since a surrogate pair of two units gives four.
    out.reserve(text.size() * 3);
    AppendUtf8(out, text, policy);
    return out;
}

void AppendUtf8(std::string& out, std::u16string_view text, Undecodable policy) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // This is tested before the pair rule, so under Escape the units U+DC80..U+DCFF never
        // reach it; U+DCB2 becomes the byte B2.
        if (policy == Undecodable::Escape && IsByteEscape(text[i])) {
            out += static_cast<char>(text[i] - kByteEscapeBase);
            continue;
        }
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if ((IsHighSurrogate(c) || IsLowSurrogate(c)) && policy != Undecodable::Keep) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        AppendUtf8(out, c);
    }
}

std::u16string FromUtf8(std::string_view bytes, Undecodable policy) {
    std::u16string out;
    // Each UTF-16 unit takes at least one byte, so the byte count bounds the length of the result.
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = ValidSequence(p + i, bytes.size() - i, c);
        if (n == 0 && policy == Undecodable::Keep && IsKeptSurrogate(p + i, bytes.size() - i)) {
            // This is the inverse of the three-byte form: ED B2 80 gives 0xD000 | (0x32 << 6) | 0
            // = U+DC80.
            out += static_cast<char16_t>(0xD000 | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
            continue;
        }
        if (n == 0) {
            out += policy == Undecodable::Escape ? ByteEscape(p[i]) : u'\uFFFD';
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += n;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string CodePointLabel(char16_t ch) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string label = u"U+";
    // The label always has four digits, since a char16_t has sixteen bits: 0x00E9 gives U+00E9.
    for (int shift = 12; shift >= 0; shift -= 4) label.push_back(kHex[(ch >> shift) & 0xF]);
    return label;
}
