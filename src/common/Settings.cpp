#include "common/Settings.h"

#include "common/GermanText.h"
#include "common/Numbers.h"
#include "common/UiPort.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>

namespace qw {
namespace {

const QString kUi = QStringLiteral("UserInterface");

QString read(const IniFile& ini, const char* section, const char* key) {
    return ini.value(QString::fromLatin1(section), QString::fromLatin1(key), QString());
}

int readInt(const IniFile& ini, const char* section, const char* key, int fallback) {
    const auto v = num::parseInt(read(ini, section, key));
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return fallback;
    return int(*v);
}

QString firstChars(const QString& s, int n) { return s.left(n); }

QString languageCode(const QString& raw) {
    const QString code = text::lower(firstChars(raw, 3));
    return text::isBlank(code) ? QStringLiteral("deu") : code;
}

QString countryCode(const QString& raw) {
    const QString code = text::upper(firstChars(raw, 3));
    return text::isBlank(code) ? QStringLiteral("---") : code;
}

} // namespace

QString normalisedDate(const QString& value) {
    const QString s = value.left(10);
    static const QString none = QStringLiteral("0000-00-00");
    if (s.size() != 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-')) return none;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9')) return none;
    const int y = s.left(4).toInt(), m = s.mid(5, 2).toInt(), d = s.mid(8, 2).toInt();
    if (!QDate::isValid(y, m, d) || y == 0) return none;
    return s;
}

QString unquotedPath(const QString& value) {
    QString s = value;
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) {
        s = s.mid(1, s.size() - 2);
        s.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    while (s.startsWith(QLatin1Char('"'))) s.remove(0, 1);
    while (s.endsWith(QLatin1Char('"'))) s.chop(1);
    return s;
}

