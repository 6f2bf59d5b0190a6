#pragma once
// The work list's list box: takes drops of files and folders from a file
// manager (handing their local paths to the dialog) and shows each entry in
// one line as wide as the list, a path too long for it cut in the middle so
// the file name stays in view (the whole path in the entry's tooltip). It
// never scrolls sideways: a scroll bar that comes and goes with the width of
// the entries would make the list lay itself out over and over.
#include <QListWidget>
#include <QStringList>

class CWorkListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CWorkListBox(QWidget* parent = nullptr);

    // The width the work list's logic measured for its widest entry; kept for
    // the store (no scroll bar follows it, the entries are elided instead).
    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return m_extent; }

signals:
    // The local paths of one drop, in the order the drop lists them.
    void PathsDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    int m_extent = 0;
};
