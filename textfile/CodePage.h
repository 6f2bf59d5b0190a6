#pragma once
// The ANSI code page: -1 in CStdioFileEx means "the system's", which is
// GetACP() on Windows and elsewhere the locale's code set mapped to a Windows
// code page number (UTF-8 -> 65001, GBK/GB2312/GB18030 -> 936, BIG5 -> 950...).
// The C/POSIX locale counts as UTF-8. A process-wide override (the companion's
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
// True when ICU can open a converter for the code page.
bool IsSupportedCodePage(int codePage);
