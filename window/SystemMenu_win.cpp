// Windows: the About item is appended to the window's own system menu, and
// its choice arrives as WM_SYSCOMMAND with the item's command.
#include <QByteArray>
#include <QWidget>

#include "window/DialogTemplate.h"
#include "window/SystemMenu.h"

// Without NOMINMAX the header's min and max macros break std::min and std::max.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {
// The command of the About item. The system keeps the values from 0xF000
// for its own items and uses the low four bits itself, so a program's item
// takes a multiple of 16 below them.
constexpr unsigned kAboutCommand = 0x0010;
}  // namespace

namespace systemmenu {

void AppendAboutItem(QWidget& window) {
    HMENU menu = ::GetSystemMenu(reinterpret_cast<HWND>(window.winId()), FALSE);
    if (!menu) return;
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu, MF_STRING, kAboutCommand, reinterpret_cast<const wchar_t*>(dlgtemplate::kAboutItemText));
}

bool IsAboutChosen(const QByteArray&, void* message) {
    const auto* msg = static_cast<const MSG*>(message);
    return msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == kAboutCommand;
}

}  // namespace systemmenu
