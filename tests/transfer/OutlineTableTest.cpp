/*
 * Checks how laid-out text becomes the list of used outlines: counting them, building one row per
 * key, and numbering the rows for SVG or PDF output. Most tests run a memo through TableKit, which
 * lays it out with scripted outlines, counts the keys, then measures the keywords; rows can be
 * built from the counts after that. Numbering is a separate last step that reorders the row vector
 * itself, so anything that depends on making order has to happen before it. At the end, a SQL
 * table fed with the same rows serves as a second implementation against which the in-memory
 * numbering is compared field by field.
 */
#include "LayoutKit.h"

#include "common/TextWidth.h"
#include "store/Database.h"
#include "store/TextCleaning.h"
#include "support/QtPrinters.h"
#include "transfer/OutlineTable.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;
using qw::transfer::test::LayoutKit;

namespace {

// Makes text widths predictable: characters times font size, so a four-letter word at size 8
// measures 32 on every platform, with no real font involved.
class EmMeasurer : public TextMeasurer {
public:
    double width(const QString& text, double size) const override { return double(text.size()) * size; }
};

// Adapter for the cleaning callback the table code takes: mode 1 selects Markup, any other value
// Plain.
QString clean(const QString& text, int mode) {
    return store::TextBereinigen(text, mode == 1 ? store::CleanMode::Markup : store::CleanMode::Plain);
}

// A memo laid out on scripted outlines, counted and measured, and the
// used-outline rows made of it.
struct TableKit {
    // Order matters: the outline script must be set before the layout runs, the count works on the
    // laid-out paragraphs, and the keyword widths go into the entries the count has made. A failed
    // ASSERT leaves this method but not the calling test, which then goes on with empty or partial
    // counts.
    void layout(const QString& memo) {
        kit.kurve = [](const QString& t) {
            EinWortType w = qw::transfer::test::standardKurve(t);
            w.Kurve = QStringLiteral("m 1.00,47.50 c 1.00,1.00 2.00,2.00 3.00,3.00");
            w.KurvePDF = QStringLiteral("0 0 0 RG 1 0 m S");
            // A width ending in .5 makes the rounding rule visible in RowValues.
            if (t == QLatin1String("Halb")) w.Breite = 20.5f;
            return w;
        };
        kit.text(memo);
        ASSERT_TRUE(kit.layout().ok());
        Zaehlung_verwendeter_Stenogramme(kit.puffer.SvgStenosAnzahl, kit.puffer.StenogrammAbsaetze, kit.abort);
        stichwortbreitenFestlegen(kit.puffer.SvgStenosAnzahl, measurer, clean, [] { return true; });
    }
    TabellenEingabe eingabe(bool pdf) const {
        return TabellenEingabe{kit.puffer.SvgStenosAnzahl, kit.session.WortKurvenCache, pdf, clean};
    }
    // ASSERT macros need a void function, so a failure is recorded with EXPECT and an empty vector
    // is returned; callers should check the size before they index. The default callback never
    // cancels.
    std::vector<TSVGStenoListeEintrag> zeilen(bool pdf, const std::function<bool()>& weiter = [] { return true; }) const {
        auto rows = stenoListeBilden(eingabe(pdf), weiter);
        EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
        return rows.ok() ? std::move(rows).value() : std::vector<TSVGStenoListeEintrag>();
    }
    // The iterator is dereferenced unchecked, so the word must have been counted under a default
    // KeyMarker and the suffix 0.
    const clsSvgStenosZahl& zahl(const QString& word) const {
        return *kit.puffer.SvgStenosAnzahl.constFind(layoutKey(outlineKey(word, KeyMarker{}), 0));
    }
    // Matching up to the "_##" separator keeps "a" from finding "ab". The result points into the
    // caller's vector: it is null when no row fits and becomes stale once the vector is reordered
    // or destroyed.
    static const TSVGStenoListeEintrag* zeileVon(const std::vector<TSVGStenoListeEintrag>& rows, const QString& word) {
        for (const auto& r : rows)
            if (r.StenoKey.startsWith(word + QStringLiteral("_##"))) return &r;
        return nullptr;
    }

