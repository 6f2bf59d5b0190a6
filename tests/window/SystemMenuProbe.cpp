// Windows only, run beside a started dadezura.exe: finds its window, reads
// the last item of its system menu and chooses it as a user would (the
// system sends WM_SYSCOMMAND with the item's id). Prints the item's id and
// text (UTF-8) so the caller can check them and then look for the box the
// item opens. Exit status: 0 sent, 2 no window, 3 no system menu.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
    HWND window = ::FindWindowW(nullptr, L"DADezura");
    if (!window) return 2;
    HMENU menu = ::GetSystemMenu(window, FALSE);
    const int count = menu ? ::GetMenuItemCount(menu) : 0;
    if (count <= 0) return 3;
    const UINT id = ::GetMenuItemID(menu, count - 1);
    wchar_t text[128] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 128, MF_BYPOSITION);
    char utf8[512] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%u\t%s\n", id, utf8);
    std::fflush(stdout);
    ::PostMessageW(window, WM_SYSCOMMAND, id, 0);
    return 0;
}
