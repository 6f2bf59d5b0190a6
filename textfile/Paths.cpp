/*
 * Converts paths between the core's UTF-16 strings and std::filesystem::path. On Windows the units
 * are copied into wide strings as they are. Elsewhere each conversion asks ThreadConverter about
 * the locale's code set. An empty, UTF-8 or ASCII code set goes through the UTF-8 coder here, and
 * any other code set through an ICU converter kept per thread, with escaped bytes passed around it
 * as raw bytes. The test override is read under a mutex on every call, so setting it changes the
 * next conversion on each thread.
 */
#include "textfile/Paths.h"

#include "textfile/Utf.h"

#ifndef _WIN32
#include <langinfo.h>
#include <cctype>
#include <clocale>
#include <memory>
#include <mutex>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#endif

#ifdef _WIN32

// wchar_t is 16 bits on Windows, so each unit, lone surrogates included, is copied unchanged.
std::filesystem::path ToFsPath(const std::u16string& path) {
    return std::filesystem::path(std::wstring(path.begin(), path.end()));
}

std::u16string FromFsPath(const std::filesystem::path& path) {
    const std::wstring w = path.native();
    return std::u16string(w.begin(), w.end());
}

#else

// File names are bytes here. They are converted with the locale's code set
// both ways; a byte that the code set cannot decode becomes the lone
// surrogate U+DC00 + byte, and such a unit turns back into that byte, so a
// name that cannot be converted still names its file.
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Only U+DC80 to U+DCFF count as escapes: DecodeUtf8 decodes every byte below 0x80 itself, so the
// escapes it makes are always in this range.
bool IsEscape(char16_t u) { return u >= 0xDC80 && u <= 0xDCFF; }

std::mutex g_codeSetMutex;
std::string g_codeSetOverride;  // set by tests

std::string LocaleCodeSet() {
    {
        std::lock_guard<std::mutex> lock(g_codeSetMutex);
        // The test override is checked first on every call; the locale's code set is read only
        // once and then kept.
        if (!g_codeSetOverride.empty()) return g_codeSetOverride;
    }
    static const std::string codeSet = [] {
        locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        // When newlocale fails, the code set is empty, which IsUtf8CodeSet takes as UTF-8.
        std::string cs = loc ? nl_langinfo_l(CODESET, loc) : "";
        if (loc) freelocale(loc);
        return cs;
    }();
    return codeSet;
}

// Example: "utf-8" normalises to "UTF8", and "ANSI_X3.4-1968" to "ANSIX341968".
bool IsUtf8CodeSet(const std::string& cs) {
    std::string n;
    for (char c : cs)
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The C/POSIX locale's ASCII is taken as UTF-8, as the rest of the system does.
    return n.empty() || n == "UTF8" || n == "ANSIX341968" || n == "ASCII";
}

// Example: U+00E9 takes the two-byte branch: 0xC0|3 gives 0xC3 and 0x80|0x29 gives 0xA9.
void PutUtf8(std::string& out, char32_t c) {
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

std::string EncodeUtf8(const std::u16string& text) {
    std::string out;
    // Three bytes per unit is enough, because a single unit gives at most three bytes and a pair
    // gives four bytes for two units.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Escapes are turned back into their byte before the surrogate checks, which would
        // otherwise take them as lone halves and write U+FFFD.
        if (IsEscape(text[i])) {
            out += static_cast<char>(text[i] - kEscapeBase);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is written
            // as four bytes.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate that stands for no byte has no UTF-8 form
        }
        PutUtf8(out, c);
    }
    return out;
}

// The length of the valid UTF-8 sequence at `p` (strict: no overlong form, no
// surrogate, nothing above U+10FFFF), or 0.
std::size_t ValidSequence(const unsigned char* p, std::size_t left, char32_t& c) {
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
    // A sequence cut off by the end of the string is invalid, so its first byte gets escaped.
    if (left < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[k] & 0x3F);
    }
    // Example: C0 80 builds 0 but needs at least 0x80 (an overlong form), and ED A0 80 builds the
    // surrogate 0xD800; both return 0.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