    LayoutKit kit;
    EmMeasurer measurer;
};

// Joins the parts of a PDF drawing in output order: the text overlay first, then the strokes,
// taken from KurvePDFBytes when filled and from KurvePDF otherwise. Rows that hold the strokes in
// different fields can thus be compared.
QString drawing(const TSVGStenoListeEintrag& e) {
    return QString::fromLatin1(e.KurvePDFText) + (e.KurvePDFBytes.isEmpty() ? e.KurvePDF : QString::fromLatin1(e.KurvePDFBytes));
}

// "a" occurs three times in the first line and twice in the second, giving 5; "b" occurs once in
// each of the three text lines. WortID follows first use, with the first word here getting 2. The
// line flags add up over all uses: "a" has the base line from the first line and the guide line
// from the second, and since no use lacks both, OhneLinie stays false.
TEST(OutlineTable, CountsUsesFirstUseAndGuideLines) {
    TableKit t;
    t.kit.cfg.GrundlinienStandard = true;
    t.layout(QStringLiteral("b a a a\r\n&&lg=0 &&lh=1 a b a\r\n&&ns\r\n&&gv b"));
    const auto& counts = t.kit.puffer.SvgStenosAnzahl;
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

// The first "a" has no line at all and the second has a base line, so one entry carries OhneLinie
// and Grundlinie together. The flags are not exclusive.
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
    // "Halb" is used twice but yields one row with Anzahl 2. Rows are looked up by key below,
    // because the order in which they are made is not part of this check.
    const auto rows = t.zeilen(false);
    ASSERT_EQ(rows.size(), 2u);
    const TSVGStenoListeEintrag* halb = TableKit::zeileVon(rows, QStringLiteral("Halb"));
    ASSERT_TRUE(halb);
    EXPECT_EQ(halb->StenoKey, QStringLiteral("Halb_##v0_0_##p0_##c0_##f0_##0"));
    EXPECT_EQ(halb->Breite, 21);  // 20.5 to the even 20, plus 1
    EXPECT_FLOAT_EQ(halb->BreiteN, 20.5f);
    EXPECT_FLOAT_EQ(halb->BreiteW, 32);
    EXPECT_EQ(halb->Anzahl, 2);
    EXPECT_EQ(halb->WortID, 2);
    EXPECT_EQ(halb->NeueID, 0);  // until numbered
    EXPECT_EQ(halb->PdfID, 0);
    EXPECT_TRUE(halb->Grundlinie);
    EXPECT_FALSE(halb->Hilfslinie);
    EXPECT_FALSE(halb->OhneLinie);
    EXPECT_EQ(kurveText(*halb), QStringLiteral("m 1.00,47.50 c 1.00,1.00 2.00,2.00 3.00,3.00"));
    EXPECT_EQ(drawing(*halb), QStringLiteral(" "));  // no PDF run
    // The same rule as above: a width that rounds to 40, plus 1.
    EXPECT_EQ(TableKit::zeileVon(rows, QStringLiteral("Wort"))->Breite, 41);
    EXPECT_EQ(rows[0].lfd_Nr, 1);
    EXPECT_EQ(rows[1].lfd_Nr, 2);
}

// ActualText is UTF-16BE in hex after the byte order mark FEFF: 0057 006F 0072 0074 0020 is "Wort"
// and a space. For Wort, "3 Tr" selects invisible text, which can be searched and copied but not
// seen. After &&ut1 that operator is absent and Par is painted in grey below the origin. In both
// cases the overlay is closed by Q before the strokes begin, so its scaling and colours do not
// leak into the outline.
TEST(OutlineTable, PdfRunsStoreTheDrawingWithItsTextOverlay) {
    TableKit t;
    t.layout(QStringLiteral("Wort &&ut1 Par"));
    const auto rows = t.zeilen(true);
    const QString wort = drawing(*TableKit::zeileVon(rows, QStringLiteral("Wort")));
    EXPECT_EQ(wort, QStringLiteral("q 1.2500 0 0 0.9 0 0 cm /Span <</ActualText <FEFF0057006F007200740020>>> BDC BT /Font1 "
                                   "8 Tf 3 Tr 0.001 w 1 g 1 G 0 2.5 Td (Wort ) Tj ET EMC Q\n0 0 0 RG 1 0 m S"));
    const QString par = drawing(*TableKit::zeileVon(rows, QStringLiteral("Par")));
    EXPECT_TRUE(par.startsWith(QStringLiteral("q 1 0 0 1 0 0 cm /Span <</ActualText <FEFF0050006100720020>>> BDC BT /Font1 8 "
                                              "Tf 0.45 g 3.0000 -9.5 Td (Par ) Tj ET EMC Q\n")))
        << par.toStdString();
}

// The substitute is U+00AF; the rest of the key passes through unchanged.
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
        auto rows = t.zeilen(c.pdf);
        int counted = 0;
        // The callback runs once for each row numbered.
        stenoListeNummerieren(rows, c.pdf, [&] { ++counted; });
        EXPECT_EQ(counted, int(rows.size()));
        QStringList order;
        for (const auto& r : rows) order << r.StenoKey.section(QStringLiteral("_##"), 0, 0);
        EXPECT_EQ(order, c.order);
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].NeueID, int(i) + 1);
    }
}

