#include "transfer/AbbreviationChoice.h"

#include "common/GermanText.h"
#include "common/UiPort.h"
#include "store/DataStore.h"
#include "transfer/AbbreviationLookup.h"
#include "transfer/AbbreviationRows.h"
#include "transfer/OutlineKey.h"
#include "transfer/Questions.h"
#include "transfer/TransferRun.h"
#include "wordsearch/Proposal.h"
#include "wordsearch/RuleWriter.h"

#include <optional>

namespace qw::transfer {

QString auslassungsKuerzel(int ellipsisStyle) {
    switch (ellipsisStyle) {
    case 0: return QStringLiteral("&p3");
    case 1: return QStringLiteral("&fz");
    default: return QString();
    }
}

QString stufenPraefix(int stufe) {
    if (stufe == 2) return QStringLiteral("hoch2#");
    if (stufe == 3) return QStringLiteral("hoch3#");
    return QString();
}

namespace {

// Both rows are marked for one same level.
bool mehrdeutig(const QString& r0, const QString& r1) {
    for (int cell : {5, 6, 7}) {
        const QString a = text::trimBlanks(zelle(r0, cell));
        if (!a.isEmpty() && a == text::trimBlanks(zelle(r1, cell))) return true;
    }
    return false;
}

class Choice {
public:
    Choice(RunContext& ctx, store::DataStore& store)
        : m_ctx(ctx), m_s(ctx.session), m_cfg(ctx.settings), m_store(store),
          m_sammlung(ctx.session.StenoListeSammlung), m_modus(ctx.settings.WordsWithoutOutlineMode) {}

    void run() {
        Wortketten& w = m_s.wortketten;
        for (size_t i = 0; i < w.size(); ++i) {
            for (size_t k = 0; k < w[i].size(); ++k) {
                part(int(i), int(k));
                m_ctx.progress.countAndShow();
                if (m_ctx.aborted()) return;
            }
        }
    }

private:
    clsKettenwort& at(int i, int k) { return m_s.wortketten[size_t(i)][size_t(k)]; }

    void part(int i, int k) {
        clsKettenwort& p = at(i, k);
        if (p.Text == ZeilenumbruchText || p.Text.startsWith(QStringLiteral("&&"))) return;
        const QString key = outlineKey(p);
        if (usesPlaceholderKey(p.Text)) {
            if (!m_sammlung.contains(key))
                m_sammlung.insert(key, clsStenoListe{0, true, PlatzhalterKuerzel, QStringLiteral("CU_0"), 0, 0.0f});
            return;
        }
        const int eigene = p.Stufe >= 1 && p.Stufe <= 3 ? p.Stufe : 0;
        const int stufe = eigene != 0 ? eigene : m_cfg.UebertragungsStufe;
        if (!m_sammlung.contains(key))
            neuerSchluessel(i, k, key, eigene, stufe);
        else
            bekannterSchluessel(i, k, key, eigene, stufe);
    }

    QString auslassung() const { return auslassungsKuerzel(m_cfg.EllipsisStyle); }

    static void verwerfen(clsKettenwort& p) {
        p.Loeschen = true;
        p.IsWort = false;
    }

    // ImmerGleich of an entry: a part with its own level keeps it only as a punctuation sign.
    static bool immerGleich(bool aktuell, int eigene, const QString& text) {
        if (eigene == 0) return aktuell;
        return text.size() == 1 && Satzzeichen.contains(text[0]);
    }

    Fund suchen(const clsKettenwort& p, int stufe) {
        const Fund f = abkuerzungenSuchen(
            m_store, Suche{p.Text, p.Bemerkung, stufe, p.Sprache1, p.Sprache2, Formen::Wortteil}, m_s.AbortRequested);
        m_s.UebergabeNrWB = f.UebergabeNrWB;
        return f;
    }

    // The stored answer for the position, read on the main thread; without
    // one the question is recorded and the run ends (none returned).
    std::optional<Antwort> antwort(int i, int k, bool auswahl) {
        std::optional<Antwort> a;
        const QString key = fremdAufrufSchluessel(i, k);
        const bool gelesen = m_ctx.onMain([&] {
            const auto it = m_s.FremdAufrufAntworten.constFind(key);
            if (it != m_s.FremdAufrufAntworten.constEnd()) a = Antwort{it->StenoKuerzel, it->AuswahlMerken};
        });
        if (a || !gelesen) return a;  // a cancel asked for meanwhile stays
        m_s.FremdaufrufAbsatzNr = i;
        m_s.FremdaufrufWortNr = k;
        m_s.KiVariationGesichert = m_s.split.KiVariation;
        const KettenAbsatz& absatz = m_s.wortketten[size_t(i)];
        Stenokuerzel_abfragen(
            m_s, absatz, k, absatz[size_t(k)].Text, auswahl,
            [this](const QString& t) { return m_store.TextBereinigen(t, store::CleanMode::Plain); }, m_ctx.ui);
        m_s.split.KiVariation = m_s.KiVariationGesichert;
        m_s.HandOverMode = true;
        m_s.ChooseOutlineMode = auswahl;
        return std::nullopt;
    }

    // Mode 3: the rule writer's code; for a text it cannot write, the word
    // search's proposal from the dictionary's headwords and the replacement
    // tables; the omission code when that guesses nothing either.
    QString raten(const clsKettenwort& p, int stufe) {
        const QString regel = wordsearch::regelKuerzel(text::trimBlanks(p.Text));
        if (!regel.isEmpty()) return regel;
        wordsearch::VorschlagsAnfrage a;
        a.text = text::trimBlanks(p.Text);
        a.WortSucheStufe = stufe;
        a.StufeBeachten = false;
        a.sprache1 = p.Sprache1;
        a.sprache2 = p.Sprache2;
        a.normalModus = false;
        a.systemFilter = true;
        const wordsearch::Vorschlag v = wordsearch::vorschlagBilden(m_store, a, m_s.AbortRequested);
        if (v.abgebrochen || m_ctx.aborted()) return QString();
        return v.geraten() ? v.kuerzel : auslassung();
    }

