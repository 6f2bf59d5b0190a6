#pragma once
// Appending characters to the character list file (QEL.db): new lines at the
// end, in the file's own encoding, line ends and "0x4E00 一" form, so every
// character already listed keeps its slot, page and code. The old file is kept
// beside it as a numbered backup ("<name>.bak", then "<name>.bak.1", ...: an
// append never overwrites an earlier backup) and the list is replaced through
// the safe rewrite.
#include <cstddef>
#include <string>
#include <string_view>

#include "compile/CharTable.h"

struct CharListAppendResult {
    bool ok = false;
    std::u16string added;       // appended, in this order
    std::u16string notFitting;  // wanted but past the last nameable page
    std::u16string backupPath;  // where the previous list is kept
    std::u16string error;       // why nothing was written (ok false)
};

// The characters to list for `missing` (most frequent first): a character
// the fonts draw through another one (the middle dot, the dashes) is listed
// as that one, since its own line would be overwritten by the alias; those
// already listed in `table`, and repeats, are left out.
std::u16string CharsToList(std::u16string_view missing, const CharTable& table);

// Appends the characters of `missing` (at most `limit` of them when it is not
// 0) to the list at `listPath`. The list is read afresh, so the room is that
// of the file as it is now. Nothing is written when no character is to be
// added (ok, empty `added`).
CharListAppendResult AppendToCharacterList(const std::u16string& listPath, std::u16string_view missing,
                                           std::size_t limit);

// The n-th backup name of the list: "<list>.bak" for 0, "<list>.bak.<n>" after.
std::u16string BackupPathNumbered(const std::u16string& listPath, unsigned n);
// The backup name the next append would take (the first where nothing stands).
std::u16string NextBackupPath(const std::u16string& listPath);

// The line that lists `ch`: "0x4E00 一"; without the glyph when `withGlyph` is false.
std::u16string CharListLine(char16_t ch, bool withGlyph);