// The numbering on its own: rows given as (use count, first use) in the
// order they were made, and the rows in output order.
TEST(OutlineTable, NumberingOrder) {
    struct Row {
        int anzahl;
        int wortId;
    };
    const struct {
        const char* name;
        bool pdf;
        std::vector<Row> rows;
        std::vector<int> order;  // indices of the rows as numbered 1, 2, ...
    } cases[] = {
        {"svg: most used first", false, {{1, 1}, {3, 2}, {2, 3}}, {1, 2, 0}},
        {"svg: equal counts by first use", false, {{2, 9}, {2, 4}, {2, 6}}, {1, 2, 0}},
        {"svg: equal count and first use keep the making order", false, {{2, 5}, {3, 7}, {2, 5}}, {1, 0, 2}},
        {"pdf: by first use whatever the count", true, {{9, 8}, {1, 2}, {4, 5}}, {1, 2, 0}},
        {"pdf: equal first use keeps the making order", true, {{1, 3}, {5, 3}, {2, 1}}, {2, 0, 1}},
        {"one row", true, {{1, 1}}, {0}},
        {"no row", false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TSVGStenoListeEintrag> rows;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            TSVGStenoListeEintrag e;
            e.lfd_Nr = qint64(i) + 1;
            // The key holds the making index, so that a row can still be identified after the
            // vector has been reordered.
            e.StenoKey = QString::number(i);
            e.Anzahl = c.rows[i].anzahl;
            e.WortID = c.rows[i].wortId;
            rows.push_back(e);
        }
        // An empty callback is accepted, unlike in OutputOrder, where the calls are counted.
        stenoListeNummerieren(rows, c.pdf, {});
        std::vector<int> order;
        for (size_t n = 0; n < rows.size(); ++n) {
            EXPECT_EQ(rows[n].NeueID, int(n) + 1);
            order.push_back(rows[n].StenoKey.toInt());
        }
        EXPECT_EQ(order, c.order);
    }
}

// A word broken by the layout has no entry under its plain key: its halves are counted under the
// suffixes _W0 and _R0, which together with Lang makes three entries. The second half takes the
// WortID right after the first, so the two stay neighbours in PDF order. Keyword widths are not
// needed here, so the measuring step is left out.
TEST(OutlineTable, ASplitWordCountsBothHalves) {
    TableKit t;
    t.kit.kurve = [](const QString& t) {
        return qw::transfer::test::skript(t == QLatin1String("Wort") ? 100.0f : 450.0f, {{0, 1, 1}}, 1, -1);
    };
    t.kit.code = [](const QString& t) { return t == QLatin1String("Wort") ? QStringLiteral("t#d") : QStringLiteral("x"); };
    t.kit.text(QStringLiteral("Lang Wort"));
    t.kit.varianten(QStringLiteral("Wort"), {30});
    ASSERT_TRUE(t.kit.layout().ok());
    Zaehlung_verwendeter_Stenogramme(t.kit.puffer.SvgStenosAnzahl, t.kit.puffer.StenogrammAbsaetze, t.kit.abort);
    const auto& counts = t.kit.puffer.SvgStenosAnzahl;
    ASSERT_EQ(counts.size(), 3);
    const QString w = QStringLiteral("Wort_##v0_0_##p0_##c0_##f0_##0");
    // Asserted first because value() returns a default entry for a missing key, which would make
    // the comparison below misleading.
    ASSERT_TRUE(counts.contains(w + QStringLiteral("_W0")));
    ASSERT_TRUE(counts.contains(w + QStringLiteral("_R0")));
    EXPECT_EQ(counts.value(w + QStringLiteral("_R0")).WortID, counts.value(w + QStringLiteral("_W0")).WortID + 1);
}

