/*
 * Turns the jobs' UTF-16 texts into console bytes. Escaped rewrites control characters according
 * to what its caller keeps, ToConsole converts the result to the code page noted by
 * InitConsoleEncoding, and Write sends it and flushes. Until InitConsoleEncoding runs, output is
 * UTF-8.
 */
#include "cli/ConsoleText.h"

#include <unicode/ucnv.h>

#include <cstdio>

#include "cli/ConsolePlatform.h"
#include "system/Utf.h"
#include "textfile/CodePage.h"

namespace {
// UTF-8 until InitConsoleEncoding replaces it.
int g_consoleCodePage = kCodePageUtf8;

enum class Keep { Nothing, LineEnds, CrLfOnly };

// Control characters as escapes. LineEnds keeps LF, CR LF (as LF) and tabs
// (a text of several lines written here); CrLfOnly keeps only CR LF, as LF
// (a box text, where a lone LF can only come from a file name).
std::u16string Escaped(const std::u16string& text, Keep keep) {
    const bool keepLineEnds = keep != Keep::Nothing;
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        // With line ends kept, the CR of a CR LF pair is dropped, and the LF after it is handled
        // on the next pass.
        if (keepLineEnds && ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (keep == Keep::CrLfOnly && ch == u'\n' && i > 0 && text[i - 1] == u'\r') {
            out.push_back(ch);
            continue;
        }
        if (keep == Keep::LineEnds && (ch == u'\n' || ch == u'\t')) {
            out.push_back(ch);
            continue;
        }
        // Printable means 0x20 and above, except DEL and the C1 range 0x80 to 0x9F; so 0x1B
        // becomes \x1B and 0x85 becomes \x85.
        if (ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0)) {
            out.push_back(ch);
            continue;
        }
        switch (ch) {
            case u'\n':
                out += u"\\n";
                break;
            case u'\r':
                out += u"\\r";
                break;
            case u'\t':
                out += u"\\t";
                break;
            default: {
                static const char16_t kHex[] = u"0123456789ABCDEF";
                out += u"\\x";
                if (ch > 0xFF) {
                    out.push_back(kHex[(ch >> 12) & 0xF]);
                    out.push_back(kHex[(ch >> 8) & 0xF]);
                }
                out.push_back(kHex[(ch >> 4) & 0xF]);
                out.push_back(kHex[ch & 0xF]);
            }
        }
    }
    return out;
}

std::string ToConsole(const std::u16string& text) {
    // A code page without a converter, or a conversion that fails, falls back to UTF-8 as well.
    if (g_consoleCodePage == kCodePageUtf8) return ToUtf8(text);
    UConverter* converter = OpenCodePageConverter(g_consoleCodePage);
    if (!converter) return ToUtf8(text);
    UErrorCode status = U_ZERO_ERROR;
    // Characters the code page lacks become "?".
    ucnv_setSubstChars(converter, "?", 1, &status);
    status = U_ZERO_ERROR;
    // If the output needs more room than this, ucnv_fromUChars reports an overflow error and the
    // UTF-8 fallback below is used.
    std::string out(text.size() * 4 + 16, '\0');
    const int32_t length =
        ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                        reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) return ToUtf8(text);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

void Write(std::FILE* stream, const std::u16string& text) {
    // Texts are escaped again even when a name inside was escaped already; backslashes stay
    // printable, so a second pass changes nothing.
    const std::string bytes = ToConsole(Escaped(text, Keep::LineEnds));
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    // Flushing each write keeps standard output and standard error in the order written when both
    // reach one terminal.
    std::fflush(stream);
}
}  // namespace

void InitConsoleEncoding() { g_consoleCodePage = console::OutputCodePage(); }

std::u16string EscapeControls(const std::u16string& name) { return Escaped(name, Keep::Nothing); }
// For example "a\r\nb\nc" becomes "a", LF, "b\nc", with the lone LF shown as a backslash and n.
std::u16string BoxTextForConsole(const std::u16string& text) { return Escaped(text, Keep::CrLfOnly); }

void PrintOut(const std::u16string& text) { Write(stdout, text); }
void PrintErr(const std::u16string& text) { Write(stderr, text); }
