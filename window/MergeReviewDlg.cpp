/*
 * Shows the rows of a merge review in a table that can be filtered and sorted. CMergeReviewModel
 * keeps every row in m_rows and lists the rows on show in m_shown as indexes into m_rows, so
 * filtering and sorting only rearrange indexes. SetShownKinds and sort both rebuild m_shown in the
 * file's order and then apply the current sort column. The dialog adds one check box per kind, and
 * toggling a box calls ApplyFilter. The dialog also copies the shown or selected rows as text
 * through ReviewRowsText, from a button or the copy key.
 */
#include "window/MergeReviewDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {
constexpr int kKinds = 4;
// This sets the order of the check boxes, and ApplyFilter maps box i back to kAllKinds[i]. Every
// vector indexed by kind holds kKinds entries, so each ReviewKind value used as an index must be
// below kKinds.
const ReviewKind kAllKinds[kKinds] = {ReviewKind::New, ReviewKind::Changed, ReviewKind::Moved, ReviewKind::Deleted};
enum Column {
    kKindColumn,
    kDiffLineColumn,
    kSourceLineColumn,
    kOldSourceColumn,
    kNewSourceColumn,
    kTranslationColumn,
    kSimilarityColumn,
    kColumns
};
// There is one header per Column, in the enum's order. kColumns is both their count and the end of
// the range that headerData accepts.
const char16_t* const kHeaders[kColumns] = {u"类型", u"差异文件行", u"原文行", u"原文", u"新原文", u"原译文", u"相似度"};

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }
}  // namespace

CMergeReviewModel::CMergeReviewModel(std::vector<ReviewRow> rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows)) {
    // The model starts with every kind shown and no sort column, so the rows appear in the file's
    // order.
    SetShownKinds(std::vector<bool>(kKinds, true));
}

void CMergeReviewModel::SetShownKinds(const std::vector<bool>& kinds) {
    beginResetModel();
    m_shown.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (kinds[static_cast<std::size_t>(m_rows[i].kind)]) m_shown.push_back(i);
    SortShown();
    endResetModel();
}

void CMergeReviewModel::sort(int column, Qt::SortOrder order) {
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    // m_shown goes back to the file's order first, so the stable sort below breaks ties by file
    // position and not by what the previous sort left. A column of -1 makes SortShown return at
    // once, which keeps the file's order.
    std::sort(m_shown.begin(), m_shown.end());
    SortShown();
    endResetModel();
}

// Stable on the file's order; rows without a value for the column last.
void CMergeReviewModel::SortShown() {
    if (m_sortColumn < 0 || m_sortColumn >= kColumns) return;
    const bool down = m_sortOrder == Qt::DescendingOrder;
    // Each column gets a numeric key, and -1 marks a row with no value: a line number of 0, or a
    // similarity on a row that is not Changed. The kind column sorts by the enum's value.
    auto number = [&](const ReviewRow& row) -> double {
        switch (m_sortColumn) {
            case kDiffLineColumn:
                return row.diffLine ? double(row.diffLine) : -1;
            case kSourceLineColumn:
                return row.sourceLine ? double(row.sourceLine) : -1;
            case kSimilarityColumn:
                return row.kind == ReviewKind::Changed ? row.similarity : -1;
            default:
                return double(row.kind);
        }
    };
    auto text = [&](const ReviewRow& row) -> const std::u16string& {
        return m_sortColumn == kOldSourceColumn   ? row.oldSource
               : m_sortColumn == kNewSourceColumn ? row.newSource
                                                  : row.oldTranslation;
    };
    // The three text columns compare UTF-16 code units, not by a locale's collation.
    const bool byText = m_sortColumn >= kOldSourceColumn && m_sortColumn <= kTranslationColumn;
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](std::size_t a, std::size_t b) {
        const ReviewRow &x = m_rows[a], &y = m_rows[b];
        if (byText) {
            // x goes first exactly when y is empty, so empty texts end up last in both directions.
            if (text(x).empty() != text(y).empty()) return text(y).empty();
            return down ? text(y) < text(x) : text(x) < text(y);
        }
        const double nx = number(x), ny = number(y);
        if ((nx < 0) != (ny < 0)) return ny < 0;
        return down ? ny < nx : nx < ny;
    });
}

// This counts over all rows, whatever the filter, so the check box labels keep their totals.
std::size_t CMergeReviewModel::CountOf(ReviewKind kind) const {
    return static_cast<std::size_t>(
        std::count_if(m_rows.begin(), m_rows.end(), [kind](const ReviewRow& row) { return row.kind == kind; }));
}

int CMergeReviewModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no row has children.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int CMergeReviewModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant CMergeReviewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const ReviewRow& row = RowAt(index.row());
    if (role == Qt::TextAlignmentRole && (index.column() == kDiffLineColumn || index.column() == kSourceLineColumn ||
                                          index.column() == kSimilarityColumn))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // The tooltip gets the same text as the cell, which shows in full a source that the 260-pixel
    // column cap cuts off.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case kKindColumn:
            return Q(ReviewKindName(row.kind));
        case kDiffLineColumn:
            // A line number of 0 shows as a dash, and any other as a number.
            return row.diffLine == 0 ? QVariant(QStringLiteral("-")) : QVariant(qulonglong(row.diffLine));
        case kSourceLineColumn:
            return row.sourceLine == 0 ? QVariant(QStringLiteral("-")) : QVariant(qulonglong(row.sourceLine));
        case kOldSourceColumn:
            return Q(row.oldSource);
        case kNewSourceColumn:
            return Q(row.newSource);
        case kTranslationColumn:
            return Q(row.oldTranslation);
        case kSimilarityColumn:
            return Q(ReviewSimilarityText(row));
        default:
            return {};
    }
}

QVariant CMergeReviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the column headers have text; the view hides the row header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
    return QString::fromUtf16(kHeaders[section]);
}

CMergeReviewDlg::CMergeReviewDlg(std::vector<ReviewRow> rows, const QString& summary, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("mergeReviewDialog"));
    setWindowTitle(QStringLiteral("审阅合并结果"));
    // The dialog owns the model as its Qt parent.
    m_model = new CMergeReviewModel(std::move(rows), this);
    auto* layout = new QVBoxLayout(this);

    auto* summaryLabel = new QLabel(summary, this);
    summaryLabel->setObjectName(QStringLiteral("reviewSummary"));
    summaryLabel->setWordWrap(true);
    summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summaryLabel);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("显示："), this));
    for (ReviewKind kind : kAllKinds) {
        auto* box = new QCheckBox(
            QStringLiteral("%1 (%2)").arg(Q(ReviewKindName(kind))).arg(qulonglong(m_model->CountOf(kind))), this);
        box->setObjectName(QStringLiteral("kind%1").arg(static_cast<int>(kind)));
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, &CMergeReviewDlg::ApplyFilter);
        filters->addWidget(box);
        m_kindBoxes.push_back(box);
    }
    filters->addStretch();
    layout->addLayout(filters);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("reviewTable"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    // Rows are one text line high plus a little space, since word wrap is off.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Sorted by a click on a header; until then in the difference file's order.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting calls the model's sort with the indicator's column. Here that column is -1,
    // which keeps the file's order.
    m_view->setSortingEnabled(true);
    m_view->resizeColumnsToContents();
    for (int column : {kOldSourceColumn, kNewSourceColumn})
        m_view->setColumnWidth(column, std::min(m_view->columnWidth(column), 260));
    // 760x360 is a wish (the dialog's size below), not a minimum: a small
    // screen still shows the whole dialog.
    m_view->setMinimumSize(200, 120);
    layout->addWidget(m_view, 1);
    // Total counts all rows, so this note appears only when the review has no rows at all, not
    // when the filter hides every row.
    if (m_model->Total() == 0) {
        auto* none = new QLabel(QStringLiteral("没有新增、修改、移动或删除的行：每一行都保留了原译文。"), this);
        none->setObjectName(QStringLiteral("reviewNothing"));
        layout->addWidget(none);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton(QStringLiteral("复制"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("reviewCopyButton"));
    copy->setToolTip(QStringLiteral("复制选中的行；未选中时复制显示的所有行（以制表符分隔，可粘贴到表格）"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(QStringLiteral("关闭"));
    layout->addWidget(buttons);
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(CopyText()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The copy key on the view gives the same text as the button.
    auto* copyKey = new QShortcut(QKeySequence::Copy, m_view);
    connect(copyKey, &QShortcut::activated, this, [this] { QGuiApplication::clipboard()->setText(CopyText()); });
    // The dialog is at least 784 by 480 pixels, or the size hint in any direction where that is
    // larger.
    resize(sizeHint().expandedTo(QSize(760 + 24, 360 + 120)));
}

void CMergeReviewDlg::ApplyFilter() {
    std::vector<bool> kinds(kKinds, false);
    for (std::size_t i = 0; i < m_kindBoxes.size(); ++i)
        kinds[static_cast<std::size_t>(kAllKinds[i])] = m_kindBoxes[i]->isChecked();
    // The model is reset, which clears the view's selection, so a copy right after a filter change
    // takes every shown row.
    m_model->SetShownKinds(kinds);
}

QString CMergeReviewDlg::CopyText() const {
    // A set holds each row once, even when several selected ranges cover it.
    std::set<int> selected;
    if (const QItemSelectionModel* selection = m_view->selectionModel())
        for (const QModelIndex& index : selection->selectedRows()) selected.insert(index.row());
    std::vector<ReviewRow> rows;
    // Rows go out in the view's current order and filter, not in the order they were selected;
    // with none selected, every shown row is copied.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (selected.empty() || selected.count(row)) rows.push_back(m_model->RowAt(row));
    return Q(ReviewRowsText(rows));
}
