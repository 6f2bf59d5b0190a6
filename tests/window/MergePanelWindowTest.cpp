// The merge panel in the window: naming on typing, browsing, the merge from
// its button, and the keys that close the dialog.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include "dialog/ControlIds.h"
#include "merge/CompareAndMerge.h"
#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/ZUDezevorDlg.h"

namespace {
struct Window : TestWindow {
    QLineEdit* edit(int id) const { return static_cast<QLineEdit*>(dialog->Control(id)); }
    QString mergeStatus() const { return static_cast<QLabel*>(dialog->Control(ids::kMergeStatus))->text(); }
};
}  // namespace

class MergePanelWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void namingFollowsTypingAndMergeRuns();
    void alignedMergeBoxIsRememberedAndShowsCounts();
    void autoNamingOffCopiesTheFileName();
    void browsingFillsTheEditAndTheName();
    void failedMergeShowsItsBox();
    void mergedNameThatNamesAnInputIsRefused();
    void enterInAnEditClosesWithoutMerging();
    void enterOnAPushButtonPressesIt();
    void escapeCloses();

private:
    QVariantMap m_savedSettings;
};

void MergePanelWindowTest::namingFollowsTypingAndMergeRuns() {
    Window w;
    QTemporaryDir data;
    WriteBytes(data.filePath(QStringLiteral("s.lngs")), "a\r\nb\r\n");
    WriteBytes(data.filePath(QStringLiteral("t.lngs")), "A\r\n\r\nB\r\n");
    WriteBytes(data.filePath(QStringLiteral("d.lngs")), "a\r\nx\r\nb\r\n");
    QTest::keyClicks(w.edit(ids::kSourcePath), data.filePath(QStringLiteral("s.lngs")));
    QTest::keyClicks(w.edit(ids::kTranslationPath), data.filePath(QStringLiteral("t.lngs")));

    // Typed letter by letter: unchanged up to "d", then "d.lngs", then "d_u.lngs".
    QTest::keyClicks(w.edit(ids::kDifferencePath), Native(data.path() + QStringLiteral("/d")));
    QCOMPARE(w.edit(ids::kMergedName)->text(), QString());
    QStringList seen;
    for (const char* key : {".", "l", "n", "g", "s"}) {
        QTest::keyClicks(w.edit(ids::kDifferencePath), QString::fromLatin1(key));
        seen.append(w.edit(ids::kMergedName)->text());
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("d.lngs"), QStringLiteral("d.lngs"), QStringLiteral("d.lngs"),
                                QStringLiteral("d.lngs"), QStringLiteral("d_u.lngs")}));
    QVERIFY(!w.edit(ids::kMergedName)->isEnabled());

    BoxDriver driver;
    w.click(ids::kMerge);
    QCOMPARE(w.mergeStatus(), QStringLiteral("合并完毕。"));
    QVERIFY(driver.boxes.isEmpty());
    QCOMPARE(ReadBytes(data.filePath(QStringLiteral("d_u.lngs"))), QByteArray("A\r\nx\r\nB\r\n"));
}

void MergePanelWindowTest::initTestCase() {
    // The remembered state of the aligned-merge box goes to a folder of this run.
    static QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
#ifdef Q_OS_WIN
    // There the native store is the registry, which no path redirects: the
    // user's values are put aside for the run and brought back after it.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("DADezura"),
                       QStringLiteral("DADezura"));
    for (const QString& key : settings.allKeys()) m_savedSettings.insert(key, settings.value(key));
    settings.clear();
#endif
}

void MergePanelWindowTest::cleanupTestCase() {
#ifdef Q_OS_WIN
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("DADezura"),
                       QStringLiteral("DADezura"));
    settings.clear();
    for (auto it = m_savedSettings.cbegin(); it != m_savedSettings.cend(); ++it)
        settings.setValue(it.key(), it.value());
#endif
}

