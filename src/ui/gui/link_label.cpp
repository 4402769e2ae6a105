/*
 * Offers two ways to make a label look like a link: LinkLabel through a style sheet, and
 * showAsLink through font and palette on an existing label.
 */
#include "ui/gui/link_label.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setStyleSheet(QStringLiteral("color: #0000FF; text-decoration: underline;"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(QStringLiteral("链接"));
}

void showAsLink(QLabel* label, const QColor& colour) {
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit pressed();
        event->accept();
        return;
    }
    // Other buttons keep the label's usual handling.
    QLabel::mousePressEvent(event);
}
