#include "window/ZUDezevorApp.h"

#include "window/AppIcon.h"
#include "window/AppSetup.h"
#include "window/ZUDezevorDlg.h"

CZUDezevorApp::CZUDezevorApp(int& argc, char** argv) : QApplication(argc, argv) {
    // The lower-case name names the user's folders (~/.local/share/dadezura,
    // ~/.config/dadezura); the windows show the product's name themselves.
    setApplicationName(QStringLiteral("dadezura"));
    setDesktopFileName(QStringLiteral("dadezura"));
    InstallQtTranslations(*this);
    InitWindowResources();
    setWindowIcon(AppIcon());
}

bool CZUDezevorApp::InitInstance() {
    CZUDezevorDlg dialog;
    dialog.OnInitDialog();
    dialog.exec();
    return false;
}
