#pragma once

#include <QFile>
#include <QString>

// A text shipped inside the program (":/help.html", ":/skin.qss", ...); empty when missing.
inline QString resourceText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
