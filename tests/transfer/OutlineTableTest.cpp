#include "LayoutKit.h"

#include "common/TextWidth.h"
#include "store/Database.h"
#include "store/OutlineQueries.h"
#include "store/TextCleaning.h"
#include "support/QtPrinters.h"
#include "transfer/OutlineTable.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;
using qw::transfer::test::LayoutKit;

namespace {

class EmMeasurer : public TextMeasurer {
public:
    double width(const QString& text, double size) const override { return double(text.size()) * size; }
};

store::UsedOutlinesOrder order(bool pdf) { return pdf ? store::UsedOutlinesOrder::FirstUse : store::UsedOutlinesOrder::MostUsed; }

QString clean(const QString& text, int mode) {
    return store::TextBereinigen(text, mode == 1 ? store::CleanMode::Markup : store::CleanMode::Plain);
}

// A memo laid out on scripted outlines, counted, measured and written into
// an in-memory table attached as mry.
struct TableKit {
    TableKit() {
        auto opened = store::Database::openMemory();
        EXPECT_TRUE(opened.ok());
        db = std::move(opened).value();
        EXPECT_TRUE(db->attachMemory(QStringLiteral("mry")).ok());
    }

    void layout(const QString& memo) {
        kit.kurve = [](const QString& t) {
            EinWortType w = qw::transfer::test::standardKurve(t);
            w.Kurve = QStringLiteral("m 1.00,47.50 c 1.00,1.00 2.00,2.00 3.00,3.00");
            w.KurvePDF = QStringLiteral("0 0 0 RG 1 0 m S");
            if (t == QLatin1String("Halb")) w.Breite = 20.5f;
            return w;
        };
        kit.text(memo);
        ASSERT_TRUE(kit.layout().ok());
        Zaehlung_verwendeter_Stenogramme(kit.session.SvgStenosAnzahl, kit.session.StenogrammAbsaetze, kit.abort);
        stichwortbreitenFestlegen(kit.session.SvgStenosAnzahl, measurer, clean, [] { return true; });
    }
    Status schreiben(bool pdf) {
        return stenoListeSchreiben(*db, TabellenEingabe{kit.session.SvgStenosAnzahl, kit.session.WortKurvenCache, pdf, clean},
                                   [] { return true; });
    }
    const clsSvgStenosZahl& zahl(const QString& word) const {
        return *kit.session.SvgStenosAnzahl.constFind(layoutKey(outlineKey(word, KeyMarker{}), 0));
    }
    QString wert(const QString& sql) {
        store::Statement st = db->prepare(sql);
        return st.step() ? st.text(0) : QStringLiteral("<none>");
    }

    LayoutKit kit;
    EmMeasurer measurer;
    std::unique_ptr<store::Database> db;
};

TEST(OutlineTable, CountsUsesFirstUseAndGuideLines) {
    TableKit t;
    t.kit.cfg.GrundlinienStandard = true;
    t.layout(QStringLiteral("b a a a\r\n&&lg=0 &&lh=1 a b a\r\n&&ns\r\n&&gv b"));
    const auto& counts = t.kit.session.SvgStenosAnzahl;
    EXPECT_EQ(counts.size(), 2);  // page breaks and placeholders are not counted
    EXPECT_EQ(t.zahl(QStringLiteral("a")).Anzahl, 5);
    EXPECT_EQ(t.zahl(QStringLiteral("b")).Anzahl, 3);
    EXPECT_EQ(t.zahl(QStringLiteral("b")).WortID, 2);
    EXPECT_EQ(t.zahl(QStringLiteral("a")).WortID, 3);
    EXPECT_TRUE(t.zahl(QStringLiteral("a")).Grundlinie);
    EXPECT_TRUE(t.zahl(QStringLiteral("a")).Hilfslinie);
    EXPECT_FALSE(t.zahl(QStringLiteral("a")).OhneLinie);
    EXPECT_FLOAT_EQ(t.zahl(QStringLiteral("a")).Stichwortbreite, 8);
}

TEST(OutlineTable, OutlinesWithoutGuideLines) {
    TableKit t;
    t.kit.cfg.GrundlinienStandard = false;
    t.layout(QStringLiteral("a\r\n&&lg=1 a"));
    EXPECT_TRUE(t.zahl(QStringLiteral("a")).OhneLinie);
    EXPECT_TRUE(t.zahl(QStringLiteral("a")).Grundlinie);
    EXPECT_FALSE(t.zahl(QStringLiteral("a")).Hilfslinie);
}

TEST(OutlineTable, KeywordTextOfAKey) {
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"Haus_##v0_0_##p0_##c0_##f0_##0", "Haus"},
        {"z._B._##v0_0_##p0_##c0_##f0_##0_W1", "z. B."},
        {"a\u00A0b_##v0_0_##p0_##c0_##f0_##0", "a\u00A0b"},  // a no-break space stays here
        {"\u00FF_##v0_0_##p0_##c0_##f0_##0", " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(stichwortText(QString::fromUtf8(c.key), clean), QString::fromUtf8(c.text));
    }
}

