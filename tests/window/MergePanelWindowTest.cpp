// The merge panel in the window: naming on typing, browsing, the merge from
// its button, and the keys that close the dialog.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVariantMap>

#include "merge/CompareAndMerge.h"
#include "tests/window/WindowTestSupport.h"
#include "window/AppIcon.h"
#include "window/ControlIds.h"
#include "window/MergeReviewDlg.h"
#include "window/StatusLabel.h"
#include "window/ZUDezevorDlg.h"

namespace {
// Inherits TestWindow's constructors, so `Window w;` and `Window w(pairs, true)` take the same
// arguments, and adds typed access to the merge panel's controls.
struct Window : TestWindow {
    using TestWindow::TestWindow;
    // Casts without a check; every caller passes the id of a line edit: source, translation,
    // difference path or merged name.
    QLineEdit* edit(int id) const { return static_cast<QLineEdit*>(dialog->Control(id)); }
    // The merge panel's own label, separate from the job status, which the merge tests compare
    // against the exact tally text.
    QString mergeStatus() const { return static_cast<QLabel*>(dialog->Control(ids::kMergeStatus))->text(); }
};
}  // namespace

// Each slot builds its own Window, so no test sees another's edits, files or dialogs.
class MergePanelWindowTest : public QObject {
    Q_OBJECT
private slots:
    void namingFollowsTypingAndMergeRuns();
    void alignedMergeBoxIsRememberedAndShowsCounts();
    void mergeCountsAreReadableWithoutHovering();
    void aStatusCutShortIsWholeInItsTooltip();
    void reviewListsTheChangedLinesAndFilters();
    void autoNamingOffCopiesTheFileName();
    void browsingFillsTheEditAndTheName();
    void failedMergeShowsItsBox();
    void mergedNameThatNamesAnInputIsRefused();
    void enterInAnEditNeitherMergesNorCloses();
    void enterOnAPushButtonPressesIt();
    void escapeCloses();
};

// Types the paths key by key, so the merged name is recomputed after every change, and then
// merges: d holds s's two lines with x between them.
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
    // While the difference path ends in a bare "d", no merged name is derived.
    QCOMPARE(w.edit(ids::kMergedName)->text(), QString());
    QStringList seen;
    // Trace: "d." through "d.lng" each yield "d.lngs" (base name plus .lngs); once the path itself
    // is d.lngs the name would equal the difference file's own, so it becomes d_u.lngs.
    for (const char* key : {".", "l", "n", "g", "s"}) {
        QTest::keyClicks(w.edit(ids::kDifferencePath), QString::fromLatin1(key));
        seen.append(w.edit(ids::kMergedName)->text());
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("d.lngs"), QStringLiteral("d.lngs"), QStringLiteral("d.lngs"),
                                QStringLiteral("d.lngs"), QStringLiteral("d_u.lngs")}));
    // With automatic naming on, the name cannot be typed; it only follows the difference path.
    QVERIFY(!w.edit(ids::kMergedName)->isEnabled());

    BoxDriver driver;
    w.click(ids::kMerge);
    // a and b keep their translations A and B (kept 2), and x is new (added 1), left untranslated
    // between them in the output.
    QCOMPARE(w.mergeStatus(), QStringLiteral("合并完毕。保留 2，移动 0，建议 0，新增 1，删除 0"));
    QVERIFY(driver.boxes.isEmpty());
    QCOMPARE(ReadBytes(data.filePath(QStringLiteral("d_u.lngs"))), QByteArray("A\r\nx\r\nB\r\n"));
}

