// Inputs that the fuzz targets found to break the reader. Run under the
// sanitizer build, each one fails there if the fault comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "textfile/StdioFileEx.h"

namespace {

std::vector<std::u16string> ReadLines(const std::u16string& path, int codePage) {
    CStdioFileEx file;
    EXPECT_TRUE(file.Open(path, CStdioFileEx::modeRead));
    file.m_nCodePage = codePage;
    std::vector<std::u16string> lines;
    std::u16string line;
    while (file.ReadString(line)) lines.push_back(line);
    EXPECT_FALSE(file.Failed());
    return lines;
}

}  // namespace

// An empty ANSI line (a line feed right after another, or at the start) has
// no bytes to look for a NUL in; the reader once handed memchr a null pointer.
TEST(HostileInput, EmptyAnsiLinesInBothCodePages) {
    TempDir dir;
    const std::u16string path = dir.Write("empty-lines.txt", std::string("\n\xd6\xd0\n\n\r\nx", 8));
    for (int codePage : {936, 65001}) {
        const std::vector<std::u16string> lines = ReadLines(path, codePage);
        ASSERT_EQ(lines.size(), 5u) << codePage;
        EXPECT_EQ(lines[0], u"");
        EXPECT_EQ(lines[2], u"");
        EXPECT_EQ(lines[3], u"");
        EXPECT_EQ(lines[4], u"x");
    }
    EXPECT_EQ(ReadLines(path, 936)[1], u"中");
}
