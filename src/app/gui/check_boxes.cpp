/*
 * Reads the settings file once and applies each stored value to the box whose object name matches
 * it. Boxes with no stored value keep their current state.
 */
#include "app/gui/check_boxes.h"

#include "app/check_box_settings.h"
#include "app/ini_file.h"

#include <QCheckBox>

int restoreCheckBoxes(const QList<QCheckBox*>& boxes, const QString& iniPath) {
    std::string path = iniPath.isEmpty() ? defaultCheckBoxSettingsPath() : iniPath.toStdString();
    IniFile ini = readCheckBoxSettings(path);
    for (QCheckBox* box : boxes) {
        if (std::optional<bool> checked = checkBoxSetting(ini, box->objectName().toStdString())) {
            box->setChecked(*checked);
        }
    }
    return static_cast<int>(boxes.size());
}