void MergePanelWindowTest::alignedMergeBoxIsRememberedAndShowsCounts() {
    {
        Window w;
        QWidget* box = w.dialog->Control(ids::kAlignedMerge);
        QCOMPARE(w.dialog->IsChecked(ids::kAlignedMerge), 0);  // first start
        // It stands in the panel below the automatic naming and covers no other control.
        QVERIFY(box->isVisible());
        QVERIFY(box->geometry().top() > w.dialog->Control(ids::kAutoName)->geometry().bottom());
        for (int id = ids::kCompileAll; id <= ids::kOskelt; ++id) {
            QWidget* other = w.dialog->Control(id);
            if (other && other->isVisible())
                QVERIFY2(!other->geometry().intersects(box->geometry()), qPrintable(QString::number(id)));
        }

        QTemporaryDir data;
        WriteBytes(data.filePath(QStringLiteral("s.lngs")), "a\r\nr\r\nb\r\nr\r\nc\r\n");
        WriteBytes(data.filePath(QStringLiteral("t.lngs")), "A\r\nR\r\nB\r\nR2\r\nC\r\n");
        WriteBytes(data.filePath(QStringLiteral("d.lngs")), "a\r\nx\r\nb\r\nr\r\nc\r\n");
        w.edit(ids::kSourcePath)->setText(Native(data.filePath(QStringLiteral("s.lngs"))));
        w.edit(ids::kTranslationPath)->setText(Native(data.filePath(QStringLiteral("t.lngs"))));
        w.edit(ids::kDifferencePath)->setText(Native(data.filePath(QStringLiteral("d.lngs"))));
        w.click(ids::kAlignedMerge);
        BoxDriver driver;
        w.click(ids::kMerge);
        QVERIFY(driver.boxes.isEmpty());
        QCOMPARE(w.mergeStatus(), QStringLiteral("合并完毕。保留 4，移动 0，修改 1，新增 0，删除 0"));
        QCOMPARE(ReadBytes(data.filePath(QStringLiteral("d_u.lngs"))), QByteArray("A\r\n;R*\r\nx\r\nB\r\nR2\r\nC\r\n"));
    }
    {
        Window w;  // the next start remembers the box
        QCOMPARE(w.dialog->IsChecked(ids::kAlignedMerge), 1);
        w.click(ids::kAlignedMerge);
    }
    Window w;
    QCOMPARE(w.dialog->IsChecked(ids::kAlignedMerge), 0);
}

void MergePanelWindowTest::autoNamingOffCopiesTheFileName() {
    Window w;
    w.click(ids::kAutoName);
    QVERIFY(w.edit(ids::kMergedName)->isEnabled());
    w.edit(ids::kDifferencePath)->setText(Native(QStringLiteral("/x/menu.infos")));
    QCOMPARE(w.edit(ids::kMergedName)->text(), QStringLiteral("menu.infos"));
    // Clicking again disables the name and leaves its text alone.
    w.click(ids::kAutoName);
    QVERIFY(!w.edit(ids::kMergedName)->isEnabled());
    QCOMPARE(w.edit(ids::kMergedName)->text(), QStringLiteral("menu.infos"));
    w.edit(ids::kDifferencePath)->setText(Native(QStringLiteral("/x/menu.infos2")));
    QCOMPARE(w.edit(ids::kMergedName)->text(), QStringLiteral("menu.lngs"));
}

void MergePanelWindowTest::browsingFillsTheEditAndTheName() {
    Window w;
    QTemporaryDir data;
    const QString diff = data.filePath(QStringLiteral("menu.lngs"));
    WriteBytes(diff, "x\r\n");
    bool cancelledFirst = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return false;
        mode = dialog->acceptMode();
        dialog->reject();
        cancelledFirst = true;
        return true;
    });
    w.click(ids::kBrowseDifference);
    QVERIFY(cancelledFirst);
    QCOMPARE(mode, QFileDialog::AcceptOpen);
    QCOMPARE(w.edit(ids::kDifferencePath)->text(), QString());

    OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return false;
        // The name is typed into the dialog's own name field: selectFile()
        // leaves that field alone while it has the focus.
        if (auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nameEdit->setText(diff);
        else
            dialog->selectFile(diff);
        static_cast<QDialog*>(dialog)->accept();
        return true;
    });
    w.click(ids::kBrowseDifference);
    QCOMPARE(w.edit(ids::kDifferencePath)->text(), Native(diff));
    QCOMPARE(w.edit(ids::kMergedName)->text(), QStringLiteral("menu_u.lngs"));
}

