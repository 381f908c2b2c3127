#include "transfer/AbbreviationChoice.h"

#include "common/GermanText.h"
#include "common/UiPort.h"
#include "common/WorkAhead.h"
#include "engine/OutlineBuilder.h"
#include "transfer/AbbreviationLookup.h"
#include "transfer/OutlineKey.h"
#include "transfer/Questions.h"
#include "transfer/TextSplitter.h"
#include "transfer/TransferRun.h"
#include "wordsearch/Proposal.h"
#include "wordsearch/RuleWriter.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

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
bool mehrdeutig(const store::AbbreviationRow& r0, const store::AbbreviationRow& r1) {
    for (size_t level = 0; level < r0.levels.size(); ++level)
        if (r0.levels[level] && r1.levels[level]) return true;
    return false;
}

// The line an entry takes and where it came from: a row's id, "X" for an
// answered or guessed code, the omission code itself when passed over.
struct Chosen {
    QString code;
    QString origin;
};

Chosen answered(const QString& code) { return Chosen{store::AbbreviationRow::readCode(code), QStringLiteral("X")}; }

// What a part is looked up with: parts that agree in these get the same answers.
struct Anfrage {
    QString text;
    QString notiz;
    int stufe = 1;
    QString sprache1;
    QString sprache2;
};

// The answers of the dictionaries for one request, and in mode 3 the
// guessed code when they have no rows.
struct Antworten {
    Fund fund;
    bool geratenDa = false;
    QString geraten;
};

QString anfrageSchluessel(const clsKettenwort& p, int stufe) {
    QString k;
    k.reserve(p.Text.size() + p.Bemerkung.size() + p.Sprache1.size() + p.Sprache2.size() + 24);
    for (const QString* t : {&p.Text.str(), &p.Bemerkung.str(), &p.Sprache1.str(), &p.Sprache2.str()}) {
        k += QString::number(t->size());
        k += QLatin1Char(':');
        k += *t;
    }
    k += QString::number(stufe);
    return k;
}

} // namespace

namespace {

// The lookups of one request, on whichever thread; they only read the dictionaries.
class Nachschlagen {
public:
    Nachschlagen(RunLookups& lookups, int modus, int ellipsisStyle, const std::atomic<bool>& abbruch,
                 std::shared_ptr<const wordsearch::RuleWriter> regeln)
        : m_lookups(lookups), m_modus(modus), m_auslassung(auslassungsKuerzel(ellipsisStyle)), m_abbruch(abbruch),
          m_regeln(std::move(regeln)) {}

    Fund suchen(const Anfrage& a) const {
        return m_lookups.suchen(Suche{a.text, a.notiz, a.stufe, a.sprache1, a.sprache2, Formen::Wortteil}, m_abbruch);
    }

    // Mode 3: the rule writer's code; for a text it cannot write, the word
    // search's proposal from the dictionary's headwords and the replacement
    // tables; the omission code when that guesses nothing either. Empty
    // when cancelled.
    QString raten(const Anfrage& r) const {
        QString text = text::trimBlanks(r.text);
        // A character of literal text is guessed as the character it stands for.
        if (text.size() >= 3 && text.startsWith(ErsatzGeschweiftAuf) && text.endsWith(ErsatzGeschweiftZu))
            text = text.mid(1, text.size() - 2);
        const QString regel = m_regeln ? m_regeln->write(text) : wordsearch::regelKuerzel(text);
        if (!regel.isEmpty()) return regel;
        wordsearch::VorschlagsAnfrage a;
        a.text = text;
        a.WortSucheStufe = r.stufe;
        a.StufeBeachten = false;
        a.sprache1 = r.sprache1;
        a.sprache2 = r.sprache2;
        a.normalModus = false;
        a.systemFilter = true;
        const wordsearch::Vorschlag v = m_lookups.vorschlag(a, m_abbruch);
        if (v.abgebrochen || m_abbruch.load()) return QString();
        return v.geraten() ? v.kuerzel : m_auslassung;
    }

    // What the step may ask of the request: the rows, and in mode 3 the
    // guess for a part without rows.
    Antworten alles(const Anfrage& a) const {
        Antworten out;
        out.fund = suchen(a);
        if (m_modus == AutomatischesStenogramm && out.fund.rows.isEmpty() && !m_abbruch.load()) {
            out.geraten = raten(a);
            out.geratenDa = true;
        }
        return out;
    }

