/*
 * Sets a skin, its colours shifted by the given offsets, as the application-wide style sheet;
 * builtInSkin reads the bundled sheet from resources.
 */
#include "app/gui/skin_style.h"

#include "app/skin.h"
#include "ui/gui/resource_text.h"

#include <QApplication>

void attachSkin(const QString& skin, int hueOffset, int saturationOffset) {
    qApp->setStyleSheet(
        QString::fromStdString(skinStyleSheet(skin.toStdString(), hueOffset, saturationOffset)));
}

QString builtInSkin() {
    return resourceText(QStringLiteral(":/skin.qss"));
}
