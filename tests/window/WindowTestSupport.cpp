/*
 * Answers the window tests' modal boxes and popups as they appear, writes the data files a program
 * folder holds, sends drops to the work list, and builds shown main dialogs. BoxDriver and
 * OnNextModal both poll on a 10 ms timer, so they act only while an event loop runs, such as the
 * one a modal box or menu runs itself. Either one must be set up before the call that opens the
 * box. The settings store is redirected once per program by IsolateSettings, and each TestWindow
 * clears it before its dialog is built unless told to keep it.
 */
#include "tests/window/WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "window/AppSettings.h"
#include "window/ControlIds.h"
#include "window/Session.h"
#include "window/ZUDezevorDlg.h"

// The timer runs for the driver's whole life, so every box that opens while it exists is answered,
// including the boxes of a dialog built before the driver.
BoxDriver::BoxDriver() {
    connect(&m_timer, &QTimer::timeout, this, &BoxDriver::Poll);
    m_timer.start(10);
}

// Only a visible QMessageBox counts; other modal dialogs are left alone. The answer is the front
// of `answers` if any remain; otherwise a box with Yes gets Yes or No by `defaultYes`; otherwise
// Ok. For example, with no answers queued and Yes|No buttons, No is clicked.
void BoxDriver::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    Box seen;
    seen.text = box->text();
    seen.parent = box->parentWidget();
    seen.caption = box->windowTitle();
    seen.detail = box->detailedText();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    boxes.append(seen);
    QMessageBox::StandardButton answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    } else if (seen.buttons & QMessageBox::Yes) {
        answer = defaultYes ? QMessageBox::Yes : QMessageBox::No;
    } else {
        answer = QMessageBox::Ok;
    }
    // A box without the chosen button is rejected, as Escape would close it, so it never stays
    // open and blocks the test.
    if (QAbstractButton* button = box->button(answer))
        button->click();
    else
        box->reject();
}

// The timer is owned by qApp and checks the popup before the modal widget on each tick. While no
// widget is accepted, or an accepted one is still visible, it keeps firing and calls `action`
// again.
void OnNextModal(const std::function<bool(QWidget*)>& action) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        for (QWidget* widget : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
            if (widget && widget->isVisible() && action(widget)) {
                // A file dialog that is still loading its folder may refuse
                // to accept yet: keep trying until the dialog has closed.
                if (widget->isVisible()) return;
                // Stopped at once: the deferred delete waits for an outer
                // event loop, and a live timer would act on the next dialog.
                timer->stop();
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start(10);
}

// Each UTF-16 code unit is written low byte first after the mark, so 你 (U+4F60) becomes 60 4F;
// characters outside the BMP go out as their two surrogate units.
QByteArray Utf16File(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar ch : text) {
        bytes.append(static_cast<char>(ch.unicode() & 0xFF));
        bytes.append(static_cast<char>(ch.unicode() >> 8));
    }
    return bytes;
}

// A failed open records a test failure but returns only from this helper, so the caller carries
// on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

// An unreadable or missing file yields an empty array, which then simply compares unequal to the
// expected bytes.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

void WriteCharacterList(const QString& folder, const QString& characters) {
    QString text;
    // Each character becomes a line of 0x and four lowercase hex digits with CRLF, for example 你
    // gives 0x4f60.
    for (QChar ch : characters) text += QStringLiteral("0x%1\r\n").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
    WriteBytes(folder + QStringLiteral("/QEL.db"), Utf16File(text));
}

void WriteDictionary(const QString& folder, const QStringList& pairLines) {
    // Lines are joined with CRLF and no line end follows the last one.
    WriteBytes(folder + QStringLiteral("/dict.db"), Utf16File(pairLines.join(QStringLiteral("\r\n"))));
}

// Enter, move and drop go to the list's viewport at its centre, the same order and target a real
// drag uses. If the enter event is refused, the list would never get the drop.
void DropPaths(CZUDezevorDlg& dialog, const QStringList& paths) {
    auto* list = static_cast<QListWidget*>(dialog.Control(ids::kWorkList));
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPoint at = list->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    QVERIFY(drop.isAccepted());
}

QStringList Entries(CZUDezevorDlg& dialog) {
    auto* list = static_cast<QListWidget*>(dialog.Control(ids::kWorkList));
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) entries.append(list->item(i)->text());
    return entries;
}

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

QStringList Native(const QStringList& paths) {
    QStringList native;
    for (const QString& path : paths) native.append(Native(path));
    return native;
}

void ShowActive(QWidget& dialog) {
    dialog.show();
    dialog.activateWindow();
    // Keys and focus behave as on screen only after the window is active; a timeout fails the test
    // from this helper.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

void UseOffscreenPlatform() {
    // An empty variable counts as unset, so a platform chosen in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

void ClickControl(QWidget* control) {
    // A check box or radio button takes clicks on its mark and text only.
    QPoint at = control->rect().center();
    // x = 6 lands on the check mark or radio circle instead of the centre, which may be empty
    // space past the text.
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) at.setX(6);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

void IsolateSettings() {
    // The static folder lives until the program exits, so every test function of one program
    // shares this settings folder.
    static QTemporaryDir folder;
    SetSettingsFolderForTesting(folder.path());
}

void ClearSettings() {
    AppSettings().clear();
    // The stored work list of the last session is removed too, so a new window starts with an
    // empty list.
    QFile::remove(SessionWorkListPath());
}

TestWindow::TestWindow(const QStringList& pairs, bool keepSettings) {
    // Settings are cleared before the dialog is built, because the dialog reads them when it
    // starts.
    if (!keepSettings) ClearSettings();
    // Both data files are written before the dialog exists, so OnInitDialog finds them and shows
    // no error box.
    WriteCharacterList(programFolder.path(), QStringLiteral("你"));
    WriteDictionary(programFolder.path(), pairs);
    dialog = std::make_unique<CZUDezevorDlg>(programFolder.path());
    dialog->OnInitDialog();
    ShowActive(*dialog);
}

TestWindow::~TestWindow() = default;

QString TestWindow::status() const { return static_cast<QLabel*>(dialog->Control(ids::kStatus))->text(); }

void TestWindow::click(int id) { ClickControl(dialog->Control(id)); }