    RunLookups& lookups() const { return m_lookups; }
    const std::atomic<bool>& abbruch() const { return m_abbruch; }

private:
    RunLookups& m_lookups;
    const int m_modus;
    const QString m_auslassung;
    const std::atomic<bool>& m_abbruch;
    std::shared_ptr<const wordsearch::RuleWriter> m_regeln;  // mode 3 only
};

// The requests of the step in text order, answered ahead on workers of the
// pool, each with its own run lookups. The run's thread adds requests,
// hands them out in batches and takes answers; it answers a request itself
// when no worker has taken it yet, so it never waits for a worker to start.
class Vorrat {
    struct Platz {
        Anfrage anfrage;
        Antworten antworten;
    };

public:
    Vorrat(const Nachschlagen& n, int helfer)
        : m_arbeit([&n](int, Platz& p) { p.antworten = n.alles(p.anfrage); }, optionen(n, helfer)) {}

    // A new request (on the run's thread); its number.
    int hinzufuegen(Anfrage a) { return m_arbeit.add(Platz{std::move(a), {}}); }
    // Hands the requests added so far to the workers, in batches. A few new
    // ones wait for more while the workers still have enough handed out
    // ahead of the run.
    void freigeben() {
        if (m_arbeit.workers() == 0) return;
        const int neu = m_arbeit.count() - m_arbeit.handedOut();
        if (neu == 0) return;
        if (neu < Stapel && m_arbeit.handedOut() - m_genommen >= Stapel) return;
        m_arbeit.handOutAll();
    }
    // Requests added that the run has not come to yet.
    int offen() const { return m_arbeit.count() - m_genommen; }
    void genommenBis(int n) { m_genommen = std::max(m_genommen, n + 1); }

    // The answers of request n.
    Antworten& antworten(int n) { return m_arbeit.get(n).antworten; }

private:
    static constexpr int Stapel = 64;  // requests handed out at once

    static WorkAhead<Platz>::Options optionen(const Nachschlagen& n, int helfer) {
        WorkAhead<Platz>::Options o;
        o.workers = helfer;
        o.cancel = &n.abbruch();
        // Without lookups of its own a worker would share the run's connection.
        o.scope = [&n] { return n.lookups().nachschlageBereich(); };
        return o;
    }

    int m_genommen = 0;  // requests the run has come to
    WorkAhead<Platz> m_arbeit;
};

class Choice {
public:
    Choice(const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven, QuestionState& fragen, RunLookups& lookups,
           RunEnv& env, const KuerzelVerteilung& verteilung)
        : m_env(env), m_b(puffer), m_fragen(fragen), m_cfg(plan.settings), m_lookups(lookups),
          m_sammlung(kurven.StenoListeSammlung), m_modus(plan.settings.WordsWithoutOutlineMode),
          m_nachschlagen(lookups, m_modus, plan.settings.EllipsisStyle, env.AbortRequested,
                         m_modus == AutomatischesStenogramm ? kurven.regelnBereitstellen(lookups) : nullptr),
          m_vorlauf(std::max(1, verteilung.vorlauf)),
          m_vorrat(m_nachschlagen, helferZahl(verteilung)) {}

    void run() {
        Wortketten& w = m_b.wortketten();
        for (size_t i = 0; i < w.size(); ++i) {
            for (size_t k = 0; k < w[i].size(); ++k) {
                vorausschauen();
                const Vorgemerkt v = std::move(m_vorgemerkt.front());
                m_vorgemerkt.pop_front();
                if (v.anfrage >= 0) m_vorrat.genommenBis(v.anfrage);
                m_anfrage = v.anfrage;
                part(int(i), int(k), v.key);
                m_env.progress.countAndShow();
                if (m_env.aborted()) return;
            }
        }
    }

private:
    // A part seen ahead: its outline key (empty when the step passes it
    // over) and the number of its request, -1 for none.
    struct Vorgemerkt {
        QString key;
        int anfrage = -1;
    };

    static int helferZahl(const KuerzelVerteilung& v) {
        const int threads = v.threads > 0 ? v.threads : WorkerPool::shared().threads();
        return std::clamp(threads - 1, 0, WorkerPool::shared().threads());
    }

    clsKettenwort& at(int i, int k) { return m_b.wortketten()[size_t(i)][size_t(k)]; }

