#include "wordsearch/ListFilters.h"

#include "common/GermanText.h"
#include "store/DataStore.h"
#include "store/RowReading.h"

namespace qw::wordsearch {
namespace {

std::atomic<bool>& busyFlag(FilterFlags& flags, FilterFamily family) {
    return family == FilterFamily::Note ? flags.CommentFilterBusy : flags.FilterBusy;
}

struct Row {
    QString a, b, c;
    quint32 nr = 0;
};

QString statementOf(FilterKind kind, bool everyRow) {
    switch (kind) {
    case FilterKind::Word:
        return QStringLiteral(
            "SELECT Wort, Neu FROM WB WHERE Wort LIKE :p AND Neu = 0 "
            "UNION SELECT Wort, Neu FROM cuWB WHERE Wort LIKE :p ORDER BY Wort COLLATE deDeNoCase");
    case FilterKind::Language:
        return QStringLiteral(
            "SELECT ID, Part2B, Part2T, Part1, Ref_Name FROM Sprachen WHERE ID LIKE :p OR Part2B LIKE :p OR "
            "Part2T LIKE :p OR Part1 LIKE :p OR Ref_Name LIKE :p ORDER BY ID COLLATE deDeNoCase");
    case FilterKind::Country:
        return everyRow ? QStringLiteral("SELECT Alpha3, Alpha2, Land FROM Laender ORDER BY Alpha3 COLLATE deDeNoCase")
                        : QStringLiteral("SELECT Alpha3, Alpha2, Land FROM Laender WHERE Alpha3 LIKE :p OR "
                                         "Alpha2 LIKE :p OR Land LIKE :p ORDER BY Alpha3 COLLATE deDeNoCase");
    case FilterKind::Note:
        return QStringLiteral(
            "SELECT lfd_Nr, Notiz FROM cuWBNotizen WHERE Notiz LIKE :p ORDER BY Notiz COLLATE deDeCase");
    }
    return {};
}

} // namespace

FilterStart requestFilter(FilterFlags& flags, FilterFamily family, const QString& suchtext, int minimumLength) {
    std::atomic<bool>& busy = busyFlag(flags, family);
    if (minimumLength > 0 && suchtext.size() < minimumLength) {
        if (busy) flags.FilterAbort = true;
        return FilterStart::TooShort;
    }
    if (busy) return FilterStart::Busy;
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
    const bool everyRow = kind == FilterKind::Country && suchtext.isEmpty();
    std::vector<Row> rows;
    {
        store::DataStore::Connection db = store.connection();
        if (!db) {
            out.outcome = FilterResult::NoDatabase;
            return out;
        }
        store::Statement st = db->prepare(statementOf(kind, everyRow));
        if (!everyRow) st.bind(":p", QLatin1Char('%') + suchtext + QLatin1Char('%'));
        while (st.step()) {
            Row r;
            switch (kind) {
            case FilterKind::Word: r.a = st.text("Wort"); break;
            case FilterKind::Language:
                r.a = st.text("ID");
                r.b = st.text("Ref_Name");
                break;
            case FilterKind::Country:
                r.a = st.text("Alpha3");
                r.b = st.text("Alpha2");
                r.c = st.text("Land");
                break;
            case FilterKind::Note:
                r.nr = store::rowNumber(st, "lfd_Nr");
                r.a = st.text("Notiz");
                break;
            }
            rows.push_back(std::move(r));
        }
        if (!st.succeeded()) throw Failure(st.error());
    }
    if (afterFetch) afterFetch();
    if (rows.empty()) {
        out.outcome = FilterResult::NoMatch;
        return out;
    }
    if (kind == FilterKind::Country) out.items << QStringLiteral("---");
    for (const Row& r : rows) {
        if (abort) {
            out = FilterResult{};
            out.outcome = FilterResult::Stopped;
            return out;
        }
        switch (kind) {
        case FilterKind::Word: out.items << r.a; break;
        case FilterKind::Language:
            out.items << r.a + QStringLiteral(" - ") + r.b;
            if (suchtext.size() == 3 && r.a.startsWith(suchtext)) out.index = int(out.items.size()) - 1;
            break;
        case FilterKind::Country:
            out.items << r.a + QStringLiteral(" [") + r.b + QStringLiteral("] - ") + r.c;
            if ((suchtext.size() == 3 && r.a.startsWith(suchtext)) || (suchtext.size() == 2 && r.b == suchtext))
                out.index = int(out.items.size()) - 1;
            break;
        case FilterKind::Note: out.notes.push_back({r.nr, r.a}); break;
        }
    }
    out.outcome = FilterResult::Rows;
    return out;
}

int wordIndex(const QStringList& items, const QString& suchtext) {
    for (int i = 0; i < items.size(); ++i)
        if (items[i] == suchtext) return i;
    return -1;
}

QString positionText(int index, int count) { return QStringLiteral("%1/%2").arg(index + 1).arg(count); }

QString wordSearchText(const QString& fieldText) {
    QString t = text::trimBlanks(fieldText);
    while (t.endsWith(QLatin1Char('_'))) t.chop(1);
    return t;
}

QString languageSearchText(const QString& fieldText) { return text::trimBlanks(fieldText); }

QString countrySearchText(const QString& fieldText) { return text::upper(text::trimBlanks(fieldText)); }

} // namespace qw::wordsearch
