/*
 * Builds the JSON string one UTF-16 unit at a time, appending the UTF-8 form of each unit, or of a
 * whole valid surrogate pair.
 */
#include "textfile/Json.h"

#include <cstdio>

#include "system/Utf.h"

void AppendJsonString(std::string& out, std::u16string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        char buf[8];
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) {
            // A surrogate pair stays one character; a lone half is escaped.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                out += ToUtf8(text.substr(i, 2));
                ++i;
                continue;
            }
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += ToUtf8(text.substr(i, 1));
        }
    }
    out += '"';
}
