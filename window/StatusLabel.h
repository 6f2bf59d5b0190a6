#pragma once
// The status line of the main dialog. Its text stays exactly as set (the
// dialog operations read it back), but it is drawn on at most as many lines
// as fit the label, broken after punctuation or a space rather than in the
// middle of a word: Chinese text may otherwise break between any two
// characters ("请稍 / 候……").
#include <QFont>
#include <QLabel>
#include <QStringList>

class QFontMetrics;

// The lines `text` is drawn on within `width` pixels and `maxLines` lines:
// each line ends after the last break point (a space or a Chinese or Latin
// punctuation mark) that fits; a line with no such point breaks at the last
// character that fits. What is left for the last line is elided.
QStringList StatusLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines);

class CStatusLabel : public QLabel {
    Q_OBJECT
public:
    explicit CStatusLabel(QWidget* parent = nullptr);

    // True when the text is drawn whole (perhaps in a smaller font); false
    // when its end is cut off, and then the tooltip holds it whole.
    bool ShowsWholeText() const { return DrawnText().whole; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Drawn {
        QFont font;
        QStringList lines;
        bool whole = true;
    };
    Drawn DrawnText() const;
};
