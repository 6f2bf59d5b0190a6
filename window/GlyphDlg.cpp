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

#include "compile/CharListAppend.h"
#include "compile/GlyphReportText.h"
#include "glyphpages/GlyphPages.h"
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

CGlyphDlg::CGlyphDlg(DialogOps& ops, const CharTable& table, GlyphReport report, QString listPath,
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

    auto* summary = new QLabel(Q(GlyphSummaryText(m_report)).trimmed(), this);
    summary->setObjectName(QStringLiteral("glyphSummary"));
    summary->setWordWrap(true);
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary);

    auto* columns = new QHBoxLayout;
    auto* table_ = new QTableWidget(static_cast<int>(m_report.missing.size()), 5, this);
    table_->setObjectName(QStringLiteral("missingTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("字符"), QStringLiteral("代码"), QStringLiteral("次数"),
                                       QStringLiteral("文件数"), QStringLiteral("最初出现的位置")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    for (int row = 0; row < static_cast<int>(m_report.missing.size()); ++row) {
        const GlyphUse& use = m_report.missing[static_cast<std::size_t>(row)];
        table_->setItem(row, 0, new QTableWidgetItem(QString(QChar(use.ch))));
        table_->setItem(row, 1, new QTableWidgetItem(Q(CodePointLabel(use.ch))));
        table_->setItem(row, 2, NumberItem(use.count));
        table_->setItem(row, 3, NumberItem(use.files));
        QStringList places;
        for (const SourceLocation& where : use.where) places << Q(LocationText(where));
        table_->setItem(row, 4, new QTableWidgetItem(places.join(QStringLiteral("；"))));
    }
    table_->setSortingEnabled(true);
    table_->sortByColumn(2, Qt::DescendingOrder);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->resizeColumnsToContents();
    table_->setMinimumWidth(420);
    columns->addWidget(table_, 1);

    auto* pages = new QVBoxLayout;
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(QStringLiteral("页："), this));
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("pageSpin"));
    m_page->setRange(1, static_cast<int>(m_model.PageCount()));
    pageRow->addWidget(m_page);
    pageRow->addStretch();
    pages->addLayout(pageRow);
    m_pageView = new QLabel(this);
    m_pageView->setObjectName(QStringLiteral("pageView"));
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_pageView);
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(560, 480);
    pages->addWidget(scroll, 1);
    columns->addLayout(pages, 1);
    layout->addLayout(columns, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton(QStringLiteral("复制缺少的字符"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyMissingButton"));
    QPushButton* append = buttons->addButton(QStringLiteral("追加至字符表…"), QDialogButtonBox::ActionRole);
    append->setObjectName(QStringLiteral("appendMissingButton"));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(QStringLiteral("关闭"));
    copy->setEnabled(!m_report.missing.empty());
    append->setEnabled(!m_report.missing.empty() && !m_listPath.isEmpty());
    layout->addWidget(buttons);

    connect(copy, &QPushButton::clicked, this, &CGlyphDlg::CopyMissing);
    connect(append, &QPushButton::clicked, this, &CGlyphDlg::AppendMissing);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_page, &QSpinBox::valueChanged, this, &CGlyphDlg::ShowPage);

    // The page where the list ends (and the first missing character would go).
    m_page->setValue(static_cast<int>(m_report.budget.lastPageIndex) + 1);
    ShowPage(m_page->value());
}

void CGlyphDlg::ShowPage(int pageNumber) {
    m_pageView->setPixmap(QPixmap::fromImage(RenderGlyphPage(m_model, static_cast<unsigned>(pageNumber - 1))));
}

void CGlyphDlg::CopyMissing() { m_ops.SetClipboardText(m_report.MissingChars()); }

void CGlyphDlg::AppendMissing() {
    const std::u16string list = m_listPath.toStdU16String();
    const std::u16string question = u"将把缺少的 " + QString::number(m_report.missing.size()).toStdU16String() +
                                    u" 个字符按出现次数追加至字符表：\r\n" + list + u"\r\n原字符表将备份为：\r\n" +
                                    list + u".bak\r\n\r\n是否继续？";
    if (m_ops.ShowMessageBox(question, u"追加字符", MsgButtons::YesNo, MsgIcon::Information) != MsgResult::Yes) return;
    const CharListAppendResult result = AppendToCharacterList(list, m_report.MissingChars(), 0);
    if (!result.ok) {
        m_ops.ShowMessageBox(u"未能追加字符：" + result.error, u"错误！", MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    std::u16string text = u"已追加 " + QString::number(result.added.size()).toStdU16String() + u" 个字符：" +
                          result.added + u"\r\n原字符表已备份为：" + result.backupPath;
    if (!result.notFitting.empty()) text += u"\r\n\r\n以下字符超出可命名的页，未能加入：" + result.notFitting;
    if (m_onAppended) m_onAppended();
    m_ops.ShowMessageBox(text, u"追加字符", MsgButtons::Ok, MsgIcon::Information);
    // The figures shown are those of the list before the append.
    accept();
}
