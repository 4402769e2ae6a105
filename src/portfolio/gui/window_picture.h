#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

// The whole window, the size of its outer frame: a caption strip with the window title over
// the client area as the window renders itself, so the picture is complete even while the
// window is moved off screen. Nothing when the window cannot render.
std::optional<QImage> captureWindowImage(QWidget& window);

struct StampText {
    QString text;
    QString fontFamily;
    int pixelSize;
    QColor colour;
    QRect layout; // left and top aligned, wrapped inside
};

// The text drawn onto the image, then the image as JPEG at the encoder's default quality;
// empty when it cannot be encoded.
QByteArray stampImage(QImage image, const StampText& stamp);

// Replaces the clipboard's content with the picture; false when the bytes are no picture.
bool copyImageToClipboard(const QByteArray& jpegBytes);
