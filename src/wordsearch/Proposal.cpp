/*
 * Works a proposal out on one marked-up string: text not yet matched stands in "[...]", found
 * codes in "{...}", and the steps rewrite it until only the code is left. A first pass looks
 * pieces up nearly as typed, a second repeats the unmatched runs in small letters, then rule
 * tables and clean-ups take turns. Their order matters, since a step relies on the marks the one
 * before it leaves. Outlines come from stenokuerzelUndNotizSuchen, which takes the store's first
 * fitting row. Lookups also leave notes, headword numbers and counts in the builder's members,
 * which later steps read or reset.
 */
#include "wordsearch/Proposal.h"

#include "common/Constants.h"
#include "common/GermanText.h"
#include "store/DataStore.h"

#include <optional>

namespace qw::wordsearch {
namespace {

// These names choose the dictionary. The outline lookup below compares with "WB" only, so any
// other name counts as the user dictionary there.
const QString kUserBook = QStringLiteral("cuWB");
const QString kMainBook = QStringLiteral("WB");

// Brackets and braces are free to mark the pieces of the proposal.
QString storedForm(QString s) { return gespeicherteForm(std::move(s)); }

} // namespace

QString gespeicherteForm(QString s) {
    s.replace(QLatin1Char('"'), store::ErsatzAnfuehrung);
    s.replace(QLatin1Char('['), store::ErsatzEckigAuf);
    s.replace(QLatin1Char(']'), store::ErsatzEckigZu);
    s.replace(QLatin1Char('{'), store::ErsatzGeschweiftAuf);
    s.replace(QLatin1Char('}'), store::ErsatzGeschweiftZu);
    return s;
}

namespace {

QString lowerFirst(const QString& s) { return s.isEmpty() ? s : text::lower(s.left(1)) + s.mid(1); }
QString upperFirst(const QString& s) { return s.isEmpty() ? s : text::upper(s.left(1)) + s.mid(1); }
bool isCapital(const QString& s) { return !s.isEmpty() && Grossbuchstaben.contains(s[0]); }

// The end is tested after the start was cut, so a lone "#" becomes empty and "##a" keeps one "#".
void dropOneAtEnds(QString& s, QChar c) {
    if (s.startsWith(c)) s.remove(0, 1);
    if (s.endsWith(c)) s.chop(1);
}

// Serves one run only: the result, the counts and the flags start from their defaults and are not
// reset. Request, cancel flag and progress function are held by reference and must outlive the
// run.
class Builder {
public:
    Builder(store::DataStore& store, const VorschlagsAnfrage& a, const std::atomic<bool>& abbruch,
            const VorschlagsFortschritt& fortschritt)
        : m_store(store), m_a(a), m_abbruch(abbruch), m_fortschritt(fortschritt) {}

    Vorschlag run() {
        QString s = storedForm(m_a.text);
        if (s.isEmpty()) return m_v;
        // With codes X for "ab" and Y for "cd", "abcd" becomes "[]{X}[]{Y}[]", then "{X}{Y}", then
        // "{X#Y}". For "abq" the unmatched q stays marked: "{X}[q]".
        s = QLatin1Char('[') + firstPass(s) + QLatin1Char(']');
        s.remove(QStringLiteral("[]"));
        s.replace(QStringLiteral("}{"), QStringLiteral("#"));
        // The whole text has an outline of its own, so its code is taken without the rules and the
        // headword number found by candidate() is kept.
        if (m_v.WortGanzMitKuerzel) {
            joinCodes(s);
        } else {
            secondPass(s);
            joinCodes(s);
            apply(m_store.lists.ReplacementRules001, s);
            applyToRuns(m_store.lists.ReplacementRules002, s);
            cleanUpA(s);
            // These rules see "#" and "=" where the two earlier tables saw brackets, so the table
            // must stay behind cleanUpA.
            apply(m_store.lists.ReplacementRules003, s);
            // candidate() also records the numbers of headwords that are mere pieces of the text.
            // They must not pass for the headword of the whole.
            m_v.WortSucheNrCust = 0;
            m_v.WortSucheNrWB = 0;
        }
        // Tidies what the third table may have put in, and is the only clean-up on the whole-word
        // path. It also cuts a leading "#", which is why the next step may have to put it back.
        cleanUpB(s);
        // A code that opens with a stroke group at a height ("#2...") keeps
        // its "#" when it opens the proposal: without it the height would
        // read as a part and the code could not be drawn.
        if (m_fuehrendeRaute && !s.startsWith(QLatin1Char('#'))) s.prepend(QLatin1Char('#'));
        m_v.kuerzel = s;
        m_v.abgebrochen = aborted();
        return m_v;
    }

private:
    struct Headword {
        QString buch;
        quint32 nr = 0;
    };

