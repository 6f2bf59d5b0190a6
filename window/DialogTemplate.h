#pragma once
// The controls of the main dialog (template 102) and of the About box
// (template 100): id, kind, text, position and size in dialog units. The
// window is built from these tables, and the tests check it against them.
#include <span>

namespace dlgtemplate {

// Controls without an id (group boxes, captions) carry this one.
inline constexpr int kNoId = -1;

enum class Kind { GroupBox, Label, CheckBox, ListBox, PushButton, Edit, RadioButton, ProgressBar };

struct ControlDef {
    int id;
    Kind kind;
    const char16_t* text;
    int x, y, cx, cy;  // dialog units
    bool hidden = false;
};

struct DialogSize {
    int cx, cy;  // dialog units
};

inline constexpr DialogSize kMainDialogSize{371, 174};
inline constexpr DialogSize kAboutDialogSize{170, 62};
inline constexpr int kDialogFontPointSize = 9;

inline const char16_t kMainCaption[] = u"DADezura";
inline const char16_t kAboutCaption[] = u"关于 DADezura";
inline const char16_t kAboutItemText[] = u"关于 DADezura(&A)...";

// Template 102, in template order.
std::span<const ControlDef> MainDialogControls();

// The order in which Tab visits the controls of template 102.
std::span<const int> MainDialogTabOrder();

}  // namespace dlgtemplate
