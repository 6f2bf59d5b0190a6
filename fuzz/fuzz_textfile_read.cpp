// The text file reader on arbitrary bytes, in both encodings (the byte-order
// mark decides) and with the code pages 936 and 65001. Every line that comes
// back is checked, and every UTF-16 result must survive a write and a second
// read unchanged: that is how the vocabulary replacement rewrites files.
// The UTF-8 form of the reader and the writer (ReadUtf8String,
// WriteUtf8String, which the merge uses) must give the same lines and the
// same bytes as the UTF-16 form.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "system/Utf.h"
#include "textfile/StdioFileEx.h"

namespace {

std::vector<std::u16string> ReadAll(const std::u16string& path, int codePage, bool* utf16, bool* failed) {
    std::vector<std::u16string> lines;
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead)) return lines;
    file.m_nCodePage = codePage;
    std::u16string line;
    while (file.ReadString(line)) lines.push_back(line);
    FUZZ_CHECK(line.empty(), "the line after the last one is not empty");
    if (utf16) *utf16 = file.m_bUtf16;
    if (failed) *failed = file.Failed();
    file.Close();
    return lines;
}

// The lines as ReadUtf8String gives them, decoded as it keeps them.
std::vector<std::u16string> ReadAllAsUtf8(const std::u16string& path, int codePage, bool* invalid) {
    std::vector<std::u16string> lines;
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead)) return lines;
    file.m_nCodePage = codePage;
    std::string line;
    while (file.ReadUtf8String(line)) lines.push_back(FromUtf8(line, Undecodable::Keep));
    *invalid = file.HadInvalidBytes();
    return lines;
}

bool InvalidBytesOf(const std::u16string& path, int codePage) {
    CStdioFileEx file;
    if (!file.Open(path, CStdioFileEx::modeRead)) return false;
    file.m_nCodePage = codePage;
    std::u16string line;
    while (file.ReadString(line)) {
    }
    return file.HadInvalidBytes();
}

// The bytes of `text` written as ANSI text in `codePage`, through WriteString
// or WriteUtf8String.
std::string AnsiBytes(const std::u16string& text, int codePage, bool asUtf8) {
    fuzz::MemFile file(nullptr, 0);
    if (!file.ok()) return {};
    CStdioFileEx w;
    FUZZ_CHECK(w.Open(file.path(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite), "cannot create the output");
    w.m_nCodePage = codePage;
    FUZZ_CHECK(asUtf8 ? w.WriteUtf8String(ToUtf8(text, Undecodable::Keep)) : w.WriteString(text), "ANSI write failed");
    w.Close();
    return file.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::MemFile in(data, size);
    if (!in.ok()) return 0;
    const bool markedUtf16 = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;

    for (int codePage : {936, 65001}) {
        bool utf16 = false, failed = false;
        std::vector<std::u16string> lines = ReadAll(in.path(), codePage, &utf16, &failed);
        FUZZ_CHECK(utf16 == markedUtf16, "the encoding is not the one the mark gives");
        FUZZ_CHECK(!failed, "reading an in-memory file failed");
        // Each line ends the physical line at a line feed, so there are at
        // most as many lines as units in the file, and no line holds a line
        // feed. A NUL is a character like any other: a rewrite keeps it.
        FUZZ_CHECK(lines.size() <= size, "more lines than bytes");
        std::size_t units = 0;
        for (const std::u16string& l : lines) {
            FUZZ_CHECK(l.find(u'\n') == std::u16string::npos, "a line holds a line feed");
            units += l.size();
        }
        FUZZ_CHECK(units <= size, "more characters than bytes");
        bool invalid = false;
        FUZZ_CHECK(ReadAllAsUtf8(in.path(), codePage, &invalid) == lines, "ReadUtf8String gives other lines");
        FUZZ_CHECK(invalid == InvalidBytesOf(in.path(), codePage), "ReadUtf8String notes invalid bytes otherwise");

        // Written back as UTF-16LE with "\r\n" after every line, then read
        // again: the very same lines.
        std::u16string whole;
        for (const std::u16string& l : lines) whole += l + u"\r\n";
        fuzz::MemFile out(nullptr, 0);
        if (!out.ok()) return 0;
        {
            CStdioFileEx w;
            FUZZ_CHECK(w.Open(out.path(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::typeUtf16),
                       "cannot create the UTF-16 output");
            FUZZ_CHECK(w.WriteString(whole), "UTF-16 write failed");
            FUZZ_CHECK(w.Close(), "closing the UTF-16 output failed");
        }
        bool againUtf16 = false;
        std::vector<std::u16string> again = ReadAll(out.path(), codePage, &againUtf16, nullptr);
        FUZZ_CHECK(againUtf16, "the UTF-16 output has no mark");
        FUZZ_CHECK(again == lines, "a UTF-16 round trip changed the lines");

        // ANSI output in the same code page: must not fail or crash; a
        // character the code page lacks becomes "#".
        fuzz::MemFile ansi(nullptr, 0);
        if (!ansi.ok()) return 0;
        CStdioFileEx a;
        FUZZ_CHECK(a.Open(ansi.path(), CStdioFileEx::modeCreate | CStdioFileEx::modeWrite),
                   "cannot create the ANSI output");
        a.m_nCodePage = codePage;
        FUZZ_CHECK(a.WriteString(whole), "ANSI write failed");
        a.Close();
        for (int outPage : {936, 65001})
            FUZZ_CHECK(AnsiBytes(whole, outPage, true) == AnsiBytes(whole, outPage, false),
                       "WriteUtf8String writes other bytes");
    }
    return 0;
}
