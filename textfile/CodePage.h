#pragma once
// The ANSI code page: -1 in CStdioFileEx means "the system's", which is
// GetACP() on Windows and elsewhere the locale's code set mapped to a Windows
// code page number (UTF-8 -> 65001, GBK/GB2312/GB18030 -> 936, BIG5 -> 950...).
// The C/POSIX locale counts as UTF-8, and so does a code set that maps to no
// ANSI code page. A process-wide override (the companion's
// --codepage) replaces the lookup.
#include <string>

struct UConverter;

inline constexpr int kCodePageUtf8 = 65001;

int SystemAnsiCodePage();
// Sets the override; -1 removes it.
void SetAnsiCodePageOverride(int codePage);
// -1 -> SystemAnsiCodePage(); otherwise the number itself.
int EffectiveCodePage(int codePage);
// The ICU converter name for a Windows code page number ("UTF-8", "windows-936"...).
std::string IcuConverterName(int codePage);
// A converter for the code page (the caller closes it with ucnv_close), or
// null when ICU has none.
UConverter* OpenCodePageConverter(int codePage);
// True when ASCII bytes mean ASCII characters in the code page, so that a line
// of ASCII bytes can be widened without a converter.
bool IsAsciiCompatible(int codePage);
// One of the code pages a Windows system can have as its ANSI code page that
// keep ASCII as ASCII: 874, 932, 936, 949, 950, 1250-1258, 65001.
bool IsAnsiCodePage(int codePage);
// True when the code page is such an ANSI code page and ICU can open a converter for it.
bool IsSupportedCodePage(int codePage);
// The locale's code set when it maps to none of the ANSI code pages (UTF-8 is
// then used); empty otherwise.
std::string UnmappedLocaleCodeSet();
