#include "textfile/CodePage.h"

#include <atomic>
#include <cctype>
#include <clocale>
#include <mutex>
#include <string>

#include <unicode/ucnv.h>

#include "system/Platform.h"

namespace {
std::atomic<int> g_override{-1};

std::string Normalised(const char* codeset) {
    std::string s;
    for (const char* p = codeset; p && *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            s += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return s;
}

// The locale's code set when it maps to no ANSI code page this program takes.
std::string g_unmappedCodeSet;

int MapLocaleCodeSet(const std::string& cs);

int LookUpLocaleCodePage() {
    // Windows names its code page; elsewhere the locale's code set is mapped to one.
    if (const int system = platform::SystemCodePage()) return system;
    const std::string raw = platform::LocaleCodeSet();
    const int codePage = MapLocaleCodeSet(Normalised(raw.c_str()));
    if (IsAnsiCodePage(codePage)) return codePage;
    g_unmappedCodeSet = raw;
    return kCodePageUtf8;
}

int MapLocaleCodeSet(const std::string& cs) {
    if (cs.empty() || cs == "UTF8" || cs == "ANSIX341968" || cs == "ASCII") return kCodePageUtf8;
    if (cs == "GBK" || cs == "GB2312" || cs == "GB18030" || cs == "EUCCN" || cs == "CP936") return 936;
    if (cs == "BIG5" || cs == "BIG5HKSCS" || cs == "CP950") return 950;
    if (cs == "SJIS" || cs == "SHIFTJIS" || cs == "CP932" || cs == "EUCJP") return 932;
    if (cs == "EUCKR" || cs == "CP949") return 949;
    if (cs == "ISO88591" || cs == "CP1252") return 1252;
    if (cs == "ISO88592" || cs == "CP1250") return 1250;
    if (cs == "ISO88595" || cs == "KOI8R" || cs == "CP1251") return 1251;
    if (cs.rfind("CP", 0) == 0) {
        try {
            return std::stoi(cs.substr(2));
        } catch (...) {
        }
    }
    return 0;
}
}  // namespace

namespace {
int LocaleCodePage() {
    // The locale cannot change while the program runs: look it up once.
    static const int fromLocale = LookUpLocaleCodePage();
    return fromLocale;
}
}  // namespace

int SystemAnsiCodePage() {
    const int forced = g_override.load();
    if (forced != -1) return forced;
    return LocaleCodePage();
}

void SetAnsiCodePageOverride(int codePage) { g_override.store(codePage); }

std::string UnmappedLocaleCodeSet() {
    LocaleCodePage();  // the lookup notes it
    return g_unmappedCodeSet;
}

bool IsAnsiCodePage(int codePage) {
    // The code pages a Windows system can have as its ANSI code page that
    // keep ASCII as ASCII. EBCDIC, UTF-16 or UTF-7 would garble every file
    // rewritten in place; GB18030 keeps ASCII but is never a system's ANSI
    // code page.
    return codePage != 54936 && IsAsciiCompatible(codePage);
}

int EffectiveCodePage(int codePage) { return codePage == -1 ? SystemAnsiCodePage() : codePage; }

std::string IcuConverterName(int codePage) {
    switch (codePage) {
        case kCodePageUtf8:
            return "UTF-8";
        case 936:
            return "windows-936";
        case 950:
            return "windows-950";
        case 932:
            return "windows-932";
        case 949:
            return "windows-949";
        case 54936:
            return "GB18030";
        case 1200:
            return "UTF-16LE";
        default:
            return "windows-" + std::to_string(codePage);
    }
}

UConverter* OpenCodePageConverter(int codePage) {
    if (codePage <= 0) return nullptr;
    for (const std::string& name : {IcuConverterName(codePage), "cp" + std::to_string(codePage)}) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* conv = ucnv_open(name.c_str(), &status);
        // ICU falls back to a default converter for unknown names with a warning.
        if (U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING && conv) return conv;
        if (conv) ucnv_close(conv);
    }
    return nullptr;
}

bool IsAsciiCompatible(int codePage) {
    switch (codePage) {
        case kCodePageUtf8:
        case 936:
        case 950:
        case 932:
        case 949:
        case 54936:
        case 874:
        case 1250:
        case 1251:
        case 1252:
        case 1253:
        case 1254:
        case 1255:
        case 1256:
        case 1257:
        case 1258:
            return true;
        default:
            return false;
    }
}

bool IsSupportedCodePage(int codePage) {
    if (!IsAnsiCodePage(codePage)) return false;
    UConverter* conv = OpenCodePageConverter(codePage);
    if (!conv) return false;
    ucnv_close(conv);
    return true;
}
