/*
 * Checks the rules behind the input mask: filtering the pick lists, opening, closing and leaving
 * the combo fields, and mapping keys to actions. The filter and region tests run against a store
 * opened from fixture SQL, while the other combo rules and the key table are plain functions fed
 * with literal values. A background filter follows a fixed order: requestFilter claims the family,
 * runFilter reads rows while it watches the stop flag, and endFilter frees the family again. All
 * three steps share one FilterFlags object, which is how a later request can refuse to start or
 * stop a run already under way.
 */
#include "store/StoreKit.h"
#include "store/DictionaryFixture.h"
#include "wordsearch/ComboEditRules.h"
#include "wordsearch/KeyCommands.h"
#include "wordsearch/ListFilters.h"

#include <QtConcurrent/QtConcurrent>

#include <QSemaphore>

namespace qw {
namespace {

using namespace wordsearch;

// Adds rows to the shared dictionary fixture. Several expectations depend on their exact form,
// such as the lower-case region code 'by' and the Australian region that has no matching row in
// the Laender insert, so a change here can break tests further down.
test::FixtureSql filterFixture() {
    test::FixtureSql f = test::dictionaryFixture();
    f.data += QStringLiteral(
        "INSERT INTO Sprachen VALUES ('deu', 'ger', 'deu', 'de', 'German'), ('dan', 'dan', 'dan', 'da', 'Danish'), "
        "('eng', 'eng', 'eng', 'en', 'English');"
        "INSERT INTO Laender VALUES ('DEU', 'DE', 'Deutschland'), ('DNK', 'DK', 'Dänemark'), ('AUT', 'AT', 'Österreich');"
        "INSERT INTO Regionen VALUES ('DE', 'by', 'Bayern', 'Land'), ('DE', 'BE', 'Berlin', 'Land'), "
        "('AT', '9', 'Wien', 'Land'), ('AU', 'NSW', 'New South Wales', 'State');");
    f.main += QStringLiteral("INSERT INTO WB (lfd_Nr, Wort, Neu) VALUES (30, 'Hausboot', 0), (31, 'Hauslehrer', 1);");
    // The note with the higher number comes first alphabetically, so a list in lfd_Nr order would
    // fail the note check.
    f.user += QStringLiteral("INSERT INTO cuWBNotizen (lfd_Nr, Notiz) VALUES (2, 'b Notiz'), (3, 'A Notiz');"
                             "INSERT INTO cuWB (lfd_Nr, Wort, Neu) VALUES (40, 'Hauslehrer', 0);");
    return f;
}

TEST(ListFilters, ResultsPreselectionAndNoMatch) {
    test::StoreKit kit(filterFixture());
    store::DataStore& s = kit.open();
    std::atomic<bool> abort{false};

    FilterResult w = runFilter(s, FilterKind::Word, QStringLiteral("haus"), abort);
    ASSERT_EQ(w.outcome, FilterResult::Rows);
    // Hauslehrer is listed once: only its user row is not flagged new.
    ASSERT_EQ(w.items.size(), 4);
    EXPECT_EQ(w.items.mid(2), (QStringList{QStringLiteral("Hausboot"), QStringLiteral("Hauslehrer")}));
    // The index counts from 0, so Hausboot as the third of four items gives 2.
    EXPECT_EQ(wordIndex(w.items, QStringLiteral("Hausboot")), 2);
    // No item equals "Haus_", and a text that is not found shows as position 0, which keeps it
    // apart from the first item.
    EXPECT_EQ(positionText(wordIndex(w.items, QStringLiteral("Haus_")), int(w.items.size())), QStringLiteral("0/4"));
    // "_" keeps its LIKE meaning, a quote is only a character.
    EXPECT_EQ(runFilter(s, FilterKind::Word, QStringLiteral("T_g"), abort).items, QStringList{QStringLiteral("Tag")});
    EXPECT_EQ(runFilter(s, FilterKind::Word, QStringLiteral("O'N"), abort).items.size(), 1);
    EXPECT_EQ(runFilter(s, FilterKind::Word, QStringLiteral("zzz"), abort).outcome, FilterResult::NoMatch);

    FilterResult l = runFilter(s, FilterKind::Language, QStringLiteral("deu"), abort);
    EXPECT_EQ(l.items, (QStringList{QStringLiteral("deu - German")}));
    EXPECT_EQ(l.index, 0);
    l = runFilter(s, FilterKind::Language, QStringLiteral("Deu"), abort);  // matches, preselects nothing
    EXPECT_EQ(l.index, -1);
    // The search ignores case, the preselection does not: "Dan" finds the row with code "dan" but
    // leaves the index at -1.
    l = runFilter(s, FilterKind::Language, QStringLiteral("Dan"), abort);
    EXPECT_EQ(l.items, (QStringList{QStringLiteral("dan - Danish")}));
    EXPECT_EQ(l.index, -1);

    // An empty search text lists every country by its three-letter code, after the "---" entry for
    // no country.
    FilterResult c = runFilter(s, FilterKind::Country, QString(), abort);
    EXPECT_EQ(c.items, (QStringList{QStringLiteral("---"), QStringLiteral("AUT [AT] - Österreich"),
                                    QStringLiteral("DEU [DE] - Deutschland"), QStringLiteral("DNK [DK] - Dänemark")}));
    // The two-letter code is found despite the blanks and small letters. "---" stays at index 0
    // even in a filtered list, so the single match has index 1; in the full list above DNK stands
    // at 3.
    c = runFilter(s, FilterKind::Country, countrySearchText(QStringLiteral(" dk ")), abort);
    EXPECT_EQ(c.index, 1);
    EXPECT_EQ(c.items[1], QStringLiteral("DNK [DK] - Dänemark"));
    // Index 1 also shows that the list was narrowed, since AUT holds that place in the full list.
    c = runFilter(s, FilterKind::Country, QStringLiteral("DEU"), abort);
    EXPECT_EQ(c.index, 1);

    const FilterResult n = runFilter(s, FilterKind::Note, QString(), abort);
    ASSERT_EQ(n.notes.size(), 3);
    EXPECT_EQ(n.notes[0].second, QStringLiteral("A Notiz"));
    EXPECT_EQ(runFilter(s, FilterKind::Note, QStringLiteral("nix"), abort).outcome, FilterResult::NoMatch);

    // Outer blanks and trailing underscores are dropped. In LIKE each "_" demands one more
    // character, so "a__" left as it is would miss shorter words.
    EXPECT_EQ(wordSearchText(QStringLiteral(" a__ ")), QStringLiteral("a"));
}

// Walks one filter family through refusal, run, stop and retry. The semaphores hold the worker at
// a known point, so the outcome does not depend on thread timing.
TEST(ListFilters, StartProtocolBusyRetryAndCancel) {
    test::StoreKit kit(filterFixture());
    store::DataStore& s = kit.open();
    FilterFlags flags;

    // One character is below the minimum of 2. No filter is running yet, so the refusal leaves the
    // stop flag alone.
    EXPECT_EQ(requestFilter(flags, FilterFamily::List, QStringLiteral("a"), 2), FilterStart::TooShort);
    EXPECT_FALSE(flags.FilterAbort);
    ASSERT_EQ(requestFilter(flags, FilterFamily::List, QStringLiteral("haus"), 2), FilterStart::Start);

    // A run held after its fetch: a second request of the family waits, the note family does not.
    QSemaphore fetched, go;
    // The worker captures the locals by reference and blocks on go. Until run.result() has
    // returned, checks must be EXPECT and not ASSERT: an early return would skip go.release() and
    // destroy objects the worker still uses.
    auto run = QtConcurrent::run([&] {
        FilterResult r = runFilter(s, FilterKind::Word, QStringLiteral("haus"), flags.FilterAbort, [&] {
            fetched.release();
            go.acquire();
        });
        // Called in the worker before it returns, so the busy flag is already cleared when
        // run.result() hands over the result.
        endFilter(flags, FilterFamily::List);
        return r;
    });
    // Waits until the rows are fetched; the stop request below then meets a run that is past its
    // query but has not finished.
    fetched.acquire();
    EXPECT_EQ(requestFilter(flags, FilterFamily::List, QStringLiteral("ta"), 2), FilterStart::Busy);
    // With a minimum length of 0 even an empty text may start.
    EXPECT_EQ(requestFilter(flags, FilterFamily::Note, QString(), 0), FilterStart::Start);
    endFilter(flags, FilterFamily::Note);
    // A too-short request asks the running filter to stop; it stops before its next row.
    EXPECT_EQ(requestFilter(flags, FilterFamily::List, QStringLiteral("t"), 2), FilterStart::TooShort);
    EXPECT_TRUE(flags.FilterAbort);
    go.release();
    // result() blocks until the worker is done, so the flags can be read afterwards without a
    // race.
    EXPECT_EQ(run.result().outcome, FilterResult::Stopped);
    EXPECT_FALSE(flags.FilterBusy);
    // The retry then starts, and clears the stop request.
    EXPECT_EQ(requestFilter(flags, FilterFamily::List, QStringLiteral("ta"), 2), FilterStart::Start);
    // A stop request left standing would end the new run as well.
    EXPECT_FALSE(flags.FilterAbort);
}

TEST(ComboEdits, OpenCloseAndLeave) {
    const QStringList languages = {QStringLiteral("dan - Danish"), QStringLiteral("deu - German")};
    // The field text equals a whole item, so that item is selected and the text marked. "de" below
    // is only the beginning of one, which selects nothing and puts the caret at the end.
    PopupState p = listOpens(languages, QStringLiteral("deu - German"));
    EXPECT_EQ(p.selected, 1);
    EXPECT_EQ(p.caret, Caret::SelectAll);
    p = listOpens(languages, QStringLiteral("de"));
    EXPECT_EQ(p.selected, -1);
    EXPECT_EQ(p.caret, Caret::End);

    // The arguments are the field, the picked item and the text typed before. A language item is
    // cut down to its code.
    CloseState c = listCloses(ComboField::Sprache, QStringLiteral("deu - German"), QStringLiteral("de"));
    EXPECT_EQ(c.text, QStringLiteral("deu"));
    EXPECT_TRUE(c.toStenokuerzel);
    c = listCloses(ComboField::Sprache1Transfer, QStringLiteral("deu - German"), QString());
    EXPECT_FALSE(c.toStenokuerzel);
    EXPECT_EQ(c.caret, Caret::SelectAll);
    c = listCloses(ComboField::Land, kNoMatchItem, QStringLiteral("XX"));
    EXPECT_EQ(c.text, QStringLiteral("---"));
    // A country keeps both codes and loses only its name, unlike a language.
    c = listCloses(ComboField::Land, QStringLiteral("DEU [DE] - Deutschland"), QString());
    EXPECT_EQ(c.text, QStringLiteral("DEU [DE]"));
    // Closing without a pick keeps the typed text.
    c = listCloses(ComboField::Land, std::nullopt, QStringLiteral("DEU"));
    EXPECT_EQ(c.text, QStringLiteral("DEU"));
    EXPECT_FALSE(c.toStenokuerzel);

    store::ReferenceLists lists;
    lists.LanguageDictionary.insert(QStringLiteral("deu"), QStringLiteral("German"));
    lists.CountryDictionary.insert(QStringLiteral("---"), QStringLiteral("---"));
    lists.CountryDictionary.insert(QStringLiteral("DEU"), QStringLiteral("Deutschland"));
    struct Case {
        ComboField field;
        const char* typed;
        const char* text;
        const char* refusal;  // nullptr: accepted
    };
    // Languages are cut to the code and put in small letters before the lookup. An accepted
    // country stays as typed, even "deu", whereas a refused one is shown in capitals, as "xyz"
    // becomes "XYZ". An empty country is refused; "---" is the entry for none.
    const Case cases[] = {
        {ComboField::Sprache, "DEU - German", "deu", nullptr},
        {ComboField::Sprache, "De", "de", "Die Sprache [de] konnte in der Liste der Sprachen nicht gefunden werden."},
        {ComboField::Sprache2Transfer, "xx", "xx",
         "Die Sprache 2 [xx] konnte in der Liste der Sprachen nicht gefunden werden."},
        {ComboField::Land, "DEU [DE]", "DEU [DE]", nullptr},
        {ComboField::Land, "deu", "deu", nullptr},
        {ComboField::Land, "---", "---", nullptr},
        {ComboField::Land, "xyz", "XYZ", "Das Land [XYZ] konnte in der Liste der Länder nicht gefunden werden."},
        {ComboField::Land, "", "", "Das Land [] konnte in der Liste der Länder nicht gefunden werden."},
    };
    for (const Case& k : cases) {
        const ExitCheck e = fieldLeft(k.field, QString::fromUtf8(k.typed), lists);
        EXPECT_EQ(e.text, QString::fromUtf8(k.text)) << k.typed;
        EXPECT_EQ(e.refusal.has_value(), k.refusal != nullptr) << k.typed;
        // Both sides are tested again because a failed EXPECT goes on, and reading an empty
        // optional or a null text would be undefined.
        if (e.refusal && k.refusal) {
            EXPECT_EQ(*e.refusal, QString::fromUtf8(k.refusal));
        }
    }
    EXPECT_TRUE(fieldLeft(ComboField::Sprache, QStringLiteral("x"), lists).dialogFirst);
    EXPECT_FALSE(fieldLeft(ComboField::Sprache1Transfer, QStringLiteral("x"), lists).dialogFirst);
}

TEST(ComboEdits, RegionListFollowsTheCountry) {
    test::StoreKit kit(filterFixture());
    store::DataStore& s = kit.open();
    // Before the country list is loaded nothing is asked.
    RegionList r = regionList(s, QStringLiteral("DEU [DE] - Deutschland"), QStringLiteral("by"));
    EXPECT_EQ(r.items, QStringList{QStringLiteral("---")});
    s.lists.LaenderListe = QStringList{QStringLiteral("---"), QStringLiteral("DEU [DE] - Deutschland")};
    r = regionList(s, QStringLiteral("DEU [DE] - Deutschland"), QStringLiteral("by"));
    // Codes are shown in capitals, sorted, and padded to three characters before " - ", so the
    // stored 'by' appears as "BY " and comes after "BE ". The typed "by" still selects it, at
    // index 2.
    EXPECT_EQ(r.items, (QStringList{QStringLiteral("---"), QStringLiteral("BE  - Berlin (Land)"),
                                    QStringLiteral("BY  - Bayern (Land)")}));
    EXPECT_EQ(r.selected, 2);
    EXPECT_TRUE(r.enabled);
    r = regionList(s, QStringLiteral("---"), QStringLiteral("BY"));
    EXPECT_EQ(r.items, QStringList{QStringLiteral("---")});
    EXPECT_FALSE(r.enabled);
    EXPECT_EQ(regionCountryCode(QStringLiteral("DEU")), QStringLiteral("DE"));
    // A typed three-letter code takes its two-letter code from the country list, not its own first two letters.
    s.lists.LaenderListe << QStringLiteral("AUS [AU] - Australien") << QStringLiteral("AUT [AT] - Österreich");
    // The first two letters of "aut" would give AU and list New South Wales; the list entry gives
    // AT and so Wien.
    r = regionList(s, QStringLiteral("aut"), QString());
    EXPECT_EQ(r.items, (QStringList{QStringLiteral("---"), QStringLiteral("9   - Wien (Land)")}));
    r = regionList(s, QStringLiteral("AUS"), QString());
    EXPECT_EQ(r.items, (QStringList{QStringLiteral("---"), QStringLiteral("NSW - New South Wales (State)")}));
}

// field x key x modifiers -> action and whether the field still gets the key.
TEST(KeyCommands, OneTableForBothFields) {
    using A = KeyAction;
    const KeyField St = KeyField::Stenokuerzel, Su = KeyField::Suchfeld;
    struct Case {
        KeyField field;
        int qtKey;
        bool alt, ctrl;
        A action;
        bool consumed;
    };
    // Rows with PassOn leave the key to the field, and so does MarkWhite, which acts while the
    // letter is still typed. Nothing differs from PassOn: it does no action but swallows the key.
    // Pairs with the same key and modifiers, such as Alt and Plus, pin down where the two fields
    // differ.
    const Case cases[] = {
        {St, Qt::Key_Return, false, false, A::Kontrolle, true},
        {Su, Qt::Key_Enter, false, false, A::Search, true},
        {St, Qt::Key_Up, false, false, A::GridUp, true},
        {Su, Qt::Key_Down, false, false, A::GridDown, true},
        {Su, Qt::Key_X, false, false, A::MarkWhite, false},
        {St, Qt::Key_X, false, false, A::PassOn, false},
        {St, Qt::Key_Up, true, false, A::PreviousHeadword, true},
        {Su, Qt::Key_Down, true, true, A::NextHeadword, true},  // Alt before Ctrl
        {St, Qt::Key_Plus, true, false, A::NewEntry, true},
        {Su, Qt::Key_Plus, true, false, A::PreviousHeadword, true},
        {Su, Qt::Key_Equal, true, false, A::PreviousHeadword, true},  // US layout
        {St, Qt::Key_Minus, true, false, A::Nothing, true},
        {Su, Qt::Key_Minus, true, false, A::NextHeadword, true},
        {St, Qt::Key_L, true, false, A::FocusLand, true},
        {Su, Qt::Key_L, true, false, A::Nothing, true},
        {St, Qt::Key_R, true, false, A::FocusRegion, true},
        {St, Qt::Key_S, true, false, A::FocusSprache, true},
        {St, Qt::Key_Q, true, false, A::Nothing, true},  // every Alt key is consumed
        {Su, Qt::Key_Up, false, true, A::ZoomUp, true},
        {St, Qt::Key_Plus, false, true, A::ZoomUp, true},
        {Su, Qt::Key_Minus, false, true, A::ZoomDown, true},
        {St, Qt::Key_G, false, true, A::ToggleGrundlinien, true},
        {Su, Qt::Key_H, false, true, A::ToggleHilfslinien, true},
        {Su, Qt::Key_K, false, true, A::ToggleKerning, true},
        {St, Qt::Key_R, false, true, A::ToggleRaster, true},
        {Su, Qt::Key_Adiaeresis, false, true, A::ToggleRaster, true},  // key 222, German
        {Su, Qt::Key_Apostrophe, false, true, A::ToggleRaster, true},  // key 222, US
        {St, Qt::Key_7, false, true, A::ToggleRaster, true},
        {Su, Qt::Key_7, false, true, A::PassOn, false},
        {St, Qt::Key_NumberSign, false, true, A::KerningAndRaster, true},  // key 191, German
        {Su, Qt::Key_Slash, false, true, A::KerningAndRaster, true},       // key 191, US
        {St, Qt::Key_W, false, true, A::ToggleWolke, true},
        {St, Qt::Key_Z, false, true, A::ToggleZufall, true},
        {Su, Qt::Key_Z, false, true, A::PassOn, false},
        {St, Qt::Key_1, false, true, A::ToggleStufe1, true},
        {St, Qt::Key_3, false, true, A::ToggleStufe3, true},
        {Su, Qt::Key_2, false, true, A::PassOn, false},
        {St, Qt::Key_A, false, true, A::Bereinigen, true},
        {Su, Qt::Key_A, false, true, A::PassOn, false},
        {St, Qt::Key_Y, false, true, A::RautenLoeschen, true},
        {St, Qt::Key_N, false, true, A::NewEntry, true},
        {St, Qt::Key_S, false, true, A::ChangeOrNew, true},
        {Su, Qt::Key_S, false, true, A::PassOn, false},
        {St, Qt::Key_L, false, true, A::DeleteEntry, true},
        {St, Qt::Key_C, false, true, A::PassOn, false},  // copy keeps working
    };
    for (const Case& c : cases) {
        // Tells keyCommand whether the key types a character. Only the two plain X rows give true:
        // Return, Enter and the arrows lie outside A to Z. A new row with an unmodified digit or
        // sign would need a wider test here.
        const bool types = !c.alt && !c.ctrl && c.qtKey >= Qt::Key_A && c.qtKey <= Qt::Key_Z;
        // Keys go through virtualKey first, so keys of different layouts can share one rule: Ä and
        // the apostrophe both arrive as 222.
        const KeyCommand k = keyCommand(c.field, virtualKey(c.qtKey), c.alt, c.ctrl, types);
        EXPECT_EQ(k.action, c.action) << "key " << std::hex << c.qtKey << " field " << int(c.field);
        EXPECT_EQ(k.consumed, c.consumed) << "key " << std::hex << c.qtKey << " field " << int(c.field);
    }
}

} // namespace
} // namespace qw
