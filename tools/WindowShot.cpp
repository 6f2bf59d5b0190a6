// Saves pictures of the main dialog for the documentation, with a few
// work-list entries and merge paths filled in. Run it beside QEL.db and
// dict.db.
//   dz_window_shot             the dialog alone -> screenshot.png (any platform)
//   dz_window_shot --desktop   the dialog with a message box and Qt's file
//                              dialog over it, the whole screen as a user sees
//                              it -> screenshot-dialogs.png (needs an X server,
//                              for example xvfb-run)
//   dz_window_shot --preview FILE...   the replacement's preview of FILEs
//                              with the dialog over the window, the whole
//                              screen -> screenshot-preview.png (X server)
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include "dialog/ControlIds.h"
#include "window/AppIcon.h"
#include "window/AppSetup.h"
#include "window/FittingMessageBox.h"
#include "window/PreviewDlg.h"
#include "window/ZUDezevorDlg.h"

int main(int argc, char** argv) {
    const bool desktop = argc > 1 && QByteArray(argv[1]) == "--desktop";
    const bool preview = argc > 1 && QByteArray(argv[1]) == "--preview";
    QApplication app(argc, argv);
    InstallQtTranslations(app);
    InitWindowResources();
    CZUDezevorDlg dialog;
    dialog.OnInitDialog();
    if (preview) {
        for (int i = 2; i < argc; ++i)
            dialog.ListAppend(
                QDir::toNativeSeparators(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[i])))
                    .toStdU16String());
        dialog.move(20, 20);
        dialog.show();
        dialog.StartPreview();
        // The dialog opens once the count has run on the worker thread.
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, poll] {
            CPreviewDlg* shown = dialog.findChild<CPreviewDlg*>();
            if (!shown || !shown->isVisible()) return;
            poll->stop();
            shown->move(120, 120);
            QTimer::singleShot(1000, &dialog, [] {
                const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
                QCoreApplication::exit(screen.save(QStringLiteral("screenshot-preview.png")) ? 0 : 1);
            });
        });
        poll->start(50);
        return app.exec();
    }
    for (const char16_t* entry : {u"/home/translator/mod/text/campaign.lngs", u"/home/translator/mod/text/menu.lngs",
                                  u"/home/translator/mod/text/units.infos"})
        dialog.ListAppend(entry);
    dialog.SetText(ids::kSourcePath, u"/home/translator/old/menu.lngs");
    dialog.SetText(ids::kTranslationPath, u"/home/translator/mod/text/menu.lngs");
    dialog.SetText(ids::kDifferencePath, u"/home/translator/new/menu.lngs");
    dialog.SetProgressRange(0, 60);
    dialog.SetProgressPos(60);
    dialog.SetStatusText(u"转换完毕。");
    dialog.CheckButton(ids::kAlignedMerge, 1);
    dialog.move(20, 20);
    dialog.show();
    if (!desktop) {
        QTimer::singleShot(500, &dialog, [&dialog] {
            const bool saved = dialog.grab().save(QStringLiteral("screenshot.png"));
            QCoreApplication::exit(saved ? 0 : 1);
        });
        return app.exec();
    }

    // Qt's own file dialog (not the desktop's), as the merge panel's browse
    // buttons show it, in a folder with a few files.
    QFileDialog files(nullptr, QString(), QDir::currentPath());
    files.setOption(QFileDialog::DontUseNativeDialog, true);
    files.setFileMode(QFileDialog::ExistingFile);
    files.resize(580, 420);
    files.move(40, 340);
    files.show();
    QString characters;
    for (int i = 0; i < 3000; ++i) characters.append(QChar(0x9F00 + i % 160));
    CFittingMessageBox box(QMessageBox::Information, QStringLiteral("警告！"),
                           QStringLiteral("以下字符超出范围，将无法在游戏中显示：\r\n") + characters +
                               QStringLiteral("\r\n\r\n是否复制以上内容至剪贴板？"),
                           QMessageBox::Yes | QMessageBox::No, &dialog);
    box.setDetailedText(QStringLiteral("“鼀”（U+9F00）：/home/translator/mod/text/menu.lngs 第 12 行"));
    box.setWindowModality(Qt::NonModal);
    box.show();
    box.move(680, 20);
    QTimer::singleShot(1500, &dialog, [] {
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        QCoreApplication::exit(screen.save(QStringLiteral("screenshot-dialogs.png")) ? 0 : 1);
    });
    return app.exec();
}
