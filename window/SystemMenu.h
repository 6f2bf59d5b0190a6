#pragma once
// The About item of the window's system menu (the menu behind the title
// bar's icon), where the window system has one the program may extend:
// Windows. One implementation per platform, picked by CMake
// (SystemMenu_win.cpp, SystemMenu_noop.cpp), so the dialog has no platform
// branches; elsewhere the dialog's context menu carries the item.
class QByteArray;
class QWidget;

namespace systemmenu {

// Appends a separator and the About item (dlgtemplate::kAboutItemText) to the
// system menu of `window`, which must be a top-level window.
void AppendAboutItem(QWidget& window);

// True when `message`, a native event that `window`'s nativeEvent() received,
// is the choice of the About item.
bool IsAboutChosen(const QByteArray& eventType, void* message);

}  // namespace systemmenu
