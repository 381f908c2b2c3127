#include "store/ReferenceLists.h"

#include "common/GermanText.h"
#include "store/StoreConnection.h"
#include "store/StoreObserver.h"
#include "store/Progress.h"
#include "store/RowReading.h"

#include <QRegularExpression>

namespace qw::store {

ReplacementRules parseReplacementRules(const QString& prolog) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    ReplacementRules rules;
    for (const QString& line : prolog.split(lineEnd)) {
        if (line.isEmpty()) continue;
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        TErsetzung rule;
        if (bar < 0) {
            rule.Zu = line;
        } else {
            rule.Von = line.left(bar);
            rule.Zu = line.mid(bar + 1);
        }
        rules.insert(int(rules.size()), rule);
    }
    return rules;
}

namespace {

// Runs a fixed statement and copies its rows out, so nothing waits for the
// user while the connection is locked.
template <typename Row, typename Read>
std::vector<Row> fetchRows(Database& db, const QString& sql, Read read) {
    std::vector<Row> rows;
    Statement st = db.prepare(sql);
    while (st.step()) rows.push_back(read(st));
    if (!st.succeeded()) throw Failure(st.error());
    return rows;
}

StoreConnection::Connection openConnection(StoreConnection& connection) {
    StoreConnection::Connection c = connection.connection();
    if (!c) throw Failure(QStringLiteral("Die Datenbanken sind nicht geöffnet."));
    return c;
}

} // namespace

ReferenceListFillers::ReferenceListFillers(UiPort& ui, SettingsValues& settings, const StoreNotifier& notify,
                                           StoreConnection& connection, std::atomic<bool>& abortRequested)
    : m_ui(ui), m_settings(settings), m_notify(notify), m_connection(connection), AbortRequested(abortRequested) {}

QString ReferenceListFillers::TextBereinigen(const QString& text, CleanMode mode) const {
    return store::TextBereinigen(text, mode, lists.BraceEscapeList);
}

void ReferenceListFillers::ErsetzungsListeFuellen(ReplacementRules& target, const QString& templateKey) {
    guarded(m_ui, QStringLiteral("ErsetzungsListeFuellen"), [&] {
        target.clear();
        std::vector<QString> prologs;
        {
            StoreConnection::Connection db = openConnection(m_connection);
            Statement st = db->prepare(QStringLiteral("SELECT Prolog FROM Vorlagen WHERE Vorlage = ?1"));
            st.bind(1, templateKey);
            while (st.step()) prologs.push_back(st.text("Prolog"));
            if (!st.succeeded()) throw Failure(st.error());
        }
        AbortRequested = false;
        if (prologs.empty()) return;
        const ReplacementRules rules = parseReplacementRules(prologs.front());
        for (auto it = rules.cbegin(); it != rules.cend() && !AbortRequested; ++it) target.insert(it.key(), it.value());
    });
}

void ReferenceListFillers::SprachListenFuellen(bool lesen) {
    guarded(m_ui, QStringLiteral("SprachListenFuellen"), [&] {
        ReferenceLists& l = lists;
        if (lesen) {
            struct Row {
                QString id, part1, name;
            };
            std::vector<Row> rows;
            {
                StoreConnection::Connection db = openConnection(m_connection);
                rows = fetchRows<Row>(*db, QStringLiteral("SELECT * FROM Sprachen ORDER BY ID"), [](Statement& st) {
                    return Row{st.text("ID"), text::trimBlanks(st.text("Part1")), st.text("Ref_Name")};
                });
            }
            if (rows.empty()) return;
            AbortRequested = false;
            l.HauptsprachenListe.clear();
            l.AlleSprachenListe.clear();
            l.Sprache1IndexHaupt = l.Sprache2IndexHaupt = l.Sprache1IndexAlle = l.Sprache2IndexAlle = -1;
            int deuHaupt = -1, deuAlle = -1;
            ProgressPusher progress(m_ui);
            progress.start(int(rows.size()));
            int done = 0;
            for (const Row& r : rows) {
                if (AbortRequested) break;
                const QString line = r.id + QStringLiteral(" - ") + r.name;
                l.AlleSprachenListe.append(line);
                const bool main = !r.part1.isEmpty();
                if (main) l.HauptsprachenListe.append(line);
                if (r.id == SpracheOhneInhalt) l.HauptsprachenListe.append(line);
                const int posAlle = int(l.AlleSprachenListe.size()) - 1;
                const int posHaupt = main || r.id == SpracheOhneInhalt ? int(l.HauptsprachenListe.size()) - 1 : -1;
                auto remember = [&](int& alle, int& haupt) {
                    alle = posAlle;
                    if (posHaupt >= 0) haupt = posHaupt;
                };
                if (r.id == m_settings.EinstSprache1) remember(l.Sprache1IndexAlle, l.Sprache1IndexHaupt);
                if (r.id == m_settings.EinstSprache2) remember(l.Sprache2IndexAlle, l.Sprache2IndexHaupt);
                if (r.id == QLatin1String("deu")) remember(deuAlle, deuHaupt);
                if (!l.LanguageDictionary.contains(r.id)) l.LanguageDictionary.insert(r.id, r.id);
                progress.rowDone(++done);
            }
            if (!l.LanguageDictionary.contains(m_settings.EinstSprache1)) {
                m_settings.EinstSprache1 = QStringLiteral("deu");
                l.Sprache1IndexAlle = deuAlle;
                l.Sprache1IndexHaupt = deuHaupt;
            }
            if (!l.LanguageDictionary.contains(m_settings.EinstSprache2)) {
                m_settings.EinstSprache2 = QStringLiteral("deu");
                l.Sprache2IndexAlle = deuAlle;
                l.Sprache2IndexHaupt = deuHaupt;
            }
        }
        const bool alle = text::upper(m_settings.EinstSprachenAlle) == QLatin1String("A");
        LanguageBoxes boxes;
        boxes.items = alle ? l.AlleSprachenListe : l.HauptsprachenListe;
        boxes.index1 = alle ? l.Sprache1IndexAlle : l.Sprache1IndexHaupt;
        boxes.index2 = alle ? l.Sprache2IndexAlle : l.Sprache2IndexHaupt;
        boxes.text1 = m_settings.EinstSprache1;
        boxes.text2 = m_settings.EinstSprache2;
        m_ui.setProgressRange(6);
        m_ui.setProgressValue(0);
        m_notify([&](StoreObserver& o) { o.languageBoxes(boxes); });
        m_ui.setProgressValue(6);
    });
}

