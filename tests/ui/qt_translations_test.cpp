/*
 * Checks that loadQtChineseTexts fills a QTranslator so Qt's standard Ok and Cancel buttons show
 * Chinese labels; the texts are read while it is installed and compared only after it is removed.
 */
#include "ui/gui/qt_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

TEST(QtChineseTexts, StandardButtonsSayQueDingAndQuXiao) {
    QTranslator translator;
    ASSERT_TRUE(loadQtChineseTexts(translator)) << "qt6-translations-l10n is not installed";
    QApplication::installTranslator(&translator);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QString ok = buttons.button(QDialogButtonBox::Ok)->text();
    QString cancel = buttons.button(QDialogButtonBox::Cancel)->text();
    // Removing the translator before the checks keeps it from staying installed when an
    // expectation fails.
    QApplication::removeTranslator(&translator);
    EXPECT_EQ(ok, QStringLiteral("确定"));
    EXPECT_EQ(cancel, QStringLiteral("取消"));
}

} // namespace
