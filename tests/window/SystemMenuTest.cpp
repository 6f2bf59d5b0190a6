// Windows only, on the Windows platform (not offscreen): the About item sits
// at the end of the window's system menu, and choosing it (the system sends
// WM_SYSCOMMAND with its id) opens the About box.
#include <windows.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/DialogTemplate.h"
#include "window/ZUDezevorDlg.h"

class SystemMenuTest : public QObject {
    Q_OBJECT
private slots:
    void aboutItemEndsTheSystemMenuAndOpensTheAboutBox();
};

void SystemMenuTest::aboutItemEndsTheSystemMenuAndOpensTheAboutBox() {
    TestWindow w;
    const HWND window = reinterpret_cast<HWND>(w.dialog->winId());
    const HMENU menu = ::GetSystemMenu(window, FALSE);
    QVERIFY(menu);
    const int count = ::GetMenuItemCount(menu);
    QVERIFY(count >= 2);
    QCOMPARE(::GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
    wchar_t text[128] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 128, MF_BYPOSITION);
    QCOMPARE(QString::fromWCharArray(text), QString::fromUtf16(dlgtemplate::kAboutItemText));

    QString aboutTitle;
    OnNextModal([&](QWidget* about) {
        aboutTitle = about->windowTitle();
        about->close();
        return true;
    });
    // Returns once the About box is closed again.
    ::SendMessageW(window, WM_SYSCOMMAND, ::GetMenuItemID(menu, count - 1), 0);
    QCOMPARE(aboutTitle, QString::fromUtf16(dlgtemplate::kAboutCaption));
    QVERIFY(w.dialog->isVisible());
}

int main(int argc, char** argv) {
    // The system menu exists only on the Windows platform.
    std::vector<char*> args(argv, argv + argc);
    char platformOption[] = "-platform";
    char platformName[] = "windows";
    args.push_back(platformOption);
    args.push_back(platformName);
    int count = static_cast<int>(args.size());
    QApplication app(count, args.data());
    InitWindowResources();
    SystemMenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SystemMenuTest.moc"
