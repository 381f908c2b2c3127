#include "common/IniFile.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace qw;

namespace {
const QByteArray kSample =
    "; Kommentar bleibt\r\n"
    "[UserInterface]\r\n"
    "Layout = dunkel \r\n"
    "Maske=Wort_suchen\r\n"
    "\r\n"
    "[Woerterbuch]\r\n"
    "Pfad=\"C:\\Daten\\Stenografie_WB.db3\"\r\n"
    "unbekannt=bleibt auch\r\n"
    "\r\n"
    "[Sonstiges]\r\n"
    "x=1";
}

TEST(IniFile, ChangingOneKeyKeepsEveryOtherByte) {
    IniFile ini = IniFile::fromBytes(kSample);
    ini.setValue(QStringLiteral("userinterface"), QStringLiteral("MASKE"), QStringLiteral("Impressum"));
    QByteArray want = kSample;
    want.replace("Maske=Wort_suchen", "Maske=Impressum");
    EXPECT_EQ(ini.toBytes(), want);
}

TEST(IniFile, FindsSectionsAndKeysCaseInsensitivelyAndKeepsValuesRaw) {
    const IniFile ini = IniFile::fromBytes(kSample);
    EXPECT_EQ(ini.value(QStringLiteral("USERINTERFACE"), QStringLiteral("layout")), QStringLiteral(" dunkel "));
    EXPECT_EQ(ini.value(QStringLiteral("Woerterbuch"), QStringLiteral("Pfad")),
              QStringLiteral("\"C:\\Daten\\Stenografie_WB.db3\""));
    EXPECT_EQ(ini.value(QStringLiteral("Sonstiges"), QStringLiteral("x")), QStringLiteral("1"));
    EXPECT_FALSE(ini.value(QStringLiteral("Woerterbuch"), QStringLiteral("Maske")).has_value());
    EXPECT_FALSE(ini.value(QStringLiteral("Fehlt"), QStringLiteral("x")).has_value());
}

TEST(IniFile, AddsMissingKeysAndSections) {
    IniFile ini = IniFile::fromBytes(kSample);
    ini.setValue(QStringLiteral("UserInterface"), QStringLiteral("Seitenmenue"), QStringLiteral("ja"));
    ini.setValue(QStringLiteral("Sonstiges"), QStringLiteral("y"), QStringLiteral("2"));
    ini.setValue(QStringLiteral("Update"), QStringLiteral("Zuletzt"), QStringLiteral("2024-03-05"));
    QByteArray want = kSample;
    want.replace("Maske=Wort_suchen\r\n", "Maske=Wort_suchen\r\nSeitenmenue=ja\r\n");
    want.replace("x=1", "x=1\r\ny=2\r\n[Update]\r\nZuletzt=2024-03-05\r\n");
    EXPECT_EQ(ini.toBytes(), want);
}

TEST(IniFile, RefusesLineBreaksThatWouldWriteOtherLines) {
    struct Case {
        const char* name;
        QString section, key, value;
    };
    const Case cases[] = {
        {"line feed in a path", QStringLiteral("Woerterbuch"), QStringLiteral("Pfad"),
         QStringLiteral("\"/tmp/a\n[Update]\nIntervall=1\"")},
        {"carriage return in a new key's value", QStringLiteral("Neu"), QStringLiteral("k"), QStringLiteral("a\rb")},
        {"line break in a key", QStringLiteral("Sonstiges"), QStringLiteral("x\ny"), QStringLiteral("1")},
        {"line break in a section", QStringLiteral("A]\r\n[B"), QStringLiteral("k"), QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = IniFile::fromBytes(kSample);
        EXPECT_FALSE(ini.setValue(c.section, c.key, c.value).ok());
        EXPECT_EQ(ini.toBytes(), kSample);
    }
}

TEST(IniFile, KeepsByteOrderMarkAndBareLineFeeds) {
    IniFile ini = IniFile::fromBytes("\xEF\xBB\xBF[A]\nk=v\n");
    EXPECT_EQ(ini.value(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("v"));
    ini.setValue(QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("ü"));
    EXPECT_EQ(ini.toBytes(), QByteArray("\xEF\xBB\xBF[A]\nk=v\nn=\xC3\xBC\n"));
}

TEST(IniFile, MissingFileReadsEmptyAndSaveCreatesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quillwerk.ini"));
    auto ini = IniFile::load(path);
    ASSERT_TRUE(ini.ok());
    EXPECT_FALSE(ini->value(QStringLiteral("A"), QStringLiteral("k")).has_value());
    ini->setValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    { const Status s = ini->save(path); ASSERT_TRUE(s.ok()) << s.error().toStdString(); }
    auto again = IniFile::load(path);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->value(QStringLiteral("a"), QStringLiteral("K")), QStringLiteral("v"));
}