    void neuerSchluessel(int i, int k, const QString& key, int eigene, int stufe) {
        const Fund f = suchen(at(i, k), stufe);
        if (m_ctx.aborted()) return;  // a cancelled lookup decides nothing
        bool aktuellImmerGleich = at(i, k).Bemerkung.isEmpty();
        QStringList zeilen = zeilenDerListe(f.zeilen);
        QString zeile;
        if (zeilen.isEmpty()) {
            if (m_modus == Fragen || m_modus == EinzelnEntscheiden) {
                const auto a = antwort(i, k, false);
                if (!a) return;
                aktuellImmerGleich = a->immerGleich;
                const QString code = a->kuerzel.isEmpty() ? auslassung() : a->kuerzel;
                if (!code.isEmpty()) zeile = pseudoZeile(code);
            } else if (m_modus == Uebergehen) {
                zeile = auslassung();
            }
        } else if (zeilen.size() == 1) {
            zeile = zeilen.first();
        } else {
            for (QString& z : zeilen)
                if (z.startsWith(QLatin1Char(';'))) z.remove(0, 1);
            if (!mehrdeutig(zeilen[0], zeilen[1])) {
                zeile = zeilen[0];
            } else {
                const auto a = antwort(i, k, true);
                if (!a) return;
                // None of the outlines chosen: the part is left out, in every mode.
                if (a->kuerzel.isEmpty()) return verwerfen(at(i, k));
                aktuellImmerGleich = a->immerGleich;
                zeile = pseudoZeile(a->kuerzel);
            }
        }
        if (zeile.isEmpty() && m_modus == AutomatischesStenogramm) {
            const QString code = raten(at(i, k), stufe);
            if (m_ctx.aborted()) return;
            if (!code.isEmpty()) zeile = pseudoZeile(code);
        }

        clsKettenwort& p = at(i, k);
        if (zeile.isEmpty()) {
            if (m_modus == Fragen)
                m_ctx.ui.warning(QStringLiteral("Für [%1] wurde kein Stenokürzel gefunden/festgelegt!").arg(p.Text));
            // Also after the warning: a part without entry gets no outline.
            return verwerfen(p);
        }
        clsStenoListe e;
        e.ImmerGleich = immerGleich(aktuellImmerGleich, eigene, p.Text);
        e.StenoKuerzel = stufenPraefix(eigene) + kuerzelDerZeile(zeile);
        e.KuerzelWbNr = zelle(zeile, 0);
        m_sammlung.insert(key, e);
        p.StenoNr = 0;
    }

    void bekannterSchluessel(int i, int k, const QString& key, int eigene, int stufe) {
        clsStenoListe sl = m_sammlung.value(key);
        if (sl.ImmerGleich && at(i, k).Bemerkung.isEmpty()) {
            at(i, k).StenoNr = sl.StenoNr;
            return;
        }
        QString kuerzel;
        bool aktuellImmerGleich = true;
        if (!at(i, k).Bemerkung.isEmpty() || eigene != 0) {
            const Fund f = suchen(at(i, k), stufe);
            if (m_ctx.aborted()) return;
            aktuellImmerGleich = at(i, k).Bemerkung.isEmpty();
            if (!f.zeilen.isEmpty()) {
                kuerzel = kuerzelDerZeile(f.zeilen);  // the code of the last row
            } else if (m_modus == Fragen || m_modus == EinzelnEntscheiden) {
                const auto a = antwort(i, k, false);
                if (!a) return;
                kuerzel = a->kuerzel;
                aktuellImmerGleich = a->immerGleich;
            } else if (m_modus == AutomatischesStenogramm) {
                kuerzel = raten(at(i, k), stufe);
                if (m_ctx.aborted()) return;
            }
        } else {
            const auto a = antwort(i, k, true);
            if (!a) return;
            kuerzel = a->kuerzel;
            aktuellImmerGleich = a->immerGleich;
        }

        clsKettenwort& p = at(i, k);
        if (kuerzel.isEmpty()) {
            if (m_modus == AutomatischesStenogramm) return verwerfen(p);
            kuerzel = auslassung();
            if (kuerzel.isEmpty()) return verwerfen(p);
        }
        // A line of the entry counts as the same only with the same level prefix.
        kuerzel = stufenPraefix(eigene) + kuerzel;
        sl.ImmerGleich = immerGleich(aktuellImmerGleich, eigene, p.Text);
        const QStringList zeilen = sl.StenoKuerzel.split(QLatin1Char('\r'));
        int n = int(zeilen.indexOf(kuerzel));
        if (n < 0) {
            // The index of the new line, also behind an empty first line.
            n = int(zeilen.size());
            sl.StenoKuerzel += QLatin1Char('\r') + kuerzel;
            sl.KuerzelWbNr += QStringLiteral("\rCU_0");
        }
        sl.StenoNr = n;
        m_sammlung.insert(key, sl);
        p.StenoNr = n;
    }

    RunContext& m_ctx;
    TransferSession& m_s;
    TransferSettings& m_cfg;
    store::DataStore& m_store;
    StenoListeSammlungMap& m_sammlung;
    const int m_modus;
};

} // namespace

Status abkuerzungenWaehlen(RunContext& ctx, store::DataStore& store) {
    Choice(ctx, store).run();
    return success();
}

} // namespace qw::transfer