std::u16string DecodeUtf8(const std::string& bytes) {
    std::u16string out;
    // A name never needs more units than it has bytes: four bytes give at most two units.
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c = 0;
        const std::size_t n = ValidSequence(p + i, bytes.size() - i, c);
        if (n == 0) {
            // Only the first byte is escaped, and decoding resumes at the next byte. For example,
            // a Latin-1 é (0xE9) followed by ASCII becomes U+DCE9.
            out += static_cast<char16_t>(kEscapeBase + p[i]);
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

void U_CALLCONV EscapeUndecodable(const void*, UConverterToUnicodeArgs* args, const char* codeUnits, int32_t length,
                                  UConverterCallbackReason reason, UErrorCode* err) {
    // ICU calls this for bytes it cannot decode. It is also called for reset, close and clone,
    // which are reasons above UCNV_IRREGULAR, and those are left alone. Clearing the error lets
    // ICU go on after the escapes it wrote.
    if (reason > UCNV_IRREGULAR) return;
    for (int32_t k = 0; k < length; ++k) {
        const UChar escaped = static_cast<UChar>(kEscapeBase + static_cast<unsigned char>(codeUnits[k]));
        ucnv_cbToUWriteUChars(args, &escaped, 1, 0, err);
    }
    *err = U_ZERO_ERROR;
}

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenConverter(const std::string& codeSet) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open(codeSet.c_str(), &status));
    // A code set that ICU cannot open gives null. ThreadConverter then returns null, so names go
    // through UTF-8.
    if (U_FAILURE(status)) return nullptr;
    status = U_ZERO_ERROR;
    ucnv_setToUCallBack(conv.get(), EscapeUndecodable, nullptr, nullptr, nullptr, &status);
    status = U_ZERO_ERROR;
    // With STOP, an unmappable character fails the whole ucnv_fromUChars call, and EncodeWith
    // answers that by writing the run as UTF-8.
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return conv;
}

std::string EncodeWith(UConverter* conv, const std::u16string& text) {
    std::string out;
    std::size_t runStart = 0;
    auto flushRun = [&](std::size_t end) {
        if (end == runStart) return;
        // Each run between escapes is converted on its own, into a buffer of four bytes per unit
        // plus eight, e.g. 20 bytes for 3 units.
        std::string buf((end - runStart) * 4 + 8, '\0');
        UErrorCode status = U_ZERO_ERROR;
        // Resetting keeps any state left by an earlier run or a failed call out of this run.
        ucnv_resetFromUnicode(conv);
        const int32_t n = ucnv_fromUChars(conv, buf.data(), static_cast<int32_t>(buf.size()), text.data() + runStart,
                                          static_cast<int32_t>(end - runStart), &status);
        // A character the code set cannot hold: the name can only be meant as UTF-8.
        out += U_SUCCESS(status) ? buf.substr(0, static_cast<std::size_t>(n))
                                 : EncodeUtf8(text.substr(runStart, end - runStart));
    };
    // Example: "a", U+DCE9, "b" gives the converted run "a", the byte 0xE9, and then the converted
    // run "b".
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsEscape(text[i])) continue;
        flushRun(i);
        out += static_cast<char>(text[i] - kEscapeBase);
        runStart = i + 1;
    }
    flushRun(text.size());
    return out;
}

std::u16string DecodeWith(UConverter* conv, const std::string& bytes) {
    // ucnv_toUChars gets two units per byte plus two; on any failure status, the whole name is
    // decoded by DecodeUtf8 instead.
    std::u16string out(bytes.size() * 2 + 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(conv);
    const int32_t n = ucnv_toUChars(conv, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return DecodeUtf8(bytes);
    // n counts only the units written, so the rest of the buffer is dropped.
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// The converter of the locale's code set for this thread; null for UTF-8.
UConverter* ThreadConverter() {
    thread_local std::string openedFor;
    // Kept per thread because a UConverter holds conversion state. It is reopened whenever the
    // code set differs from the one it was opened for, which the test override can cause.
    thread_local ConverterPtr conv;
    const std::string codeSet = LocaleCodeSet();
    if (IsUtf8CodeSet(codeSet)) return nullptr;
    // A failed open leaves conv null, so the open is tried again on the next call.
    if (!conv || openedFor != codeSet) {
        conv = OpenConverter(codeSet);
        openedFor = codeSet;
    }
    return conv.get();
}

}  // namespace

void SetFileNameCodeSetForTesting(const std::string& codeSet) {
    std::lock_guard<std::mutex> lock(g_codeSetMutex);
    // ThreadConverter compares the code set on every call, so the next conversion on each thread
    // uses this one.
    g_codeSetOverride = codeSet;
}

std::filesystem::path ToFsPath(const std::u16string& path) {
    UConverter* conv = ThreadConverter();
    return std::filesystem::path(conv ? EncodeWith(conv, path) : EncodeUtf8(path));
}

std::u16string FromFsPath(const std::filesystem::path& path) {
    UConverter* conv = ThreadConverter();
    // On POSIX, native() is the name's byte string, which is decoded as it stands.
    return conv ? DecodeWith(conv, path.native()) : DecodeUtf8(path.native());
}

#endif

std::u16string FolderOf(const std::u16string& path) {
    const auto pos = path.rfind(kPathSeparator);
    // Example, with '/' as separator: "docs/a.txt" gives "docs/", and "a.txt" gives "".
    return pos == std::u16string::npos ? std::u16string() : path.substr(0, pos + 1);
}
