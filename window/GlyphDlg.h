#pragma once
// The glyph budget of the work list: a summary, the missing characters in a
// sortable table, the fonts' pages with used, missing and free cells, and
// buttons that copy the missing characters or append them to the character
// list. Opened from the work list's context menu once the count has run; after
// an append it shows the figures against the new list.
#include <QDialog>

#include <functional>

#include "compile/CharTable.h"
#include "job/JobContext.h"
#include "glyph/GlyphCount.h"
#include "glyph/GlyphPageModel.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class CGlyphDlg : public QDialog {
    Q_OBJECT
public:
    // `ops` shows the boxes and sets the clipboard (the window's job context); `onAppended` runs after
    // characters were appended to `listPath` (the program reloads its table).
    CGlyphDlg(JobContext& ops, const CharTable& table, GlyphReport report, QString listPath,
              std::function<void()> onAppended, QWidget* parent = nullptr);

    const GlyphReport& report() const { return m_report; }

private:
    // Fills the summary, the table and the pages from m_report and m_model.
    void ShowReport();
    void ShowPage(int pageNumber);
    void CopyMissing();
    // Appends the missing characters, then shows the figures against the new
    // list in place (the dialog stays open).
    void AppendMissing();

    JobContext& m_ops;
    GlyphReport m_report;
    GlyphPageModel m_model;
    QString m_listPath;
    std::function<void()> m_onAppended;
    QLabel* m_summary = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_pageView = nullptr;
    QLabel* m_pageCount = nullptr;
    QSpinBox* m_page = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_append = nullptr;
};
