#pragma once

// A transfer on fixture dictionaries: a store started as at program start,
// the real steps 2 and 3, and helpers that describe what they left.

#include "RunFixture.h"
#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "store/DataStore.h"
#include "support/FixtureDatabases.h"
#include "support/QtPrinters.h"
#include "transfer/OutlineKey.h"
#include "transfer/Questions.h"
#include "transfer/StandardStages.h"
#include "transfer/TransferMask.h"
#include "transfer/TransferRun.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace qw::transfer::test {

// Headwords for every rule of the choice, chains and joins:
//   Haus, boot, Tag, klein: one row each; Gabe: only level 1; Zwei: two rows
//   of every level (ambiguous); Misch: one row of level 2, one of level 1;
//   Leer: no row; Bank: two rows with notes; Nix: a row with an empty code;
//   Rat and rat with different codes;
//   signs "," "." "[" "]" and the brace token "{A}"; combinations
//   vor_allem, vor_allem_dingen, allem_dingen, zum_Beispiel, z._B. and, in
//   the user dictionary, gute_Nacht; the user word Eigen.
inline qw::test::FixtureSql choiceFixture() {
    qw::test::FixtureSql f;
    f.data = QStringLiteral(
        "INSERT INTO Sprachen (ID, Ref_Name) VALUES ('deu', 'German'), ('eng', 'English'), "
        "('zxx', 'No linguistic content');"
        "INSERT INTO Vorlagen (Vorlage, BoxBreite, BoxHoehe, Zeile1Y) VALUES ('A4_1SeiteH', 541, 800, 40);");
    f.main = QStringLiteral(
        "INSERT INTO WB (lfd_Nr, Wort) VALUES (1, 'Haus'), (2, 'boot'), (3, 'Tag'), (4, 'klein'), (5, 'Gabe'), "
        "(6, 'Zwei'), (7, 'Misch'), (8, 'Leer'), (9, 'Bank'), (10, ','), (11, '.'), (12, 'zum_Beispiel'), "
        "(13, 'vor_allem'), (14, 'vor_allem_dingen'), (15, 'allem_dingen'), (16, 'z._B.'), (17, 'Ð'), "
        "(18, 'ð'), (19, 'ÕAõ'), (20, 'Nix'), (21, 'Rat'), (22, 'rat');"
        "INSERT INTO WBNotizen (lfd_Nr, Notiz) VALUES (1, 'Geldinstitut'), (2, 'Sitzmöbel');"
        "INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache) VALUES "
        "(1, 1, 0, -1, -1, -1, 'h-au-s', 'deu'), (2, 2, 0, -1, -1, -1, 'b-o-t', 'deu'),"
        "(3, 3, 0, -1, -1, -1, 't-a-g', 'deu'), (4, 4, 0, -1, -1, -1, 'k-l-ei-n', 'deu'),"
        "(5, 5, 0, -1, 0, 0, 'g1', 'deu'), (6, 6, 0, -1, -1, -1, 'zw-a', 'deu'), (7, 6, 0, -1, -1, -1, 'zw-b', 'deu'),"
        "(8, 7, 0, 0, -1, 0, 'm2', 'deu'), (9, 7, 0, -1, 0, 0, 'm1', 'deu'),"
        "(10, 9, 1, -1, -1, -1, 'bank-g', 'deu'), (11, 9, 2, -1, -1, -1, 'bank-s', 'deu'),"
        "(12, 10, 0, -1, -1, -1, 'ko', 'zxx'), (13, 11, 0, -1, -1, -1, 'pu', 'zxx'),"
        "(14, 12, 0, -1, -1, -1, 'z-b', 'deu'), (15, 13, 0, -1, -1, -1, 'v-a', 'deu'),"
        "(16, 14, 0, -1, -1, -1, 'v-a-d', 'deu'), (17, 15, 0, -1, -1, -1, 'a-d', 'deu'),"
        "(18, 16, 0, -1, -1, -1, 'z-p-b', 'deu'), (19, 17, 0, -1, -1, -1, 'ka', 'zxx'),"
        "(20, 18, 0, -1, -1, -1, 'kz', 'zxx'), (21, 19, 0, -1, -1, -1, 'a-lit', 'zxx'),"
        "(22, 20, 0, -1, -1, -1, '', 'deu'), (23, 21, 0, -1, -1, -1, 'r-gross', 'deu'),"
        "(24, 22, 0, -1, -1, -1, 'r-klein', 'deu');");
    f.user = QStringLiteral(
        "INSERT INTO cuWB (lfd_Nr, Wort) VALUES (1, 'Eigen'), (2, 'gute_Nacht');"
        "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, Stufe1, Stufe2, Stufe3, Kuerzel, Sprache) VALUES "
        "(1, 1, -1, -1, -1, 'ei-u', 'deu'), (2, 2, -1, -1, -1, 'g-n', 'deu');");
    return f;
}

// The scripted UI with a hook that runs before every main-thread call, as a
// click of the user could come in between.
class KitUi : public ScriptedUi {
public:
    std::function<void()> beforeMain;
    void runOnMain(const std::function<void()>& fn) override {
        if (beforeMain) beforeMain();
        ScriptedUi::runOnMain(fn);
    }
};

