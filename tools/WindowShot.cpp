// Saves pictures of the main dialog for the documentation, with a few
// work-list entries and merge paths filled in. Run it beside QEL.db and
// dict.db.
//   dz_window_shot             the dialog alone -> screenshot.png (any platform)
//   dz_window_shot --desktop   the dialog with a message box and Qt's file
//                              dialog over it, the whole screen as a user sees
//                              it -> screenshot-dialogs.png (needs an X server,
//                              for example xvfb-run)
//   dz_window_shot --job-report  a real compile over a few files in a temporary
//                              folder, one of them missing and one with a
//                              read-only compiled file: the screen with the
//                              end-of-job box -> screenshot-job-report.png
//                              (needs an X server and a window manager)
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "dialog/ControlIds.h"
#include "window/AppIcon.h"
#include "window/AppSetup.h"
#include "window/FittingMessageBox.h"
#include "window/ZUDezevorDlg.h"

namespace {
void WriteUtf16(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray("\xFF\xFE", 2));
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The end-of-job box of a real compile, over the window, as a user sees it.
int JobReportShot(QApplication& app, CZUDezevorDlg& dialog) {
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/mod-text-XXXXXX"));
    const QString good = folder.filePath(QStringLiteral("campaign.lngs"));
    const QString locked = folder.filePath(QStringLiteral("menu.lngs"));
    WriteUtf16(good, QStringLiteral("\"你好\"\r\n"));
    WriteUtf16(locked, QStringLiteral("\"你好\"\r\n"));
    const QString lockedOut = folder.filePath(QStringLiteral("menu.lng"));
    WriteUtf16(lockedOut, QString());
    QFile::setPermissions(lockedOut, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    for (const QString& path : {good, locked, folder.filePath(QStringLiteral("units.infos"))})
        dialog.ListAppend(QDir::toNativeSeparators(path).toStdU16String());
    dialog.show();
    QTimer::singleShot(500, &dialog,
                       [&dialog] { static_cast<QAbstractButton*>(dialog.Control(ids::kCompileAll))->click(); });
    // Once the warning box is up and drawn, the whole screen is saved.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->icon() != QMessageBox::Warning) return;
        poll.stop();
        QTimer::singleShot(800, box, [box] {
            const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            const bool saved = screen.save(QStringLiteral("screenshot-job-report.png"));
            box->accept();
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
    poll.start(50);
    return app.exec();
}
}  // namespace

int main(int argc, char** argv) {
    const bool desktop = argc > 1 && QByteArray(argv[1]) == "--desktop";
    const bool jobReport = argc > 1 && QByteArray(argv[1]) == "--job-report";
    QApplication app(argc, argv);
    InstallQtTranslations(app);
    InitWindowResources();
    CZUDezevorDlg dialog;
    dialog.OnInitDialog();
    if (jobReport) return JobReportShot(app, dialog);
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
