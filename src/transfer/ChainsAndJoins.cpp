#include "transfer/ChainsAndJoins.h"

#include "common/GermanText.h"
#include "transfer/AbbreviationChoice.h"
#include "transfer/AbbreviationLookup.h"
#include "transfer/OutlineKey.h"
#include "transfer/TransferRun.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace qw::transfer {

QString kettenText(const QStringList& teile) {
    QString t = teile.join(QLatin1Char('_'));
    if (teile.size() >= 4) t.replace(QStringLiteral("__"), QStringLiteral("_"));
    else t.replace(QChar(0x00A0), PlatzhalterText);
    t.replace(QStringLiteral("_."), QStringLiteral("."));
    return t;
}

namespace {

KeyMarker markerOf(const clsKettenwort& p) {
    return KeyMarker{p.Bemerkung, p.KI_Nummer, p.KI_ParamNr, p.ParallelNr, p.FarbNr, p.FettNr};
}

// A text up to its first "_" or ".": what every chain text that begins
// with it keeps of it, whatever the joining of the chain changes after.
QStringView kopf(QStringView t) {
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == QLatin1Char('_') || t[i] == QLatin1Char('.')) return t.left(i);
    return t;
}

bool endsToken(const QString& text) {
    return text == ZeilenumbruchText || text::isBlank(text) || text.startsWith(QStringLiteral("&&"));
}

class Step {
public:
    Step(const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven, RunLookups& lookups, RunEnv& env)
        : m_plan(plan), m_b(puffer), m_env(env), m_lookups(lookups), m_sammlung(kurven.StenoListeSammlung),
          m_laenge(std::clamp(plan.schritt.wortVerbindungen, 2, 9)), m_sets(lookups.kombinationen()) {
        for (const WordCombinationSet* set : m_sets)
            for (auto it = set->cbegin(); it != set->cend(); ++it) m_koepfe.insert(kopf(it.key()).toString());
    }

    void run() {
        for (KettenAbsatz& absatz : m_b.wortketten()) {
            ketten(absatz);
            if (m_env.aborted()) return;
            verbinden(absatz);
            if (m_env.aborted()) return;
        }
    }

private:
    // ------------------------------------------------------------ chains

    void ketten(KettenAbsatz& a) {
        const int last = int(a.size()) - 1;
        for (int k = 0; k <= last; ++k) {
            if (a[size_t(k)].IsWort && !a[size_t(k)].Loeschen && k < last) kette(a, k, last);
            m_env.progress.countAndShow();
            if (m_env.aborted()) return;
        }
    }

    // Whether some combination begins as a chain from this part would.
    bool kannBeginnen(const clsKettenwort& first) const {
        const QString k = text::lower(kopf(first.Text.str()));
        if (m_koepfe.contains(k)) return true;
        if (!k.contains(QChar(0x00A0))) return false;
        QString platzhalter = k;  // chains of two or three parts
        platzhalter.replace(QChar(0x00A0), PlatzhalterText);
        return m_koepfe.contains(platzhalter);
    }

    void kette(KettenAbsatz& a, int k, int last) {
        const clsKettenwort& first = a[size_t(k)];
        if (!kannBeginnen(first)) return;
        QStringList teile{first.Text};
        for (int j = 1; j < m_laenge && k + j <= last; ++j) {
            const clsKettenwort& q = a[size_t(k + j)];
            if (!q.IsWort && q.Text != QStringLiteral(".")) break;
            teile << q.Text;
        }
        for (qsizetype n = teile.size(); n >= 2; --n) {
            if (versuchen(a, k, last, teile.mid(0, n))) return;
            if (m_env.aborted()) return;
        }
    }

    bool versuchen(KettenAbsatz& a, int k, int last, const QStringList& teile) {
        clsKettenwort& first = a[size_t(k)];
        QString text = kettenText(teile);
        const QString lower = text::lower(text);
        if (std::none_of(m_sets.begin(), m_sets.end(), [&](const WordCombinationSet* set) { return set->contains(lower); }))
            return false;
        std::optional<store::AbbreviationRow> row;
        if (!m_sammlung.contains(outlineKey(text, markerOf(first)))) {
            const int stufe = first.Stufe > 0 ? first.Stufe : m_plan.settings.UebertragungsStufe;
            const Fund f = m_lookups.suchen(Suche{text, QString(), stufe, first.Sprache1, first.Sprache2, Formen::Wortkette},
                                            m_env.AbortRequested);
            if (f.rows.isEmpty() || m_env.aborted()) return false;
            text = f.form;
            row = f.rows.first();
        }
        const qsizetype n = teile.size();
        first.Text = text;
        first.StenoNr = 0;
        if (row) {
            const QString key = outlineKey(text, markerOf(first));
            if (!m_sammlung.contains(key))
                m_sammlung.insert(key, clsStenoListe{0, true, {stufenPraefix(first.Stufe) + row->code}, {row->id()}, 0, 0.0f});
        }
        for (qsizetype j = 1; j < n; ++j) a[size_t(k + j)].Loeschen = true;
        // The parts attached to the chain's last word join the chain's token.
        const qint32 t = a[size_t(k + n - 1)].WortNr;
        const qint32 nr = first.WortNr;
        for (qsizetype h = k + n; h < last && a[size_t(h)].Text != ZeilenumbruchText && a[size_t(h)].WortNr == t; ++h)
            a[size_t(h)].WortNr = nr;
        for (qsizetype j = 1; j < n; ++j) a[size_t(k + j)].WortNr = nr;
        return true;
    }