TEST(OutlineTable, RowValues) {
    TableKit t;
    t.layout(QStringLiteral("Halb Halb Wort"));
    ASSERT_TRUE(t.schreiben(false).ok());
    EXPECT_EQ(t.wert(QStringLiteral("SELECT count(*) FROM mry.StenoListe")), QStringLiteral("2"));
    const QString halb = QStringLiteral(" FROM mry.StenoListe WHERE StenoKey = 'Halb_##v0_0_##p0_##c0_##f0_##0'");
    EXPECT_EQ(t.wert(QStringLiteral("SELECT Breite") + halb), QStringLiteral("21"));  // 20.5 to the even 20, plus 1
    EXPECT_EQ(t.wert(QStringLiteral("SELECT BreiteN") + halb), QStringLiteral("20.5"));
    EXPECT_EQ(t.wert(QStringLiteral("SELECT BreiteW") + halb), QStringLiteral("32"));  // SINGLE has numeric affinity
    EXPECT_EQ(t.wert(QStringLiteral("SELECT Anzahl || '/' || WortID || '/' || NeueID || '/' || PdfID") + halb),
              QStringLiteral("2/2/0/0"));
    EXPECT_EQ(t.wert(QStringLiteral("SELECT Grundlinie || '/' || Hilfslinie || '/' || OhneLinie") + halb),
              QStringLiteral("-1/0/0"));
    EXPECT_EQ(t.wert(QStringLiteral("SELECT Kurve") + halb), QStringLiteral("m 1.00,47.50 c 1.00,1.00 2.00,2.00 3.00,3.00"));
    EXPECT_EQ(t.wert(QStringLiteral("SELECT KurvePDF") + halb), QStringLiteral(" "));  // no PDF run
    EXPECT_EQ(t.wert(QStringLiteral("SELECT Breite FROM mry.StenoListe WHERE StenoKey LIKE 'Wort%'")),
              QStringLiteral("41"));
}

TEST(OutlineTable, PdfRunsStoreTheDrawingWithItsTextOverlay) {
    TableKit t;
    t.layout(QStringLiteral("Wort &&ut1 Par"));
    ASSERT_TRUE(t.schreiben(true).ok());
    const QString wort = t.wert(QStringLiteral("SELECT KurvePDF FROM mry.StenoListe WHERE StenoKey LIKE 'Wort%'"));
    EXPECT_EQ(wort, QStringLiteral("q 1.2500 0 0 0.9 0 0 cm BT /Font1 8 Tf 3 Tr 0.001 w 1 g 1 G 0 2.5 Td (Wort ) Tj ET Q\n"
                                   "0 0 0 RG 1 0 m S"));
    const QString par = t.wert(QStringLiteral("SELECT KurvePDF FROM mry.StenoListe WHERE StenoKey LIKE 'Par%'"));
    EXPECT_TRUE(par.startsWith(QStringLiteral("q 1 0 0 1 0 0 cm BT /Font1 8 Tf 0.45 g 3.0000 -9.5 Td (Par ) Tj ET Q\n")))
        << par.toStdString();
}