void MergePanelWindowTest::failedMergeShowsItsBox() {
    Window w;
    BoxDriver driver;
    w.click(ids::kMerge);
    QCOMPARE(driver.boxes.size(), 1);
    QCOMPARE(driver.boxes[0].text, QStringLiteral("无法读取原文！"));
    QCOMPARE(driver.boxes[0].caption, QStringLiteral("错误"));
    QCOMPARE(driver.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(w.mergeStatus(), QStringLiteral("合并失败！"));
}

// With automatic naming off the name follows the difference file's own
// name: merging then would replace an input. An error box, and nothing written.
void MergePanelWindowTest::mergedNameThatNamesAnInputIsRefused() {
    Window w;
    QTemporaryDir data;
    WriteBytes(data.filePath(QStringLiteral("s.lngs")), "a\r\n");
    WriteBytes(data.filePath(QStringLiteral("t.lngs")), "A\r\n");
    WriteBytes(data.filePath(QStringLiteral("d.lngs")), "a\r\nx\r\n");
    w.edit(ids::kSourcePath)->setText(Native(data.filePath(QStringLiteral("s.lngs"))));
    w.edit(ids::kTranslationPath)->setText(Native(data.filePath(QStringLiteral("t.lngs"))));
    w.click(ids::kAutoName);
    w.edit(ids::kDifferencePath)->setText(Native(data.filePath(QStringLiteral("d.lngs"))));
    for (const QString& name : {QStringLiteral("d.lngs"), QStringLiteral("t.lngs")}) {
        w.edit(ids::kMergedName)->setText(name);
        BoxDriver driver;
        w.click(ids::kMerge);
        QCOMPARE(driver.boxes.size(), 1);
        QCOMPARE(driver.boxes[0].text, QString::fromStdU16String(mergetext::kMergedIsInput));
        QCOMPARE(driver.boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(w.mergeStatus(), QStringLiteral("合并失败！"));
    }
    QCOMPARE(ReadBytes(data.filePath(QStringLiteral("t.lngs"))), QByteArray("A\r\n"));
    QCOMPARE(ReadBytes(data.filePath(QStringLiteral("d.lngs"))), QByteArray("a\r\nx\r\n"));
    QCOMPARE(QDir(data.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void MergePanelWindowTest::enterInAnEditClosesWithoutMerging() {
    // The merge panel's edits, and any other control that is not a push button.
    for (int id : {ids::kSourcePath, ids::kDifferencePath, ids::kWorkList, ids::kAutoName}) {
        Window w;
        BoxDriver driver;
        QWidget* control = w.dialog->Control(id);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        QVERIFY(!w.dialog->isVisible());
        QCOMPARE(w.dialog->result(), int(QDialog::Accepted));
        QVERIFY(driver.boxes.isEmpty());  // a merge would have complained about the empty paths
        QCOMPARE(w.mergeStatus(), QString());
    }
}

void MergePanelWindowTest::enterOnAPushButtonPressesIt() {
    Window w;
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    w.dialog->Control(ids::kSaveProject)->setFocus();
    QTest::keyClick(w.dialog->Control(ids::kSaveProject), Qt::Key_Return);
    QDir::setCurrent(previous);
    QVERIFY(w.dialog->isVisible());
    QCOMPARE(static_cast<QLabel*>(w.dialog->Control(ids::kStatus))->text(), QStringLiteral("保存完毕。"));
    QVERIFY(QFile::exists(cwd.filePath(QStringLiteral("project.ini"))));
}

void MergePanelWindowTest::escapeCloses() {
    Window w;
    QTest::keyClick(w.dialog->Control(ids::kWorkList), Qt::Key_Escape);
    QVERIFY(!w.dialog->isVisible());
    QCOMPARE(w.dialog->result(), int(QDialog::Rejected));
}

DZ_WINDOW_TEST_MAIN(MergePanelWindowTest)
#include "MergePanelWindowTest.moc"
