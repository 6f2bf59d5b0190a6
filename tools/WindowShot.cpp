// Saves a picture of the main dialog as "screenshot.png" in the current
// folder, with a few work-list entries and merge paths filled in, for the
// documentation. Takes no arguments; run it beside QEL.db and dict.db.
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include "dialog/ControlIds.h"
#include "window/AppIcon.h"
#include "window/ZUDezevorDlg.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InitWindowResources();
    CZUDezevorDlg dialog;
    dialog.OnInitDialog();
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
    dialog.show();
    QTimer::singleShot(500, &dialog, [&dialog] {
        const bool saved = dialog.grab().save(QStringLiteral("screenshot.png"));
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return app.exec();
}
