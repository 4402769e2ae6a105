#pragma once

class QTranslator;

// Qt's own texts (the standard buttons "确定" and "取消", the entry boxes' context menus, the
// file and colour dialogs) in Chinese, from the translations Qt ships for zh_CN. False, and
// the texts stay in English, when they are not installed.
bool loadQtChineseTexts(QTranslator& translator);
