#pragma once

#include <QString>

class QWidget;

// Sets the window's check boxes from the "选择框" section of a settings file (an empty path
// means the default file) and returns how many check boxes the window has. The file is only
// read, never written.
int restoreCheckBoxes(QWidget* window, const QString& iniPath);
