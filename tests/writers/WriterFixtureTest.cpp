#include "support/doubles/WriterFixture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::writers;

namespace {

TemplateSource oneTemplate() {
    return [](const QString& key) -> Result<std::optional<PageTemplate>> {
        if (key != QLatin1String("A4_1SeiteH")) return std::optional<PageTemplate>();
        PageTemplate t;
        t.Vorlage = key;
        t.Prolog = QStringLiteral("<svg");
        t.BoxBreite = 731;
        t.BoxHoehe = 1052;
        t.Zeile1Y = 20;
        return std::optional<PageTemplate>(t);
    };
}

Result<WriterFixture> parse(const char* json) { return parseWriterFixture(QByteArray(json), oneTemplate()); }

} // namespace

TEST(WriterFixture, FillsWhatAWordLeavesOut) {
    auto in = parse(R"({
      "outlines": [ { "StenoKey": "Haus_##p0_##1", "BreiteN": 30 }, { "StenoKey": "und_##p0_##1", "BreiteN": 12, "NeueID": 9 } ],
      "wordDefaults": { "LinieG": true },
      "paragraphs": [ { "wordDefaults": { "Ausrichtung": "R" },
                        "lines": [ [ "Haus_##p0_##1", { "KeyStenogrammListe": "und_##p0_##1", "Text": "und_" } ],
                                   [ "&&nsr" ], [ "&&gv", "und_##p0_##1" ] ] },
                      { "lines": [] } ]
    })");
    ASSERT_TRUE(in.ok()) << in.error().toStdString();
    ASSERT_EQ(in->doc.absaetze.size(), 2u);
    const auto& line = in->doc.absaetze[0][0];
    EXPECT_FLOAT_EQ(line[0].Xpos, 1);
    EXPECT_FLOAT_EQ(line[0].Breite, 30);
    EXPECT_EQ(line[0].Text, QStringLiteral("Haus"));
    EXPECT_FLOAT_EQ(line[1].Xpos, 33);
    EXPECT_EQ(line[1].Text, QStringLiteral("und_"));
    EXPECT_EQ(line[1].Ausrichtung, QStringLiteral("R"));
    EXPECT_TRUE(line[1].LinieG);
    EXPECT_EQ(line[1].WortID, 2);
    EXPECT_TRUE(in->doc.absaetze[0][1][0].NeueSeite);
    EXPECT_EQ(in->doc.absaetze[0][1][0].Text, QStringLiteral("&&nsr"));
    EXPECT_EQ(in->doc.absaetze[0][2][0].Verzeichnis, 1);
    EXPECT_EQ(in->doc.absaetze[0][2][1].WortID, 5);
    EXPECT_EQ(in->doc.absaetze[1].size(), 1u);  // every paragraph has a line
    EXPECT_EQ(in->doc.stenoListe[0].NeueID, 1);
    ASSERT_NE(in->doc.outline(QStringLiteral("und_##p0_##1")), nullptr);
    EXPECT_EQ(in->doc.outline(QStringLiteral("und_##p0_##1"))->NeueID, 9);
    ASSERT_TRUE(in->doc.vorlage.has_value());
    EXPECT_EQ(in->doc.vorlage->BoxBreite, 731);
    EXPECT_EQ(in->doc.settings.CreatorCaption.left(11), QStringLiteral("Quillwerk ["));
    EXPECT_EQ(in->doc.currentTime(), QDateTime(QDate(2026, 12, 27), QTime(12, 0)));
}

TEST(WriterFixture, TemplateForms) {
    struct Case { const char* json; bool present; int zeile1Y; const char* key; };
    const Case cases[] = {
        {R"({})", true, 20, "A4_1SeiteH"},
        {R"({ "template": null })", false, 0, ""},
        {R"({ "template": "Unbekannt" })", false, 0, ""},
        {R"({ "template": { "from": "A4_1SeiteH", "Zeile1Y": 60 } })", true, 60, "A4_1SeiteH"},
        {R"({ "settings": { "PageFormat": "X" }, "template": { "Zeile1Y": 5, "BoxBreite": 10 } })", true, 5, "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto in = parse(c.json);
        ASSERT_TRUE(in.ok()) << in.error().toStdString();
        ASSERT_EQ(in->doc.vorlage.has_value(), c.present);
        if (c.present) {
            EXPECT_EQ(in->doc.vorlage->Zeile1Y, c.zeile1Y);
            EXPECT_EQ(in->doc.vorlage->Vorlage, QString::fromLatin1(c.key));
        }
    }
}

TEST(WriterFixture, MistakesAreNamed) {
    struct Case { const char* json; const char* error; };
    const Case cases[] = {
        {R"({ "paragraphs": [ { "lines": [ [ { "Xposs": 1 } ] ] } ] })", "paragraphs[0].lines[0][0].Xposs: unknown name"},
        {R"({ "setings": {} })", "setings: unknown name"},
        {R"({ "settings": { "TransferZoomLevel": 1.5 } })", "settings.TransferZoomLevel: a whole number is expected"},
        {R"({ "globals": { "OutputSvg": 300 } })", "globals.OutputSvg: a number from 0 to 255 is expected"},
        {R"({ "outlines": [ { "Kurve": 5 } ] })", "outlines[0].Kurve: a text is expected"},
        {R"({ "now": "gestern" })", "now: a date and time YYYY-MM-DDThh:mm:ss is expected"},
        {R"({ "template": { "from": "Unbekannt" } })", "template: no row for the key Unbekannt"},
        {R"({ "paragraphs": [ { "lines": [ 1 ] } ] })", "paragraphs[0].lines[0]: a list is expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto in = parse(c.json);
        ASSERT_FALSE(in.ok());
        EXPECT_EQ(in.error(), QString::fromLatin1(c.error));
    }
    EXPECT_TRUE(parse("{ nope").error().startsWith(QStringLiteral("JSON: ")));
}
