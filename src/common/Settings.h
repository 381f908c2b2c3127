#pragma once

#include "common/IniFile.h"

#include <QDate>
#include <QString>

namespace qw {

class UiPort;

// The program-wide mirrors of the settings file, read once at start.
struct SettingsValues {
    // [UserInterface]
    int EinstLayoutHell = 1;          // 1 light, 0 dark
    int EinstMaske = 0;               // start page: 0 main menu .. 5 imprint
    int EinstSeitenmenue = 0;         // 1: side menu as a narrow button bar
    // [Kalibrierung]
    float Zoom0Calibration = 0.0f;
    // [Update]
    int EinstUpdateIntervall = 0;     // 0 never, 1 daily, 2/3/4 every 7/14/28 days
    QString EinstUpdateZuletzt = QStringLiteral("0000-00-00");
    QString EinstUpdateHinweis = QStringLiteral("0000-00-00");
    // [Sprachen]
    QString EinstSpracheUI = QStringLiteral("deu");
    QString EinstSprache1 = QStringLiteral("deu");
    QString EinstSprache2 = QStringLiteral("deu");
    QString EinstSprachenAlle = QStringLiteral("H");
    QString EinstSchriftSystem = QStringLiteral("DEK");
    QString EinstStenoEngine = QStringLiteral("de");
    QString EinstLand = QStringLiteral("---");
    QString EinstRegion = QStringLiteral("---");
    // [Handbuch]
    QString OfflineManualPath;
    QString EinstHandbuchVersion = QStringLiteral("0000-00-00");
    // [Woerterbuch]
    QString DictionaryFolderSetting;
    QString JsonPath;
    // [Uebertragung]
    int EinstWortVerbindungen = 5;
};

// Reads every key with its normalisation; missing or unreadable values give
// their defaults.
SettingsValues readSettings(const IniFile& ini);

// A date text "YYYY-MM-DD" from its first ten characters, or "0000-00-00"
// when they are no valid Gregorian date.
QString normalisedDate(const QString& value);

// A path as stored: outer double quotes removed (a doubled quote inside
// becomes one), then any remaining leading and trailing quotes removed.
QString unquotedPath(const QString& value);
// A path with a double quote before and after it, inner quotes doubled.
QString quotedPath(const QString& path);

// The five writers: each writes exactly one key of the settings file at
// once, keeping every other line. A failure is shown as the writer's name,
// the message and the key; the file keeps its old value. With an empty
// file path nothing is written.
class SettingsWriter {
public:
    SettingsWriter(QString settingsFilePath, UiPort& ui) : m_path(std::move(settingsFilePath)), m_ui(ui) {}

    void IniDateiSchreiben_Zahl(const QString& Kapitel, const QString& Eintrag, int Wert);
    void IniDateiSchreiben_Text(const QString& Kapitel, const QString& Eintrag, const QString& Wert);
    void IniDateiSchreiben_Datum(const QString& Kapitel, const QString& Eintrag, const QDate& Wert);
    void IniDateiSchreiben_Bruch(const QString& Kapitel, const QString& Eintrag, double Wert);
    void IniDateiSchreiben_Wahr(const QString& Kapitel, const QString& Eintrag, bool Wert);

    const QString& path() const { return m_path; }

private:
    void write(const QString& writer, const QString& section, const QString& key, const QString& text,
               const QString& shown);
    QString m_path;
    UiPort& m_ui;
};

// "YYYY-MM-DD" with the year padded to four digits.
QString dateText(const QDate& date);

} // namespace qw