// Three windows in turn: the first checks the default and unchecks the box, the second reads it
// back unchecked and checks it, the third reads it checked.
void MergePanelWindowTest::alignedMergeBoxIsRememberedAndShowsCounts() {
    {
        Window w;
        QWidget* box = w.dialog->Control(ids::kAlignedMerge);
        QCOMPARE(w.dialog->IsChecked(ids::kAlignedMerge), 1);  // first start
        // It stands in the panel beside the automatic naming and covers no other control.
        QVERIFY(box->isVisible());
        QCOMPARE(box->geometry().top(), w.dialog->Control(ids::kAutoName)->geometry().top());
        // Walks the id range, skipping numbers that have no control and hidden controls, so only
        // visible controls are tested for overlap.
        for (int id = ids::kCompileAll; id <= ids::kReviewMerge; ++id) {
            QWidget* other = w.dialog->Control(id);
            if (other && other != box && other->isVisible())
                QVERIFY2(!other->geometry().intersects(box->geometry()), qPrintable(QString::number(id)));
        }

        QTemporaryDir data;
        // "ring" appears twice; the difference file changes only the first into "rings", so one
        // line becomes a suggestion and the other keeps its own translation.
        WriteBytes(data.filePath(QStringLiteral("s.lngs")), "a\r\nring\r\nb\r\nring\r\nc\r\n");
        WriteBytes(data.filePath(QStringLiteral("t.lngs")), "A\r\nR\r\nB\r\nR2\r\nC\r\n");
        WriteBytes(data.filePath(QStringLiteral("d.lngs")), "a\r\nrings\r\nb\r\nring\r\nc\r\n");
        w.edit(ids::kSourcePath)->setText(Native(data.filePath(QStringLiteral("s.lngs"))));
        w.edit(ids::kTranslationPath)->setText(Native(data.filePath(QStringLiteral("t.lngs"))));
        w.edit(ids::kDifferencePath)->setText(Native(data.filePath(QStringLiteral("d.lngs"))));
        BoxDriver driver;
        w.click(ids::kMerge);
        QVERIFY(driver.boxes.isEmpty());
        QCOMPARE(w.mergeStatus(), QStringLiteral("合并完毕。保留 4，移动 0，建议 1，新增 0，删除 0"));
        // The changed line gets its old translation R as a marked suggestion line ";R*" above the
        // new source text "rings", while the second ring still carries R2, not R.
        QCOMPARE(ReadBytes(data.filePath(QStringLiteral("d_u.lngs"))), QByteArray("A\r\n;R*\r\nrings\r\nB\r\nR2\r\nC\r\n"));
        // Unchecks the box so the next start can show that the stored state, not the default, is
        // read.
        w.click(ids::kAlignedMerge);
    }
    {
        Window w({QStringLiteral("a;b")}, true);  // the next start remembers the box
        QCOMPARE(w.dialog->IsChecked(ids::kAlignedMerge), 0);
        w.click(ids::kAlignedMerge);
    }
    Window w({QStringLiteral("a;b")}, true);
    QCOMPARE(w.dialog->IsChecked(ids::kAlignedMerge), 1);
}

// The tally is padded with 40 copies of one character so it is too wide for the status label.
void MergePanelWindowTest::aStatusCutShortIsWholeInItsTooltip() {
    Window w;
    auto* status = static_cast<CStatusLabel*>(w.dialog->Control(ids::kStatus));
    const QString tally = QStringLiteral("转换完毕。完成 1,234,567 个文件，") + QString(40, QChar(0x5B57)) +
                          QStringLiteral("，跳过 7 个，失败 3 个。");
    w.dialog->SetStatusText(tally.toStdU16String());
    QVERIFY(!status->ShowsWholeText());
    // A tooltip help event sent straight to the label stands in for a hover; QTRY waits for the
    // tooltip to appear.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), status->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(status, &help);
    QTRY_COMPARE(QToolTip::text(), tally);
    // A short text is drawn whole and needs no tooltip.
    w.dialog->SetStatusText(u"保存完毕。");
    QVERIFY(status->ShowsWholeText());
}

