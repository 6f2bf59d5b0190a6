#pragma once
// The glyph budget of the work list: a summary, the missing characters in a
// sortable table, the fonts' pages with used, missing and free cells, and
// buttons that copy the missing characters or append them to the character
// list. Opened from the work list's context menu once the count has run.
#include <QDialog>

#include <functional>

#include "compile/CharTable.h"
#include "dialog/JobContext.h"
#include "glyph/GlyphCount.h"
#include "glyph/GlyphPageModel.h"

class QLabel;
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
    void ShowPage(int pageNumber);
    void CopyMissing();
    void AppendMissing();

    JobContext& m_ops;
    GlyphReport m_report;
    GlyphPageModel m_model;
    QString m_listPath;
    std::function<void()> m_onAppended;
    QLabel* m_pageView = nullptr;
    QSpinBox* m_page = nullptr;
};