void ReferenceListFillers::LandListeFuellen() {
    guarded(m_ui, QStringLiteral("LandListeFuellen"), [&] {
        ReferenceLists& l = lists;
        l.LaenderListe.clear();
        struct Row {
            QString alpha3, alpha2, land;
        };
        std::vector<Row> rows;
        {
            StoreConnection::Connection db = openConnection(m_connection);
            rows = fetchRows<Row>(
                *db, QStringLiteral("SELECT Alpha3, Alpha2, Land FROM Laender ORDER BY Alpha3 COLLATE deDeNoCase;"),
                [](Statement& st) { return Row{st.text("Alpha3"), st.text("Alpha2"), st.text("Land")}; });
        }
        if (rows.empty()) return;
        AbortRequested = false;
        const QString none = QStringLiteral("---");
        l.LaenderListe = QStringList{none};
        l.CountryDictionary.clear();
        l.CountryDictionary.insert(none, none);
        int selected = 0;
        for (const Row& r : rows) {
            if (AbortRequested) break;
            l.LaenderListe.append(r.alpha3 + QStringLiteral(" [") + r.alpha2 + QStringLiteral("] - ") + r.land);
            if (r.alpha3.startsWith(m_settings.EinstLand)) selected = int(l.LaenderListe.size()) - 1;
            if (!l.CountryDictionary.contains(r.alpha3)) l.CountryDictionary.insert(r.alpha3, r.alpha3);
        }
        if (m_settings.EinstLand != none && !l.CountryDictionary.contains(m_settings.EinstLand)) {
            m_settings.EinstLand = none;
            selected = 0;
        }
        const CountryBoxes boxes{l.LaenderListe, selected, m_settings.EinstLand};
        m_notify([&](StoreObserver& o) { o.countryBoxes(boxes); });
    });
}

void ReferenceListFillers::StenoSystemListeFuellen() {
    guarded(m_ui, QStringLiteral("StenoSystemListeFuellen"), [&] {
        struct Row {
            qint64 nr;
            QString name;
        };
        std::vector<Row> rows;
        {
            StoreConnection::Connection db = openConnection(m_connection);
            rows = fetchRows<Row>(*db, QStringLiteral("SELECT * FROM StSystem ORDER BY lfd_Nr;"), [](Statement& st) {
                return Row{st.int64("lfd_Nr"), text::upper(st.text("StenoSysKurz"))};
            });
        }
        if (rows.empty()) return;
        AbortRequested = false;
        auto& systems = lists.WritingSystemDictionary;
        systems.clear();
        SystemBox box;
        for (const Row& r : rows) {
            if (AbortRequested) break;
            if (systems.contains(int(r.nr)))
                throw Failure(QStringLiteral("Die Systemnummer [%1] ist mehrfach vorhanden.").arg(r.nr));
            systems.insert(int(r.nr), r.name);
            box.names.append(r.name);
            if (r.name == m_settings.EinstSchriftSystem) box.index = int(box.names.size()) - 1;
        }
        if (box.index < 0) m_settings.EinstSchriftSystem = QStringLiteral("DEK");
        m_notify([&](StoreObserver& o) { o.systemBox(box); });
    });
}

void ReferenceListFillers::WortverbindungenFuellen() {
    guarded(m_ui, QStringLiteral("WortverbindungenFuellen"), [&] {
        struct Row {
            quint32 nr;
            QString wort;
        };
        auto fill = [&](WordCombinationSet& set, const QString& sql) {
            std::vector<Row> rows;
            {
                StoreConnection::Connection db = openConnection(m_connection);
                rows = fetchRows<Row>(*db, sql,
                                      [](Statement& st) { return Row{rowNumber(st, "lfd_Nr"), st.text("Wort")}; });
            }
            AbortRequested = false;
            set.clear();
            for (const Row& r : rows) {
                if (AbortRequested) break;
                const QString key = text::lower(r.wort);
                if (!set.contains(key)) set.insert(key, r.nr);
            }
        };
        fill(lists.MainWordCombinationSet,
             QStringLiteral("SELECT lfd_Nr, Wort FROM WB WHERE instr(Wort, '_') > 0 ORDER BY lfd_Nr"));
        fill(lists.UserWordCombinationSet,
             QStringLiteral("SELECT lfd_Nr, Wort FROM cuWB WHERE instr(Wort, '_') > 0 ORDER BY lfd_Nr"));
    });
}

} // namespace qw::store
