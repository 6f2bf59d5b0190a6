#include "window/ZUDezevorApp.h"

#include <QLoggingCategory>
#include <QTimer>

#include "window/AppIcon.h"
#include "window/AppSetup.h"
#include "window/CommandLine.h"
#include "window/Session.h"
#include "window/SessionEnd.h"
#include "window/ZUDezevorDlg.h"

CZUDezevorApp::CZUDezevorApp(int& argc, char** argv) : QApplication(argc, argv) {
    // The lower-case name is the one the desktop knows the program by (its
    // desktop entry); the windows show the product's name themselves. The
    // data folder and the settings do not follow it (system/DataFolders.h,
    // window/AppSettings.h).
    setApplicationName(QStringLiteral("dadezura"));
    setDesktopFileName(QStringLiteral("dadezura"));
    InstallQtTranslations(*this);
    InitWindowResources();
    setWindowIcon(AppIcon());
}

bool CZUDezevorApp::InitInstance(const NamedPaths& named) {
    CZUDezevorDlg dialog;
    // The window is on screen before the data files are read.
    dialog.OnInitDialog(CZUDezevorDlg::DataFiles::InBackground);
    // A logout or shutdown saves what the window would save on closing, then
    // ends the program; a running job stops after the file in hand (the
    // dialog's destructor waits for it, and no box waits for the user then).
    const SessionEndWatch sessionEnd([&dialog] { dialog.RunGuarded([&dialog] { SaveSession(dialog); }); },
                                     [] { QCoreApplication::exit(0); });
    // Added once the window is on screen: a folder walk takes a moment, and a
    // warning box about the paths stands on the window.
    if (!named.empty())
        QTimer::singleShot(0, &dialog, [&dialog, &named] {
            dialog.RunGuarded([&] { dialog.AddNamedPaths(named); });
            qCInfo(lcStartup) << "named paths added";
        });
    dialog.exec();
    return false;
}
