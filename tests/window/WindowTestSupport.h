#pragma once
// Helpers for the window tests: a driver that answers the modal boxes as they
// appear (so nothing blocks), program folders with small data files, drops
// onto the work list, and file contents as bytes.
#include <QByteArray>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class QWidget;
class CZUDezevorDlg;

// Watches for modal message boxes and presses a button in each: the next of
// `answers`, else Yes for a Yes/No box when `defaultYes`, else No or OK.
// Every box seen is recorded.
class BoxDriver : public QObject {
    Q_OBJECT
public:
    struct Box {
        QString text, caption, detail;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QWidget* parent = nullptr;  // the window it stood on (compare only; it may be gone)
    };

    BoxDriver();
    QList<Box> boxes;
    std::deque<QMessageBox::StandardButton> answers;
    bool defaultYes = false;

private:
    void Poll();
    QTimer m_timer;
};

// Polls for a modal widget (or popup menu) until `action` accepts one by
// returning true.
void OnNextModal(const std::function<bool(QWidget*)>& action);

// UTF-16LE bytes with the mark FF FE: readable whatever the code page.
QByteArray Utf16File(const QString& text);
void WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);

// Writes QEL.db (listing the given characters) and dict.db (the given
// "simplified;traditional" lines) into `folder`; an empty list with `write`
// false leaves the file out.
void WriteCharacterList(const QString& folder, const QString& characters);
void WriteDictionary(const QString& folder, const QStringList& pairLines);

// A drop of local paths onto the work list, as a file manager sends it.
void DropPaths(CZUDezevorDlg& dialog, const QStringList& paths);

// The work list's entries, top first.
QStringList Entries(CZUDezevorDlg& dialog);

// Paths as the window shows what it was given by a drop or a file dialog:
// with the system's separators.
QString Native(const QString& path);
QStringList Native(const QStringList& paths);

// A left click on a control, where a user would click it.
void ClickControl(QWidget* control);

// Makes the dialog the active window so keys and focus behave as on screen.
void ShowActive(QWidget& dialog);

// Sets the offscreen platform unless the environment already chose one.
void UseOffscreenPlatform();

// The settings store and the state folder of this test program: a folder of
// its own, never the user's (the registry on Windows included).
void IsolateSettings();
// Empties them: the next window starts as on a first start.
void ClearSettings();

#define DZ_WINDOW_TEST_MAIN(TestClass)          \
    int main(int argc, char** argv) {           \
        UseOffscreenPlatform();                 \
        QApplication app(argc, argv);           \
        InitWindowResources();                  \
        IsolateSettings();                      \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }

// A shown and active main dialog whose program folder holds a character list
// (你) and a dictionary of `pairs`, so no start-up box appears.
struct TestWindow {
    // Settings and the last session are cleared first unless `keepSettings`
    // (a test of what a second start remembers).
    explicit TestWindow(const QStringList& pairs = {QStringLiteral("a;b")}, bool keepSettings = false);
    ~TestWindow();
    QString status() const;
    void click(int id);

    QTemporaryDir programFolder;
    std::unique_ptr<CZUDezevorDlg> dialog;
};
