// The operations on the main dialog's controls. Each runs on the window's
// thread; a job's worker thread waits while its call runs there.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "window/ControlIds.h"
#include "window/FittingMessageBox.h"
#include "window/OnWindowThread.h"
#include "window/WorkListBox.h"
#include "window/ZUDezevorDlg.h"

namespace {
QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }
std::u16string U(const QString& text) { return text.toStdU16String(); }

QString TextOf(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    return QString();
}

void SetTextOf(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);         // raises textChanged, as typing does
        edit->setCursorPosition(0);  // a long path shows its beginning
    } else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
}
}  // namespace

void CZUDezevorDlg::SetStatusText(const std::u16string& text) {
    OnThreadOf(this, [&] { m_status->setText(Q(text)); });
}

void CZUDezevorDlg::SetMergeStatusText(const std::u16string& text) {
    // The counts of an aligned merge may run past the label: the tooltip
    // shows all of it.
    OnThreadOf(this, [&] {
        m_mergeStatus->setText(Q(text));
        m_mergeStatus->setToolTip(Q(text));
    });
}

std::u16string CZUDezevorDlg::GetText(int id) {
    return OnThreadOf(this, [&] { return U(TextOf(Control(id))); });
}

void CZUDezevorDlg::SetText(int id, const std::u16string& text) {
    OnThreadOf(this, [&] {
        if (QWidget* control = Control(id)) SetTextOf(control, Q(text));
    });
}

void CZUDezevorDlg::EnableControl(int id, bool enable) {
    OnThreadOf(this, [&] {
        QWidget* control = Control(id);
        if (!control) return;
        if (!enable && (focusWidget() == control || control->isAncestorOf(focusWidget()))) {
            // Qt would pass the focus on to the next control, an edit with
            // its text selected where a key replaces the path. It waits on
            // the dialog itself, where typing changes nothing.
            m_focusBeforeDisable = control;
            setFocus(Qt::OtherFocusReason);
        }
        control->setEnabled(enable);
        if (enable && control == m_focusBeforeDisable) {
            if (focusWidget() == this || focusWidget() == nullptr) control->setFocus(Qt::OtherFocusReason);
            m_focusBeforeDisable = nullptr;
        }
    });
}

bool CZUDezevorDlg::IsControlEnabled(int id) {
    return OnThreadOf(this, [&] {
        QWidget* control = Control(id);
        return control != nullptr && control->isEnabled();
    });
}

void CZUDezevorDlg::CheckButton(int id, int state) {
    OnThreadOf(this, [&] {
        auto* button = qobject_cast<QAbstractButton*>(Control(id));
        if (!button) return;
        // An exclusive radio button refuses to be unchecked directly; the
        // pair may be left with none checked, as the dialog operations allow.
        const bool exclusive = button->autoExclusive();
        if (state != 1 && exclusive) button->setAutoExclusive(false);
        button->setChecked(state == 1);
        if (state != 1 && exclusive) button->setAutoExclusive(true);
    });
}

int CZUDezevorDlg::IsChecked(int id) {
    return OnThreadOf(this, [&] {
        auto* button = qobject_cast<QAbstractButton*>(Control(id));
        return button && button->isChecked() ? 1 : 0;
    });
}

void CZUDezevorDlg::EnableJobControls(bool enable) {
    // The options a job was started with cannot change while it runs. A
    // merge waits too: its inputs or its merged file may be work-list files
    // the job is rewriting, and it would find them changed under it.
    static constexpr int kOptionControls[] = {ids::kVorrin,     ids::kOskelt,       ids::kSimpToTrad,
                                              ids::kTradToSimp, ids::kLongestMatch, ids::kMerge};
    for (int id : ids::kBusyControls) EnableControl(id, enable);
    for (int id : kOptionControls) EnableControl(id, enable);
}

bool CZUDezevorDlg::IsWorkListEnabled() { return IsControlEnabled(ids::kWorkList); }

int CZUDezevorDlg::ListCount() {
    return OnThreadOf(this, [&] { return m_workList->count(); });
}

std::u16string CZUDezevorDlg::ListText(int index) {
    return OnThreadOf(this, [&] {
        QListWidgetItem* item = m_workList->item(index);
        return item ? U(item->text()) : std::u16string();
    });
}

void CZUDezevorDlg::ListAppend(const std::u16string& text) {
    OnThreadOf(this, [&] { m_workList->addItem(Q(text)); });
}

