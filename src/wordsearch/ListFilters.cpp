/*
 * Fills the word, language, country and note lists with the rows that match a search text. A
 * caller asks requestFilter for leave, calls runFilter only on Start, and ends with endFilter; the
 * shared flags carry the busy state and the wish to stop between these calls. runFilter reads its
 * rows under the connection, then builds the list items without it, looking at the abort flag
 * before each row.
 */
#include "wordsearch/ListFilters.h"

#include "common/GermanText.h"
#include "store/DataStore.h"
#include "store/WordSearchQueries.h"

namespace qw::wordsearch {
namespace {

// Notes have their own busy flag, so a note filter can run beside one of the others; word,
// language and country share a flag and exclude each other.
std::atomic<bool>& busyFlag(FilterFlags& flags, FilterFamily family) {
    return family == FilterFamily::Note ? flags.CommentFilterBusy : flags.FilterBusy;
}

// Common shape for the four queries: a holds the word, code or note text, b and c the further
// columns, and nr is filled for notes only.
struct Row {
    QString a, b, c;
    quint32 nr = 0;
};

template <typename T>
T rowsOrThrow(Result<T> r) {
    // runFilter does not catch this, and it leaves the busy flag alone, so its caller must call
    // endFilter on that path too, or later requests get Busy.
    if (!r.ok()) throw Failure(r.error());
    return std::move(r).value();
}

// The rows of one filter, read under the connection.
std::vector<Row> filterRows(store::Database& db, FilterKind kind, const QString& suchtext, bool everyRow) {
    const QString pattern = QLatin1Char('%') + suchtext + QLatin1Char('%');
    std::vector<Row> rows;
    switch (kind) {
    case FilterKind::Word:
        for (const QString& w : rowsOrThrow(store::matchingHeadwords(db, pattern))) rows.push_back(Row{w, {}, {}, 0});
        break;
    case FilterKind::Language:
        for (const store::LanguageRow& l : rowsOrThrow(store::matchingLanguages(db, pattern)))
            rows.push_back(Row{l.ID, l.Ref_Name, {}, 0});
        break;
    case FilterKind::Country:
        for (const store::CountryRow& c :
             rowsOrThrow(store::matchingCountries(db, everyRow ? std::nullopt : std::optional<QString>(pattern))))
            rows.push_back(Row{c.Alpha3, c.Alpha2, c.Land, 0});
        break;
    case FilterKind::Note:
        for (const store::NoteRow& n : rowsOrThrow(store::matchingUserNotes(db, pattern)))
            rows.push_back(Row{n.Notiz, {}, {}, n.lfd_Nr});
        break;
    }
    return rows;
}

} // namespace

FilterStart requestFilter(FilterFlags& flags, FilterFamily family, const QString& suchtext, int minimumLength) {
    std::atomic<bool>& busy = busyFlag(flags, family);
    // A minimum of 0 turns the length test off. With a minimum of 3, "ab" is too short and also
    // stops a running filter, whose rows would no longer fit the field.
    if (minimumLength > 0 && suchtext.size() < minimumLength) {
        if (busy) flags.FilterAbort = true;
        return FilterStart::TooShort;
    }
    // The request is not queued; the caller has to ask again once the running filter has ended.
    if (busy) return FilterStart::Busy;
    // Clears a stop left over from an earlier run, which would otherwise end the new one at its
    // first row.
    flags.FilterAbort = false;
    busy = true;
    return FilterStart::Start;
}

void endFilter(FilterFlags& flags, FilterFamily family) { busyFlag(flags, family) = false; }

FilterResult runFilter(store::DataStore& store, FilterKind kind, const QString& suchtext,
                       const std::atomic<bool>& abort, const std::function<void()>& afterFetch) {
    FilterResult out;
    if (!store.ensureOpen()) {
        out.outcome = FilterResult::NoDatabase;
        return out;
    }
    // An empty country text lists all countries, without a pattern.
    const bool everyRow = kind == FilterKind::Country && suchtext.isEmpty();
    std::vector<Row> rows;
    {
        store::DataStore::Connection db = store.connection();
        if (!db) {
            out.outcome = FilterResult::NoDatabase;
            return out;
        }
        rows = filterRows(*db, kind, suchtext, everyRow);
    }
    if (afterFetch) afterFetch();
    // Tested before "---" is added, so a country search without a match returns no items at all.
    if (rows.empty()) {
        out.outcome = FilterResult::NoMatch;
        return out;
    }
    if (kind == FilterKind::Country) out.items << QStringLiteral("---");
    for (const Row& r : rows) {
        if (abort) {
            // Drops the items built so far, so a stopped run never hands back half a list.
            out = FilterResult{};
            out.outcome = FilterResult::Stopped;
            return out;
        }
        switch (kind) {
        case FilterKind::Word: out.items << r.a; break;
        case FilterKind::Language:
            out.items << r.a + QStringLiteral(" - ") + r.b;
            // Preselects by a full three-letter code only; when several rows fit, the last one
            // wins.
            if (suchtext.size() == 3 && r.a.startsWith(suchtext)) out.index = int(out.items.size()) - 1;
            break;
        case FilterKind::Country:
            out.items << r.a + QStringLiteral(" [") + r.b + QStringLiteral("] - ") + r.c;
            // Either code preselects its row: "DEU" by the first column, "DE" by the second. The
            // index is taken after the append and so counts the leading "---": the first country
            // has index 1.
            if ((suchtext.size() == 3 && r.a.startsWith(suchtext)) || (suchtext.size() == 2 && r.b == suchtext))
                out.index = int(out.items.size()) - 1;
            break;
        case FilterKind::Note: out.notes.push_back({r.nr, r.a}); break;
        }
    }
    out.outcome = FilterResult::Rows;
    return out;
}

// Exact and case-sensitive; the first of equal items is returned.
int wordIndex(const QStringList& items, const QString& suchtext) {
    for (int i = 0; i < items.size(); ++i)
        if (items[i] == suchtext) return i;
    return -1;
}

// The index counts from 0, the text from 1: index 0 of 5 gives "1/5", and -1 for no selection
// gives "0/5".
QString positionText(int index, int count) { return QStringLiteral("%1/%2").arg(index + 1).arg(count); }

QString wordSearchText(const QString& fieldText) {
    // Blanks go first, so that underscores in front of them are at the end for the loop: "Haus__ "
    // becomes "Haus".
    QString t = text::trimBlanks(fieldText);
    while (t.endsWith(QLatin1Char('_'))) t.chop(1);
    return t;
}

QString languageSearchText(const QString& fieldText) { return text::trimBlanks(fieldText); }

QString countrySearchText(const QString& fieldText) { return text::upper(text::trimBlanks(fieldText)); }

} // namespace qw::wordsearch
