#pragma once

#include <QList>
#include <QString>

class QCheckBox;

// Sets the check boxes from the "选择框" section of a settings file (an empty path means the
// default file), each by its design name, and returns how many boxes were given. The file is
// only read, never written.
int restoreCheckBoxes(const QList<QCheckBox*>& boxes, const QString& iniPath);