    bool aborted() const { return m_abbruch.load(); }

    // The user dictionary first; a form found there is not asked in the main one.
    std::optional<Headword> headword(const QString& form) {
        store::Treffer t;
        if (m_store.ImWBsuchen(kUserBook, form, t)) return Headword{kUserBook, t.TrefferNrCust};
        if (m_store.ImWBsuchen(kMainBook, form, t)) return Headword{kMainBook, t.TrefferNrWB};
        return std::nullopt;
    }

    // Leaves the note in m_letzteNotiz as a side result. segment() reads it after a hit, so the
    // last call before a lookup returns true must be the one that gave the code.
    QString outline(const Headword& h, bool anyLevelAnyLanguage = false) {
        VorschlagsAnfrage a = m_a;
        if (anyLevelAnyLanguage) {
            a.WortSucheStufe = 3;
            a.sprache1.clear();
            a.sprache2.clear();
        }
        const KuerzelUndNotiz k = stenokuerzelUndNotizSuchen(m_store, h.buch, h.nr, a);
        m_letzteNotiz = k.notiz;
        return k.kuerzel;
    }

    // A candidate of the first pass counts when it, its form with a small
    // first letter, or its capitalised form is a headword with an outline.
    bool candidate(const QString& c, bool whole, QString& code) {
        std::optional<Headword> h = headword(c);
        const bool ohneC = !h;  // forms asked without a headword are not asked again
        QString klein;
        bool ohneKlein = false;
        if (!h && isCapital(c)) {
            m_kleinschreibungVersucht = true;
            klein = lowerFirst(c);
            h = headword(klein);
            ohneKlein = !h;
        }
        if (h) {
            // The whole text is the very first candidate, so the flag is still false here unless
            // its own small form had to be tried. A hit through the small form therefore does not
            // count as typed.
            const bool asTyped = whole && !m_kleinschreibungVersucht;
            if (asTyped) m_v.WortGanzGefunden = true;
            if (h->buch != kMainBook)
                m_v.WortSucheNrCust = h->nr;
            else
                m_v.WortSucheNrWB = h->nr;
            code = outline(*h);
            if (m_a.normalModus && text::isBlank(code) && asTyped) code = outline(*h, true);
            if (!text::isBlank(code)) {
                if (asTyped) m_v.WortGanzMitKuerzel = true;
                return true;
            }
        }
        // Reached without a headword, but also when the headword found has no outline; the other
        // spelling may still have one.
        const QString capitalised = upperFirst(c);
        code.clear();
        h = ohneC && capitalised == c ? std::nullopt : headword(capitalised);
        if (!h && isCapital(capitalised)) {
            const QString kleinDavon = lowerFirst(capitalised);
            // If "Haus" and "haus" were both missed above, neither is asked again and the
            // candidate fails after two forms.
            if (!(ohneC && kleinDavon == c) && !(ohneKlein && kleinDavon == klein)) h = headword(kleinDavon);
        }
        if (!h) return false;
        code = outline(*h);
        return !text::isBlank(code);
    }

    // The second pass asks only the lower-cased form.
    bool lowerCandidate(const QString& c, QString& code) {
        const std::optional<Headword> h = headword(c);
        if (!h) return false;
        code = outline(*h);
        return !text::isBlank(code);
    }

    // From each start the longest candidate that counts; found codes as
    // "]{code}[", other characters as they are. Starts after lastStart look
    // nothing up.
    template <typename Lookup>
    QString segment(const QString& s, qsizetype lastStart, int pass, Lookup&& lookup, bool atStart = true) {
        QString r;
        const qsizetype n = s.size();
        qsizetype p = 0;
        // Without any match, n characters cost up to n(n+1)/2 candidates, each with several
        // dictionary lookups; hence the cancel test in both loops.
        while (p <= n - 1 && !aborted()) {
            QString code;
            qsizetype length = 0;
            if (p <= lastStart) {
                for (qsizetype e = n - 1; e >= p && !aborted(); --e) {
                    // The first pass counts down to the end of the text, the second to the last
                    // capital, where it reports 0.
                    if (m_fortschritt) m_fortschritt(int(pass == 1 ? n - p : lastStart - p), int(e - p + 1), pass);
                    if (lookup(s.mid(p, e - p + 1), p == 0 && e == n - 1, code)) {
                        length = e - p + 1;
                        break;
                    }
                }
            }
            if (length > 0) {
                if (p == 0 && atStart && code.startsWith(QLatin1Char('#'))) m_fuehrendeRaute = true;
                m_v.notiz = m_letzteNotiz.isEmpty() ? QStringLiteral("...") : m_letzteNotiz;
                // The "]" closes the run before the code and the "[" opens the next one. The
                // caller supplies the outer pair; empty pairs are removed later.
                r += QStringLiteral("]{") + code + QStringLiteral("}[");
                p += length;
                ++m_v.treffer;
            } else {
                r += s[p];
                ++p;
            }
        }
        // Only a cancelled pass gets here with text left. In the second pass that rest is already
        // in small letters.
        if (p < n) r += s.mid(p);
        return r;
    }

