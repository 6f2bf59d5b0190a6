#pragma once
// The preview of a replacement ("预览替换…" in the work list's context menu):
// the files with what would happen to each, and for the selected file the
// places that change, a few lines before and after, the changed characters
// marked. "替换" starts the replacement on exactly what was previewed: the
// same files, direction and mode.
#include <QDialog>

#include <functional>

#include "vocab/ReplacePreviewJob.h"
#include "vocab/ReplaceVocabularyJob.h"

class QListWidget;
class QTextBrowser;

inline const std::u16string kPreviewItem = u"预览替换…";
inline const std::u16string kPreviewCaption = u"预览替换";
inline const std::u16string kPreviewReplaceButton = u"替换";
inline const std::u16string kPreviewNothingChanges = u"此文件中没有要替换的词。";
inline const std::u16string kPreviewMorePlaces = u"（仅显示前 %1 处）";

// How much of each file the dialog keeps for showing.
inline constexpr std::size_t kPreviewExcerpts = 50;
inline constexpr std::size_t kPreviewTerms = 200;

class CPreviewDlg : public QDialog {
    Q_OBJECT
public:
    // `replace` is called with `request` when "替换" is clicked; the dialog
    // then closes.
    CPreviewDlg(ReplacePreview preview, ReplaceRequest request, std::function<void(const ReplaceRequest&)> replace,
                QWidget* parent = nullptr);

    const ReplaceRequest& request() const { return m_request; }

private:
    void ShowFile(int row);

    ReplacePreview m_preview;
    ReplaceRequest m_request;
    std::function<void(const ReplaceRequest&)> m_replace;
    QListWidget* m_files = nullptr;
    QTextBrowser* m_places = nullptr;
};
