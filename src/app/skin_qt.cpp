#include "app/skin_qt.h"

#include "app/skin.h"
#include "ui/resource_text_qt.h"

#include <QApplication>

void attachSkin(const QString& skin, int hueOffset, int saturationOffset) {
    qApp->setStyleSheet(QString::fromStdString(
        skinStyleSheet(skin.toStdString(), hueOffset, saturationOffset)));
}

QString builtInSkin() {
    return resourceText(QStringLiteral(":/skin.qss"));
}