    static bool uebergangen(const clsKettenwort& p) {
        return p.Text == ZeilenumbruchText || p.Text.startsWith(QStringLiteral("&&"));
    }
    static int eigeneStufe(const clsKettenwort& p) { return p.Stufe >= 1 && p.Stufe <= 3 ? p.Stufe : 0; }
    int stufeVon(const clsKettenwort& p) const {
        const int eigene = eigeneStufe(p);
        return eigene != 0 ? eigene : m_cfg.UebertragungsStufe;
    }

    // Sees parts ahead of the current one and hands out the lookups they
    // will likely need, enough to keep the helpers busy.
    void vorausschauen() {
        // Handed out in batches: each hand-out wakes every helper.
        if (!m_vorgemerkt.empty() && m_vorrat.offen() >= m_vorlauf / 2 && m_vorgemerkt.size() < 8 * 1024) return;
        const Wortketten& w = m_b.wortketten();
        while (m_si < w.size()) {
            if (m_sk >= w[m_si].size()) {
                ++m_si;
                m_sk = 0;
                continue;
            }
            if (genugVorgemerkt()) break;
            m_vorgemerkt.push_back(vormerken(w[m_si][m_sk]));
            ++m_sk;
        }
        m_vorrat.freigeben();
    }

    // Enough requests handed out, or many parts seen that need none.
    bool genugVorgemerkt() const {
        return !m_vorgemerkt.empty() && (m_vorrat.offen() >= m_vorlauf || m_vorgemerkt.size() >= 16 * 1024);
    }

    // Whether the part will be looked up is only a guess here; a part whose
    // lookup was not foreseen is looked up when the run comes to it.
    Vorgemerkt vormerken(const clsKettenwort& p) {
        Vorgemerkt v;
        if (uebergangen(p)) return v;
        v.key = outlineKey(p);
        if (usesPlaceholderKey(p.Text)) return v;
        // Keys the step adds are seen here first.
        const qsizetype vorher = m_gesehen.size();
        m_gesehen.insert(v.key);
        const bool neu = m_gesehen.size() != vorher && (m_anfangsLeer || !m_sammlung.contains(v.key));
        if (!neu && p.Bemerkung.isEmpty() && eigeneStufe(p) == 0) return v;
        v.anfrage = anfrageNummer(p, stufeVon(p));
        return v;
    }

    int anfrageNummer(const clsKettenwort& p, int stufe) {
        const QString schluessel = anfrageSchluessel(p, stufe);
        const auto it = m_anfragen.constFind(schluessel);
        if (it != m_anfragen.constEnd()) return *it;
        const int n = m_vorrat.hinzufuegen(Anfrage{p.Text, p.Bemerkung, stufe, p.Sprache1, p.Sprache2});
        m_anfragen.insert(schluessel, n);
        return n;
    }

    // The answers for the current part, looked up ahead or now.
    Antworten& antworten(const clsKettenwort& p, int stufe) {
        int n = m_anfrage;
        if (n < 0) {
            n = anfrageNummer(p, stufe);
            m_vorrat.genommenBis(n);
        }
        return m_vorrat.antworten(n);
    }

    void part(int i, int k, const QString& key) {
        clsKettenwort& p = at(i, k);
        if (uebergangen(p)) return;
        if (usesPlaceholderKey(p.Text)) {
            if (!m_sammlung.contains(key))
                m_sammlung.insert(key, clsStenoListe{0, true, {PlatzhalterKuerzel}, {QStringLiteral("CU_0")}, 0, 0.0f});
            return;
        }
        const auto it = m_sammlung.find(key);
        // The common case: a known key whose line later parts take unasked.
        if (it != m_sammlung.end() && it->ImmerGleich && p.Bemerkung.isEmpty()) {
            p.StenoNr = it->StenoNr;
            return;
        }
        // Left out by an answer that holds for the word's other occurrences.
        if (it == m_sammlung.end() && p.Bemerkung.isEmpty() && m_ausgelassen.contains(key)) return verwerfen(p);
        const int eigene = eigeneStufe(p);
        const int stufe = stufeVon(p);
        if (it == m_sammlung.end())
            neuerSchluessel(i, k, key, eigene, stufe);
        else
            bekannterSchluessel(i, k, key, eigene, stufe);
    }

    QString auslassung() const { return auslassungsKuerzel(m_cfg.EllipsisStyle); }

    static void verwerfen(clsKettenwort& p) {
        p.Loeschen = true;
        p.IsWort = false;
    }