TEST(OutlineTable, DoubleQuotesOfTheKeyAreStoredAsTheSubstitute) {
    EXPECT_EQ(stenoKeyOf(QStringLiteral("a\"b_##v0_0_##p0_##c0_##f0_##0")),
              QStringLiteral("a\u00AFb_##v0_0_##p0_##c0_##f0_##0"));
}

// The frequent word comes first in SVG, the first-used one in PDF; equal
// counts keep the order of first use.
TEST(OutlineTable, OutputOrder) {
    const struct {
        bool pdf;
        QStringList order;
    } cases[] = {
        {false, {QStringLiteral("fuenf"), QStringLiteral("zwei"), QStringLiteral("eins"), QStringLiteral("auch")}},
        {true, {QStringLiteral("zwei"), QStringLiteral("eins"), QStringLiteral("fuenf"), QStringLiteral("auch")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pdf ? "pdf" : "svg");
        TableKit t;
        t.layout(QStringLiteral("zwei eins fuenf fuenf auch fuenf zwei fuenf fuenf"));
        ASSERT_TRUE(t.schreiben(c.pdf).ok());
        auto rows = store::numberUsedOutlines(*t.db, order(c.pdf), {});
        ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
        QStringList order;
        for (const auto& r : rows.value()) order << r.StenoKey.section(QStringLiteral("_##"), 0, 0);
        EXPECT_EQ(order, c.order);
        for (size_t i = 0; i < rows.value().size(); ++i) EXPECT_EQ(rows.value()[i].NeueID, int(i) + 1);
        // The numbers are in the table too, and the writers read it in that order.
        auto back = store::readUsedOutlines(*t.db);
        ASSERT_TRUE(back.ok());
        QStringList again;
        for (const auto& r : back.value()) again << r.StenoKey.section(QStringLiteral("_##"), 0, 0);
        EXPECT_EQ(again, c.order);
        EXPECT_EQ(t.wert(QStringLiteral("SELECT min(NeueID) FROM mry.StenoListe")), QStringLiteral("1"));
    }
}

TEST(OutlineTable, ASplitWordCountsBothHalves) {
    TableKit t;
    t.kit.kurve = [](const QString& t) {
        return qw::transfer::test::skript(t == QLatin1String("Wort") ? 100.0f : 450.0f, {{0, 1, 1}}, 1, -1);
    };
    t.kit.code = [](const QString& t) { return t == QLatin1String("Wort") ? QStringLiteral("t#d") : QStringLiteral("x"); };
    t.kit.text(QStringLiteral("Lang Wort"));
    t.kit.varianten(QStringLiteral("Wort"), {30});
    ASSERT_TRUE(t.kit.layout().ok());
    Zaehlung_verwendeter_Stenogramme(t.kit.session.SvgStenosAnzahl, t.kit.session.StenogrammAbsaetze, t.kit.abort);
    const auto& counts = t.kit.session.SvgStenosAnzahl;
    ASSERT_EQ(counts.size(), 3);
    const QString w = QStringLiteral("Wort_##v0_0_##p0_##c0_##f0_##0");
    ASSERT_TRUE(counts.contains(w + QStringLiteral("_W0")));
    ASSERT_TRUE(counts.contains(w + QStringLiteral("_R0")));
    EXPECT_EQ(counts.value(w + QStringLiteral("_R0")).WortID, counts.value(w + QStringLiteral("_W0")).WortID + 1);
}

// A cancelled step 8 leaves its rows; the next one drops the table first.
TEST(OutlineTable, ACancelLeavesTheTableAndTheNextStepDropsIt) {
    TableKit t;
    t.layout(QStringLiteral("a b c d"));
    int rows = 0;
    ASSERT_TRUE(stenoListeSchreiben(*t.db, TabellenEingabe{t.kit.session.SvgStenosAnzahl, t.kit.session.WortKurvenCache,
                                                           false, clean},
                                    [&] { return ++rows < 2; })
                    .ok());
    EXPECT_EQ(t.wert(QStringLiteral("SELECT count(*) FROM mry.StenoListe")), QStringLiteral("2"));
    ASSERT_TRUE(t.schreiben(false).ok());
    EXPECT_EQ(t.wert(QStringLiteral("SELECT count(*) FROM mry.StenoListe")), QStringLiteral("4"));
    EXPECT_EQ(t.wert(QStringLiteral("SELECT min(lfd_Nr) FROM mry.StenoListe")), QStringLiteral("1"));
}

// The drop names the in-memory schema: a table of that name elsewhere stays.
TEST(OutlineTable, DropTouchesOnlyTheInMemoryTable) {
    TableKit t;
    ASSERT_TRUE(t.db->exec(QStringLiteral("CREATE TABLE main.StenoListe (x INTEGER); INSERT INTO main.StenoListe VALUES (7);")).ok());
    t.layout(QStringLiteral("a"));
    ASSERT_TRUE(t.schreiben(false).ok());
    ASSERT_TRUE(store::dropUsedOutlines(*t.db).ok());
    EXPECT_EQ(t.wert(QStringLiteral("SELECT x FROM main.StenoListe")), QStringLiteral("7"));
    EXPECT_EQ(t.wert(QStringLiteral("SELECT count(*) FROM mry.sqlite_master WHERE name = 'StenoListe'")),
              QStringLiteral("0"));
}

} // namespace

