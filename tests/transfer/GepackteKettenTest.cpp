#include "support/QtPrinters.h"
#include "support/TestPaths.h"
#include "transfer/GepackteKetten.h"
#include "transfer/TextFiles.h"
#include "transfer/TextSplitter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qw;
using namespace qw::transfer;

namespace {

// Every field set away from its default and from the part before, in
// steps and extremes the packing writes in more bytes; and parts that
// repeat the one before.
Wortketten jedesFeld() {
    const auto teil = [](const QString& text, qint32 wortNr, qint32 stenoNr) {
        clsKettenwort p;
        p.Text = text;
        p.WortNr = wortNr;
        p.StenoNr = stenoNr;
        return p;
    };
    KettenAbsatz a;
    clsKettenwort p = teil(QStringLiteral("Haus"), 7, 3);
    p.Sprache1 = QStringLiteral("eng");
    p.Sprache2 = QStringLiteral("fra");
    p.Bemerkung = QStringLiteral("Sitz");
    p.GliedText = QStringLiteral("Erster Punkt");
    p.KI_Nummer = 123456;
    p.KI_ParamNr = -2;
    p.Stufe = 3;
    p.GliedZahl = 9;
    p.Loeschen = true;
    p.IsWort = true;
    p.FarbNr = 9;
    p.FettNr = 1;
    p.ParallelNr = 1;
    p.Trennung = false;
    p.Glied = true;
    p.KI_Variation = true;
    a.push_back(p);
    a.push_back(p);  // all the same
    p.WortNr = 8;    // the next word
    p.StenoNr = -1;
    p.Glied = false;
    p.GliedText.clear();
    a.push_back(p);
    p.WortNr = std::numeric_limits<qint32>::min();
    p.StenoNr = std::numeric_limits<qint32>::max();
    p.KI_Nummer = std::numeric_limits<qint32>::min();
    p.KI_ParamNr = std::numeric_limits<qint16>::max();
    p.Stufe = -128;
    p.GliedZahl = -1;
    p.Sprache1.clear();
    a.push_back(p);
    p.WortNr = std::numeric_limits<qint32>::max();
    p.KI_ParamNr = std::numeric_limits<qint16>::min();
    p.FarbNr = 255;
    a.push_back(p);
    a.push_back(teil(QStringLiteral("Haus"), 2, 0));  // the text again, fields back at their defaults
    a.push_back(teil(QString(), 2, 1 << 20));
    a.push_back(teil(ZeilenumbruchText, 3, 0));

    KettenAbsatz b = {teil(QStringLiteral("Hof"), 0, 0), p};
    return {a, {}, b};
}

// Packing gives back the parts, and their texts share one copy with the
// parts that were packed.
TEST(GepackteKetten, GivesBackEveryField) {
    SplitZustand z;
    auto sample = leseTextdatei(test::sourceDir() + QStringLiteral("/tests/transfer/data/steuerzeichen.qw"));
    ASSERT_TRUE(sample.ok()) << sample.error().toStdString();
    const struct {
        const char* name;
        Wortketten text;
    } cases[] = {
        {"every field", jedesFeld()},
        {"split sample text", TextZerlegen(memoZeilen(sample.value()), QStringLiteral("deu"), QStringLiteral("deu"), z, {})},
        {"no paragraph", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Wortketten w = c.text;
        const GepackteKetten g(std::move(w));
        EXPECT_TRUE(w.empty());
        ASSERT_EQ(g.absatzAnzahl(), qsizetype(c.text.size()));
        EXPECT_EQ(g.teileAnzahl(), teileGesamt(c.text));
        const Wortketten back = g.entpacken();
        ASSERT_EQ(back.size(), c.text.size());
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(g.teile(qsizetype(i)), qsizetype(c.text[i].size()));
            ASSERT_EQ(back[i].size(), c.text[i].size()) << i;
            for (size_t k = 0; k < back[i].size(); ++k) {
                EXPECT_EQ(back[i][k], c.text[i][k]) << i << " " << k << " " << c.text[i][k].Text.toStdString();
                EXPECT_EQ(back[i][k].Text.kopie(), c.text[i][k].Text.kopie()) << i << " " << k;
            }
        }
        // One paragraph alone, into a vector that held another.
        if (back.size() > 2) {
            KettenAbsatz one = back[0];
            g.absatz(2, one);
            EXPECT_EQ(one, c.text[2]);
        }
    }
}

} // namespace
