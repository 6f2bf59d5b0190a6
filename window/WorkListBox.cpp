#include "window/WorkListBox.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

namespace {
QStringList LocalPaths(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        QString path = url.toLocalFile();
        // A folder dragged from some file managers ends with a separator;
        // the entry for a folder is its path without one, like a file's.
        while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
        if (!path.isEmpty()) paths.append(path);
    }
    return paths;
}
// Each entry is as wide as the list's visible area, never wider: the view
// then elides the text (in the middle, see the constructor) instead of
// widening its contents.
class ViewWideDelegate : public QStyledItemDelegate {
public:
    explicit ViewWideDelegate(QListWidget* view) : QStyledItemDelegate(view), m_view(view) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::min(size.width(), std::max(1, m_view->viewport()->width())));
        return size;
    }

private:
    QListWidget* m_view;
};
}  // namespace

CWorkListBox::CWorkListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegate(new ViewWideDelegate(this));
    // A new width lays the entries out again, so their elision follows it.
    setResizeMode(QListView::Adjust);
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setUniformItemSizes(false);
}

void CWorkListBox::SetHorizontalExtent(int pixels) {
    m_extent = std::max(0, pixels);
}

void CWorkListBox::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CWorkListBox::dragMoveEvent(QDragMoveEvent* event) {
    if (!LocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CWorkListBox::dropEvent(QDropEvent* event) {
    const QStringList paths = LocalPaths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    // Copy, never move: the files stay where they are.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit PathsDropped(paths);
}

bool CWorkListBox::viewportEvent(QEvent* event) {
    // The pointer resting on an entry shows its whole path, however it is cut.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const QListWidgetItem* entry = itemAt(help->pos()))
            QToolTip::showText(help->globalPos(), entry->text(), viewport(), visualItemRect(entry));
        else
            QToolTip::hideText();
        return true;
    }
    return QListWidget::viewportEvent(event);
}
