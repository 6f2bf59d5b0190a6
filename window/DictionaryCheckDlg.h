#pragma once
// "检查词典…" (the work list's context menu): the dictionary check of the
// dict.db the window read at start-up, shown as text the user can scroll,
// select and copy.
#include <QString>

#include <string>

class QWidget;

inline const std::u16string kCheckDictionaryItem = u"检查词典…";
inline const std::u16string kCheckDictionaryCaption = u"检查词典";

// Checks `dictionaryPath` (empty: the file could not be read at start-up)
// and shows the report in a modal dialog owned by `parent`.
void ShowDictionaryCheck(QWidget* parent, const QString& dictionaryPath);
