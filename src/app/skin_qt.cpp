#include "app/skin_qt.h"

#include "app/skin.h"

#include <QApplication>
#include <QFile>

void attachSkin(const QString& skin, int hueOffset, int saturationOffset) {
    qApp->setStyleSheet(QString::fromStdString(
        skinStyleSheet(skin.toStdString(), hueOffset, saturationOffset)));
}

QString builtInSkin() {
    QFile file(QStringLiteral(":/skin.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