void CZUDezevorDlg::ListDelete(int index) {
    OnThreadOf(this, [&] { delete m_workList->takeItem(index); });
}

int CZUDezevorDlg::ListSelection() {
    return OnThreadOf(this, [&] {
        const QList<QListWidgetItem*> selected = m_workList->selectedItems();
        return selected.isEmpty() ? -1 : m_workList->row(selected.first());
    });
}

void CZUDezevorDlg::ListSelect(int index) {
    OnThreadOf(this, [&] {
        if (index < 0 || index >= m_workList->count()) {
            m_workList->clearSelection();
            m_workList->setCurrentRow(-1);
        } else {
            m_workList->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        }
    });
}

void CZUDezevorDlg::ListSetScrollWidth(int pixels) {
    OnThreadOf(this, [&] { m_workList->SetHorizontalExtent(pixels); });
}

int CZUDezevorDlg::ListTextWidth(const std::u16string& text) {
    return OnThreadOf(this, [&] { return QFontMetrics(m_workList->font()).horizontalAdvance(Q(text)); });
}

void CZUDezevorDlg::SetProgressRange(std::int32_t low, std::int32_t high) {
    OnThreadOf(this, [&] {
        m_progressLow = low;
        m_progressHigh = high;
        ApplyProgress();
    });
}

void CZUDezevorDlg::SetProgressPos(std::int32_t pos) {
    OnThreadOf(this, [&] {
        m_progressPos = pos;
        ApplyProgress();
    });
}

void CZUDezevorDlg::ApplyProgress() {
    // An empty range (an empty work list) shows an empty bar; the widget
    // itself would take it for "busy, length unknown" and animate.
    if (m_progressHigh <= m_progressLow) {
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
        return;
    }
    m_progress->setRange(m_progressLow, m_progressHigh);
    m_progress->setValue(std::clamp(m_progressPos, m_progressLow, m_progressHigh));
}

MsgResult CZUDezevorDlg::ShowMessageBox(const std::u16string& text, const std::u16string& caption, MsgButtons buttons,
                                        MsgIcon icon, const std::u16string& detail) {
    return OnThreadOf(this, [&] {
        const bool yesNo = buttons == MsgButtons::YesNo;
        // Once the user has asked to close, a question is answered No for
        // them; notices are still shown before the window goes.
        if (m_jobs.CloseWanted() && yesNo) return MsgResult::No;
        // A dialog being destroyed shows nothing: a modal box would wait for
        // a user while the program ends.
        if (m_jobs.ShuttingDown()) return yesNo ? MsgResult::No : MsgResult::Ok;
        QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
        switch (icon) {
            case MsgIcon::None:
                boxIcon = QMessageBox::NoIcon;
                break;
            case MsgIcon::Information:
                boxIcon = QMessageBox::Information;
                break;
            case MsgIcon::Warning:
                boxIcon = QMessageBox::Warning;
                break;
            case MsgIcon::Error:
                boxIcon = QMessageBox::Critical;
                break;
        }
        CFittingMessageBox box(
            boxIcon, Q(caption), Q(text),
            yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::StandardButtons(QMessageBox::Ok),
            BoxParent());
        if (!detail.empty()) box.setDetailedText(Q(detail));
        box.setWindowIcon(windowIcon());
        const int answer = box.exec();
        if (!yesNo) return MsgResult::Ok;
        return answer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
    });
}

QWidget* CZUDezevorDlg::BoxParent() {
    if (!isVisible()) return nullptr;
    // A box asked for from a dialog in front of this one (the glyph count,
    // the preview) stands on that dialog, so the focus goes back to it, not
    // to the main window, when the box closes.
    QWidget* front = QApplication::activeModalWidget();
    if (!front) front = QApplication::activeWindow();
    for (QWidget* w = front; w; w = w->parentWidget())
        if (w == this) return front;
    // Between two boxes nothing may be active yet: the dialog of ours that
    // is open in front is the one the user works in.
    QWidget* open = this;
    for (QDialog* child : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible() && !qobject_cast<QMessageBox*>(child)) open = child;
    return open;
}

void CZUDezevorDlg::Beep() {
    // Qt's Windows platform plays this as MessageBeep(MB_OK), the system's
    // default sound.
    OnThreadOf(this, [] { QApplication::beep(); });
}

void CZUDezevorDlg::SetClipboardText(const std::u16string& text) {
    OnThreadOf(this, [&] { QGuiApplication::clipboard()->setText(Q(text)); });
}
