#pragma once
// What the application sets up once at start-up, apart from the dialog: Qt's
// own texts in the program's language, and where the data files are looked up.
#include <QString>
#include <QStringList>

class QCoreApplication;

// Loads Qt's Chinese translations (Yes/No/OK, the file dialog, the edits'
// context menu), so Qt's texts speak the program's language. Looks in Qt's
// translations folder, then in "translations" beside the executable (where a
// portable copy carries them). False when none was found; the texts then stay
// English.
bool InstallQtTranslations(QCoreApplication& app);

// The folders where QEL.db and dict.db are looked for, in order (the
// companion's too: system/DataFolders.h), in Qt's form: the program folder (a
// portable copy keeps its data beside the executable), the user's data
// folder, then the installed data folder share/dadezura beside the program's
// bin/ folder (so an unpacked package finds its own data).
QStringList DataFolders(const QString& programFolder);
