#pragma once
// The work list's list box: takes drops of files and folders from a file
// manager (handing their local paths to the dialog) and scrolls horizontally
// at least as far as the extent the work-list logic measured.
#include <QListWidget>
#include <QStringList>

class CWorkListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CWorkListBox(QWidget* parent = nullptr);

    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return m_extent; }

signals:
    // The local paths of one drop, in the order the drop lists them.
    void PathsDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void updateGeometries() override;

private:
    int m_extent = 0;
};