    // ----------------------------------------------------------- joining

    // A part's key after the joining (empty when it was not made) and, once
    // looked up, its entry (none when the outline list has no such key);
    // the entry stays valid until the list changes.
    struct Token {
        QString key;
        bool gesucht = false;
        clsStenoListe* eintrag = nullptr;
    };

    void verbinden(KettenAbsatz& a) {
        const int last = int(a.size()) - 1;
        for (int k = 0; k <= last; ++k) {
            const Token token = verbindeToken(a, k, last);
            leereTeileAmEnde(a, last);
            zaehlen(a[size_t(k)], token);
            m_env.progress.countAndShow();
            if (m_env.aborted()) return;
        }
    }

    Token verbindeToken(KettenAbsatz& a, int k, int last) {
        clsKettenwort& p = a[size_t(k)];
        if (p.Loeschen || endsToken(p.Text)) return {};
        QString key = outlineKey(p);
        const auto entry = m_sammlung.find(key);
        if (entry == m_sammlung.end()) return {std::move(key), true, nullptr};
        const QString start = entry->StenoKuerzel.value(p.StenoNr);
        QString code = start;
        QString text = p.Text;
        for (int h = k + 1; h <= last && !m_env.aborted(); ++h) {
            clsKettenwort& q = a[size_t(h)];
            if (endsToken(q.Text) || q.WortNr != p.WortNr) break;
            if (q.Loeschen) continue;
            const auto other = m_sammlung.constFind(outlineKey(q));
            if (other == m_sammlung.constEnd()) break;
            text += q.Text;
            q.Loeschen = true;
            const bool first = h == k + 1;
            code += first || !a[size_t(h - 1)].Trennung ? QStringLiteral("(#)") : QStringLiteral("#");
            code += other->StenoKuerzel.value(q.StenoNr);
        }
        if (code == start) return {std::move(key), true, &*entry};
        p.Text = verbundenerText(text);
        key = outlineKey(p);
        auto joined = m_sammlung.find(key);
        if (joined == m_sammlung.end())
            joined = m_sammlung.insert(key, clsStenoListe{0, true, {code}, {QStringLiteral("CU_0")}, 0, 0.0f});
        p.StenoNr = 0;
        return {std::move(key), true, &*joined};
    }

    // The joined parts of the same text share one copy of it: a long text
    // repeats its joins (a word and its comma) many times.
    KurzText verbundenerText(const QString& text) {
        const auto it = m_verbunden.constFind(text);
        if (it != m_verbunden.constEnd()) return *it;
        const KurzText t(text);
        m_verbunden.insert(text, t);
        return t;
    }

    // Empty parts in front of the paragraph's closing part are dropped.
    static void leereTeileAmEnde(KettenAbsatz& a, int last) {
        for (int j = last; j >= 1; --j) {
            clsKettenwort& p = a[size_t(j)];
            if (p.Loeschen) return;
            if (p.Text == ZeilenumbruchText) continue;
            if (!p.Text.isEmpty()) return;
            p.Loeschen = true;
        }
    }

    void zaehlen(const clsKettenwort& p, const Token& token) {
        if (p.Loeschen || p.Text == ZeilenumbruchText) return;
        if (token.gesucht) {
            if (token.eintrag) ++token.eintrag->Anzahl;
            return;
        }
        const auto it = m_sammlung.find(token.key.isEmpty() ? outlineKey(p) : token.key);
        if (it != m_sammlung.end()) ++it->Anzahl;
    }

    const RunPlan& m_plan;
    RunBuffer& m_b;
    RunEnv& m_env;
    RunLookups& m_lookups;
    StenoListeSammlungMap& m_sammlung;
    const int m_laenge;
    const std::vector<const WordCombinationSet*> m_sets;
    QSet<QString> m_koepfe;  // kopf of every combination headword
    QHash<QString, KurzText> m_verbunden;  // the joined texts of this step
};

} // namespace

Status kettenUndVerbinden(const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven, RunLookups& lookups,
                          RunEnv& env) {
    Step(plan, puffer, kurven, lookups, env).run();
    return success();
}

} // namespace qw::transfer
