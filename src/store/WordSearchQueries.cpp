#include "store/WordSearchQueries.h"

#include "store/Database.h"
#include "store/RowReading.h"

namespace qw::store {

Result<std::vector<RegionRow>> regionsOfCountry(Database& db, const QString& country) {
    using R = Result<std::vector<RegionRow>>;
    Statement st = db.prepare(QStringLiteral("SELECT Region, Reg_Name, Reg_Art FROM Regionen WHERE Land = :l ORDER BY Region"));
    st.bind(":l", country);
    std::vector<RegionRow> rows;
    while (st.step()) rows.push_back({st.text("Region"), st.text("Reg_Name"), st.text("Reg_Art")});
    if (!st.succeeded()) return R::failure(st.error());
    return rows;
}

Result<QStringList> matchingHeadwords(Database& db, const QString& pattern) {
    Statement st = db.prepare(QStringLiteral(
        "SELECT Wort, Neu FROM WB WHERE Wort LIKE :p AND Neu = 0 "
        "UNION SELECT Wort, Neu FROM cuWB WHERE Wort LIKE :p ORDER BY Wort COLLATE deDeNoCase"));
    st.bind(":p", pattern);
    QStringList words;
    while (st.step()) words << st.text("Wort");
    if (!st.succeeded()) return Result<QStringList>::failure(st.error());
    return words;
}

Result<std::vector<KuerzelNoteRow>> kuerzelNoteRows(Database& db) {
    Statement st = db.prepare(QStringLiteral(
        "SELECT w.Wort AS Wort, k.Kuerzel AS Kuerzel, n.Notiz AS Notiz FROM WBKuerzel k JOIN WB w ON w.lfd_Nr = k.lfd_Nr_WB "
        "JOIN WBNotizen n ON n.lfd_Nr = k.lfd_Nr_Notiz "
        // The few notes first: the scan of the rows then compares a number.
        "WHERE k.lfd_Nr_Notiz IN (SELECT lfd_Nr FROM WBNotizen WHERE Notiz LIKE 'Kürzel%') AND k.Stufe1 <> 0 "
        "AND k.Sprache = 'deu' ORDER BY k.lfd_Nr"));
    std::vector<KuerzelNoteRow> rows;
    while (st.step()) rows.push_back({st.text("Wort"), st.text("Kuerzel"), st.text("Notiz")});
    if (!st.succeeded()) return Result<std::vector<KuerzelNoteRow>>::failure(st.error());
    return rows;
}

Status forEachMainHeadword(Database& db, const std::function<void(QUtf8StringView)>& take) {
    Statement st = db.prepare(QStringLiteral("SELECT Wort FROM WB"));
    while (st.step()) take(st.utf8(0));
    if (!st.succeeded()) return Status::failure(st.error());
    return success();
}

Result<std::vector<LanguageRow>> matchingLanguages(Database& db, const QString& pattern) {
    using R = Result<std::vector<LanguageRow>>;
    Statement st = db.prepare(QStringLiteral(
        "SELECT ID, Part2B, Part2T, Part1, Ref_Name FROM Sprachen WHERE ID LIKE :p OR Part2B LIKE :p OR "
        "Part2T LIKE :p OR Part1 LIKE :p OR Ref_Name LIKE :p ORDER BY ID COLLATE deDeNoCase"));
    st.bind(":p", pattern);
    std::vector<LanguageRow> rows;
    while (st.step()) rows.push_back({st.text("ID"), st.text("Ref_Name")});
    if (!st.succeeded()) return R::failure(st.error());
    return rows;
}

Result<std::vector<CountryRow>> matchingCountries(Database& db, const std::optional<QString>& pattern) {
    using R = Result<std::vector<CountryRow>>;
    Statement st = db.prepare(!pattern ? QStringLiteral("SELECT Alpha3, Alpha2, Land FROM Laender ORDER BY Alpha3 COLLATE deDeNoCase")
                                       : QStringLiteral("SELECT Alpha3, Alpha2, Land FROM Laender WHERE Alpha3 LIKE :p OR "
                                                        "Alpha2 LIKE :p OR Land LIKE :p ORDER BY Alpha3 COLLATE deDeNoCase"));
    if (pattern) st.bind(":p", *pattern);
    std::vector<CountryRow> rows;
    while (st.step()) rows.push_back({st.text("Alpha3"), st.text("Alpha2"), st.text("Land")});
    if (!st.succeeded()) return R::failure(st.error());
    return rows;
}

Result<std::vector<NoteRow>> matchingUserNotes(Database& db, const QString& pattern) {
    using R = Result<std::vector<NoteRow>>;
    Statement st = db.prepare(
        QStringLiteral("SELECT lfd_Nr, Notiz FROM cuWBNotizen WHERE Notiz LIKE :p ORDER BY Notiz COLLATE deDeCase"));
    st.bind(":p", pattern);
    std::vector<NoteRow> rows;
    while (st.step()) {
        NoteRow r;
        r.lfd_Nr = rowNumber(st, "lfd_Nr");
        r.Notiz = st.text("Notiz");
        rows.push_back(std::move(r));
    }
    if (!st.succeeded()) return R::failure(st.error());
    return rows;
}

Result<std::optional<TDictWBKuerzelEintrag>> readAbbreviationRow(Database& db, Dictionary dictionary, qint64 number) {
    using R = Result<std::optional<TDictWBKuerzelEintrag>>;
    Statement st = db.prepare(dictionary == Dictionary::Main ? QStringLiteral("SELECT * FROM WBKuerzel WHERE lfd_Nr = ?1")
                                                             : QStringLiteral("SELECT * FROM cuWBKuerzel WHERE lfd_Nr = ?1"));
    st.bind(1, number);
    std::optional<TDictWBKuerzelEintrag> row;
    if (st.step()) row = kuerzelEntry(st);
    if (!st.succeeded()) return R::failure(st.error());
    return row;
}

Result<QString> readNote(Database& db, Dictionary dictionary, quint32 number) {
    Statement n = db.prepare(dictionary == Dictionary::Main ? QStringLiteral("SELECT Notiz FROM WBNotizen WHERE lfd_Nr = ?1")
                                                            : QStringLiteral("SELECT Notiz FROM cuWBNotizen WHERE lfd_Nr = ?1"));
    n.bind(1, qint64(number));
    QString text;
    if (n.step()) text = n.text("Notiz");
    if (!n.succeeded()) return Result<QString>::failure(n.error());
    return text;
}

MainRowNotes::MainRowNotes(const QString& mainDictionaryFile) {
    auto db = Database::open(mainDictionaryFile, Database::Mode::ReadOnly);
    if (db.ok()) m_db = std::move(db).value();
}

MainRowNotes::~MainRowNotes() = default;

QString MainRowNotes::noteOf(qint64 rowNumber) const {
    if (!m_db) return QString();
    Statement st = m_db->prepare(QStringLiteral(
        "SELECT coalesce(n.Notiz, '') FROM WBKuerzel k LEFT JOIN WBNotizen n ON n.lfd_Nr = k.lfd_Nr_Notiz WHERE k.lfd_Nr = ?1"));
    st.bind(1, rowNumber);
    return st.step() ? st.text(0) : QString();
}

} // namespace qw::store