    // A sign or a lone letter: no word to put to the user.
    static bool keinWort(const clsKettenwort& p) {
        return !p.IsWort || p.Text.size() == 1;
    }
    bool fragend() const { return m_modus == Fragen || m_modus == EinzelnEntscheiden; }

    // ImmerGleich of an entry: a part with its own level keeps it only as a punctuation sign.
    static bool immerGleich(bool aktuell, int eigene, const QString& text) {
        if (eigene == 0) return aktuell;
        return text.size() == 1 && Satzzeichen.contains(text[0]);
    }

    Fund suchen(const clsKettenwort& p, int stufe) {
        const Fund& f = antworten(p, stufe).fund;
        m_fragen.UebergabeNrWB = f.UebergabeNrWB;
        return f;
    }

    // The stored answer for the position, read on the main thread; without
    // one the question is recorded and the run ends (none returned).
    std::optional<Antwort> antwort(int i, int k, bool auswahl, int stufe) {
        std::optional<Antwort> a;
        const QString key = fremdAufrufSchluessel(i, k);
        const bool gelesen = m_env.onMain([&] {
            const auto it = m_fragen.FremdAufrufAntworten.constFind(key);
            if (it != m_fragen.FremdAufrufAntworten.constEnd()) a = Antwort{it->StenoKuerzel, it->AuswahlMerken};
        });
        if (a || !gelesen) return a;  // a cancel asked for meanwhile stays
        m_fragen.FremdaufrufAbsatzNr = i;
        m_fragen.FremdaufrufWortNr = k;
        m_fragen.FrageStufe = stufe;
        m_b.KiVariationGesichert = m_b.split.KiVariation;
        const KettenAbsatz& absatz = m_b.wortketten()[size_t(i)];
        Stenokuerzel_abfragen(
            m_fragen, m_env.AbortRequested, absatz, k, absatz[size_t(k)].Text, auswahl,
            [this](const QString& t) { return m_lookups.bereinigen(t, 0); }, m_env.ui);
        m_b.split.KiVariation = m_b.KiVariationGesichert;
        m_fragen.HandOverMode = true;
        m_fragen.ChooseOutlineMode = auswahl;
        return std::nullopt;
    }

    // A sign or a lone letter, unasked: the guessed code when the character
    // set draws it, else the omission sign; empty when cancelled.
    QString zeichenKuerzel(const clsKettenwort& p, int stufe) {
        const QString code = raten(p, stufe);
        if (code.isEmpty() || code == auslassung()) return code;
        engine::OutlineBuilder probe(m_lookups.zeichen(), nullptr);
        EinWortType wort;
        QString kuerzel = code;
        if (probe.WoerterbuchZuKurve(wort, kuerzel, 0, 0).ok() && probe.messages().count() == 0) return code;
        return auslassung();
    }

    // Mode 3: the guessed code; empty when cancelled.
    QString raten(const clsKettenwort& p, int stufe) {
        Antworten& a = antworten(p, stufe);
        if (!a.geratenDa) {
            a.geraten = m_nachschlagen.raten(Anfrage{p.Text, p.Bemerkung, stufe, p.Sprache1, p.Sprache2});
            a.geratenDa = true;
        }
        return a.geraten;
    }

