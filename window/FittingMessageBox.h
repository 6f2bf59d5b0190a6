#pragma once
// A message box that stays within its screen. Its text can be selected (a
// user copies part of a list of characters from it); a text too tall for the
// screen scrolls inside the box, unchanged, while the buttons stay visible
// below it.
#include <QMessageBox>

class CFittingMessageBox : public QMessageBox {
    Q_OBJECT
public:
    CFittingMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                       QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FitToScreen();
    bool m_fitting = false;
};
