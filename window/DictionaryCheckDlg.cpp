#include "window/DictionaryCheckDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "vocab/DictionaryCheck.h"
#include "vocab/DictionaryCheckText.h"

namespace {
// A dictionary of a million lines may hold tens of thousands of findings: the
// dialog shows the first of each list (the companion prints them all).
constexpr std::size_t kShownPerList = 200;
}  // namespace

void ShowDictionaryCheck(QWidget* parent, const QString& dictionaryPath) {
    const DictionaryCheckReport report = CheckDictionaryFile(dictionaryPath.toStdU16String());
    QString text = dictionaryPath.isEmpty() ? QString() : dictionaryPath + QStringLiteral("\n\n");
    text += QString::fromStdU16String(DictionaryCheckText(report, kShownPerList));

    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dictionaryCheckDialog"));
    dialog.setWindowTitle(QString::fromStdU16String(kCheckDictionaryCaption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(text, &dialog);
    view->setObjectName(QStringLiteral("dictionaryCheckText"));
    view->setReadOnly(true);  // selectable and copyable, not editable
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 420);
    dialog.exec();
}
