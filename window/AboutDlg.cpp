/*
 * Builds the fixed-size About box. The dialog's size and every child's geometry are given in
 * dialog units and converted to pixels through base units measured from the dialog's own font, so
 * the font must be set before that measurement.
 */
#include "window/AboutDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "window/AppIcon.h"
#include "window/DialogTemplate.h"
#include "window/DialogUnits.h"

#ifndef DZ_VERSION
// Without a version from the build, the name line reads "DADezura 0".
#define DZ_VERSION "0"
#endif

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf16(dlgtemplate::kAboutCaption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowIcon(AppIcon());

    QFont dialogFont = QApplication::font();
    dialogFont.setPointSize(dlgtemplate::kDialogFontPointSize);
    setFont(dialogFont);
    const DialogBaseUnits units = BaseUnitsOf(dialogFont);
    setFixedSize(DialogUnitsToPixels(units, dlgtemplate::kAboutDialogSize.cx, dlgtemplate::kAboutDialogSize.cy));

    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    icon->setGeometry(DialogUnitsToPixels(units, 14, 14, 21, 20));

    auto* name = new QLabel(QStringLiteral("DADezura %1").arg(QLatin1String(DZ_VERSION)), this);
    name->setGeometry(DialogUnitsToPixels(units, 42, 14, 114, 8));
    auto* purpose = new QLabel(QStringLiteral("游戏文本汉化工具"), this);
    purpose->setGeometry(DialogUnitsToPixels(units, 42, 26, 114, 8));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setGeometry(DialogUnitsToPixels(units, 113, 41, 50, 14));
    // As the default button it is pressed by Enter, which accepts the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