// The store on a program folder of fixture databases, loaded as at program start.
class FixtureStore {
public:
    explicit FixtureStore(const qw::test::FixtureSql& sql = choiceFixture()) {
        folder = tmp.path() + QStringLiteral("/Programm/");
        const Status s = qw::test::writeFixtureDatabases(folder, sql);
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        ui.allowDefaultAnswers(true);
        store = std::make_unique<store::DataStore>(ui, settings, folder);
        store->DBsOeffnen();
        EXPECT_TRUE(store->DatabasesOpen());
        store->ZeichenDefinitionenLaden();
        EXPECT_FALSE(store->startupState().anyFlag()) << store->startupState().MessageText.toStdString();
        ui.clear();
    }

    QTemporaryDir tmp;
    QString folder;
    KitUi ui;
    SettingsValues settings;
    std::unique_ptr<store::DataStore> store;
};

// The store's steps 2 and 3 alone: the fixture has no character
// definitions, so the steps after them do nothing and the preview's writer
// only gives up its request.
inline TransferStages bisSchritt3(TransferStages s) {
    TransferStages out;
    out.abkuerzungenWaehlen = std::move(s.abkuerzungenWaehlen);
    out.kettenUndVerbinden = std::move(s.kettenUndVerbinden);
    out.svgSchreiben = stillerSchreiber(&writers::WriterGlobals::OutputSvg);
    return out;
}

// A transfer session on the fixture store, run on the calling thread. Its
// runs forget their text unless runsToTheEnd() was called, so every press
// goes through steps 1 to 3.
class ChoiceRun : public FixtureStore {
public:
    explicit ChoiceRun(const qw::test::FixtureSql& sql = choiceFixture()) : FixtureStore(sql) {}

    // Sets the mask as the user would and presses the preview button: the
    // answers are forgotten, the mask is read.
    // answers stand for those the word search gave before the press.
    RunErgebnis press(const QString& memo, int level = 1, int mode = 1, int style = 0,
                      const FremdAufrufAntwortenMap& answers = {}) {
        TransferMaskState& m = mask.editState();
        m.memo = memo;
        m.stenoStufe = level;
        m.woerterOhneKuerzelIndex = mode;
        m.auslassungsZeichenIndex = style;
        session.settings.setzeAusgabe(TransferSettings::Ausgabe::Vorschau);
        session.FremdAufrufAntworten = answers;
        session.settings.MaskeTextUebertragen_auslesen(mask.state(), ui);
        return run();
    }

    // A run as the restart after a question starts it.
    RunErgebnis run() {
        RunErgebnis r =
            TextUebertragen(TransferRunDeps{session, ui, mask, data, stages, [] { return qint64(0); }, QString(), true});
        if (!merken) session.LetzterText.clear();
        letzte = r.puffer;
        if (letzte) text = letzte->ganzerText();
        return r;
    }

    // The split text of the last run (of the last completed one when the
    // runs were started elsewhere).
    const Wortketten& wortketten() const {
        if (!letzte && entpacktAus != session.LetzteWortketten) {
            entpacktAus = session.LetzteWortketten;
            text = entpacktAus ? entpacktAus->entpacken() : Wortketten();
        }
        return text;
    }

    // Answers every question with the next of answers and restarts, as the
    // word-search page would; returns the number of runs. Stops when the
    // answers run out.
    int answerAndRestart(const QList<TFremdAufruf_Eintrag>& answers) {
        int runs = 1;
        for (const auto& a : answers) {
            if (!session.HandOverMode) break;
            questions << QStringLiteral("%1_%2%3")
                             .arg(session.FremdaufrufAbsatzNr)
                             .arg(session.FremdaufrufWortNr)
                             .arg(session.ChooseOutlineMode ? QStringLiteral(" choose") : QString());
            antwortSpeichern(session, a.StenoKuerzel, a.AuswahlMerken);
            fremdaufrufBeenden(session);
            session.AbortRequested = false;
            run();
            ++runs;
        }
        return runs;
    }

    // Runs remember text and level as the program's do.
    void runsToTheEnd() { merken = true; }

    // The parts of paragraph i that are drawn, as "text=code" with the code
    // of the line the part uses ("text=?" without entry).
    QString parts(size_t i = 0) const {
        QStringList out;
        if (i >= wortketten().size()) return QStringLiteral("<no paragraph>");
        for (const clsKettenwort& p : wortketten()[i]) {
            if (p.Loeschen || p.Text == ZeilenumbruchText) continue;
            const auto it = session.StenoListeSammlung.constFind(outlineKey(p));
            out << p.Text + QLatin1Char('=') +
                       (it == session.StenoListeSammlung.constEnd() ? QStringLiteral("?")
                                                                   : it->StenoKuerzel.value(p.StenoNr));
        }
        return out.join(QStringLiteral(" | "));
    }

    // The entry of a plain part text (no note, no markers set).
    clsStenoListe entry(const QString& text, const QString& note = QString()) const {
        return session.StenoListeSammlung.value(outlineKey(text, KeyMarker{note}));
    }
    bool hasEntry(const QString& text, const QString& note = QString()) const {
        return session.StenoListeSammlung.contains(outlineKey(text, KeyMarker{note}));
    }

    TransferSession session{store->AbortRequested};
    StaticTransferMask mask;
    StandardStages data{*store};
    TransferStages stages = bisSchritt3(standardStufen());
    std::shared_ptr<RunBuffer> letzte;  // the buffer of the last run
    mutable Wortketten text;            // its split text, or the session's, unpacked
    mutable std::shared_ptr<const GepackteKetten> entpacktAus;
    QStringList questions;  // positions asked, with " choose" for a choice
    bool merken = false;
};

} // namespace qw::transfer::test
