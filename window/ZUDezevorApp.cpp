#include "window/ZUDezevorApp.h"

#include "window/AppIcon.h"
#include "window/ZUDezevorDlg.h"

CZUDezevorApp::CZUDezevorApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("DADezura"));
    setDesktopFileName(QStringLiteral("dadezura"));
    InitWindowResources();
    setWindowIcon(AppIcon());
}

bool CZUDezevorApp::InitInstance() {
    CZUDezevorDlg dialog;
    dialog.OnInitDialog();
    dialog.exec();
    return false;
}
