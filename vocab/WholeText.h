#pragma once
// A work-list file read whole as the replacement rewrites it: every line
// followed by "\r\n". The replacement and its preview read files this one
// way, so the preview counts exactly what the replacement would replace.
#include <optional>
#include <string>

#include "system/FileIdentity.h"

struct WholeText {
    bool opened = false;  // false: the file cannot be opened (passed over silently)
    std::u16string text;
    std::optional<std::u16string> failure;  // why it must not be rewritten
    FileIdentity identity;                  // the file as it was read
    bool utf16 = false;                     // it was UTF-16LE already (else ANSI)
    bool otherLineEnds = false;             // some line did not end with CR LF
};

WholeText ReadWholeText(const std::u16string& path);
