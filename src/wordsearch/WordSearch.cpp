/*
 * Turns the text of a search field into a result a page can show: the text is cleaned, looked up
 * as a whole word, passed to the proposal builder, and the rows of the headword found are listed.
 * stichwortSuchen drives this and changes no page itself; it returns the row to select, the level
 * boxes and the mark colours in one result. The grid helpers turn rows into cells, and the id in
 * the first cell is what zeileLaden later takes to read one row back. The remaining functions
 * check or tidy single input fields and hold no state.
 */
#include "wordsearch/WordSearch.h"

#include "common/Constants.h"
#include "common/GermanText.h"
#include "store/DataStore.h"
#include "store/WordSearchQueries.h"

#include <algorithm>

namespace qw::wordsearch {

namespace {

const QString kPlaceholder = QStringLiteral(".P");

// The highest ticked level, 0 when none is: boxes 1 and 3 ticked give 3.
int hoechsteStufe(const Stufen& s) { return s[2] ? 3 : s[1] ? 2 : s[0] ? 1 : 0; }

Stufen nurStufe(int stufe) { return Stufen{stufe == 1, stufe == 2, stufe == 3}; }

QString spracheVon(const QString& box) { return text::lower(box.left(3)); }

} // namespace

QString suchtextBereinigen(const QString& text, bool* gekuerzt) {
    QString t = text::trimBlanks(text);
    while (t.endsWith(QLatin1Char('_'))) t.chop(1);
    if (gekuerzt) *gekuerzt = false;
    if (t.size() <= MaxSuchLaenge) return t;
    if (gekuerzt) *gekuerzt = true;
    // Never half a character.
    t.truncate(t[MaxSuchLaenge - 1].isHighSurrogate() ? MaxSuchLaenge - 1 : MaxSuchLaenge);
    // The cut can expose a new blank or "_" at the end, so the text is cleaned once more. It now
    // fits the limit, so the recursion ends there, and without the pointer the call cannot reset
    // gekuerzt to false.
    return suchtextBereinigen(t);
}

QStringList gitterZellen(const store::AbbreviationRow& r) {
    QStringList cells(GitterSpalten);
    cells[SpalteNr] = r.id();
    cells[SpalteWbName] = r.dictionaryName();
    cells[SpalteSprache] = r.language;
    cells[SpalteLand] = r.country;
    cells[SpalteRegion] = r.region;
    // A level cell holds its own digit or stays empty; positionsText relies on that. The three
    // level columns must stay consecutive in GitterSpalte for the index sum to hold.
    for (int level = 0; level < 3; ++level)
        if (r.levels[size_t(level)]) cells[SpalteStufe1 + level] = QString::number(level + 1);
    cells[SpalteStenoSystem] = r.system;
    cells[SpalteEngine] = r.engine;
    cells[SpalteKuerzel] = r.code;
    return cells;
}

QList<QStringList> gitterZeilen(const QVector<store::AbbreviationRow>& rows) {
    QList<QStringList> out;
    out.reserve(rows.size());
    for (const store::AbbreviationRow& r : rows) out << gitterZellen(r);
    return out;
}

SuchErgebnis stichwortSuchen(store::DataStore& store, const SuchAnfrage& a, const std::atomic<bool>& abbruch,
                             const VorschlagsFortschritt& fortschritt) {
    SuchErgebnis r;
    r.status = a.status;
    // A question is searched at the level the transfer asks for, whichever
    // level the page was left at.
    r.WortSucheStufe = a.handOver ? std::clamp(a.UebertragungsStufe, 1, 3) : a.WortSucheStufe;
    // In normal mode the ticked boxes decide the level and the level in the request is overridden:
    // boxes 1 and 2 give 2. With no box ticked, level 1 is searched and its box counts as ticked.
    if (!a.handOver) {
        if (hoechsteStufe(a.status) == 0) {
            r.status[0] = true;
            r.WortSucheStufe = 1;
        } else {
            r.WortSucheStufe = hoechsteStufe(a.status);
        }
    }
    r.suchtext = suchtextBereinigen(a.text, &r.gekuerzt);
    // Returns before markenSetzen is set and before the store is touched.
    if (r.suchtext.isEmpty()) {
        r.leer = true;
        r.stufenKaesten = nurStufe(1);
        return r;
    }

    // The statements of the many lookups stay prepared for the whole search.
    store::RunLookupScope session(store.lookups());

    const QString S = gespeicherteForm(r.suchtext);
    store::Treffer prelude;
    // Kept as a fallback for the main dictionary's number, in case the proposal reports an outline
    // without one.
    const quint32 ganzNrWB = store.ImWBsuchen(QStringLiteral("WB"), S, prelude) ? prelude.TrefferNrWB : 0;

    VorschlagsAnfrage v;
    v.text = r.suchtext;
    v.WortSucheStufe = r.WortSucheStufe;
    v.StufeBeachten = a.StufeBeachten;
    if (a.handOver) {
        v.sprache1 = spracheVon(a.sprache1);
        v.sprache2 = spracheVon(a.sprache2);
    } else {
        v.sprache1 = spracheVon(a.sprache);
    }
    v.normalModus = !a.handOver;
    v.systemFilter = false;
    const Vorschlag p = vorschlagBilden(store, v, abbruch, fortschritt);
    // A cancelled proposal does not end the search here: the listing and the marks still follow,
    // so the caller has to look at abgebrochen.
    r.abgebrochen = p.abgebrochen;
    r.WortGanzGefunden = p.WortGanzGefunden;
    r.WortGanzMitKuerzel = p.WortGanzMitKuerzel;
    r.vorschlag = p.kuerzel;
    r.notiz = p.notiz;
    // Without an outline for the whole word both numbers stay 0, so no listing is made and the
    // grid is empty. If the proposal gives only a user number, say 5, and the lookup above found
    // 17, the rows of both headwords are requested.
    if (p.WortGanzMitKuerzel) {
        r.WortSucheNrCust = p.WortSucheNrCust;
        r.WortSucheNrWB = p.WortSucheNrWB != 0 ? p.WortSucheNrWB : ganzNrWB;
    }

    // The listing: every row of the headword at the level, any system and
    // language, from the database.
    if (!a.handOver) r.WortSucheStufe = 3;
    if (r.WortSucheNrCust != 0 || r.WortSucheNrWB != 0) {
        store::StenogrammListeAnfrage q;
        q.userHeadword = r.WortSucheNrCust;
        q.mainHeadword = r.WortSucheNrWB;
        q.system = StenoSystemNr;
        q.level = r.WortSucheStufe;
        q.useCache = false;
        q.highestLevelFirst = false;
        q.filterSystem = false;
        q.StufeBeachten = false;
        r.zeilen = store.StenogrammListe(q);
    }
    if (a.handOver) {
        r.WortSucheStufe = std::clamp(a.UebertragungsStufe, 1, 3);
        r.stufenKaesten = nurStufe(r.WortSucheStufe);
    }
    // The row saved last is looked for by its id, so it stays selected after a new search;
    // otherwise the first row is taken, and an empty grid keeps -1.
    for (int i = 0; i < r.zeilen.size(); ++i) {
        if (!a.ZuletztGespeicherteKuerzelId.isEmpty() && r.zeilen[i].id() == a.ZuletztGespeicherteKuerzelId) {
            r.auswahl = i;
            break;
        }
    }
    if (!r.zeilen.isEmpty() && r.auswahl < 0) r.auswahl = 0;
    // With no row to set the level boxes, they get the snapshot back, including a box 1 ticked
    // above.
    if (r.zeilen.isEmpty() && !a.handOver && !r.WortGanzMitKuerzel) r.stufenKaesten = r.status;

    r.markenSetzen = true;
    // Green means headword and rows, orange a headword without rows, red no headword. In a
    // hand-over both marks stay MarkeKeine although markenSetzen is true, so the colours of an
    // earlier search do not remain.
    if (!a.handOver) {
        const bool rows = !r.zeilen.isEmpty();
        r.sucheMarke = r.WortGanzGefunden ? (rows ? MarkeGruen : MarkeOrange) : MarkeRot;
        r.kuerzelMarke = rows ? MarkeGruen : MarkeRot;
    }
    return r;
}

// Callers must tell three results apart: a failure carries a message (unknown prefix or failed
// read), an empty optional means there is nothing to load (no number in the id, store not open, no
// such row), and otherwise the row is filled in.
Result<std::optional<GeladeneZeile>> zeileLaden(store::DataStore& store, const QString& id) {
    using R = Result<std::optional<GeladeneZeile>>;
    const QString prefix = text::upper(id.left(2));
    if (prefix != QLatin1String("WB") && prefix != QLatin1String("CU"))
        return R::failure(QStringLiteral("Fehler beim Versuch das Wörterbuch zu identifizieren.\n\nBitte kontaktieren "
                                         "Sie den Entwickler. [") +
                          id + QStringLiteral("]"));
    const bool main = prefix == QLatin1String("WB");
    bool ok = false;
    // Everything after the first "_" must be a number: "WB_12" gives 12, while "WB12" and "WB_1_2"
    // give no row.
    const qint64 nr = id.section(QLatin1Char('_'), 1).toLongLong(&ok);
    if (!ok) return std::optional<GeladeneZeile>();
    if (!store.ensureOpen()) return std::optional<GeladeneZeile>();
    store::DataStore::Connection db = store.connection();
    if (!db) return std::optional<GeladeneZeile>();
    const store::Dictionary dictionary = main ? store::Dictionary::Main : store::Dictionary::User;
    const auto row = store::readAbbreviationRow(*db, dictionary, nr);
    if (!row.ok()) return R::failure(row.error());
    if (!row.value()) return std::optional<GeladeneZeile>();
    const TDictWBKuerzelEintrag& e = *row.value();
    GeladeneZeile g;
    g.stufen = Stufen{e.Stufe1 != 0, e.Stufe2 != 0, e.Stufe3 != 0};
    g.sprache = e.Sprache;
    g.land = e.Land;
    g.region = e.Region;
    g.kuerzel = e.Kuerzel;
    g.notizNr = e.Notiz;
    // Note number 0 leaves the default text "..."; a note that cannot be read fails the whole
    // load, even though the row was found.
    if (e.Notiz != 0) {
        const auto note = store::readNote(*db, dictionary, e.Notiz);
        if (!note.ok()) return R::failure(note.error());
        g.notiz = note.value();
    }
    return std::optional<GeladeneZeile>(std::move(g));
}

// For language "deu", levels 1 and 3, row 2 of 5, the text is "deu (1) (3)    2/5". Cells are read
// with value(), so a row that is too short counts as having empty cells.
QString positionsText(const QStringList& zeile, int nr, int anzahl) {
    QString t = zeile.value(SpalteSprache);
    for (int c : {int(SpalteStufe1), int(SpalteStufe2), int(SpalteStufe3)})
        if (!zeile.value(c).isEmpty()) t += QStringLiteral(" (") + zeile.value(c) + QStringLiteral(")");
    return t + QStringLiteral("    ") + QString::number(nr) + QLatin1Char('/') + QString::number(anzahl);
}

bool spracheGueltig(const store::ReferenceLists& lists, const QString& text) {
    return lists.LanguageDictionary.contains(text::lower(text));
}

bool landGueltig(const store::ReferenceLists& lists, const QString& text) {
    return lists.CountryDictionary.contains(text::upper(text.left(3)));
}

QString kuerzelBereinigen(const QString& code, const ReplacementRules& rules) {
    QString c = text::trimBlanks(code);
    // Order matters because replacements chain: with a to b before b to c, "a" ends as "c". Rules
    // with an empty Von are skipped, since QString::replace would then insert Zu around every
    // character.
    for (auto it = rules.cbegin(); it != rules.cend(); ++it)
        if (!it->Von.isEmpty()) c.replace(it->Von, it->Zu);
    return c;
}

QString rautenLoeschen(const QString& code) {
    QString c = text::trimBlanks(code);
    // Trimming came first, so a "#" at either end leaves a blank there: "#a" becomes " a".
    c.replace(QLatin1Char('#'), QLatin1Char(' '));
    return c;
}

QString kontrollKuerzel(const QString& feld) {
    const QString c = text::trimBlanks(feld);
    return c.isEmpty() ? kPlaceholder : c;
}

} // namespace qw::wordsearch
