#pragma once

#include "tools/restart.h"

#include <QDialog>
#include <functional>

// "修复提示": explains the reset, links to the help about exchange prefixes, and on "重置修复"
// (after a confirmation) puts the default holdings back into 1.ini and restarts the program.
class ResetDialog : public QDialog {
    Q_OBJECT
public:
    // What restarts the program; the real one ends the process and returns only on failure.
    using Restart = std::function<RestartFailure()>;

    explicit ResetDialog(
        QWidget* parent = nullptr, Restart restart = [] { return RestartProgram(); });

signals:
    // The holdings file was reset but the program is still running (the restart failed).
    void holdingsFileReplaced();

private:
    void buildLabels();
    void buildButtons();
    void resetAndRestart();

    Restart m_restart;
};