namespace {

void expectSameRow(const TSVGStenoListeEintrag& a, const TSVGStenoListeEintrag& b) {
    EXPECT_EQ(a.lfd_Nr, b.lfd_Nr);
    EXPECT_EQ(a.StenoKey, b.StenoKey);
    EXPECT_EQ(a.Anzahl, b.Anzahl);
    EXPECT_EQ(a.WortID, b.WortID);
    EXPECT_EQ(a.NeueID, b.NeueID);
    EXPECT_EQ(a.PdfID, b.PdfID);
    EXPECT_EQ(a.Breite, b.Breite);
    EXPECT_EQ(a.BreiteN, b.BreiteN);
    EXPECT_EQ(a.BreiteW, b.BreiteW);
    EXPECT_EQ(a.Grundlinie, b.Grundlinie);
    EXPECT_EQ(a.Hilfslinie, b.Hilfslinie);
    EXPECT_EQ(a.OhneLinie, b.OhneLinie);
    EXPECT_EQ(a.Strichstaerke, b.Strichstaerke);
    EXPECT_EQ(a.Kurve, b.Kurve);
    const auto drawing = [](const TSVGStenoListeEintrag& e) {
        return e.KurvePDFText + (e.KurvePDFBytes.isEmpty() ? e.KurvePDF : QString::fromLatin1(e.KurvePDFBytes));
    };
    EXPECT_EQ(drawing(a), drawing(b));
}

} // namespace

// The rows built and numbered in memory are those the table gives back, in
// the order of its query, with equal counts and first uses among them.
TEST(OutlineTable, InMemoryRowsAreTheTablesRows) {
    for (const bool pdf : {false, true}) {
        SCOPED_TRACE(pdf ? "pdf" : "svg");
        TableKit t;
        t.kit.cfg.GrundlinienStandard = true;
        t.layout(QStringLiteral("zwei eins Halb fuenf \"Zitat\" fuenf &&ut1 Par auch fuenf zwei\r\n&&lg=0 &&lh=1 Halb eins "
                                "Wort fuenf fuenf eins"));
        ASSERT_TRUE(t.schreiben(pdf).ok());
        auto table = store::numberUsedOutlines(*t.db, order(pdf), {});
        ASSERT_TRUE(table.ok()) << table.error().toStdString();
        int counted = 0;
        auto rows = stenoListeBilden(
            TabellenEingabe{t.kit.session.SvgStenosAnzahl, t.kit.session.WortKurvenCache, pdf, clean}, [] { return true; });
        ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
        stenoListeNummerieren(rows.value(), pdf, [&] { ++counted; });
        EXPECT_EQ(counted, int(rows.value().size()));
        ASSERT_EQ(rows.value().size(), table.value().size());
        for (size_t i = 0; i < rows.value().size(); ++i) {
            SCOPED_TRACE(i);
            expectSameRow(rows.value()[i], table.value()[i]);
        }
    }
}
