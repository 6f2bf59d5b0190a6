/*
 * Shows one glyph report in a dialog and lets the user act on it. The constructor builds and wires
 * the widgets, then ShowReport fills the summary, the table of missing characters and the page
 * spin box from m_report and m_model. Each change of the spin box renders one page through
 * ShowPage. AppendMissing writes the missing characters into the character list file and calls the
 * owner's callback. It then reloads that file and, when the load succeeds, rebuilds m_report and
 * m_model and runs ShowReport again, so the open dialog shows the new figures. Message boxes and
 * the clipboard go through the JobContext passed in.
 */
#include "window/GlyphDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "glyph/CharListAppend.h"
#include "glyph/GlyphReportText.h"
#include "glyphpages/GlyphPages.h"
#include "system/Paths.h"
#include "system/Utf.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

QTableWidgetItem* NumberItem(qulonglong n) {
    // Sorted as a number, not as text.
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, n);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

// m_model is built from m_report, not from the moved argument. This works because the class
// declares m_report before m_model, so m_report is already filled when m_model is constructed.
CGlyphDlg::CGlyphDlg(JobContext& ops, const CharTable& table, GlyphReport report, QString listPath,
                     std::function<void()> onAppended, QWidget* parent)
    : QDialog(parent),
      m_ops(ops),
      m_report(std::move(report)),
      m_model(table, m_report),
      m_listPath(std::move(listPath)),
      m_onAppended(std::move(onAppended)) {
    setObjectName(QStringLiteral("glyphDialog"));
    setWindowTitle(QStringLiteral("字符统计"));
    auto* layout = new QVBoxLayout(this);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("glyphSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_summary);

    auto* columns = new QHBoxLayout;
    // Five columns, which ShowReport fills by index: 0 the character, 1 its code label, 2 the
    // count, 3 the number of files, 4 the places.
    m_table = new QTableWidget(0, 5, this);
    m_table->setObjectName(QStringLiteral("missingTable"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("字符"), QStringLiteral("代码"), QStringLiteral("次数"),
                                        QStringLiteral("文件数"), QStringLiteral("最初出现的位置")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Room to read the table and a page; the widths are a wish (resize
    // below), not a minimum, so the dialog still fits a small screen.
    m_table->setMinimumWidth(160);
    columns->addWidget(m_table, 1);

    auto* pages = new QVBoxLayout;
    auto* pageRow = new QHBoxLayout;
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("pageSpin"));
    // One numbering throughout: the pages of the list counted from 1, as the
    // summary and each picture's title count them.
    m_page->setPrefix(QStringLiteral("第 "));
    m_page->setSuffix(QStringLiteral(" 页"));
    pageRow->addWidget(m_page);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("pageCount"));
    pageRow->addWidget(m_pageCount);
    pageRow->addStretch();
    pages->addLayout(pageRow);
    auto* explanation =
        new QLabel(QStringLiteral("字符表的页按顺序从第 1 页数起，每页 256 个编码。图中标题括号里的“页号”是编译后"
                                  "字体标签（如 <s(页号)>）中写的数字，不是页的顺序。"),
                   this);
    explanation->setObjectName(QStringLiteral("pageExplanation"));
    explanation->setWordWrap(true);
    pages->addWidget(explanation);
    m_pageView = new QLabel(this);
    m_pageView->setObjectName(QStringLiteral("pageView"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_pageView);
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(160, 120);
    pages->addWidget(scroll, 1);
    columns->addLayout(pages, 1);
    layout->addLayout(columns, 1);

    auto* buttons = new QDialogButtonBox(this);
    m_copy = buttons->addButton(QStringLiteral("复制缺少的字符"), QDialogButtonBox::ActionRole);
    m_copy->setObjectName(QStringLiteral("copyMissingButton"));
    m_append = buttons->addButton(QStringLiteral("追加至字符表…"), QDialogButtonBox::ActionRole);
    m_append->setObjectName(QStringLiteral("appendMissingButton"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(QStringLiteral("关闭"));
    layout->addWidget(buttons);

    connect(m_copy, &QPushButton::clicked, this, &CGlyphDlg::CopyMissing);
    connect(m_append, &QPushButton::clicked, this, &CGlyphDlg::AppendMissing);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This is connected before ShowReport runs. ShowReport blocks these signals while it sets the
    // range and the value, and then calls ShowPage itself once.
    connect(m_page, &QSpinBox::valueChanged, this, &CGlyphDlg::ShowPage);
    ShowReport();
    // The dialog is at least 980 by 640 pixels, or the layout's size hint in any direction where
    // that is larger.
    resize(sizeHint().expandedTo(QSize(420 + 560, 480 + 160)));
}

void CGlyphDlg::ShowReport() {
    m_summary->setText(Q(GlyphSummaryText(m_report)).trimmed());

    // Sorting stays off while the rows are filled. With it on, each setItem could re-sort and move
    // the row being filled, and the later cells of that row would land in another row.
    m_table->setSortingEnabled(false);
    m_table->setRowCount(static_cast<int>(m_report.missing.size()));
    for (int row = 0; row < static_cast<int>(m_report.missing.size()); ++row) {
        const GlyphUse& use = m_report.missing[static_cast<std::size_t>(row)];
        m_table->setItem(row, 0, new QTableWidgetItem(QString(QChar(use.ch))));
        m_table->setItem(row, 1, new QTableWidgetItem(Q(CodePointLabel(use.ch))));
        m_table->setItem(row, 2, NumberItem(use.count));
        m_table->setItem(row, 3, NumberItem(use.files));
        // The file's name and the line fit the column; the full paths are in the tooltip.
        QStringList shortPlaces, places;
        for (const SourceLocation& where : use.where) {
            // FolderOf(path).size() characters are cut from the front of the path, which leaves
            // only the file name; the line number is kept.
            shortPlaces << Q(LocationText(SourceLocation{where.path.substr(FolderOf(where.path).size()), where.line}));
            places << Q(LocationText(where));
        }
        auto* place = new QTableWidgetItem(shortPlaces.join(QStringLiteral("；")));
        place->setToolTip(places.join(u'\n'));
        m_table->setItem(row, 4, place);
    }
    m_table->setSortingEnabled(true);
    // The most frequent missing characters come first, because column 2 is the count. A later
    // click on a header sorts by that column instead.
    m_table->sortByColumn(2, Qt::DescendingOrder);
    m_table->resizeColumnsToContents();

    const int pages = static_cast<int>(m_model.PageCount());
    // Without blocking, setting the range and the value could render a page twice. ShowPage below
    // renders exactly once, even when the value is unchanged and valueChanged would not be sent.
    m_page->blockSignals(true);
    // Pages shown run from 1 to PageCount(). lastPageIndex counts from 0, so an index of 2 shows
    // as page 3.
    m_page->setRange(1, pages);
    // The page where the list ends (and the first missing character would go).
    m_page->setValue(static_cast<int>(m_report.budget.lastPageIndex) + 1);
    m_page->blockSignals(false);
    m_pageCount->setText(QStringLiteral("共 %1 页").arg(pages));
    ShowPage(m_page->value());

    m_copy->setEnabled(!m_report.missing.empty());
    // Appending needs missing characters and a list path: an empty m_listPath keeps the button
    // disabled.
    m_append->setEnabled(!m_report.missing.empty() && !m_listPath.isEmpty());
}

void CGlyphDlg::ShowPage(int pageNumber) {
    // The spin box counts from 1 but RenderGlyphPage takes an index from 0, so page 1 renders
    // index 0.
    m_pageView->setPixmap(QPixmap::fromImage(RenderGlyphPage(m_model, static_cast<unsigned>(pageNumber - 1))));
}

void CGlyphDlg::CopyMissing() { m_ops.SetClipboardText(m_report.MissingChars()); }

void CGlyphDlg::AppendMissing() {
    const std::u16string list = m_listPath.toStdU16String();
    // The question names the number of missing characters, the list file and the backup path that
    // NextBackupPath gives for it. The user sees both files before anything is written.
    const std::u16string question = u"将把缺少的 " + QString::number(m_report.missing.size()).toStdU16String() +
                                    u" 个字符按出现次数追加至字符表：\r\n" + list + u"\r\n原字符表将备份为：\r\n" +
                                    NextBackupPath(list) + u"\r\n\r\n是否继续？";
    // Any answer but Yes leaves the file and the dialog as they are.
    if (m_ops.ShowMessageBox(question, u"追加字符", MsgButtons::YesNo, MsgIcon::Information) != MsgResult::Yes) return;
    const CharListAppendResult result = AppendToCharacterList(list, m_report.MissingChars(), 0);
    // On failure nothing is reloaded, the callback does not run and the figures stay as they were.
    if (!result.ok) {
        m_ops.ShowMessageBox(u"未能追加字符：" + result.error, u"错误！", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    if (m_onAppended) m_onAppended();
    // The figures are recounted against the list as it is now, in place: the
    // translator sees at once what is still missing and the room that is left.
    CharTable now;
    // If the list cannot be loaded again, the dialog keeps its old figures, but the box below
    // still reports the append.
    if (LoadCharacterListFile(list, now)) {
        // m_report is moved into ReassessGlyphReport and replaced by its result. m_model is
        // rebuilt after that, because the page model is built from the report.
        m_report = ReassessGlyphReport(std::move(m_report), now);
        m_model = GlyphPageModel(now, m_report);
        ShowReport();
    }
    std::u16string text = u"已追加 " + QString::number(result.added.size()).toStdU16String() + u" 个字符：" +
                          result.added + u"\r\n原字符表已备份为：" + result.backupPath;
    // Characters that could not be placed get a separate paragraph, and only when there are some.
    if (!result.notFitting.empty()) text += u"\r\n\r\n以下字符超出可命名的页，未能加入：" + result.notFitting;
    m_ops.ShowMessageBox(text, u"追加字符", MsgButtons::Ok, MsgIcon::Information);
}
