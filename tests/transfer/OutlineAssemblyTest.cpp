#include "RunFixture.h"

#include "support/doubles/ScriptedUi.h"
#include "common/TextWidth.h"
#include "engine/LineEndSplit.h"
#include "engine/Notation.h"
#include "engine/OutlineBuilder.h"
#include "engine/PdfPath.h"
#include "engine/PrecomputedOutline.h"
#include "engine/WordBoundaries.h"
#include "store/TextCleaning.h"
#include "support/FixtureCharacterSet.h"
#include "support/QtPrinters.h"
#include "transfer/OutlineAssembly.h"
#include "transfer/OutlineKey.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace qw;
using namespace qw::transfer;

namespace {

// Each character is as wide as the size (an em).
class EmMeasurer : public TextMeasurer {
public:
    double width(const QString& text, double size) const override { return double(text.size()) * size; }
};

QString key(const QString& text, quint8 parallel = 0) {
    KeyMarker m;
    m.ParallelNr = parallel;
    return outlineKey(text, m);
}

QString plain(const QString& text) { return store::TextBereinigen(text, store::CleanMode::Plain); }

// Steps 4 and 5 on the fixture character set.
struct AssemblyKit {
    AssemblyKit() { ui.allowDefaultAnswers(true); }

    std::atomic<bool> abort{false};
    TransferSession session{abort};
    ScriptedUi ui;
    StaticTransferMask mask;
    qw::transfer::test::FakeData data;
    RunProgress progress{ui, [] { return qint64(0); }};
    RunPlan plan;
    RunBuffer puffer;
    RunEnv env{ui, progress, abort};
    CharacterDefinitionCache chars = qw::test::fixtureCharacterCache();
    engine::OutlineBuilder builder{chars, &ui, engine::BuilderFlags{nullptr, nullptr, &abort}};
    engine::MessageSink messages{&ui};
    KurvenBau bau{builder, messages, {}, {}, 1};
    EmMeasurer measurer;

