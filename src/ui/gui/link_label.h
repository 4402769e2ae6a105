#pragma once

#include <QLabel>

// Makes a label look like a link: underlined, in `colour`, with a hand cursor. Font and palette
// rather than a style sheet, which the label's hover tip would inherit and underline whole.
void showAsLink(QLabel* label, const QColor& colour);

// A label that acts as a link: blue, underlined, a hand cursor, and `pressed` when the left
// button goes down over it (the design reacts on the press, not the release).
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
