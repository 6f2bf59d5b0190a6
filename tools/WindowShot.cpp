// Saves pictures of the main dialog for the documentation, with a few
// work-list entries and merge paths filled in. Run it beside QEL.db and
// dict.db.
//   dz_window_shot             the dialog alone -> screenshot.png (any platform)
//   dz_window_shot --desktop   the dialog with a message box and Qt's file
//                              dialog over it, the whole screen as a user sees
//                              it -> screenshot-dialogs.png (needs an X server,
//                              for example xvfb-run)
//   dz_window_shot --review    the review of a small merge over the dialog
//                              -> screenshot-review.png (an X server)
//   dz_window_shot --glyphs    the glyph dialog after an append, with the
//                              box that names the backup -> screenshot-glyphs.png
//                              (an X server)
//   dz_window_shot --preview FILE...   the replacement's preview of FILEs
//                              with the dialog over the window, the whole
//                              screen -> screenshot-preview.png (X server)
//   dz_window_shot --job-report  a real compile over a few files in a temporary
//                              folder, one of them missing and one with a
//                              read-only compiled file: the screen with the
//                              end-of-job box -> screenshot-job-report.png
//                              (needs an X server and a window manager)
// Settings and the last session are kept in a temporary folder: the user's
// own are neither read nor changed.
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

#include "window/AppIcon.h"
#include "window/AppSettings.h"
#include "window/AppSetup.h"
#include "window/ControlIds.h"
#include "window/FittingMessageBox.h"
#include "window/GlyphDlg.h"
#include "window/MergeReviewDlg.h"
#include "window/PreviewDlg.h"
#include "window/ZUDezevorDlg.h"

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

// Presses the default answer of every box that comes up: Yes, else OK.
void AnswerBoxes(QObject* owner) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            yes->click();
        } else if (box->text().startsWith(QStringLiteral("已追加"))) {
            // Left open for the picture, beside the dialog's figures.
            if (box->pos() != QPoint(700, 300)) box->move(700, 300);
        } else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
        }
    });
    timer->start(50);
}

void SaveScreenAfter(int ms, const QString& name, QObject* owner) {
    QTimer::singleShot(ms, owner, [name] {
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        QCoreApplication::exit(screen.save(name) ? 0 : 1);
    });
}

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
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool desktop = mode == "--desktop";
    const bool preview = mode == "--preview";
    QApplication app(argc, argv);
    InstallQtTranslations(app);
    InitWindowResources();
    QTemporaryDir scratch;
    SetSettingsFolderForTesting(scratch.path());

    if (mode == "--glyphs") {
        // A list of a few characters and a text that needs more of them.
        const QString folder = scratch.path();
        Write(folder + QStringLiteral("/QEL.db"), QStringLiteral("0x4F60 你\n0x597D 好\n").toUtf8());
        Write(folder + QStringLiteral("/dict.db"), QByteArray("a;b\n"));
        Write(folder + QStringLiteral("/menu.lngs"),
              QStringLiteral("\"title\" \"你好，旅行者\"\n\"start\" \"开始旅行\"\n\"quit\" \"离开\"\n").toUtf8());
        Write(folder + QStringLiteral("/units.lngs"),
              QStringLiteral("\"knight\" \"骑士\"\n\"archer\" \"弓箭手\"\n").toUtf8());
        auto* dialog = new CZUDezevorDlg(folder);
        dialog->OnInitDialog();
        dialog->ListAppend((folder + QStringLiteral("/menu.lngs")).toStdU16String());
        dialog->ListAppend((folder + QStringLiteral("/units.lngs")).toStdU16String());
        dialog->move(20, 20);
        dialog->show();
        AnswerBoxes(dialog);
        dialog->StartGlyphCount();
        QTimer::singleShot(1500, dialog, [dialog] {
            if (auto* glyphs = dialog->findChild<CGlyphDlg*>()) {
                glyphs->move(20, 20);
                glyphs->resize(1180, 700);
                if (auto* append = glyphs->findChild<QAbstractButton*>(QStringLiteral("appendMissingButton")))
                    append->click();
            }
        });
        SaveScreenAfter(4000, QStringLiteral("screenshot-glyphs.png"), dialog);
        return app.exec();
    }

    CZUDezevorDlg dialog;
    dialog.OnInitDialog();
    if (mode == "--job-report") return JobReportShot(app, dialog);
    if (mode == "--review") {
        const QString folder = scratch.path();
        Write(folder + QStringLiteral("/old.lngs"),
              "\"title\" \"Traveller\"\n\"start\" \"Start\"\n\"load\" \"Load game\"\n\"opts\" \"Options\"\n"
              "\"lines\" \"Show line numbers\"\n\"quit\" \"Quit\"\n");
        Write(folder + QStringLiteral("/menu.lngs"),
              QStringLiteral("\"title\" \"旅行者\"\n\"start\" \"开始\"\n\"load\" \"读取存档\"\n\"opts\" \"选项\"\n"
                             "\"lines\" \"显示行号\"\n\"quit\" \"退出\"\n")
                  .toUtf8());
        Write(folder + QStringLiteral("/new.lngs"),
              "\"title\" \"Traveller\"\n\"lines\" \"Show line numbers\"\n\"start\" \"Start a journey\"\n"
              "\"load\" \"Load game\"\n\"credits\" \"Credits\"\n\"quit\" \"Quit\"\n");
        dialog.SetText(ids::kSourcePath, (folder + QStringLiteral("/old.lngs")).toStdU16String());
        dialog.SetText(ids::kTranslationPath, (folder + QStringLiteral("/menu.lngs")).toStdU16String());
        dialog.SetText(ids::kDifferencePath, (folder + QStringLiteral("/new.lngs")).toStdU16String());
        dialog.move(20, 20);
        dialog.show();
        static_cast<QAbstractButton*>(dialog.Control(ids::kMerge))->click();
        static_cast<QAbstractButton*>(dialog.Control(ids::kReviewMerge))->click();
        if (auto* review = dialog.findChild<CMergeReviewDlg*>()) {
            review->resize(1000, 420);
            review->move(60, 315);
        }
        SaveScreenAfter(1500, QStringLiteral("screenshot-review.png"), &dialog);
        return app.exec();
    }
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