QString quotedPath(const QString& path) {
    QString inner = path;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString dateText(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

SettingsValues readSettings(const IniFile& ini) {
    SettingsValues v;

    const QString layout = text::lower(text::trimBlanks(read(ini, "UserInterface", "Layout")));
    v.EinstLayoutHell = (layout.isEmpty() || layout == QLatin1String("hell")) ? 1 : 0;

    static const QStringList pages = {QStringLiteral("startseite"), QStringLiteral("text_uebertragen"),
                                      QStringLiteral("wort_suchen"), QStringLiteral("woerterbuecher"),
                                      QStringLiteral("einstellungen"), QStringLiteral("impressum")};
    const int page = int(pages.indexOf(text::lower(text::trimBlanks(read(ini, "UserInterface", "Maske")))));
    v.EinstMaske = page < 0 ? 0 : page;

    v.EinstSeitenmenue =
        text::lower(text::trimBlanks(read(ini, "UserInterface", "Seitenmenue"))) == QLatin1String("ja") ? 1 : 0;

    // Written in the locale's format; a file from another locale is read
    // with "." as the separator.
    bool ok = false;
    const QString zoomText = text::trimBlanks(read(ini, "Kalibrierung", "Zoom0"));
    float zoom = QLocale().toFloat(zoomText, &ok);
    if (!ok) zoom = QLocale::c().toFloat(zoomText, &ok);
    v.Zoom0Calibration = ok ? zoom : 0.0f;

    const int interval = readInt(ini, "Update", "Intervall", 0);
    v.EinstUpdateIntervall = (interval >= 1 && interval <= 4) ? interval : 0;
    v.EinstUpdateZuletzt = normalisedDate(read(ini, "Update", "Zuletzt"));
    v.EinstUpdateHinweis = normalisedDate(read(ini, "Update", "Hinweis"));

    v.EinstSpracheUI = ini.value(QStringLiteral("Sprachen"), QStringLiteral("UI")).value_or(QStringLiteral("deu")).left(3);
    v.EinstSprache1 = languageCode(ini.value(QStringLiteral("Sprachen"), QStringLiteral("Sprache1")).value_or(QStringLiteral("deu")));
    v.EinstSprache2 = languageCode(ini.value(QStringLiteral("Sprachen"), QStringLiteral("Sprache2")).value_or(QStringLiteral("deu")));

    const QString all = text::upper(read(ini, "Sprachen", "SprachenAlle").left(1));
    v.EinstSprachenAlle = text::isBlank(all) ? QStringLiteral("H") : all;

    // Read and then always replaced: the program works with DEK only.
    v.EinstSchriftSystem = QStringLiteral("DEK");
    v.EinstStenoEngine = QStringLiteral("de");

    v.EinstLand = countryCode(ini.value(QStringLiteral("Sprachen"), QStringLiteral("Land")).value_or(QStringLiteral("---")));
    v.EinstRegion = countryCode(ini.value(QStringLiteral("Sprachen"), QStringLiteral("Region")).value_or(QStringLiteral("---")));

    v.OfflineManualPath = unquotedPath(read(ini, "Handbuch", "Offline"));
    v.EinstHandbuchVersion = text::isBlank(v.OfflineManualPath)
                                 ? QStringLiteral("0000-00-00")
                                 : ini.value(QStringLiteral("Handbuch"), QStringLiteral("Version"))
                                       .value_or(QStringLiteral("0000-00-00"));

    v.DictionaryFolderSetting = unquotedPath(read(ini, "Woerterbuch", "Pfad"));
    {
        QString json = read(ini, "Woerterbuch", "JSON");
        if (json.size() >= 2 && json.startsWith(QLatin1Char('"')) && json.endsWith(QLatin1Char('"')))
            json = json.mid(1, json.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        v.JsonPath = json;
    }

    v.EinstWortVerbindungen = std::clamp(readInt(ini, "Uebertragung", "WortVerbindungen", 5), 2, 9);
    return v;
}

void SettingsWriter::write(const QString& writer, const QString& section, const QString& key, const QString& text,
                           const QString& shown) {
    if (m_path.isEmpty()) return;
    auto fail = [&](const QString& message) {
        m_ui.error(methodErrorText(writer, message) + QStringLiteral("\n\n[%1].[%2] = [%3]").arg(section, key, shown));
    };
    auto ini = IniFile::load(m_path);
    if (!ini.ok()) return fail(ini.error());
    const Status set = ini->setValue(section, key, text);
    if (!set.ok()) return fail(set.error());
    const Status saved = ini->save(m_path);
    if (!saved.ok()) fail(saved.error());
}

void SettingsWriter::IniDateiSchreiben_Zahl(const QString& Kapitel, const QString& Eintrag, int Wert) {
    write(QStringLiteral("IniDateiSchreiben_Zahl"), Kapitel, Eintrag, QString::number(Wert), QString::number(Wert));
}

void SettingsWriter::IniDateiSchreiben_Text(const QString& Kapitel, const QString& Eintrag, const QString& Wert) {
    write(QStringLiteral("IniDateiSchreiben_Text"), Kapitel, Eintrag, Wert, Wert);
}

void SettingsWriter::IniDateiSchreiben_Datum(const QString& Kapitel, const QString& Eintrag, const QDate& Wert) {
    const QString t = dateText(Wert);
    write(QStringLiteral("IniDateiSchreiben_Datum"), Kapitel, Eintrag, t, t);
}

void SettingsWriter::IniDateiSchreiben_Bruch(const QString& Kapitel, const QString& Eintrag, double Wert) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString t = locale.toString(Wert, 'g', 15);
    write(QStringLiteral("IniDateiSchreiben_Bruch"), Kapitel, Eintrag, t, t);
}

void SettingsWriter::IniDateiSchreiben_Wahr(const QString& Kapitel, const QString& Eintrag, bool Wert) {
    write(QStringLiteral("IniDateiSchreiben_Wahr"), Kapitel, Eintrag, Wert ? QStringLiteral("1") : QStringLiteral("0"),
          Wert ? QStringLiteral("-1") : QStringLiteral("0"));
}

} // namespace qw