// Lines is how many text lines fit the label's height, at least 1: a 40-pixel area with 18-pixel
// spacing gives 2.
void MergePanelWindowTest::mergeCountsAreReadableWithoutHovering() {
    Window w;
    auto* status = static_cast<QLabel*>(w.dialog->Control(ids::kMergeStatus));
    const QFontMetrics metrics(status->font());
    const QRect area = status->contentsRect();
    const int lines = std::max(1, area.height() / metrics.lineSpacing());
    // The longest texts a merge can leave there: six-digit counts, and the
    // greedy walk's word about what it did not carry.
    const QString texts[] = {
        QStringLiteral("合并完毕。保留 123456，移动 123456，建议 123456，新增 123456，删除 123456"),
        QStringLiteral("合并完毕。有 123456 行已有译文未沿用，勾选“对齐合并”可保留。"),
    };
    for (const QString& text : texts) {
        w.dialog->SetMergeStatusText(text.toStdU16String());
        // StatusLines wraps the text to the label's width in at most that many lines; spaces are
        // removed from both sides before comparing, so a break taken at a space does not count as
        // lost text.
        const QStringList drawn = StatusLines(status->text(), metrics, area.width(), lines);
        QString shown = drawn.join(QString());
        shown.remove(QLatin1Char(' '));
        QString whole = text;
        whole.remove(QLatin1Char(' '));
        QVERIFY2(shown == whole, qPrintable(drawn.join(QStringLiteral(" | "))));
        // Nothing stands in the way of the lines drawn.
        QVERIFY(status->isVisible());
        QVERIFY(lines >= drawn.size());
    }
}

// Against s, the difference file moves m to the front, changes beta to betas, drops c and adds n;
// a and d are unchanged and must not be listed.
void MergePanelWindowTest::reviewListsTheChangedLinesAndFilters() {
    Window w;
    QTemporaryDir data;
    // beta changed into betas, c deleted, n new, m moved in front of a.
    WriteBytes(data.filePath(QStringLiteral("s.lngs")), "a\r\nbeta\r\nc\r\nd\r\nm\r\n");
    WriteBytes(data.filePath(QStringLiteral("t.lngs")), "A\r\nB\r\nC\r\nD\r\nM\r\n");
    WriteBytes(data.filePath(QStringLiteral("d.lngs")), "m\r\na\r\nbetas\r\nd\r\nn\r\n");
    w.edit(ids::kSourcePath)->setText(Native(data.filePath(QStringLiteral("s.lngs"))));
    w.edit(ids::kTranslationPath)->setText(Native(data.filePath(QStringLiteral("t.lngs"))));
    w.edit(ids::kDifferencePath)->setText(Native(data.filePath(QStringLiteral("d.lngs"))));
    // Review has nothing to show before the first merge.
    QVERIFY(!w.dialog->Control(ids::kReviewMerge)->isEnabled());
    w.click(ids::kMerge);
    QVERIFY(w.dialog->Control(ids::kReviewMerge)->isEnabled());
    w.click(ids::kReviewMerge);
    auto* review = w.dialog->findChild<CMergeReviewDlg*>(QStringLiteral("mergeReviewDialog"));
    QVERIFY(review);
    QVERIFY(review->isVisible());
    CMergeReviewModel& model = review->model();
    auto cell = [&](int row, int column) { return model.data(model.index(row, column), Qt::DisplayRole).toString(); };
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column) cells << cell(row, column);
        rows << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(rows, (QStringList{QStringLiteral("移动|1|5|m|m|M|"), QStringLiteral("修改|3|2|beta|betas|B|80%"),
                                QStringLiteral("删除|-|3|c||C|"), QStringLiteral("新增|5|-||n||")}));
    // Sorted by similarity, the suggestion first; back in the file's order by column -1.
    model.sort(6, Qt::DescendingOrder);
    QCOMPARE(cell(0, 0), QStringLiteral("修改"));
    model.sort(-1);
    QCOMPARE(cell(0, 0), QStringLiteral("移动"));

    // Only the changed lines: the others are filtered out, and the copy holds what is shown.
    for (ReviewKind kind : {ReviewKind::New, ReviewKind::Moved, ReviewKind::Deleted})
        review->findChild<QCheckBox*>(QStringLiteral("kind%1").arg(static_cast<int>(kind)))->setChecked(false);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(0, 0), QStringLiteral("修改"));
    // The copy is a tab-separated header plus the visible rows, each ending in a newline.
    QCOMPARE(review->CopyText(),
             QStringLiteral("类型\t差异文件行\t原文行\t原文\t新原文\t原译文\t相似度\n修改\t3\t2\tbeta\tbetas\tB\t80%\n"));

    // A failed merge takes the review of the last one away.
    w.edit(ids::kSourcePath)->setText(Native(data.filePath(QStringLiteral("none.lngs"))));
    BoxDriver driver;
    w.click(ids::kMerge);
    QVERIFY(!w.dialog->Control(ids::kReviewMerge)->isEnabled());
}

