/*
 * Makes a picture of a window in which a painted caption strip stands for the window manager's
 * frame, stamps text onto an image and encodes it as JPEG, and puts JPEG bytes on the clipboard as
 * an image. exportPicture calls these three in that order.
 */
#include "portfolio/gui/window_picture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// The frame the window manager draws is not the program's to render, so it is drawn here in
// the program's own caption colours.
void drawCaptionStrip(QPainter& painter, const QRect& strip, const QString& title) {
    // A window whose client area starts at the top of its frame gets no strip.
    if (strip.height() <= 0) {
        return;
    }
    painter.fillRect(strip, QColor(0x00, 0x88, 0xFF));
    painter.setPen(Qt::white);
    painter.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
}

} // namespace

std::optional<QImage> captureWindowImage(QWidget& window) {
    QPixmap client = window.grab();
    if (client.isNull()) {
        return std::nullopt;
    }
    QRect frame = window.frameGeometry();
    // The client area's offset inside the frame; its y is the strip's height, and any frame border
    // not covered stays the fill colour.
    QPoint clientOffset = window.geometry().topLeft() - frame.topLeft();
    QImage image(frame.size(), QImage::Format_RGB32);
    image.fill(QColor(0x00, 0x88, 0xFF));
    QPainter painter(&image);
    drawCaptionStrip(painter, QRect(0, 0, frame.width(), clientOffset.y()), window.windowTitle());
    painter.drawPixmap(clientOffset, client);
    return image;
}

QByteArray stampImage(QImage image, const StampText& stamp) {
    {
        QPainter painter(&image);
        QFont font(stamp.fontFamily);
        font.setPixelSize(stamp.pixelSize);
        painter.setFont(font);
        painter.setPen(stamp.colour);
        painter.drawText(stamp.layout, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, stamp.text);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // A failed encoding returns an empty array, which exportPicture treats as failure.
    return writer.write(image) ? jpeg : QByteArray();
}

bool copyImageToClipboard(const QByteArray& jpegBytes) {
    // The JPEG is decoded back, so the clipboard holds the same pixels as the saved file.
    QImage picture = QImage::fromData(jpegBytes, "JPEG");
    if (picture.isNull()) {
        return false;
    }
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}