// A cancel during step 8 keeps the rows made so far.
TEST(OutlineTable, ACancelKeepsTheRowsMadeSoFar) {
    TableKit t;
    t.layout(QStringLiteral("a b c d"));
    int rows = 0;
    // The callback is asked after a row has been made: the first call returns true (1 < 2), the
    // second false (2 < 2), and the second row is already in the list. A cancel still counts as
    // success, since zeilen expects an ok result.
    const auto made = t.zeilen(false, [&] { return ++rows < 2; });
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1].lfd_Nr, 2);
    // The counts are untouched by the cancel, so a new run builds all four rows.
    EXPECT_EQ(t.zeilen(false).size(), 4u);
}

} // namespace

namespace {

// The table of used outlines in SQL as the writers once read it: the rows
// written into the in-memory table in the order they were made, numbered
// by the query of the output order, read back by number.
class SqlOracle {
public:
    SqlOracle() {
        auto opened = store::Database::openMemory();
        EXPECT_TRUE(opened.ok());
        m_db = std::move(opened).value();
        EXPECT_TRUE(m_db->attachMemory(QStringLiteral("mry")).ok());
        EXPECT_TRUE(m_db->exec(QStringLiteral(
                                   "CREATE TABLE IF NOT EXISTS mry.StenoListe (lfd_Nr INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "StenoKey TEXT, Anzahl INTEGER, WortID INTEGER, NeueID INTEGER, PdfID INTEGER, Breite "
                                   "INTEGER, BreiteN SINGLE, BreiteW SINGLE, Grundlinie BOOLEAN, Hilfslinie BOOLEAN, "
                                   "OhneLinie BOOLEAN, Strichstaerke SINGLE, Kurve COMPRESS BLOB, KurvePDF COMPRESS BLOB);"))
                        .ok());
    }

    // lfd_Nr is not inserted but assigned by AUTOINCREMENT, so it agrees with the rows' own
    // numbers only if they arrive in making order. NeueID and PdfID start at 0. Booleans are
    // stored as -1 or 0 and read back as "not 0".
    void write(const std::vector<TSVGStenoListeEintrag>& rows) {
        store::Statement ins = m_db->prepare(QStringLiteral(
            "INSERT INTO mry.StenoListe (StenoKey, Anzahl, WortID, NeueID, PdfID, Breite, BreiteN, BreiteW, Grundlinie, "
            "Hilfslinie, OhneLinie, Strichstaerke, Kurve, KurvePDF) VALUES (?1, ?2, ?3, 0, 0, ?4, ?5, ?6, ?7, ?8, ?9, "
            "?10, ?11, ?12)"));
        for (const TSVGStenoListeEintrag& e : rows) {
            // A statement that has run must be reset before new values can be bound.
            ins.reset();
            ins.bind(1, e.StenoKey).bind(2, e.Anzahl).bind(3, e.WortID).bind(4, e.Breite).bind(5, double(e.BreiteN));
            ins.bind(6, double(e.BreiteW)).bind(7, e.Grundlinie ? -1 : 0).bind(8, e.Hilfslinie ? -1 : 0);
            ins.bind(9, e.OhneLinie ? -1 : 0).bind(10, double(e.Strichstaerke)).bind(11, kurveText(e)).bind(12, drawing(e));
            EXPECT_TRUE(ins.run()) << ins.error().toStdString();
        }
    }

