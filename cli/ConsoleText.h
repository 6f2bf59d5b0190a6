#pragma once
// Text on the console: in its code set, with the control characters of file
// names escaped.
#include <string>

// Notes the console's code set (the locale's) before --codepage can change
// the ANSI code page of the files; call once at start.
void InitConsoleEncoding();

// Prints text to standard output / standard error in the console's code set
// (characters it cannot show become "?"). Texts from the jobs may hold file
// names: their control characters are printed escaped ("\n", "\x1B"),
// apart from the line ends of the text itself.
void PrintOut(const std::u16string& text);
void PrintErr(const std::u16string& text);

// A file name with its control characters escaped, for a one-line message.
std::u16string EscapeControls(const std::u16string& name);
// A box text of the jobs for printing: its CR LF line ends become LF, every
// other control character (a file name's) is escaped.
std::u16string BoxTextForConsole(const std::u16string& text);
