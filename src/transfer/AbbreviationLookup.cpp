/*
 * Looks a word up in the user's and the main dictionary, trying up to four spellings until one
 * yields abbreviation rows. Each spelling is built from the last one accepted, so the order of the
 * forms matters. Headword numbers found by ImWBsuchen feed the StenogrammListe query, whose rows
 * end the search.
 */
#include "transfer/AbbreviationLookup.h"

#include "common/Constants.h"
#include "common/GermanText.h"
#include "store/DataStore.h"
#include "transfer/TextSplitter.h"

#include <array>
#include <utility>

namespace qw::transfer {
namespace {

QString capitalised(const QString& s) { return text::upper(s.left(1)) + text::lower(s.mid(1)); }

QString firstFlipped(const QString& s) {
    if (s.isEmpty()) return s;
    const QChar c = s[0];
    if (Kleinbuchstaben.contains(c)) return text::upper(s.left(1)) + s.mid(1);
    if (Grossbuchstaben.contains(c)) return text::lower(s.left(1)) + s.mid(1);
    return s;
}

// The next form from the current one; empty when the form is not tried.
QString nextForm(int n, const QString& current, Formen formen) {
    switch (n) {
    // Only text without lower-case letters gets this form: "HAUS" becomes "Haus", while "hAUS" is
    // left for the next case to change.
    case 1:
        if (current != text::upper(current)) return QString();
        return current.left(1) + text::lower(current.mid(1));
    case 2: return formen == Formen::Wortteil ? capitalised(current) : firstFlipped(current);
    case 3: return text::lower(current);
    default: return current;
    }
}

} // namespace

Fund abkuerzungenSuchen(store::DataStore& store, const Suche& s, const std::atomic<bool>& abbruch) {
    Fund fund;
    QString form = s.wort;
    form.replace(QLatin1Char('"'), store::ErsatzAnfuehrung);
    QString tried;
    bool first = true;
    for (int n = 0; n < 4; ++n) {
        if (n > 0) {
            const QString next = nextForm(n, form, s.formen);
            // The form stays as it was, so the next step starts from the last spelling tried.
            if (next.isEmpty()) continue;
            form = next;
        }
        // The same text again finds nothing new (a note only narrows a list).
        if (!first && form == tried) continue;
        tried = form;
        store::Treffer t;
        store.ImWBsuchen(QStringLiteral("cuWB"), form, t);
        store.ImWBsuchen(QStringLiteral("WB"), form, t);
        if (t.TrefferNrCust != 0) fund.UebergabeNrWB = t.TrefferNrCust;
        // When both dictionaries have the headword, the main dictionary's number wins.
        if (t.TrefferNrWB != 0) fund.UebergabeNrWB = t.TrefferNrWB;
        // Empty rows here do not mean the word is unknown; the caller has to check the cancel flag
        // first.
        if (abbruch.load()) return fund;
        if (t.TrefferNrCust != 0 || t.TrefferNrWB != 0) {
            store::StenogrammListeAnfrage q;
            q.userHeadword = t.TrefferNrCust;
            q.mainHeadword = t.TrefferNrWB;
            q.system = StenoSystemNr;
            q.level = s.stufe;
            // The note belongs to the word as written, so changed spellings are queried without
            // it.
            q.noteText = first ? s.notiz : QString();
            q.useCache = true;
            q.highestLevelFirst = true;
            q.filterSystem = true;
            q.language1 = s.sprache1;
            q.language2 = s.sprache2;
            q.StufeBeachten = true;
            QVector<store::AbbreviationRow> rows = store.StenogrammListe(q);
            if (rows.isEmpty()) {
                // No row fits with the level observed, so the same headwords are asked again
                // without that condition.
                q.StufeBeachten = false;
                rows = store.StenogrammListe(q);
            }
            if (!rows.isEmpty()) {
                fund.rows = std::move(rows);
                fund.form = form;
                return fund;
            }
        }
        first = false;
    }
    // Rows are empty, but UebergabeNrWB may still hold the last headword found without usable
    // rows.
    return fund;
}

} // namespace qw::transfer
