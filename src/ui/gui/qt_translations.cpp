/*
 * Loads Qt's zh_CN base translation from the translations directory that this Qt build reports.
 */
#include "ui/gui/qt_translations.h"

#include <QLibraryInfo>
#include <QTranslator>

bool loadQtChineseTexts(QTranslator& translator) {
    return translator.load(QStringLiteral("qtbase_zh_CN"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
