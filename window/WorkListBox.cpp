#include "window/WorkListBox.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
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
}  // namespace

CWorkListBox::CWorkListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setDragDropMode(QAbstractItemView::DropOnly);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setUniformItemSizes(false);
}

void CWorkListBox::SetHorizontalExtent(int pixels) {
    m_extent = std::max(0, pixels);
    updateGeometries();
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

void CWorkListBox::updateGeometries() {
    QListWidget::updateGeometries();
    // The view already scrolls to its widest item; the measured extent is a
    // floor, so the widest entry can always be brought fully into view.
    QScrollBar* bar = horizontalScrollBar();
    const int needed = m_extent - viewport()->width();
    if (needed > bar->maximum()) bar->setRange(0, needed);
}
