#include "common/IniFile.h"
#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace qw;

namespace {
SettingsValues read(const char* ini) { return readSettings(IniFile::fromBytes(QByteArray(ini))); }
}

TEST(Settings, EmptyFileGivesTheDefaults) {
    const SettingsValues v = read("");
    EXPECT_EQ(v.EinstLayoutHell, 1);
    EXPECT_EQ(v.EinstMaske, 0);
    EXPECT_EQ(v.EinstSeitenmenue, 0);
    EXPECT_EQ(v.Zoom0Calibration, 0.0f);
    EXPECT_EQ(v.EinstUpdateIntervall, 0);
    EXPECT_EQ(v.EinstUpdateZuletzt, QStringLiteral("0000-00-00"));
    EXPECT_EQ(v.EinstUpdateHinweis, QStringLiteral("0000-00-00"));
    EXPECT_EQ(v.EinstSprache1, QStringLiteral("deu"));
    EXPECT_EQ(v.EinstSprache2, QStringLiteral("deu"));
    EXPECT_EQ(v.EinstSprachenAlle, QStringLiteral("H"));
    EXPECT_EQ(v.EinstSchriftSystem, QStringLiteral("DEK"));
    EXPECT_EQ(v.EinstStenoEngine, QStringLiteral("de"));
    EXPECT_EQ(v.EinstLand, QStringLiteral("---"));
    EXPECT_EQ(v.EinstRegion, QStringLiteral("---"));
    EXPECT_TRUE(v.OfflineManualPath.isEmpty());
    EXPECT_TRUE(v.DictionaryFolderSetting.isEmpty());
    EXPECT_EQ(v.EinstHandbuchVersion, QStringLiteral("0000-00-00"));
    EXPECT_EQ(v.EinstWortVerbindungen, 5);
}

