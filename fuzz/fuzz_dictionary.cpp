// The dictionary loader on arbitrary files. The first byte picks the code page
// of an ANSI file (936 or 65001). Every pair must come from one line of the
// file, in file order, split at its last semicolon, with no white space in it;
// every line is split as the pattern engine alone splits it.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "textfile/StdioFileEx.h"
#include "vocab/Dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int codePage = (data[0] & 1) ? 65001 : 936;
    fuzz::MemFile in(data + 1, size - 1);
    if (!in.ok()) return 0;

    Dictionary dict;
    {
        CStdioFileEx file;
        FUZZ_CHECK(file.Open(in.path(), CStdioFileEx::modeRead), "cannot open the dictionary");
        file.m_nCodePage = codePage;
        LoadDictionary(file, dict);
    }
    FUZZ_CHECK(dict.m_arrSimplified.size() == dict.m_arrTraditional.size(), "the columns differ in length");

    CStdioFileEx file;
    FUZZ_CHECK(file.Open(in.path(), CStdioFileEx::modeRead), "cannot reopen the dictionary");
    file.m_nCodePage = codePage;
    std::u16string line;
    std::size_t next = 0;
    DictionaryLineReader reader;
    while (file.ReadString(line)) {
        const DictionaryLine fast = reader.Classify(line);
        const DictionaryLine engine = reader.ClassifyByPattern(line);
        FUZZ_CHECK(fast.kind == engine.kind && fast.firstLength == engine.firstLength &&
                       fast.secondStart == engine.secondStart,
                   "the split differs from the pattern's");
        if (next == dict.size()) continue;
        const std::u16string_view first = dict.m_arrSimplified[next], second = dict.m_arrTraditional[next];
        if (line.size() != first.size() + 1 + second.size() || !line.starts_with(first) || line[first.size()] != u';' ||
            !line.ends_with(second))
            continue;
        ++next;
    }
    FUZZ_CHECK(next == dict.size(), "a pair is not a line of the file, in order");
    for (std::size_t i = 0; i < dict.size(); ++i) {
        FUZZ_CHECK(dict.m_arrTraditional[i].find(u';') == std::u16string_view::npos, "not split at the last semicolon");
        for (const std::u16string_view term : {dict.m_arrSimplified[i], dict.m_arrTraditional[i]})
            FUZZ_CHECK(term.find_first_of(u" \t\r\v\f\u3000") == std::u16string_view::npos, "white space in a term");
    }
    return 0;
}
