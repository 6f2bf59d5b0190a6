#pragma once
// The review of the last merge ("审阅…" in the merge panel): the new,
// changed, moved and deleted lines with their line numbers, the old source,
// the new source, the old translation and, for a changed line, how like its
// old source line it is; a check box per kind filters the list, a click on a
// column's header sorts by it, and the rows shown (or those selected) can be
// copied as a table.
#include <QAbstractTableModel>
#include <QDialog>

#include <vector>

#include "merge/MergeReview.h"

class QCheckBox;
class QLabel;
class QTableView;

// The rows of one kind set, as a table for the view.
class CMergeReviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CMergeReviewModel(std::vector<ReviewRow> rows, QObject* parent = nullptr);

    // Shows only the rows whose kind is in `kinds` (indexed by ReviewKind).
    void SetShownKinds(const std::vector<bool>& kinds);
    const ReviewRow& RowAt(int row) const { return m_rows[m_shown[static_cast<std::size_t>(row)]]; }
    std::size_t CountOf(ReviewKind kind) const;
    std::size_t Total() const { return m_rows.size(); }

    // A column below 0: the order of the difference file.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ReviewRow> m_rows;
    void SortShown();

    std::vector<std::size_t> m_shown;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class CMergeReviewDlg : public QDialog {
    Q_OBJECT
public:
    // `summary` is the merge status of the run (its counts).
    CMergeReviewDlg(std::vector<ReviewRow> rows, const QString& summary, QWidget* parent = nullptr);

    CMergeReviewModel& model() { return *m_model; }
    // The text the copy button puts on the clipboard: the selected rows, or
    // all rows shown when none is selected.
    QString CopyText() const;

private:
    void ApplyFilter();

    CMergeReviewModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    std::vector<QCheckBox*> m_kindBoxes;
};
