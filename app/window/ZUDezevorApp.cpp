/*
 * Names the Qt application and sets its window icon after InitWindowResources; InitInstance runs
 * OnInitDialog, then shows the main dialog modally and always returns false.
 */
#include "app/window/ZUDezevorApp.h"

#include "app/window/AppIcon.h"
#include "app/window/ZUDezevorDlg.h"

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
