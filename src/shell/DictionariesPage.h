#pragma once

#include "common/Settings.h"
#include "common/UiPort.h"

#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace qw::store {
class DataStore;
}

namespace qw::shell {

class CardFlow;
class StatisticsGrid;

struct DictionariesPageHost {
    std::function<QString()> settingsFilePath;
    std::function<QString()> programFolder;
    std::function<store::DataStore*()> store;
};

// The dictionaries page: statistics of the main and the user dictionary,
// and the user dictionary's exchange with the web app.
class DictionariesPage : public QWidget {
    Q_OBJECT
public:
    DictionariesPage(QWidget* parent, UiPort& ui, SettingsValues& settings, DictionariesPageHost host);

    // Both sections, as the page is shown.
    void refreshStatistics();
    // An export or import is running.
    bool busy() const { return m_busy; }

private:
    // One section from the databases: Woerterbuch "Haupt" or "Custom".
    void MaskeWoerterbuch_StatistikNeu(int Feld1, int Feld2, int Feld3, int Feld4, StatisticsGrid* StatistikGitter,
                                       const QString& Woerterbuch);
    void ButtonHauptWbStatistikClick();
    void ButtonCustomWbStatistikClick();
    void ButtonExportCustWbToJSONClick();
    void CustWbNachJsonExportieren();
    void ButtonImportCustWbFromJSONClick();
    void CustomWbJsonImport();

    QWidget* section(bool haupt);
    QString startFolder() const;
    void rememberJsonPath(const QString& path);

    UiPort& m_ui;
    SettingsValues& m_settings;
    DictionariesPageHost m_host;
    bool m_busy = false;

    CardFlow* ScrollBoxWoerterbuch = nullptr;
    std::array<QComboBox*, 4> PopupBoxHauptWBFeld{};
    std::array<QComboBox*, 4> PopupBoxCustomWBFeld{};
    QLabel* LabelHauptWbWortAnzahl = nullptr;
    QLabel* LabelHauptWbKuerzelAnzahl = nullptr;
    QLabel* LabelCustomWbWortAnzahl = nullptr;
    QLabel* LabelCustomWbKuerzelAnzahl = nullptr;
    StatisticsGrid* StringGridHauptWbStatistik = nullptr;
    StatisticsGrid* StringGridCustomWbStatistik = nullptr;
    QPushButton* ButtonExportCustWbToJSON = nullptr;
    QPushButton* ButtonImportCustWbFromJSON = nullptr;
    QProgressBar* ProgressBarCustWbJsonExport = nullptr;
};

} // namespace qw::shell
