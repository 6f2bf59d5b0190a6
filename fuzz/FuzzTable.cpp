#include "fuzz/FuzzTable.h"

#include <cstdio>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "textfile/StdioFileEx.h"

namespace {

CharTable BuildTable() {
    std::string list;
    char line[32];
    auto add = [&](unsigned ch) {
        std::snprintf(line, sizeof line, "0x%04X\r\n", ch);
        list += line;
    };
    for (unsigned ch = 0x20; ch <= 0x7E; ++ch) add(ch);
    add(0x56FD);  // 国 (国 is listed, 國 is not)
    add(0x8BED);  // 语 (语 is listed, 語 is not)
    add(0x3000);  // ideographic space
    add(0x30FB);  // the alias target of the middle dot
    add(0x00A0);
    for (unsigned ch = 0x4E00; ch < 0x4E00 + 9 * 251; ++ch) add(ch);
    fuzz::MemFile file(reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
    CharTable table;
    CStdioFileEx in;
    FUZZ_CHECK(file.ok() && in.Open(file.path(), CStdioFileEx::modeRead), "cannot read the fixed list");
    in.m_nCodePage = 65001;
    LoadCharacterList(in, table);
    return table;
}

}  // namespace

const CharTable& FuzzCharTable() {
    static const CharTable table = BuildTable();
    return table;
}
