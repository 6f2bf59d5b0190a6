/*
 * Shows a replacement preview: a list of files above and, for the selected file, its excerpts as
 * HTML in a text browser below. PlacesHtml builds that HTML from one file's excerpts, each excerpt
 * a table in which an unchanged line is one black row and a changed line is a pair of rows: the
 * old text with its removed ranges struck through, then the new text with its inserted ranges in
 * bold. The list's currentRowChanged drives ShowFile, which rebuilds the HTML on every selection.
 * The replace button first accepts the dialog and then hands the stored request to the callback.
 */
#include "window/PreviewDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "vocab/ReplacePreviewText.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// One line as HTML, its marked ranges in `style`.
QString MarkedLine(const std::u16string& text, const std::vector<MarkRange>& marks, const QString& style) {
    // Walks the marks in order and escapes the text between them. Each MarkRange is a [first,
    // second) pair of offsets into text, and at moves to its end. Example: "abcdef" with one mark
    // (1,3) gives "a", then "bc" inside the span, then "def".
    QString html;
    std::size_t at = 0;
    for (const MarkRange& mark : marks) {
        // Each piece is escaped on its own before it is wrapped, so markup characters in the line
        // stay text and never become tags.
        html += Q(text.substr(at, mark.first - at)).toHtmlEscaped();
        html += QStringLiteral("<span style=\"%1\">").arg(style) +
                Q(text.substr(mark.first, mark.second - mark.first)).toHtmlEscaped() + QStringLiteral("</span>");
        at = mark.second;
    }
    return html + Q(text.substr(at)).toHtmlEscaped();
}

QString Row(const QString& sign, std::size_t number, const QString& body, const QString& colour) {
    // After .arg(number) fills %1, the lowest markers left are %2, %3 and %4, which the
    // three-string arg fills in order with sign, colour and body.
    return QStringLiteral(
               "<tr><td style=\"color:gray\" align=\"right\">%1</td><td style=\"color:gray\">%2</td>"
               "<td style=\"color:%3\">%4</td></tr>")
        .arg(number)
        .arg(sign, colour, body);
}

QString PlacesHtml(const FilePreview& file) {
    QString html = QStringLiteral("<p>") + Q(file.path).toHtmlEscaped() + QStringLiteral("<br>") +
                   Q(PreviewFileSummary(file)).toHtmlEscaped() + QStringLiteral("</p>");
    // A file with no excerpts gets only its heading and the nothing-changes note.
    if (file.excerpts.empty()) return html + QStringLiteral("<p>") + Q(kPreviewNothingChanges) + QStringLiteral("</p>");
    // At least kPreviewExcerpts excerpts means the list was capped, so a note tells the user that
    // only the first ones are shown.
    if (file.excerpts.size() >= kPreviewExcerpts)
        html += QStringLiteral("<p>") + Q(kPreviewMorePlaces).arg(kPreviewExcerpts) + QStringLiteral("</p>");
    const QString gone = QStringLiteral("background:#ffd0d0;text-decoration:line-through");
    const QString comes = QStringLiteral("background:#c8f0c8;font-weight:bold");
    for (const PreviewExcerpt& excerpt : file.excerpts) {
        // white-space:pre keeps the lines' leading spaces and tabs as they are in the file.
        html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\" style=\"white-space:pre\">");
        for (const ExcerptLine& line : excerpt) {
            if (!line.changed) {
                html += Row(QString(), line.number, Q(line.oldText).toHtmlEscaped(), QStringLiteral("black"));
                continue;
            }
            // A changed line becomes two rows with the same line number, the old one signed "-"
            // and the new one "+".
            html += Row(QStringLiteral("-"), line.number, MarkedLine(line.oldText, line.oldMarks, gone),
                        QStringLiteral("#802020"));
            html += Row(QStringLiteral("+"), line.number, MarkedLine(line.newText, line.newMarks, comes),
                        QStringLiteral("#206020"));
        }
        html += QStringLiteral("</table><hr>");
    }
    return html;
}

}  // namespace

CPreviewDlg::CPreviewDlg(ReplacePreview preview, ReplaceRequest request,
                         std::function<void(const ReplaceRequest&)> replace, QWidget* parent)
    : QDialog(parent), m_preview(std::move(preview)), m_request(std::move(request)), m_replace(std::move(replace)) {
    setObjectName(QStringLiteral("previewDialog"));
    setWindowTitle(Q(kPreviewCaption));
    auto* layout = new QVBoxLayout(this);
    auto* summary = new QLabel(Q(PreviewSummaryLine(m_preview)), this);
    summary->setObjectName(QStringLiteral("previewSummary"));
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary);

    auto* split = new QSplitter(Qt::Vertical, this);
    m_files = new QListWidget(split);
    m_files->setObjectName(QStringLiteral("previewFiles"));
    for (const FilePreview& file : m_preview.files) {
        auto* item = new QListWidgetItem(Q(PreviewFileSummary(file)) + QStringLiteral("    ") + Q(file.path), m_files);
        item->setToolTip(Q(file.path));
        // Files without changes stay in the list, greyed.
        if (!file.Changes()) item->setForeground(Qt::gray);
    }
    m_places = new QTextBrowser(split);
    m_places->setObjectName(QStringLiteral("previewPlaces"));
    m_places->setLineWrapMode(QTextEdit::NoWrap);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* replaceButton = buttons->addButton(Q(kPreviewReplaceButton), QDialogButtonBox::AcceptRole);
    replaceButton->setObjectName(QStringLiteral("previewReplace"));
    // With no files there is nothing to replace.
    replaceButton->setEnabled(!m_preview.files.empty());
    buttons->addButton(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // accept() runs before the callback, so the dialog is closed by the time the replacement
    // starts; an empty callback only closes it.
    connect(replaceButton, &QPushButton::clicked, this, [this] {
        accept();
        if (m_replace) m_replace(m_request);
    });
    layout->addWidget(buttons);

    // Connected before any row is selected, so the selection made below already fills the lower
    // pane.
    connect(m_files, &QListWidget::currentRowChanged, this, &CPreviewDlg::ShowFile);
    // The first file that changes is shown first.
    int first = 0;
    // When no file has replacements, first stays 0 and the first file is shown.
    for (int row = 0; row < static_cast<int>(m_preview.files.size()); ++row)
        if (m_preview.files[static_cast<std::size_t>(row)].replacements > 0) {
            first = row;
            break;
        }
    if (!m_preview.files.empty()) m_files->setCurrentRow(first);
    resize(760, 520);
}

void CPreviewDlg::ShowFile(int row) {
    // The list reports row -1 when it has no current row; the pane is then emptied.
    if (row < 0 || row >= static_cast<int>(m_preview.files.size())) {
        m_places->clear();
        return;
    }
    m_places->setHtml(PlacesHtml(m_preview.files[static_cast<std::size_t>(row)]));
}
