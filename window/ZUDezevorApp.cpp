#include "window/ZUDezevorApp.h"

#include <QTimer>

#include "window/AppIcon.h"
#include "window/AppSetup.h"
#include "window/CommandLine.h"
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
    // Added once the window is on screen: a folder walk takes a moment, and a
    // warning box about the paths stands on the window.
    if (!named.empty())
        QTimer::singleShot(0, &dialog, [&dialog, &named] { dialog.RunGuarded([&] { dialog.AddNamedPaths(named); }); });
    dialog.exec();
    return false;
}
