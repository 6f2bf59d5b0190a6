// Writes the sample data files that the build places beside the programs:
//
//   make_datafiles qel OUT          the character list QEL.db
//   make_datafiles dict IN OUT      dict.db from the hand-written UTF-8 pairs
//
// Both are written as UTF-16LE behind FF FE with CR LF line ends. That is the
// one encoding the reader recognises by its mark on every machine: an ANSI
// file (UTF-8 or GBK) would be read in whatever code page the user's system
// has, and the same sample would break on a Chinese Windows or a UTF-8 Linux.
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

void AppendUnit(std::string& out, char16_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

void AppendText(std::string& out, const std::u16string& text) {
    for (char16_t u : text) AppendUnit(out, u);
}

bool WriteFile(const char* path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) {
        std::cerr << "make_datafiles: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// One listed character: its number as the list reads it, then the character
// itself where it is visible, so the file can be read by eye.
void AppendListed(std::string& out, char16_t ch) {
    char num[16];
    std::snprintf(num, sizeof num, "0x%04X", static_cast<unsigned>(ch));
    for (const char* p = num; *p; ++p) AppendUnit(out, static_cast<char16_t>(*p));
    if (!u_iscntrl(ch) && ch != u' ') {
        AppendUnit(out, u' ');
        AppendUnit(out, ch);
    }
    AppendText(out, u"\r\n");
}

// The first level of GB2312 (the 3755 most common characters, rows B0..D7)
// in code order, decoded through ICU so that no character is typed by hand.
bool AppendGb2312Level1(std::string& out) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("GB2312", &status);
    if (U_FAILURE(status)) {
        std::cerr << "make_datafiles: no GB2312 converter: " << u_errorName(status) << "\n";
        return false;
    }
    // Unassigned cells (the end of row D7) must fail, not become U+FFFD.
    ucnv_setToUCallBack(conv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    int count = 0;
    for (int row = 0xB0; row <= 0xD7; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            const char bytes[2] = {static_cast<char>(row), static_cast<char>(cell)};
            UChar ch[4];
            status = U_ZERO_ERROR;
            ucnv_reset(conv);
            const int32_t n = ucnv_toUChars(conv, ch, 4, bytes, 2, &status);
            // Some converters give the empty cells at the end of row D7
            // private-use values: those are not characters.
            if (U_FAILURE(status) || n != 1 || ch[0] == 0xFFFD || ch[0] == 0x1A ||
                u_charType(ch[0]) == U_PRIVATE_USE_CHAR)
                continue;
            AppendListed(out, ch[0]);
            ++count;
        }
    }
    ucnv_close(conv);
    if (count != 3755) {
        std::cerr << "make_datafiles: expected 3755 level-1 characters, got " << count << "\n";
        return false;
    }
    return true;
}

int MakeCharacterList(const char* outPath) {
    std::string out;
    AppendUnit(out, 0xFEFF);
    // The base page lists U+0001..U+00FF in order. Its slots 0, 9, 10 and 13
    // are never given out, so leaving out exactly U+0009, U+000A and U+000D
    // makes every base-page character's code its own value (those three are
    // fixed entries of the table anyway).
    for (char16_t ch = 0x01; ch <= 0xFF; ++ch) {
        if (ch == 0x09 || ch == 0x0A || ch == 0x0D) continue;
        AppendListed(out, ch);
    }
    // The punctuation of Chinese texts. U+30FB and U+2500 also stand for the
    // middle dot and the two dashes: the table gives those three their
    // targets' glyphs whatever the list says, so the dashes are not listed
    // here (and the base-page slot of U+00B7 simply goes unused).
    for (char16_t ch : std::u16string(u"，。！？：；、“”‘’（）《》〈〉「」『』【】…～％＋－＝／\u30FB\u2500"))
        AppendListed(out, ch);
    if (!AppendGb2312Level1(out)) return 1;
    return WriteFile(outPath, out) ? 0 : 1;
}

int MakeDictionary(const char* inPath, const char* outPath) {
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
        std::cerr << "make_datafiles: cannot read " << inPath << "\n";
        return 1;
    }
    const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    UErrorCode status = U_ZERO_ERROR;
    int32_t len = 0;
    u_strFromUTF8(nullptr, 0, &len, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    std::u16string text(static_cast<std::size_t>(len), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(text.data(), len, nullptr, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) {
        std::cerr << "make_datafiles: " << inPath << " is not UTF-8\n";
        return 1;
    }
    std::string out;
    AppendUnit(out, 0xFEFF);
    // Normalise the line ends to CR LF as a Windows editor saves them.
    for (char16_t u : text) {
        if (u == u'\r') continue;
        if (u == u'\n') AppendUnit(out, u'\r');
        AppendUnit(out, u);
    }
    return WriteFile(outPath, out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "qel" && argc == 3) return MakeCharacterList(argv[2]);
    if (what == "dict" && argc == 4) return MakeDictionary(argv[2], argv[3]);
    std::cerr << "usage: make_datafiles qel OUT | make_datafiles dict IN OUT\n";
    return 2;
}