    void eintrag(const QString& k, const QString& codes, const QString& origins = QString(), int anzahl = 1) {
        clsStenoListe e;
        e.Anzahl = anzahl;
        e.StenoKuerzel = codes.split(QLatin1Char('\r'));
        e.KuerzelWbNr = origins.isEmpty() ? QStringList{QStringLiteral("CU_0")} : origins.split(QLatin1Char('\r'));
        session.StenoListeSammlung.insert(k, e);
    }
    Status schritte() {
        const Status s = textbreitenFestlegen(session, measurer, plain, env);
        if (!s.ok()) return s;
        plan.settings = session.settings;
        return kurvenBauen(plan, puffer, session, env, bau);
    }
    const EinWortType* kurve(const QString& layoutKey) const {
        const auto it = session.WortKurvenCache.constFind(layoutKey);
        return it == session.WortKurvenCache.constEnd() ? nullptr : &it.value();
    }
};

TEST(OutlineAssembly, PlainWordOfAKey) {
    const struct {
        QString key;
        QString text;
    } cases[] = {
        {key(QStringLiteral("Haus")), QStringLiteral("Haus")},
        {key(QStringLiteral("z._B.")), QStringLiteral("z. B.")},
        {key(QStringLiteral("a\u00A0b")), QStringLiteral("a b")},
        {key(QString()), QStringLiteral(" ")},
        {key(QStringLiteral("\u00D0x\u00F0")), QStringLiteral("[x]")},
        {QStringLiteral("ohne Kennzeichen"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(textbreitenText(c.key, plain), c.text);
    }
}

TEST(OutlineAssembly, TextWidthsAndKerningOffset) {
    AssemblyKit k;
    k.eintrag(key(QStringLiteral("Haus")), QStringLiteral("t"));
    k.eintrag(key(QStringLiteral("z._B.")), QStringLiteral("t"));
    ASSERT_TRUE(textbreitenFestlegen(k.session, k.measurer, plain, k.env).ok());
    EXPECT_FLOAT_EQ(k.session.StenoListeSammlung.value(key(QStringLiteral("Haus"))).Textbreite, 32);
    EXPECT_FLOAT_EQ(k.session.StenoListeSammlung.value(key(QStringLiteral("z._B."))).Textbreite, 40);
    EXPECT_NEAR(k.session.KerningVersatzX, 4.5172, 1e-4);
    EXPECT_EQ(k.progress.teilWert(), 2);
}

TEST(OutlineAssembly, MoveCommandsShifted) {
    const struct {
        const char* path;
        float d;
        const char* shifted;
    } cases[] = {
        {"m 10.5,47.5 c 1.00,2.00 3.00,4.00 5.00,6.00", 2.25f, "m 12.75,47.5 c 1.00,2.00 3.00,4.00 5.00,6.00"},
        {"idm m 1.00,40.00 c 1,1 2,2 3,3", 5, "idm m 6.00,40.00 c 1,1 2,2 3,3"},  // the colour letter stays
        {"m 1,2 c 0,0 0,0 0,0|idrf m 3.00,40.00 c 1,1 1,1 1,1", 1, "m 2.00,2 c 0,0 0,0 0,0|idrf m 4.00,40.00 c 1,1 1,1 1,1"},
        {"m -2.5,1", 0.5f, "m -2.00,1"},
        {"idz m 1,2 l 3,4 z", 1, "idz m 2.00,2 l 3,4 z"},
        {"", 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(moveCommandsShifted(QString::fromLatin1(c.path), c.d), QString::fromLatin1(c.shifted));
    }
}

TEST(OutlineAssembly, ParallelTextWidensTheOutline) {
    EinWortType w;
    w.Breite = 20;
    w.Kurve = QStringLiteral("m 10.5,47.5 c 1.00,2.00 3.00,4.00 5.00,6.00");
    w.K0A = 2;
    w.K0E = 3;
    w.K_6E = 1;
    w.R0A = 4;
    engine::MessageSink messages;
    Paralleltext_Stenogramm_verbreitern(w, 30, true, 0, messages);
    EXPECT_FLOAT_EQ(w.Breite, 30);
    EXPECT_FLOAT_EQ(w.KPT, 0.01f);
    EXPECT_TRUE(kurveText(w).startsWith(QStringLiteral("m 15.50,47.5 c"))) << kurveText(w).toStdString();
    EXPECT_FALSE(engine::pdfZeichnungText(w).isEmpty());
    EXPECT_FLOAT_EQ(w.K0A, 7);
    EXPECT_FLOAT_EQ(w.K0E, 8);
    EXPECT_FLOAT_EQ(w.K_6E, 6);
    EXPECT_FLOAT_EQ(w.K1A, 0);  // no ink on that step: stays 0
    EXPECT_FLOAT_EQ(w.R0A, 4);  // boundaries stay
}

// An outline that holds its path as numbers is widened to the same path
// and drawing as its text: the move-to x written again, halves to even.
TEST(OutlineAssembly, ParallelTextWidensThePathAsNumbers) {
    const CharacterDefinitionCache cache = qw::test::fixtureCharacterCache();
    engine::OutlineBuilder builder(cache, nullptr);
    for (const char* code : {"t ed", "t at(#)&komma", "rund rund", "t#3au"})
        for (float width : {30.0f, 31.37f, 40.01f, 25.005f}) {
            SCOPED_TRACE(std::string(code) + " " + std::to_string(width));
            QString c = QLatin1String(code);
            EinWortType w;
            ASSERT_TRUE(builder.WoerterbuchZuKurve(w, c, 2, 0).ok());
            ASSERT_TRUE(w.curve.has_value());
            EinWortType text = w;
            engine::zahlenAlsText(text);
            engine::MessageSink messages;
            Paralleltext_Stenogramm_verbreitern(w, width, true, 0, messages);
            Paralleltext_Stenogramm_verbreitern(text, width, true, 0, messages);
            ASSERT_TRUE(w.curve.has_value());
            EXPECT_TRUE(w.Kurve.isEmpty());
            EXPECT_EQ(w.curve->text(), text.Kurve);
            EXPECT_EQ(engine::pdfZeichnungText(w), text.KurvePDF);
        }
}

TEST(OutlineAssembly, PlaceholderGeometry) {
    EinWortType w;
    platzhalterGeometrie(w);
    const float s = engine::SlantStep;
    EXPECT_FLOAT_EQ(w.Breite, 0.01f);
    const struct {
        int step;
        float a, e;
    } cases[] = {{0, 1, -1},         {1, 1 + s, -1 - s},         {2, 1 + 2 * s, -1 - 2 * s},
                 {4, 1 + 4 * s, -1 - 4 * s}, {-1, 1 - s, -1 + s}, {-2, 1 - 2 * s, -1 + 2 * s}, {5, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_FLOAT_EQ(margins::A(w, c.step), c.a);
        EXPECT_FLOAT_EQ(margins::E(w, c.step), c.e);
    }
}

// Every line of a used entry becomes an outline with PDF path, envelope
// (not with parallel text) and kerning profile; codes with a split point
// get their split variants. A built outline and its halves are kept as
// numbers: neither path text nor PDF drawing.
TEST(OutlineAssembly, BuildsEveryLineOfEveryUsedEntry) {
    AssemblyKit k;
    k.eintrag(key(QStringLiteral("Wort")), QStringLiteral("t\rd k"));
    k.eintrag(key(QStringLiteral("par"), 1), QStringLiteral("t"));
    k.eintrag(key(QStringLiteral("lang")), QStringLiteral("t ed#t at=d rund"));
    k.eintrag(key(QStringLiteral("unbenutzt")), QStringLiteral("t"), QString(), 0);
    k.eintrag(key(QString()), QStringLiteral(".Px"));
    ASSERT_TRUE(k.schritte().ok());
    EXPECT_FALSE(k.abort.load());
    EXPECT_TRUE(k.ui.dialogTexts().isEmpty()) << k.ui.dialogTexts().join(QLatin1Char('\n')).toStdString();

    for (const QString& lk : {layoutKey(key(QStringLiteral("Wort")), 0), layoutKey(key(QStringLiteral("Wort")), 1),
                              layoutKey(key(QStringLiteral("lang")), 0)}) {
        SCOPED_TRACE(lk.toStdString());
        const EinWortType* w = k.kurve(lk);
        ASSERT_TRUE(w);
        EXPECT_GT(w->Breite, 0);
        EXPECT_FALSE(engine::pdfZeichnungText(*w).isEmpty());
        EXPECT_TRUE(kurveText(*w).startsWith(QStringLiteral("idz"))) << kurveText(*w).toStdString();
        EXPECT_FLOAT_EQ(w->Strichstaerke, 0);
        ASSERT_TRUE(w->curve && w->pdfAusZahlen);
        EXPECT_TRUE(w->Kurve.isEmpty() && w->KurvePDF.isEmpty() && w->KurvePDFBytes.isEmpty());
    }
    const EinWortType* par = k.kurve(layoutKey(key(QStringLiteral("par"), 1), 0));
    ASSERT_TRUE(par);
    EXPECT_FALSE(kurveText(*par).contains(QStringLiteral("idz")));
    EXPECT_FALSE(k.kurve(layoutKey(key(QStringLiteral("unbenutzt")), 0)));

    const QString lang = layoutKey(key(QStringLiteral("lang")), 0);
    EXPECT_EQ(k.session.Trennvarianten.value(lang), 2);
    for (const char* suffix : {"_W0", "_R0", "_W1", "_R1"}) {
        const EinWortType* half = k.kurve(lang + QLatin1String(suffix));
        ASSERT_TRUE(half) << suffix;
        EXPECT_TRUE(half->curve && half->pdfAusZahlen && half->KurvePDF.isEmpty() && half->KurvePDFBytes.isEmpty());
    }
    EXPECT_FALSE(k.session.Trennvarianten.contains(layoutKey(key(QStringLiteral("Wort")), 0)));

    const EinWortType* platz = k.kurve(layoutKey(key(QString()), 0));
    ASSERT_TRUE(platz);
    EXPECT_FLOAT_EQ(platz->Breite, 0.01f);
    EXPECT_FLOAT_EQ(platz->K0A, 1);
    EXPECT_FLOAT_EQ(platz->K_2A, 1 - 2 * engine::SlantStep);
    EXPECT_EQ(k.progress.teilWert(), 2 * 5);  // steps 4 and 5 count every entry
}

// The kerning profile: the right margins of the outline are widened.
TEST(OutlineAssembly, OutlinesCarryTheKerningProfile) {
    AssemblyKit k;
    k.eintrag(key(QStringLiteral("t")), QStringLiteral("t"));
    ASSERT_TRUE(k.schritte().ok());
    QString code = QStringLiteral("t");
    EinWortType raw;
    ASSERT_TRUE(k.builder.WoerterbuchZuKurve(raw, code, 0, 0).ok());
    const EinWortType* w = k.kurve(layoutKey(key(QStringLiteral("t")), 0));
    ASSERT_TRUE(w);
    EXPECT_LE(w->K0E, raw.K0E - engine::KerningDistance + 1e-4f);
    EXPECT_FLOAT_EQ(w->K0A, raw.K0A);
}

TEST(OutlineAssembly, ParallelTextWiderOrNarrowerThanItsOutline) {
    AssemblyKit k;
    k.eintrag(key(QStringLiteral("breiterText"), 1), QStringLiteral("t"));
    k.eintrag(key(QStringLiteral("x"), 1), QStringLiteral("t k t k t"));
    ASSERT_TRUE(k.schritte().ok());
    const EinWortType* breit = k.kurve(layoutKey(key(QStringLiteral("breiterText"), 1), 0));
    ASSERT_TRUE(breit);
    EXPECT_FLOAT_EQ(breit->Breite, 88);  // eleven characters at 8
    EXPECT_FLOAT_EQ(breit->KPT, 0.01f);
    const EinWortType* schmal = k.kurve(layoutKey(key(QStringLiteral("x"), 1), 0));
    ASSERT_TRUE(schmal);
    ASSERT_GT(schmal->Breite, 8);
    EXPECT_FLOAT_EQ(schmal->KPT, (8 - schmal->Breite) / 2);
}

TEST(OutlineAssembly, KeptLinesAreNotRebuilt) {
    AssemblyKit k;
    const QString K = key(QStringLiteral("Wort"));
    k.eintrag(K, QStringLiteral("t\rd"));
    EinWortType alt;
    alt.Breite = 999;
    k.session.WortKurvenCache.insert(layoutKey(K, 0), alt);
    ASSERT_TRUE(k.schritte().ok());
    EXPECT_FLOAT_EQ(k.kurve(layoutKey(K, 0))->Breite, 999);
    ASSERT_TRUE(k.kurve(layoutKey(K, 1)));
    EXPECT_NE(k.kurve(layoutKey(K, 1))->Breite, 999);
}

// A code with a character the set does not have: the builder's message,
// nothing stored, the run ends after the entry.
TEST(OutlineAssembly, AFailedBuildStopsTheStep) {
    AssemblyKit k;
    k.eintrag(key(QStringLiteral("kaputt")), QStringLiteral("t gibtsnicht"));
    ASSERT_TRUE(k.schritte().ok());
    EXPECT_TRUE(k.abort.load());
    EXPECT_FALSE(k.kurve(layoutKey(key(QStringLiteral("kaputt")), 0)));
    EXPECT_FALSE(k.ui.dialogTexts().isEmpty());
}

// With the precomputed-outline cache a main-dictionary line is read from it,
// split variants included; answered lines, lines with a level prefix and
// rows missing from the cache are built.
TEST(OutlineAssembly, PrecomputedOutlinesOfMainDictionaryRows) {
    AssemblyKit k;
    // A level sign for the code with a level prefix.
    k.chars.insert(QStringLiteral("Xhoch2__#1"), k.chars.value(QStringLiteral("Xt__#1")));
    const QString code = QStringLiteral("t ed#t at=d rund");
    auto entry = engine::precomputedEntry(k.builder, code);
    ASSERT_TRUE(entry.ok()) << entry.error().toStdString();
    QList<quint32> asked;
    k.bau.vorberechnet = [&](quint32 row) -> std::optional<QString> {
        asked << row;
        if (row == 7) return entry.value();
        return std::nullopt;
    };
    k.eintrag(key(QStringLiteral("aus")), code, QStringLiteral("WB_7"));
    k.eintrag(key(QStringLiteral("fehlt")), QStringLiteral("t"), QStringLiteral("WB_8"));
    k.eintrag(key(QStringLiteral("antwort")), QStringLiteral("t"), QStringLiteral("CU_0"));
    k.eintrag(key(QStringLiteral("stufe")), QStringLiteral("hoch2#t"), QStringLiteral("WB_9"));
    ASSERT_TRUE(k.schritte().ok());
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (QList<quint32>{7, 8}));
    const QString aus = layoutKey(key(QStringLiteral("aus")), 0);
    ASSERT_TRUE(k.kurve(aus));
    EXPECT_EQ(k.session.Trennvarianten.value(aus), 2);
    EXPECT_TRUE(k.kurve(aus + QStringLiteral("_R1")));
    QStringList fields = entry.value().split(QLatin1Char('$'));
    EXPECT_EQ(engine::pdfZeichnungText(*k.kurve(aus)), fields[1].trimmed().replace(engine::FarbePlatzhalterPdf, QStringLiteral("0 0 0 RG"))
                                          .replace(engine::BreitePlatzhalterPdf, QStringLiteral("0.799406")));
    for (const char* w : {"fehlt", "antwort", "stufe"}) EXPECT_TRUE(k.kurve(layoutKey(key(QString::fromLatin1(w)), 0))) << w;
    EXPECT_FALSE(k.abort.load());
}

TEST(OutlineAssembly, ARowReferenceThatIsNoNumberIsAnError) {
    AssemblyKit k;
    k.bau.vorberechnet = [](quint32) { return std::optional<QString>(); };
    k.eintrag(key(QStringLiteral("a")), QStringLiteral("t"), QStringLiteral("WB_x1"));
    EXPECT_FALSE(k.schritte().ok());
}

TEST(OutlineKeyMarkers, ReadFromTheEnd) {
    KeyMarker m;
    m.ParallelNr = 1;
    m.FarbNr = 7;
    m.FettNr = 1;
    m.Bemerkung = QStringLiteral("x");
    const struct {
        QString key;
        bool ok;
        int p, c, f;
    } cases[] = {
        {outlineKey(QStringLiteral("Haus"), m), true, 1, 7, 1},
        {outlineKey(QStringLiteral("Test_##cX"), m), true, 1, 7, 1},  // a text holding a marker cannot mislead
        {QStringLiteral("Haus_##v0_0_##p1_##cX_##f0"), false, 0, 0, 0},
        {QStringLiteral("Haus"), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const auto r = keyMarkers(c.key);
        ASSERT_EQ(r.has_value(), c.ok);
        if (!r) continue;
        EXPECT_EQ(r->ParallelNr, c.p);
        EXPECT_EQ(r->FarbNr, c.c);
        EXPECT_EQ(r->FettNr, c.f);
    }
    EXPECT_EQ(placeholderKey(m), QStringLiteral("\u00FF_##v0_0_##p1_##c7_##f1"));
}

} // namespace

namespace {

// The parts of an outline the layout and the writers read.
void expectSameOutline(const EinWortType& a, const EinWortType& b) {
    EXPECT_EQ(kurveText(a), kurveText(b));
    EXPECT_EQ(a.KurveFett, b.KurveFett);
    EXPECT_EQ(engine::pdfZeichnungText(a), engine::pdfZeichnungText(b));
    EXPECT_EQ(a.Breite, b.Breite);
    EXPECT_EQ(a.KPT, b.KPT);
    for (int step = MinHeightStep; step <= MaxHeightStep; ++step) {
        EXPECT_EQ(margins::A(a, step), margins::A(b, step)) << step;
        EXPECT_EQ(margins::E(a, step), margins::E(b, step)) << step;
    }
}

} // namespace

// Many keys on four builders give the outlines of one builder; the split
// halves wait until the layout asks for them and are then the same.
TEST(OutlineAssembly, SeveralBuildersAndLaterSplitsGiveTheOutlinesOfOne) {
    const QStringList codes = {QStringLiteral("t"), QStringLiteral("t ed#t at=d rund"), QStringLiteral("d k\rt#k"),
                               QStringLiteral("t k t k t"), QStringLiteral("ed#t#d")};
    AssemblyKit one, four;
    for (int i = 0; i < 200; ++i) {
        const QString k = key(QStringLiteral("w%1").arg(i), i % 7 == 0 ? 1 : 0);
        const QString code = codes[i % codes.size()];
        one.eintrag(k, code);
        four.eintrag(k, code);
    }
    four.bau.weitererBuilder = [&four](UiPort* ui) {
        return std::make_unique<engine::OutlineBuilder>(four.chars, ui,
                                                        engine::BuilderFlags{nullptr, nullptr, &four.abort});
    };
    four.bau.threads = 4;
    ASSERT_TRUE(one.schritte().ok());
    ASSERT_TRUE(four.schritte().ok());
    EXPECT_EQ(four.progress.teilWert(), one.progress.teilWert());
    EXPECT_EQ(four.session.Trennvarianten, one.session.Trennvarianten);
    EXPECT_LT(four.session.WortKurvenCache.size(), one.session.WortKurvenCache.size());
    EXPECT_EQ(four.session.offeneTrennungen.size(), one.session.Trennvarianten.size());

    // Drawing a first half for its width succeeds exactly where building
    // every half at once gives that half.
    for (auto it = one.session.Trennvarianten.cbegin(); it != one.session.Trennvarianten.cend(); ++it)
        for (int i = 0; i < *it; ++i)
            EXPECT_EQ(ersteHaelfteBreite(four.session, it.key(), i).has_value(),
                      one.kurve(it.key() + QStringLiteral("_W") + QString::number(i)) != nullptr)
                << it.key().toStdString() << " " << i;

    // One half alone, then every half (the one built already is kept, not
    // built twice), the second halves before the first.
    // The first key in order whose first half at split point 0 can be drawn
    // (some codes have none there); the hash's own order changes per run.
    QStringList keys = one.session.Trennvarianten.keys();
    keys.sort();
    QString some;
    for (const QString& k : keys)
        if (one.kurve(k + QStringLiteral("_W0"))) {
            some = k;
            break;
        }
    ASSERT_FALSE(some.isEmpty());
    const auto breite = ersteHaelfteBreite(four.session, some, 0);
    ASSERT_TRUE(breite) << some.toStdString();
    EXPECT_EQ(*breite, one.kurve(some + QStringLiteral("_W0"))->Breite);
    EXPECT_FALSE(four.session.WortKurvenCache.contains(some + QStringLiteral("_W0")));  // drawn, not finished
    EXPECT_FALSE(ersteHaelfteBreite(four.session, some, 99));
    trennhaelfteBauen(four.session, some, 0, true);
    const qsizetype before = four.session.WortKurvenCache.size();
    EXPECT_TRUE(four.session.WortKurvenCache.contains(some + QStringLiteral("_W0")));
    EXPECT_FALSE(four.session.WortKurvenCache.contains(some + QStringLiteral("_R0")));
    trennhaelfteBauen(four.session, some, 0, true);
    trennhaelfteBauen(four.session, some, 99, true);  // no such split point
    EXPECT_EQ(four.session.WortKurvenCache.size(), before);
    for (bool first : {false, true})
        for (auto it = one.session.Trennvarianten.cbegin(); it != one.session.Trennvarianten.cend(); ++it)
            for (int i = 0; i < *it; ++i) trennhaelfteBauen(four.session, it.key(), i, first);
    ASSERT_EQ(four.session.WortKurvenCache.size(), one.session.WortKurvenCache.size());
    for (auto it = one.session.WortKurvenCache.cbegin(); it != one.session.WortKurvenCache.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const EinWortType* w = four.kurve(it.key());
        ASSERT_TRUE(w);
        expectSameOutline(*w, it.value());
    }
    EXPECT_TRUE(four.ui.dialogTexts().isEmpty()) << four.ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
}

// The builders' messages on four threads are held back and shown when all
// have ended: each text once, in the order of the text, up to the first
// entry whose build fails; every run the same.
TEST(OutlineAssembly, MessagesOfSeveralBuildersOnceInTextOrder) {
    const QStringList want{QStringLiteral("Suche nach Kürzel [XSchlaufe3__#1] war erfolglos.\n\n[d+S3]"),
                           QStringLiteral("Suche nach Kürzel [XSchlaufe3__#1] war erfolglos.\n\n[t+S3]"),
                           QStringLiteral("Das Kürzel [zz] gibt es nicht.\n\n[t zz]")};
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE(run);
        AssemblyKit k;
        KettenAbsatz absatz;
        for (int i = 0; i < 200; ++i) {
            const QString text = QStringLiteral("w%1").arg(i);
            // A loop the character set lacks (a message, the word draws; the
            // same code twice), then codes that cannot be drawn.
            QString code = QStringLiteral("t");
            if (i == 30 || i == 45 || i == 150) code = QStringLiteral("t+S3");
            if (i == 20) code = QStringLiteral("d+S3");
            if (i == 60) code = QStringLiteral("t zz");
            if (i == 90) code = QStringLiteral("qq");
            k.eintrag(key(text), code);
            clsKettenwort p;
            p.Text = text;
            absatz.push_back(p);
        }
        k.puffer.wortketten() = {absatz};
        k.bau.weitererBuilder = [&k](UiPort* ui) {
            return std::make_unique<engine::OutlineBuilder>(k.chars, ui, engine::BuilderFlags{nullptr, nullptr, &k.abort});
        };
        k.bau.threads = 4;
        ASSERT_TRUE(k.schritte().ok());
        EXPECT_TRUE(k.abort.load());
        EXPECT_EQ(k.ui.dialogTexts(), want);
        // Built up to the failing entry, nothing of it.
        EXPECT_TRUE(k.kurve(layoutKey(key(QStringLiteral("w59")), 0)));
        EXPECT_FALSE(k.kurve(layoutKey(key(QStringLiteral("w60")), 0)));
    }
}

namespace {

// A kit whose split halves wait for the layout, and what its split builder
// drew. Step 5's builders end with the step (they report to ports of their
// own); the split builder reports to the run's port and lives on.
struct LaterSplitKit : AssemblyKit {
    LaterSplitKit() {
        bau.weitererBuilder = [this](UiPort* port) {
            auto b = std::make_unique<engine::OutlineBuilder>(chars, port, engine::BuilderFlags{nullptr, nullptr, &abort});
            if (port == &ui) made.push_back(b.get());
            return b;
        };
        bau.threads = 4;
    }
    quint64 partsDrawn() const {
        quint64 n = 0;
        for (const engine::OutlineBuilder* b : made) n += b->partsDrawn();
        return n;
    }
    std::vector<engine::OutlineBuilder*> made;
};

// The variant the layout is to take, found by drawing every first half: the
// longest whose first half put at x ends at or before the limit and whose
// second half can be drawn.
std::optional<int> everyHalfTried(const QString& code, float x, float grenze) {
    CharacterDefinitionCache chars = qw::test::fixtureCharacterCache();
    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    engine::OutlineBuilder b(chars, &ui);
    const std::vector<engine::SplitPoint> points = engine::Trennstellen(code);
    for (int i = int(points.size()) - 1; i >= 0; --i) {
        EinWortType first, second;
        if (!engine::Trennhaelfte_zeichnen(b, points[size_t(i)], 0, 0, true, {}, first)) continue;
        if (x + first.Breite > grenze) continue;
        if (engine::Trennhaelfte_zeichnen(b, points[size_t(i)], 0, 0, false, {}, second)) return i;
    }
    return std::nullopt;
}

// Codes of the fixture's signs joined as tokens are: by blanks, "#", "=",
// "(#)", a written hyphen, with hooks, loops and height steps.
QString randomCode(QRandomGenerator& r, int parts) {
    static const char* const signs[] = {"t", "d", "k", "ber", "nd", "rund", "t+h", "d+S2", "k+e", "nd+a", "leer"};
    static const char* const joints[] = {" ", "#", "=", "(#)", "#&t#", "#3", "=-1", " "};
    QString code = QString::fromLatin1(signs[r.bounded(int(std::size(signs)))]);
    for (int i = 1; i < parts; ++i)
        code += QString::fromLatin1(joints[r.bounded(int(std::size(joints)))]) +
                QString::fromLatin1(signs[r.bounded(int(std::size(signs)))]);
    return code;
}

} // namespace

// Searching only the halves the line can hold by the widths step 5 saw
// gives the variant that drawing every first half from the longest down
// gives, for codes of every make and room on the line of every size.
TEST(OutlineAssembly, TheBoundedSplitSearchChoosesAsTryingEveryHalf) {
    QRandomGenerator r(32);
    int splits = 0, none = 0, unbuilt = 0;
    for (int c = 0; c < 60; ++c) {
        const QString code = randomCode(r, 2 + r.bounded(c < 40 ? 12 : 80));
        for (const float grenze : {3.0f, 12.0f, 25.0f, 60.0f, 140.0f, 400.0f}) {
            SCOPED_TRACE(code.toStdString() + " / " + std::to_string(grenze));
            LaterSplitKit kit;
            const QString k = key(QStringLiteral("w"));
            kit.eintrag(k, code);
            ASSERT_TRUE(kit.schritte().ok());
            // A code that cannot be drawn whole ends the run before any layout.
            if (!kit.kurve(layoutKey(k, 0))) {
                ++unbuilt;
                continue;
            }
            const int m = kit.session.Trennvarianten.value(layoutKey(k, 0), 0);
            const std::optional<int> chosen = trennvarianteWaehlen(kit.session, layoutKey(k, 0), m, 1.0f, grenze);
            EXPECT_EQ(chosen, everyHalfTried(code, 1.0f, grenze));
            if (chosen) {
                ++splits;
                const EinWortType* first = kit.kurve(layoutKey(k, 0) + QStringLiteral("_W%1").arg(*chosen));
                ASSERT_TRUE(first);
                EXPECT_LE(1.0f + first->Breite, grenze);
                EXPECT_TRUE(kit.kurve(layoutKey(k, 0) + QStringLiteral("_R%1").arg(*chosen)));
            } else {
                ++none;
            }
        }
    }
    // Both outcomes were met often.
    EXPECT_GT(splits, 100);
    EXPECT_GT(none, 20);
    EXPECT_LT(unbuilt, 60);
}

// A token of thousands of parts split at the line's end: the search draws
// a few first halves that the line can hold, not the halves from the
// longest down, and keeps only the two halves it takes.
TEST(OutlineAssembly, ALongTokenIsSplitDrawingOnlyHalvesThatCanFit) {
    QString code = QStringLiteral("t");
    for (int i = 1; i < 3000; ++i) code += i % 3 == 0 ? QStringLiteral("(#)d") : QStringLiteral("#t");
    LaterSplitKit kit;
    const QString k = key(QStringLiteral("lang"));
    kit.eintrag(k, code);
    ASSERT_TRUE(kit.schritte().ok());
    const QString line = layoutKey(k, 0);
    const int m = kit.session.Trennvarianten.value(line, 0);
    ASSERT_GT(m, 1900);
    const quint64 before = kit.partsDrawn();
    const float grenze = 200.0f;
    const std::optional<int> chosen = trennvarianteWaehlen(kit.session, line, m, 1.0f, grenze);
    ASSERT_TRUE(chosen);
    // The first half taken fits, the next longer one does not.
    {
        ScriptedUi ui;
        engine::OutlineBuilder b(kit.chars, &ui);
        const engine::SplitPoints points(code);
        EinWortType taken, longer;
        ASSERT_TRUE(engine::Trennhaelfte_zeichnen(b, points.first(*chosen), 0, 0, {}, taken));
        ASSERT_TRUE(engine::Trennhaelfte_zeichnen(b, points.first(*chosen + 1), 0, 0, {}, longer));
        EXPECT_LE(1.0f + taken.Breite, grenze);
        EXPECT_GT(1.0f + longer.Breite, grenze);
    }
    const int firstParts = int(engine::KuerzelZerlegen(engine::KuerzelNormalisieren(engine::Trennstellen(code)[size_t(*chosen)].first)).size());
    const int secondParts = 3000 - firstParts + 2;
    // The second half and a handful of first halves about the line's size;
    // from the longest down it would be some three million parts.
    EXPECT_LE(kit.partsDrawn() - before, quint64(secondParts + 8 * firstParts)) << "first half of " << firstParts << " parts";
    QStringList halves;
    for (auto it = kit.session.WortKurvenCache.cbegin(); it != kit.session.WortKurvenCache.cend(); ++it)
        if (it.key().startsWith(line + QStringLiteral("_"))) halves << it.key().mid(line.size());
    EXPECT_EQ(halves.size(), 2);
    EXPECT_TRUE(halves.contains(QStringLiteral("_W%1").arg(*chosen)));
    EXPECT_TRUE(halves.contains(QStringLiteral("_R%1").arg(*chosen)));
    EXPECT_TRUE(kit.ui.dialogTexts().isEmpty()) << kit.ui.dialogTexts().join(QLatin1Char('\n')).toStdString();
}