    // Mirrors the output order in SQL: first use for PDF; count descending, then first use, for
    // SVG. lfd_Nr comes last in both, which makes the order unambiguous.
    std::vector<TSVGStenoListeEintrag> numbered(bool pdf) {
        store::Statement sel = m_db->prepare(pdf ? QStringLiteral("SELECT lfd_Nr FROM mry.StenoListe ORDER BY WortID ASC, lfd_Nr")
                                                 : QStringLiteral("SELECT lfd_Nr FROM mry.StenoListe ORDER BY Anzahl DESC, "
                                                                  "WortID ASC, lfd_Nr"));
        // The order is read completely before the updates start, so no row is changed while the
        // query is still walking the table.
        std::vector<qint64> order;
        while (sel.step()) order.push_back(sel.int64(0));
        EXPECT_TRUE(sel.succeeded()) << sel.error().toStdString();
        store::Statement upd = m_db->prepare(QStringLiteral("UPDATE mry.StenoListe SET NeueID = ?1 WHERE lfd_Nr = ?2"));
        for (size_t n = 0; n < order.size(); ++n) {
            upd.reset();
            upd.bind(1, qint64(n) + 1).bind(2, order[n]);
            EXPECT_TRUE(upd.run()) << upd.error().toStdString();
        }
        std::vector<TSVGStenoListeEintrag> rows;
        store::Statement st = m_db->prepare(QStringLiteral("SELECT * FROM mry.StenoListe ORDER BY NeueID"));
        while (st.step()) {
            TSVGStenoListeEintrag e;
            e.lfd_Nr = st.int64("lfd_Nr");
            e.StenoKey = st.text("StenoKey");
            e.Anzahl = int(st.int64("Anzahl"));
            e.WortID = int(st.int64("WortID"));
            e.NeueID = int(st.int64("NeueID"));
            e.PdfID = int(st.int64("PdfID"));
            e.Breite = int(st.int64("Breite"));
            // The float was widened to double for storage, and narrowing it again gives the same
            // value, so exact comparison works.
            e.BreiteN = float(st.real("BreiteN"));
            e.BreiteW = float(st.real("BreiteW"));
            e.Grundlinie = st.int64("Grundlinie") != 0;
            e.Hilfslinie = st.int64("Hilfslinie") != 0;
            e.OhneLinie = st.int64("OhneLinie") != 0;
            e.Strichstaerke = float(st.real("Strichstaerke"));
            e.Kurve = st.text("Kurve");
            // The whole drawing, overlay included, comes back in this one field, with the other
            // PDF parts left at their defaults.
            e.KurvePDF = st.text("KurvePDF");
            rows.push_back(std::move(e));
        }
        EXPECT_TRUE(st.succeeded()) << st.error().toStdString();
        return rows;
    }

private:
    std::unique_ptr<store::Database> m_db;
};

// Compares the curves through kurveText and drawing, not field by field, because a row read from
// the table holds them in other fields than a freshly made one.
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
    EXPECT_EQ(kurveText(a), kurveText(b));
    EXPECT_EQ(drawing(a), drawing(b));
}

} // namespace

// The rows numbered in memory are those the SQL table of used outlines
// gives back, in the order of its query, with equal counts and first uses
// among them.
TEST(OutlineTable, InMemoryRowsAreTheTablesRows) {
    for (const bool pdf : {false, true}) {
        SCOPED_TRACE(pdf ? "pdf" : "svg");
        TableKit t;
        t.kit.cfg.GrundlinienStandard = true;
        t.layout(QStringLiteral("zwei eins Halb fuenf \"Zitat\" fuenf &&ut1 Par auch fuenf zwei\r\n&&lg=0 &&lh=1 Halb eins "
                                "Wort fuenf fuenf eins"));
        auto rows = t.zeilen(pdf);
        SqlOracle table;
        // Must come before stenoListeNummerieren, which reorders rows; written afterwards, the
        // table would assign different lfd_Nr values.
        table.write(rows);
        const auto want = table.numbered(pdf);
        stenoListeNummerieren(rows, pdf, {});
        // Fatal on a mismatch, because the loop indexes want by the size of rows.
        ASSERT_EQ(rows.size(), want.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            expectSameRow(rows[i], want[i]);
        }
    }
}
