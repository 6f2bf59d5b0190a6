// The character list loader on arbitrary files. The first byte picks the code
// page of an ANSI list (936 or 65001); the rest is the file. Whatever the
// list holds, the table keeps the rules the compile relies on: the fixed
// entries, no page numbered 9, no character on a reserved code, and aliases
// that copy their target.
#include <string>

#include "compile/CharTable.h"
#include "fuzz/FuzzSupport.h"
#include "textfile/StdioFileEx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int codePage = (data[0] & 1) ? 65001 : 936;
    fuzz::MemFile in(data + 1, size - 1);
    if (!in.ok()) return 0;

    CharTable table;
    {
        CStdioFileEx file;
        FUZZ_CHECK(file.Open(in.path(), CStdioFileEx::modeRead), "cannot open the list");
        file.m_nCodePage = codePage;
        LoadCharacterList(file, table);
    }

    for (char16_t ch : {u'\t', u'\n', u'\r', u'.'}) {
        const lbs& r = table.LookupChar(ch);
        FUZZ_CHECK(r.page == 8 && r.code == ch && r.extended == 0, "a fixed entry is wrong");
    }
    const char16_t aliases[][2] = {{u'\u00B7', u'\u30FB'}, {u'\u2013', u'\u2500'}, {u'\u2014', u'\u2500'}};
    for (const auto& a : aliases) {
        const lbs& alias = table.LookupChar(a[0]);
        const lbs& target = table.LookupChar(a[1]);
        FUZZ_CHECK(alias.page == target.page && alias.code == target.code && alias.extended == 1,
                   "an alias does not copy its target");
    }

    // Read the list again line by line and check the record of every listed
    // character.
    CStdioFileEx file;
    FUZZ_CHECK(file.Open(in.path(), CStdioFileEx::modeRead), "cannot reopen the list");
    file.m_nCodePage = codePage;
    std::u16string line;
    while (file.ReadString(line)) {
        if (line.find(u"0x") == std::u16string::npos) continue;
        const char16_t ch = ParseListedChar(line);
        if (IsFixedChar(ch) || DrawnAs(ch) != ch) continue;
        const lbs& r = table.LookupChar(ch);
        FUZZ_CHECK(r.page != 9, "page 9 was given");
        FUZZ_CHECK(r.code <= 255, "a code beyond the page");
        if (r.page == 0) continue;  // only past the last nameable page
        const unsigned low = r.code;
        FUZZ_CHECK(low != 0 && low != 9 && low != 10 && low != 13, "a reserved code was given");
        FUZZ_CHECK(r.page == 8 || low != 46, "code 46 outside the base page");
        if (r.page != 8) FUZZ_CHECK(r.extended == 1, "a character off the base page has no tag");
    }
    return 0;
}