    QString firstPass(const QString& s) {
        return segment(s, s.size() - 1, 1,
                       [this](const QString& c, bool whole, QString& code) { return candidate(c, whole, code); });
    }

    // Each unmatched run is searched again in small letters, from starts up
    // to its last capital.
    void secondPass(QString& s) {
        qsizetype pos = 0;
        for (;;) {
            const qsizetype open = s.indexOf(QLatin1Char('['), pos);
            if (open < 0) return;
            const qsizetype close = s.indexOf(QLatin1Char(']'), open + 1);
            if (close < 0) return;
            const QString run = s.mid(open + 1, close - open - 1);
            // A piece starting after the last capital has small letters only, and the first pass
            // already asked it in that form without success.
            qsizetype lastCapital = -1;
            for (qsizetype i = run.size() - 1; i >= 0; --i)
                if (Grossbuchstaben.contains(run[i])) {
                    lastCapital = i;
                    break;
                }
            // The whole run is lowered, so characters that stay unmatched reach the rules as small
            // letters. With K for "b", "[aBc]" becomes "[a]{K}[c]".
            const QString r2 = segment(
                text::lower(run), lastCapital, 2,
                [this](const QString& c, bool, QString& code) { return lowerCandidate(c, code); }, open == 0);
            s = s.left(open + 1) + r2 + s.mid(close);
            // Continues behind the closing bracket, past the brackets the new codes brought in. In
            // "[a]{K}[c]" r2 has 7 characters, so pos is 9, the end.
            pos = open + 1 + r2.size() + 1;
        }
    }

    // Adjacent codes must get their "#" before the single braces go, or they would run together.
    // Brackets around unmatched text stay for the rules: "{X}[q]" becomes "X[q]".
    static void joinCodes(QString& s) {
        s.remove(QStringLiteral("[]"));
        s.replace(QStringLiteral("}{"), QStringLiteral("#"));
        s.remove(QLatin1Char('{'));
        s.remove(QLatin1Char('}'));
    }

    // Every rule in key order over the whole text, case-sensitive. A rule
    // without Von changes nothing.
    void apply(const ReplacementRules& rules, QString& s) {
        for (auto it = rules.cbegin(); it != rules.cend(); ++it) {
            if (it->Von.isEmpty() || !s.contains(it->Von)) continue;
            // Counts rules that really changed the text, not places: three replacements by one
            // rule add 1, a rule whose Zu equals its Von adds nothing. A later rule works on the
            // result of the earlier ones.
            const QString before = s;
            s.replace(it->Von, it->Zu);
            if (s != before) ++m_v.ersetzungen;
        }
    }

    // The rules on each bracketed run, brackets included, at its own place.
    void applyToRuns(const ReplacementRules& rules, QString& s) {
        qsizetype pos = 0;
        for (;;) {
            const qsizetype open = s.indexOf(QLatin1Char('['), pos);
            if (open < 0) return;
            const qsizetype close = s.indexOf(QLatin1Char(']'), open + 1);
            if (close < 0) return;
            QString run = s.mid(open, close - open + 1);
            apply(rules, run);
            s = s.left(open) + run + s.mid(close + 1);
            // Goes on behind the rewritten run, so brackets a rule adds or drops are not searched
            // again and the loop ends.
            pos = open + run.size();
        }
    }

    // "][" goes first so that two touching runs give one joint. The last two steps bring up to
    // four "#" in a row down to one.
    static void bracketsToJoints(QString& s) {
        s.replace(QStringLiteral("]["), QStringLiteral("#"));
        s.replace(QLatin1Char('['), QLatin1Char('#'));
        s.replace(QLatin1Char(']'), QLatin1Char('#'));
        s.replace(QStringLiteral("###"), QStringLiteral("#"));
        s.replace(QStringLiteral("##"), QStringLiteral("#"));
    }