// With automatic naming off, the name edit is enabled and takes the difference file's name
// unchanged, extension included.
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
    // Automatic naming back on: "menu.infos2" gives base name plus .lngs, "menu.lngs", with no _u
    // since that differs from the difference file's name.
    QCOMPARE(w.edit(ids::kMergedName)->text(), QStringLiteral("menu.lngs"));
}

void MergePanelWindowTest::browsingFillsTheEditAndTheName() {
    Window w;
    QTemporaryDir data;
    const QString diff = data.filePath(QStringLiteral("menu.lngs"));
    WriteBytes(diff, "x\r\n");
    bool cancelledFirst = false;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
    // The handler returns false for a modal that is not a file dialog, leaving it alone; the first
    // file dialog is cancelled and its mode recorded.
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
    // Browsing for the difference file opens an open dialog, not a save dialog, and a cancel
    // leaves the edit empty.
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
    // The chosen file is menu.lngs, so the automatic name gets _u to differ from it.
    QCOMPARE(w.edit(ids::kMergedName)->text(), QStringLiteral("menu_u.lngs"));
}

// With every path empty, the merge stops at the source and shows one critical box; the panel's
// status reports the failure.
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
    // Both the difference file and the translation are refused as output names, each with its own
    // box.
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
    // Counting hidden files too, only the three inputs remain: the refused merge left no output or
    // temporary file.
    QCOMPARE(QDir(data.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void MergePanelWindowTest::enterInAnEditNeitherMergesNorCloses() {
    // The merge panel's edits, and any other control that is not a push
    // button: Enter there neither merges nor ends the program.
    for (int id : {ids::kSourcePath, ids::kDifferencePath, ids::kWorkList, ids::kAutoName}) {
        // A fresh window per control, so focus and state from one key test do not carry into the
        // next.
        Window w;
        BoxDriver driver;
        QWidget* control = w.dialog->Control(id);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        // Both Return and the keypad's Enter are tried, since either can trigger a default button.
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(w.dialog->isVisible());
        QVERIFY(driver.boxes.isEmpty());  // a merge would have complained about the empty paths
        // The merge status stays empty, so no merge ran.
        QCOMPARE(w.mergeStatus(), QString());
    }
}

void MergePanelWindowTest::enterOnAPushButtonPressesIt() {
    Window w;
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    // The project is saved in the current directory, so it is pointed at a temporary one and
    // restored before any check, so that a failing check cannot leave it changed.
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
    // Escape on the work list closes the dialog as a rejection, not an accept.
    QTest::keyClick(w.dialog->Control(ids::kWorkList), Qt::Key_Escape);
    QVERIFY(!w.dialog->isVisible());
    QCOMPARE(w.dialog->result(), int(QDialog::Rejected));
}

DZ_WINDOW_TEST_MAIN(MergePanelWindowTest)
#include "MergePanelWindowTest.moc"
