/*
 * Supplies the SQL, the row texts and the load call that the lookup and cache tests share.
 * dictionaryFixture describes three databases, data, main and user, whose word and row numbers the
 * tests name directly, so a change here also changes expected lists and counts there. rowLines
 * turns a result into strings, which lets a test compare a whole list at once.
 */
#pragma once

#include "StoreKit.h"

namespace qw::test {

// Two small dictionaries with case twins, stored substitutes, every level
// combination, several languages, notes and a second system.
inline FixtureSql dictionaryFixture() {
    // In the level columns -1 means that the row holds for that level and 0 that it does not.
    FixtureSql f;
    // Row 19 belongs to this second system. A list shows the row only when the system filter is
    // off.
    f.data = QStringLiteral("INSERT INTO StSystem VALUES (2, 'Stolze');");
    // Headwords 7, 8 and 9 carry the harder cases. The rows of 7 are numbered out of level order,
    // those of 8 differ in language only, and those of 9 have a note each, two at level 3 and one
    // at level 2.
    f.main = QStringLiteral(
        "INSERT INTO WB (lfd_Nr, Wort) VALUES (1, 'Haus'), (2, 'haus'), (3, 'Tag'), (4, 'O''Neill & Co!'), "
        "(5, '¯Zitat¯'), (6, 'ÕgeschweiftõÐeckigð'), (7, 'Stufen'), (8, 'Sprachen'), (9, 'Notizen'), "
        "(10, 'nurHaupt');"
        "INSERT INTO WBNotizen VALUES (1, 'Plural'), (2, 'Verb, Infinitiv'), (3, 'Substantiv');"
        "INSERT INTO WBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
        "Sprache, Land, Region, Engine) VALUES "
        "(1, 1, 0, 1, -1, -1, -1, 'h-au-s', 'deu', ' ', ' ', 'de'),"
        "(2, 2, 0, 1, -1, 0, 0, 'h-au-s;0.5', 'deu', ' ', ' ', 'de'),"
        "(3, 3, 0, 1, -1, -1, -1, 't-a-g', 'deu', 'DEU', 'BY', 'de'),"
        "(4, 4, 0, 1, -1, 0, 0, 'o', 'eng', ' ', ' ', 'de'),"
        "(5, 5, 0, 1, -1, -1, -1, 'z', 'zxx', ' ', ' ', 'de'),"
        "(6, 6, 0, 1, -1, -1, -1, 'g', 'deu', ' ', ' ', 'de'),"
        "(7, 7, 0, 1, -1, 0, 0, 's1', 'deu', ' ', ' ', 'de'),"
        "(8, 7, 0, 1, -1, -1, 0, 's12', 'deu', ' ', ' ', 'de'),"
        "(9, 7, 0, 1, 0, 0, -1, 's3', 'deu', ' ', ' ', 'de'),"
        "(10, 7, 0, 1, 0, -1, 0, 's2', 'deu', ' ', ' ', 'de'),"
        "(11, 7, 0, 1, -1, 0, 0, 's1b', 'deu', ' ', ' ', 'de'),"
        "(12, 8, 0, 1, -1, -1, -1, 'deu1', 'deu', ' ', ' ', 'de'),"
        "(13, 8, 0, 1, -1, -1, -1, 'eng1', 'eng', ' ', ' ', 'de'),"
        "(14, 8, 0, 1, -1, -1, -1, 'zxx1', 'zxx', ' ', ' ', 'de'),"
        "(15, 8, 0, 1, -1, -1, -1, 'fra1', 'fra', ' ', ' ', 'de'),"
        "(16, 9, 1, 1, 0, 0, -1, 'n3a', 'deu', ' ', ' ', 'de'),"
        "(17, 9, 2, 1, 0, 0, -1, 'n3b', 'deu', ' ', ' ', 'de'),"
        "(18, 9, 3, 1, 0, -1, 0, 'n2', 'deu', ' ', ' ', 'de'),"
        "(19, 1, 0, 2, -1, -1, -1, 'sys2', 'deu', ' ', ' ', 'de'),"
        "(20, 10, 0, 1, -1, -1, -1, 'nh', 'deu', ' ', ' ', 'de');");
    // Tag has number 3 in both dictionaries, while Sprachen is 12 here and 8 in the main one. Row
    // 17 has empty country and region texts where the others hold a blank, and the tests expect
    // the difference to be kept.
    f.user = QStringLiteral(
        "INSERT INTO cuWB (lfd_Nr, Wort) VALUES (3, 'Tag'), (11, 'Eigenwort'), (12, 'Sprachen');"
        "INSERT INTO cuWBNotizen (lfd_Nr, Notiz) VALUES (1, 'Benutzernotiz');"
        "INSERT INTO cuWBKuerzel (lfd_Nr, lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, Kuerzel, "
        "Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES "
        "(17, 11, 0, 1, -1, -1, 0, 'ei;gen', 'deu', '', '', 'de', 'A1B2C3D4E5F6', '2024-03-27 10:00:00', ' '),"
        "(21, 3, 1, 1, -1, -1, -1, 'tag-user', 'deu', ' ', ' ', 'de', 'A1B2C3D4E5F7', '2024-03-27 10:00:00', ' '),"
        "(22, 12, 0, 1, -1, -1, -1, 'eng-user', 'eng', ' ', ' ', 'de', 'A1B2C3D4E5F8', '2024-03-27 10:00:00', ' ');");
    return f;
}

// Loads the dictionary caches and waits for the loader.
// An abbreviation row as one line, its fields in their order separated by
// ";": id, dictionary, language, country, region, the marks of levels 1 to
// 3 ("1", "2", "3" or empty), system, engine, code.
inline QString rowLine(const store::AbbreviationRow& r) {
    // The code stands last because it may hold a semicolon itself, as ei;gen does. The lines are
    // meant for comparing, not for splitting.
    QStringList cells{r.id(), r.dictionaryName(), r.language, r.country, r.region};
    // The array counts from 0 and the marks from 1: a row for levels 1 and 2 gives 1;2; and an
    // empty third cell.
    for (int level = 0; level < 3; ++level) cells << (r.levels[size_t(level)] ? QString::number(level + 1) : QString());
    cells << r.system << r.engine << r.code;
    return cells.join(QLatin1Char(';'));
}

inline QStringList rowLines(const QVector<store::AbbreviationRow>& rows) {
    QStringList out;
    for (const store::AbbreviationRow& r : rows) out << rowLine(r);
    return out;
}

// Returning does not mean that the load succeeded, as a failed one leaves the cache off. A test
// that relies on cached answers should check for CacheState::Loaded.
inline void loadDictionaryCaches(store::DataStore& store) {
    store.caches().SwitchCacheWBsClick(true);
    store.waitForTasks();
}

} // namespace qw::test
