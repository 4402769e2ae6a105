#pragma once

#include <QWidget>

// The "检测更新" page: own and latest version, the update information and the system name.
class UpdatePage : public QWidget {
    Q_OBJECT
public:
    explicit UpdatePage(QWidget* parent = nullptr);

    // The version shown as "当前版本：" + version.
    void showOwnVersion(const QString& version);
};
