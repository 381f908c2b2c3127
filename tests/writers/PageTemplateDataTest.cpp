// The page templates of the bundled data file.

#include "common/Constants.h"
#include "common/Files.h"
#include "store/TemplateQueries.h"
#include "support/ExternalTools.h"
#include "support/QtPrinters.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace qw;

namespace {

QString dataFile() { return QDir(test::seedDir()).filePath(DataFileName); }

// Uses EXPECT because the ASSERT macros need a function that returns void. After a failed read or
// an unknown key the caller gets a default PageTemplate, so the test runs on and its own checks
// may fail as well; the first failure names the cause.
PageTemplate row(const QString& key) {
    auto r = store::readPageTemplateFromFile(dataFile(), key);
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_TRUE(r.ok() && r.value().has_value()) << key.toStdString();
    return r.ok() && r.value() ? *r.value() : PageTemplate();
}

} // namespace

TEST(PageTemplateData, DocumentTemplatesOpenTheRootTagAndStyleEveryHook) {
    for (const char* key : {"A4_1SeiteH", "A7_16zu9Q", "tolino_shine3H", "Halb_16zu9A4querH"}) {
        SCOPED_TRACE(key);
        const PageTemplate t = row(QString::fromLatin1(key));
        const QString last = t.Prolog.split(QLatin1Char('\n')).last();
        EXPECT_TRUE(last.startsWith(QStringLiteral("<svg ")));
        // The root tag is left open at the end of Prolog, so whatever is written next has to
        // complete it.
        EXPECT_FALSE(last.contains(QLatin1Char('>')));
        EXPECT_TRUE(t.Prolog.contains(QStringLiteral("xmlns:xlink=\"http://www.w3.org/1999/xlink\"")));
        EXPECT_FALSE(t.Prolog.contains(QStringLiteral("###DOC_")));
        EXPECT_TRUE(t.Stil_Zeichen.startsWith(QStringLiteral("<style type=\"text/css\"><![CDATA[")));
        EXPECT_TRUE(t.Stil_Zeichen.endsWith(QStringLiteral("]]></style>")));
        EXPECT_EQ(t.Stil_Zeichen.count(QStringLiteral("]]>")), 1);
        // Hooks are styled both as id and as class, so the same rules fit drawings made with
        // either kind of hook.
        for (const char* hook : {"#ht,.ht{", "#ut,.ut{", "#lg,.lg{", "#lh,.lh{", "#ka,.ka{", "#z,.z{", "#rf,.rf{",
                                 "#w,.w{", "#htmltext,.htmltext{", "text{", "path{fill:none;stroke:#000000;"})
            EXPECT_TRUE(t.Stil_Zeichen.contains(QString::fromLatin1(hook))) << hook;
        EXPECT_EQ(t.Breite, t.BoxBreite);
        EXPECT_EQ(t.Hoehe, t.BoxHoehe);
    }
}

TEST(PageTemplateData, EmptyTransferPreviewIsAWellFormedDrawing) {
    const PageTemplate t = row(QStringLiteral("TextZuSVG"));
    QTemporaryDir dir;
    const QString svg = QDir(dir.path()).filePath(QStringLiteral("leer.svg"));
    // Prolog is saved with just a line end added, so the template must close its own elements to
    // pass as a complete drawing.
    ASSERT_TRUE(files::saveUtf8Bom(svg, t.Prolog + QStringLiteral("\r\n")).ok());
    const test::ToolRun lint = test::xmllint(svg);
    EXPECT_TRUE(lint.ok());
    // Warnings count too: the tool has to stay silent on both output channels, not just succeed.
    EXPECT_EQ(QString::fromUtf8(lint.out + lint.err), QString());
    EXPECT_TRUE(test::rsvgConvert(svg, QDir(dir.path()).filePath(QStringLiteral("leer.png"))).ok());
    EXPECT_FALSE(t.Prolog.contains(QStringLiteral("###")));
}

TEST(PageTemplateData, WordPreviewTemplate) {
    const PageTemplate t = row(QStringLiteral("Uebungstext"));
    EXPECT_TRUE(t.Prolog.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(t.Prolog.contains(QStringLiteral("background-color:none;")));
    EXPECT_TRUE(t.Prolog.contains(QStringLiteral("<body")) && t.Prolog.contains(QStringLiteral("<div")));
    EXPECT_TRUE(t.Prolog.split(QLatin1Char('\n')).last().startsWith(QStringLiteral("<svg ")));
    // The footer font is still a placeholder in this template and has to be replaced before the
    // style is used, unlike TextZuSVG, whose Prolog must have none left.
    EXPECT_TRUE(t.Stil_Zeichen.contains(QStringLiteral("###FONT-FUSS###")));
    EXPECT_TRUE(t.Stil_Zeichen.contains(QStringLiteral("path{fill:none;stroke:#000000;")));
    EXPECT_FALSE(t.Stil_Linie_durchgehend.isEmpty());
    EXPECT_FALSE(t.Stil_Linie_gestrichelt.isEmpty());
    EXPECT_GT(t.BoxBreite, 0);
    EXPECT_GT(t.Zeile1Y, 47);
}
