// Window systems without a system menu the program may extend: the dialog's
// context menu carries the About item instead.
#include "window/SystemMenu.h"

namespace systemmenu {

void AppendAboutItem(QWidget&) {}

bool IsAboutChosen(const QByteArray&, void*) { return false; }

}  // namespace systemmenu
