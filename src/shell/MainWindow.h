#pragma once

#include "common/Settings.h"
#include "shell/QtUi.h"

#include <QMainWindow>

class QLabel;

namespace qw::shell {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QString programFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    UiPort& ui() { return m_ui; }
    const SettingsValues& settings() const { return m_settings; }
    const QString& programFolder() const { return m_programFolder; }

private:
    QString m_programFolder;
    QtUi m_ui;
    SettingsValues m_settings;
};

} // namespace qw::shell