    static void blanksAndEnds(QString& s) {
        s.replace(QStringLiteral("   "), QStringLiteral(" "));
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
        // Blanks go before the "#" at the ends, since a "#" behind a blank would not be seen as
        // the first or last character.
        s = text::trimBlanks(s);
        dropOneAtEnds(s, QLatin1Char('#'));
    }

    static void cleanUpA(QString& s) {
        s.remove(QStringLiteral("[]"));
        bracketsToJoints(s);
        // Needs the brackets turned into "#" first and the ends still uncut: "X[_]Y" becomes
        // "X#_#Y" and then "X=Y".
        s.replace(QStringLiteral("#_#"), QStringLiteral("="));
        blanksAndEnds(s);
    }

    static void cleanUpB(QString& s) {
        bracketsToJoints(s);
        blanksAndEnds(s);
    }

    store::DataStore& m_store;
    const VorschlagsAnfrage& m_a;
    const std::atomic<bool>& m_abbruch;
    const VorschlagsFortschritt& m_fortschritt;
    Vorschlag m_v;
    // Set once a capitalised candidate was missed as typed, and never cleared; it matters only for
    // the whole text.
    bool m_kleinschreibungVersucht = false;
    QString m_letzteNotiz;
    bool m_fuehrendeRaute = false;  // the proposal opens with a found code that begins with "#"
};

} // namespace

bool Vorschlag::geraten() const { return !text::isBlank(kuerzel) && (treffer > 0 || ersetzungen > 0); }

Vorschlag vorschlagBilden(store::DataStore& store, const VorschlagsAnfrage& anfrage, const std::atomic<bool>& abbruch,
                          const VorschlagsFortschritt& fortschritt) {
    return Builder(store, anfrage, abbruch, fortschritt).run();
}

// Uses the same lookup as the proposal, so both pick the same row for the same request; the note
// is read too and dropped.
QString ersterKuerzel(store::DataStore& store, const QString& Buch, quint32 headword, const VorschlagsAnfrage& a) {
    return stenokuerzelUndNotizSuchen(store, Buch, headword, a).kuerzel;
}

namespace {

// The note of an abbreviation row: from the caches when they are loaded,
// else from the database.
QString notizDerZeile(store::DataStore& store, bool main, quint32 headword, quint32 zeile) {
    QString notiz;
    const bool cached = store.caches().readDictionaryCaches([&](const store::DictionaryCaches& c) {
        const OutlineRowCache& rows = main ? c.mainRows : c.userRows;
        for (int n = 0; n < OutlineRowCache::MaxRowsPerHeadword; ++n) {
            const TDictWBKuerzelEintrag* e = rows.find(headword, n);
            // A headword's rows are numbered from 0 without gaps, so the first missing one ends
            // the search.
            if (!e) break;
            if (e->nrDB != zeile) continue;
            if (e->Notiz != 0) notiz = (main ? c.mainNotes : c.userNotes).value(e->Notiz);
            break;
        }
    });
    // An empty note is a final answer here: with the caches loaded, the database is not asked even
    // if the row was not found.
    if (cached) return notiz;
    return store.lookups().KuerzelNotiz(main, zeile);
}

} // namespace

KuerzelUndNotiz stenokuerzelUndNotizSuchen(store::DataStore& store, const QString& Buch, quint32 headword,
                                           const VorschlagsAnfrage& a) {
    // 0 stands for no headword and gives an empty code and note without asking the store.
    if (headword == 0) return {};
    store::StenogrammListeAnfrage q;
    if (Buch == kMainBook)
        q.mainHeadword = headword;
    else
        q.userHeadword = headword;
    q.system = StenoSystemNr;
    q.level = a.WortSucheStufe;
    q.useCache = true;
    q.highestLevelFirst = true;
    q.filterSystem = a.systemFilter;
    q.language1 = a.sprache1;
    q.language2 = a.sprache2;
    q.StufeBeachten = a.StufeBeachten;
    const QVector<store::AbbreviationRow> rows = store.StenogrammListe(q);
    if (rows.isEmpty()) return {};
    KuerzelUndNotiz k;
    k.kuerzel = rows.first().code;
    // A failed note lookup is reported but keeps the code, with an empty note. A Failure from the
    // row query above is not caught here and would reach the caller.
    try {
        k.notiz = notizDerZeile(store, Buch == kMainBook, headword, rows.first().number);
    } catch (const Failure& f) {
        showMethodError(store.ui(), QStringLiteral("Stenokuerzel_Und_Notiz_Suchen"), f.message());
    }
    return k;
}

} // namespace qw::wordsearch
