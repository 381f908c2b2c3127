#include "ChoiceKit.h"

#include "transfer/AbbreviationChoice.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;
using namespace qw::transfer::test;

namespace {

// Step 2 with its lookups shared out as given.
void verteilen(ChoiceRun& r, KuerzelVerteilung v) {
    r.stages.abkuerzungenWaehlen = [v](const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven,
                                       QuestionState& fragen, RunLookups& lookups, RunEnv& env) {
        return abkuerzungenWaehlen(plan, puffer, kurven, fragen, lookups, env, v);
    };
}

// Everything steps 2 and 3 leave that later steps or the user see.
QString spuren(const ChoiceRun& r, RunEnde ende) {
    QStringList out{QStringLiteral("end %1").arg(int(ende))};
    for (size_t i = 0; i < r.wortketten().size(); ++i) out << r.parts(i);
    QStringList keys = r.session.StenoListeSammlung.keys();
    keys.sort();
    for (const QString& k : keys) {
        const clsStenoListe& e = r.session.StenoListeSammlung[k];
        out << QStringLiteral("%1 = %2 | %3 | %4 %5 %6")
                   .arg(k, e.StenoKuerzel.join(QLatin1Char('\r')), e.KuerzelWbNr.join(QLatin1Char('\r')))
                   .arg(e.ImmerGleich)
                   .arg(e.StenoNr)
                   .arg(e.Anzahl);
    }
    out << QStringLiteral("questions ") + r.questions.join(QLatin1Char(','));
    QStringList answers;
    for (auto it = r.session.FremdAufrufAntworten.cbegin(); it != r.session.FremdAufrufAntworten.cend(); ++it)
        answers << it.key() + QLatin1Char('=') + it->StenoKuerzel + QString::number(it->AuswahlMerken);
    answers.sort();
    out << QStringLiteral("answers ") + answers.join(QLatin1Char(','));
    out << QStringLiteral("dialogs ") + r.ui.dialogTexts().join(QLatin1Char(','));
    out << QStringLiteral("UebergabeNrWB %1").arg(r.session.UebergabeNrWB);
    return out.join(QLatin1Char('\n'));
}

// Known and unknown words, notes, own levels, an ambiguous word, chains and
// repeats over several paragraphs, so that helpers run ahead of the choice
// past several unknown words.
QString vieleWoerter() {
    QStringList absaetze;
    for (int n = 0; n < 6; ++n) {
        absaetze << QStringLiteral("Haus Wolke%1 Tag Leer Bank[[Sitz]] ²Gabe Hausboot zum Beispiel Zwei").arg(n)
                 << QStringLiteral("Sonne%1 klein Tischlerei, Haus ³Misch Regen%1bogen vor allem dingen Eigen.").arg(n)
                 << QStringLiteral("Nix Wolke%1 Bank[[Geld]] HAUS rat RAT Tag²Tag gute Nacht Wolke%2").arg(n).arg(n + 1);
    }
    return absaetze.join(QLatin1Char('\n'));
}

QList<TFremdAufruf_Eintrag> antworten(int n) {
    QList<TFremdAufruf_Eintrag> a;
    for (int i = 0; i < n; ++i) a.append({QStringLiteral("a%1").arg(i), i % 3 != 0});
    return a;
}

QString lauf(int modus, KuerzelVerteilung v) {
    ChoiceRun r;
    verteilen(r, v);
    const RunEnde erste = r.press(vieleWoerter(), 1, modus, 0).ende;
    r.answerAndRestart(antworten(200));
    EXPECT_FALSE(r.session.HandOverMode);
    EXPECT_TRUE(r.ui.unexpected().isEmpty());
    return spuren(r, erste);
}

// Helpers that look up ahead change nothing: not the lines, the entries, the
// questions and their order, the answers kept, the messages or the use
// counts, in every mode, however far ahead they run.
TEST(ParallelChoice, HelpersChangeNothing) {
    for (int modus : {0, 1, 2, 3}) {
        SCOPED_TRACE(modus);
        const QString allein = lauf(modus, KuerzelVerteilung{1, 256});
        for (const KuerzelVerteilung v : {KuerzelVerteilung{4, 1}, KuerzelVerteilung{4, 5}, KuerzelVerteilung{3, 256}}) {
            SCOPED_TRACE(QStringLiteral("threads %1, ahead %2").arg(v.threads).arg(v.vorlauf).toStdString());
            EXPECT_EQ(lauf(modus, v), allein);
        }
    }
}

// The questions come in text order, the first unknown part first, also
// when the helpers have looked up the later ones already.
TEST(ParallelChoice, QuestionsInTextOrder) {
    ChoiceRun r;
    verteilen(r, KuerzelVerteilung{4, 2});
    EXPECT_EQ(r.press(QStringLiteral("Haus Qa Tag Qb\nQc boot Qa Zwei\nklein Qd"), 1, 0).ende, RunEnde::Abgebrochen);
    EXPECT_EQ(fremdAufrufSchluessel(r.session.FremdaufrufAbsatzNr, r.session.FremdaufrufWortNr), QStringLiteral("0_1"));
    // The answer for Qa holds for its second occurrence.
    EXPECT_EQ(r.answerAndRestart(antworten(10)), 6);
    EXPECT_EQ(r.questions, (QStringList{"0_1", "0_3", "1_0", "1_3 choose", "2_1"}));
    EXPECT_EQ(r.parts(1), QStringLiteral("Qc=a2 | boot=b-o-t | Qa=a0 | Zwei=a3"));
}

// A cancel while the helpers look up ahead ends the step at the part it
// came in at, as without helpers: no later part gets an entry, and the run
// ends as cancelled.
TEST(ParallelChoice, CancelStopsTheHelpers) {
    for (int modus : {2, 3}) {
        SCOPED_TRACE(modus);
        QStringList beide;
        for (const KuerzelVerteilung v : {KuerzelVerteilung{1, 256}, KuerzelVerteilung{4, 64}}) {
            ChoiceRun r;
            verteilen(r, v);
            // The stored answer is read on the main thread: the user cancels meanwhile.
            r.ui.onEvent([&r](const ScriptedUi::Event& e) {
                if (e.kind == QStringLiteral("updateProgressPanel") && e.text.startsWith(QStringLiteral("Schritt 2:")))
                    r.ui.beforeMain = [&r] { r.session.AbortRequested = true; };
            });
            FremdAufrufAntwortenMap stored;
            stored.insert(QStringLiteral("0_1"), {QStringLiteral("qq"), true});
            QString text = QStringLiteral("Haus Zwei Tag");
            for (int n = 0; n < 200; ++n) text += QStringLiteral(" Wolke%1").arg(n);
            const RunEnde ende = r.press(text, 1, modus, 0, stored).ende;
            r.ui.onEvent({});
            r.ui.beforeMain = {};
            EXPECT_EQ(ende, RunEnde::Abgebrochen);
            EXPECT_TRUE(r.session.AbortRequested);
            EXPECT_FALSE(r.hasEntry(QStringLiteral("Tag")));
            EXPECT_FALSE(r.hasEntry(QStringLiteral("Wolke0")));
            beide << spuren(r, ende);
        }
        EXPECT_EQ(beide[1], beide[0]);
    }
}

} // namespace