    void neuerSchluessel(int i, int k, const QString& key, int eigene, int stufe) {
        const Fund f = suchen(at(i, k), stufe);
        if (m_env.aborted()) return;  // a cancelled lookup decides nothing
        bool aktuellImmerGleich = at(i, k).Bemerkung.isEmpty();
        const QVector<store::AbbreviationRow>& rows = f.rows;
        std::optional<Chosen> chosen;
        if (rows.isEmpty()) {
            if (fragend() && keinWort(at(i, k))) {
                const QString code = zeichenKuerzel(at(i, k), stufe);
                if (m_env.aborted()) return;
                if (code.isEmpty()) return verwerfen(at(i, k));  // no omission sign: left out unasked
                chosen = answered(code);
            } else if (fragend()) {
                // The answer holds for the word's other occurrences: later
                // ones have no outlines to choose from either.
                const auto a = antwort(i, k, false, stufe);
                if (!a) return;
                const QString code = a->kuerzel.isEmpty() ? auslassung() : a->kuerzel;
                if (!code.isEmpty()) chosen = answered(code);
            } else if (m_modus == Uebergehen) {
                const QString code = auslassung();
                if (!code.isEmpty()) chosen = Chosen{code, code};
            }
        } else if (rows.size() == 1 || !mehrdeutig(rows[0], rows[1])) {
            chosen = Chosen{rows[0].code, rows[0].id()};
        } else {
            const auto a = antwort(i, k, true, stufe);
            if (!a) return;
            aktuellImmerGleich = a->immerGleich;
            if (!a->kuerzel.isEmpty()) {
                chosen = answered(a->kuerzel);
            } else if (m_modus != AutomatischesStenogramm) {
                // None of the outlines chosen: the omission sign, or the part
                // left out without one; remembered as a choice would be.
                const QString code = auslassung();
                if (!code.isEmpty()) {
                    chosen = answered(code);
                } else {
                    if (a->immerGleich && at(i, k).Bemerkung.isEmpty()) m_ausgelassen.insert(key);
                    return verwerfen(at(i, k));
                }
            }
        }
        if (!chosen && m_modus == AutomatischesStenogramm) {
            const QString code = raten(at(i, k), stufe);
            if (m_env.aborted()) return;
            if (!code.isEmpty()) chosen = answered(code);
        }

        clsKettenwort& p = at(i, k);
        if (!chosen) {
            if (m_modus == Fragen)
                m_env.ui.warning(QStringLiteral("Für [%1] wurde kein Stenokürzel gefunden/festgelegt!").arg(p.Text));
            // Also after the warning: a part without entry gets no outline.
            return verwerfen(p);
        }
        clsStenoListe e;
        e.ImmerGleich = immerGleich(aktuellImmerGleich, eigene, p.Text);
        e.StenoKuerzel = {stufenPraefix(eigene) + chosen->code};
        e.KuerzelWbNr = {chosen->origin};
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
            if (m_env.aborted()) return;
            aktuellImmerGleich = at(i, k).Bemerkung.isEmpty();
            if (!f.rows.isEmpty()) {
                kuerzel = f.rows.last().code;
            } else if (fragend() && keinWort(at(i, k))) {
                kuerzel = zeichenKuerzel(at(i, k), stufe);
                if (m_env.aborted()) return;
            } else if (fragend()) {
                const auto a = antwort(i, k, false, stufe);
                if (!a) return;
                kuerzel = a->kuerzel;
                aktuellImmerGleich = a->immerGleich;
            } else if (m_modus == AutomatischesStenogramm) {
                kuerzel = raten(at(i, k), stufe);
                if (m_env.aborted()) return;
            }
        } else {
            const auto a = antwort(i, k, true, stufe);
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
        int n = int(sl.StenoKuerzel.indexOf(kuerzel));
        if (n < 0) {
            // The index of the new line, also behind an empty first line.
            n = int(sl.StenoKuerzel.size());
            sl.StenoKuerzel << kuerzel;
            while (sl.KuerzelWbNr.size() < n) sl.KuerzelWbNr << QString();  // each origin at its line's index
            sl.KuerzelWbNr << QStringLiteral("CU_0");
        }
        sl.StenoNr = n;
        m_sammlung.insert(key, sl);
        p.StenoNr = n;
    }

    RunEnv& m_env;
    RunBuffer& m_b;
    QuestionState& m_fragen;
    const TransferSettings& m_cfg;
    RunLookups& m_lookups;
    StenoListeSammlungMap& m_sammlung;
    const int m_modus;
    const Nachschlagen m_nachschlagen;
    const int m_vorlauf;
    std::deque<Vorgemerkt> m_vorgemerkt;  // parts seen ahead, in text order
    size_t m_si = 0, m_sk = 0;           // the next part to see ahead
    QSet<QString> m_gesehen;             // keys seen ahead
    const bool m_anfangsLeer = m_sammlung.isEmpty();
    QHash<QString, int> m_anfragen;      // request numbers by anfrageSchluessel
    QSet<QString> m_ausgelassen;         // keys left out by a remembered empty choice
    int m_anfrage = -1;                  // the current part's request
    Vorrat m_vorrat;                     // last: its helpers end first
};

} // namespace

Status abkuerzungenWaehlen(const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven, QuestionState& fragen,
                           RunLookups& lookups, RunEnv& env, const KuerzelVerteilung& verteilung) {
    Choice(plan, puffer, kurven, fragen, lookups, env, verteilung).run();
    return success();
}

} // namespace qw::transfer