TEST(Settings, NormalisesEachKey) {
    EXPECT_EQ(read("[UserInterface]\nMaske=WORT_SUCHEN").EinstMaske, 2);
    EXPECT_EQ(read("[UserInterface]\nMaske=hilfe").EinstMaske, 0);
    EXPECT_EQ(read("[UserInterface]\nMaske= impressum ").EinstMaske, 5);
    EXPECT_EQ(read("[UserInterface]\nLayout=Dunkel").EinstLayoutHell, 0);
    EXPECT_EQ(read("[UserInterface]\nLayout=grau").EinstLayoutHell, 0);
    EXPECT_EQ(read("[UserInterface]\nLayout=  hell  ").EinstLayoutHell, 1);
    EXPECT_EQ(read("[UserInterface]\nSeitenmenue=JA").EinstSeitenmenue, 1);
    for (const char* bad : {"5", "-1", "abc"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(read((QByteArray("[Update]\nIntervall=") + bad).constData()).EinstUpdateIntervall, 0);
    }
    EXPECT_EQ(read("[Update]\nIntervall=3").EinstUpdateIntervall, 3);
    EXPECT_EQ(read("[Uebertragung]\nWortVerbindungen=1").EinstWortVerbindungen, 2);
    EXPECT_EQ(read("[Uebertragung]\nWortVerbindungen=12").EinstWortVerbindungen, 9);
    EXPECT_EQ(read("[Uebertragung]\nWortVerbindungen=x").EinstWortVerbindungen, 5);
    EXPECT_EQ(read("[Sprachen]\nSprache1=DEUTSCH").EinstSprache1, QStringLiteral("deu"));
    EXPECT_EQ(read("[Sprachen]\nSprache2=   ").EinstSprache2, QStringLiteral("deu"));
    EXPECT_EQ(read("[Sprachen]\nLand=deu - Deutschland").EinstLand, QStringLiteral("DEU"));
    EXPECT_EQ(read("[Sprachen]\nSprachenAlle=a").EinstSprachenAlle, QStringLiteral("A"));
    EXPECT_EQ(read("[Sprachen]\nSchriftSystem=XYZ").EinstSchriftSystem, QStringLiteral("DEK"));
}

TEST(Settings, DatesAndPaths) {
    struct Case { const char* value; const char* want; };
    const Case dates[] = {
        {"2024-02-30", "0000-00-00"}, {"2024-3-5", "0000-00-00"},  {"2024-0a-05", "0000-00-00"},
        {"", "0000-00-00"},           {"2024-03-05 12:00:00", "2024-03-05"}, {"2024-02-29", "2024-02-29"},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(normalisedDate(QString::fromLatin1(c.value)), QString::fromLatin1(c.want));
    }
    const SettingsValues quoted = read("[Woerterbuch]\nPfad=\"/home/a b/Stenografie_WB.db3\"");
    const SettingsValues bare = read("[Woerterbuch]\nPfad=/home/a b/Stenografie_WB.db3");
    EXPECT_EQ(quoted.DictionaryFolderSetting, bare.DictionaryFolderSetting);
    EXPECT_EQ(unquotedPath(quotedPath(QStringLiteral("/x/\"y\"/z"))), QStringLiteral("/x/\"y\"/z"));
    EXPECT_EQ(read("[Handbuch]\nVersion=2025-01-01").EinstHandbuchVersion, QStringLiteral("0000-00-00"));
    EXPECT_EQ(read("[Handbuch]\nOffline=\"/m/handbuch.htm\"\nVersion=2025-01-01").EinstHandbuchVersion,
              QStringLiteral("2025-01-01"));
    EXPECT_EQ(dateText(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(dateText(QDate(987, 1, 2)), QStringLiteral("0987-01-02"));
}

TEST(Settings, ZoomCalibrationUsesTheUserLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_FLOAT_EQ(read("[Kalibrierung]\nZoom0=1,25").Zoom0Calibration, 1.25f);
    EXPECT_EQ(read("[Kalibrierung]\nZoom0=x").Zoom0Calibration, 0.0f);
    // A file written under a locale with "." is read all the same.
    EXPECT_FLOAT_EQ(read("[Kalibrierung]\nZoom0=812.5").Zoom0Calibration, 812.5f);
    QLocale::setDefault(QLocale::c());
    EXPECT_FLOAT_EQ(read("[Kalibrierung]\nZoom0=812.5").Zoom0Calibration, 812.5f);
    QLocale::setDefault(before);
}

TEST(Settings, WritersWriteOneKeyAndReportFailures) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillwerk.ini"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Update]\r\nIntervall=1\r\n; bleibt\r\n");
    }
    ScriptedUi ui;
    SettingsWriter w(path, ui);
    w.IniDateiSchreiben_Zahl(QStringLiteral("Update"), QStringLiteral("Intervall"), 4);
    w.IniDateiSchreiben_Datum(QStringLiteral("Update"), QStringLiteral("Zuletzt"), QDate(2024, 3, 5));
    w.IniDateiSchreiben_Text(QStringLiteral("Woerterbuch"), QStringLiteral("Pfad"), quotedPath(QStringLiteral("/d/x.db3")));
    w.IniDateiSchreiben_Wahr(QStringLiteral("A"), QStringLiteral("b"), true);
    auto fileBytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray written("[Update]\r\nIntervall=4\r\n; bleibt\r\nZuletzt=2024-03-05\r\n"
                             "[Woerterbuch]\r\nPfad=\"/d/x.db3\"\r\n[A]\r\nb=1\r\n");
    EXPECT_EQ(fileBytes(), written);
    EXPECT_TRUE(ui.events().empty());

    // A folder that cannot be written: the message names writer, key and value.
    SettingsWriter broken(dir.filePath(QStringLiteral("fehlt/Quillwerk.ini")), ui);
    broken.IniDateiSchreiben_Wahr(QStringLiteral("A"), QStringLiteral("b"), true);
    ASSERT_EQ(ui.events().size(), 1u);
    const QString text = ui.events().front().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("IniDateiSchreiben_Wahr:\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n[A].[b] = [-1]"))) << text.toStdString();
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("fehlt"))).exists());

    // A value with a line break would add lines of its own: refused, the file stays.
    ui.clear();
    w.IniDateiSchreiben_Text(QStringLiteral("Woerterbuch"), QStringLiteral("Pfad"),
                             quotedPath(QStringLiteral("/d/x\n[Update]\nIntervall=3")));
    ASSERT_EQ(ui.events().size(), 1u);
    EXPECT_TRUE(ui.events().front().text.startsWith(QStringLiteral("IniDateiSchreiben_Text:\n")));
    EXPECT_EQ(fileBytes(), written);
    ui.clear();

    // No settings path: nothing is written anywhere.
    SettingsWriter none(QString(), ui);
    none.IniDateiSchreiben_Text(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c"));
    EXPECT_TRUE(ui.events().empty());
}
