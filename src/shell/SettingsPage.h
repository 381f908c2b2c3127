#pragma once

#include "common/Settings.h"
#include "common/UiPort.h"

#include <QComboBox>
#include <QWidget>

#include <functional>

class QLabel;

namespace qw::store {
class DataStore;
struct LanguageBoxes;
struct CountryBoxes;
}

namespace qw::shell {

class CardFlow;

// A box with one line that acts on a click instead of dropping down.
class PickerBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override { emit picked(); }
signals:
    void picked();
};

// What the settings page asks of the window.
struct SettingsPageHost {
    std::function<QString()> settingsFilePath;
    std::function<QString()> programFolder;
    std::function<store::DataStore*()> store;
    // Whether any task (or the import) uses the connection now.
    std::function<bool()> connectionInUse;
};

// The settings page: four groups whose controls write their key at once
// when the value they stand for changes.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    SettingsPage(QWidget* parent, UiPort& ui, SettingsValues& settings, SettingsPageHost host);

    // Sets every control from the mirrors without writing.
    void setUpFromSettings();
    // The store's list fillers reach the page's boxes through these.
    void fillLanguageBoxes(const store::LanguageBoxes& boxes);
    void fillCountryBox(const store::CountryBoxes& boxes);
    void Einstellungen_RegionenSuchen();
    // The dictionary folder's label in bold once the databases are open on a folder of the setting.
    void dictionaryFolderLabel(bool bold);

    // The country box's text, the regions of its country and the one chosen.
    QString land() const;
    QStringList regionen() const;
    int regionIndex() const;

signals:
    // The user chose a country or a region; the page has taken it.
    void landGewaehlt();
    void regionGewaehlt();

private:
    // The handlers, named as the controls' events.
    void PopupBoxEinstUILayoutChange(int index);
    void PopupBoxEinstUIMaskeChange(int index);
    void PopupBoxEinstUIMenueChange(int index);
    void PopupBoxEinstHauptsprachenChange(int index);
    void PopupBoxEinstAnzahlWortverbindungenChange(int index);
    void PopupBoxEinstUpdateHaeufigkeitChange(int index);
    void ComboBoxEinstSprache1ClosePopup();
    void ComboBoxEinstSprache2ClosePopup();
    void ComboBoxEinstLandClosePopup();
    void ComboBoxEinstRegionClosePopup();
    void ComboBoxEinstUIDatenpfadClick();
    void ComboBoxEinstUIHandbuchClick();

    SettingsWriter writer() const;
    bool pathSet() const;
    void languageClosed(QComboBox* box, QString& mirror, const QString& key);
    QString pickFile(PickerBox* box, const QString& info, const QString& filter);

    UiPort& m_ui;
    SettingsValues& m_settings;
    SettingsPageHost m_host;

    CardFlow* ScrollBoxEinstellungen = nullptr;
    QComboBox* PopupBoxEinstUISprache = nullptr;
    QComboBox* PopupBoxEinstUILayout = nullptr;
    QComboBox* PopupBoxEinstUIMaske = nullptr;
    QComboBox* PopupBoxEinstUIMenue = nullptr;
    PickerBox* ComboBoxEinstUIHandbuch = nullptr;
    PickerBox* ComboBoxEinstUIDatenpfad = nullptr;
    QLabel* LabelEinstUIHandbuch = nullptr;
    QLabel* LabelEinstUIDatenpfad = nullptr;
    QComboBox* PopupBoxEinstHauptsprachen = nullptr;
    QComboBox* ComboBoxEinstSprache1 = nullptr;
    QComboBox* ComboBoxEinstSprache2 = nullptr;
    QComboBox* ComboBoxEinstLand = nullptr;
    QComboBox* ComboBoxEinstRegion = nullptr;
    QComboBox* PopupBoxEinstSchriftsystem = nullptr;
    QComboBox* PopupBoxEinstStenoEngine = nullptr;
    QComboBox* PopupBoxEinstAnzahlWortverbindungen = nullptr;
    QComboBox* PopupBoxEinstUpdateHaeufigkeit = nullptr;
};

} // namespace qw::shell
