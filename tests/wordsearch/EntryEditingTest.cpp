/*
 * Checks how an entry of the user's dictionary is validated, saved and deleted. An EntryMask holds
 * the fields as text; the check functions return the first problem with its message, dialog kind
 * and focus, and outlineRow turns the text into stored codes. These steps need only the reference
 * lists, while saving and deleting run against a store built from a fixture, with the dialogs
 * recorded by the kit's scripted UI. Rows are addressed by ids such as CU_21, where the prefix
 * names the dictionary and the number the row.
 */
#include "store/StoreKit.h"
#include "store/DictionaryFixture.h"
#include "wordsearch/EntryEditing.h"

namespace qw {
namespace {

using wordsearch::DialogKind;
using wordsearch::EntryMask;
using wordsearch::EntryMode;
using wordsearch::FailedCheck;
using wordsearch::FocusTarget;

// Language keys are in lower case and country keys in upper case, so input has to be brought to
// that case before a lookup. Writing systems are the other way round: the mask holds the name, and
// the number is the key that gets stored.
store::ReferenceLists referenceLists() {
    store::ReferenceLists l;
    l.LanguageDictionary.insert(QStringLiteral("deu"), QStringLiteral("German"));
    l.LanguageDictionary.insert(QStringLiteral("eng"), QStringLiteral("English"));
    l.CountryDictionary.insert(QStringLiteral("---"), QStringLiteral("---"));
    l.CountryDictionary.insert(QStringLiteral("DEU"), QStringLiteral("Deutschland"));
    l.WritingSystemDictionary.insert(1, QStringLiteral("DEK"));
    l.WritingSystemDictionary.insert(2, QStringLiteral("STOLZE"));
    return l;
}

// A mask that passes the checks for a new entry; the tests change single fields of it. The
// language, country and region fields hold a code followed by its label, and the blanks around the
// outline are there to be trimmed.
EntryMask goodMask() {
    EntryMask m;
    m.word = QStringLiteral("Sitzung");
    m.kuerzel = QStringLiteral(" s-i-tz-ung ");
    m.sprache = QStringLiteral("deu - German");
    m.land = QStringLiteral("DEU [DE] - Deutschland");
    m.region = QStringLiteral("BY  - Bayern (Land)");
    m.system = QStringLiteral("DEK");
    m.engine = QStringLiteral("de");
    m.stufe1 = true;
    return m;
}

// The common ends of the lookup messages. A case puts the beginning and the rejected code in
// front, up to the closing bracket.
const QString kLanguageFailed = QStringLiteral("] konnte in der Liste der Sprachen nicht gefunden werden.");
const QString kCountryFailed = QStringLiteral("] konnte in der Liste der Länder nicht gefunden werden.");

// Each case breaks the mask in one or more ways; the first check that fails is the one reported.
TEST(EntryChecks, NewAndChangeStopAtTheFirstFailedCheck) {
    struct Case {
        const char* name;
        EntryMode mode;
        std::function<void(EntryMask&)> change;
        // No value means that the mask passes.
        std::optional<FailedCheck> expected;
    };
    // Missing or refused input is reported as Information, a code that isn't in the reference
    // lists as Error.
    const auto info = [](const char* t, FocusTarget f) { return FailedCheck{DialogKind::Information, QString::fromUtf8(t), f}; };
    const auto err = [](QString t, FocusTarget f) { return FailedCheck{DialogKind::Error, std::move(t), f}; };
    // Cases with two faults fix the order of the checks. For a new entry the word comes before the
    // outline, the language before the country and the country before the level. For a change the
    // main-dictionary refusal comes before the level, and the level before the language. The
    // messages quote the language trimmed but otherwise as typed, so " De" gives [De, while the
    // country is quoted in upper case, so "xyz" gives [XYZ.
    const std::vector<Case> cases = {
        {"new passes", EntryMode::New, [](EntryMask&) {}, std::nullopt},
        {"word and code empty: only the word", EntryMode::New, [](EntryMask& m) { m.word = QStringLiteral("  "); m.kuerzel.clear(); },
         info("Bitte geben Sie ein Wort ein.", FocusTarget::Suchfeld)},
        {"code empty", EntryMode::New, [](EntryMask& m) { m.kuerzel = QStringLiteral(" "); },
         info("Bitte geben Sie ein Stenokürzel ein.", FocusTarget::Stenokuerzel)},
        {"language in capitals passes", EntryMode::New, [](EntryMask& m) { m.sprache = QStringLiteral("DEU"); }, std::nullopt},
        {"two-letter language as typed", EntryMode::New, [](EntryMask& m) { m.sprache = QStringLiteral(" De"); m.land = QStringLiteral("XX"); },
         err(QStringLiteral("Die Sprache [De") + kLanguageFailed, FocusTarget::Sprache)},
        {"country upper-cased", EntryMode::New, [](EntryMask& m) { m.land = QStringLiteral("xyz"); m.stufe1 = false; },
         err(QStringLiteral("Das Land [XYZ") + kCountryFailed, FocusTarget::Land)},
        {"no country passes", EntryMode::New, [](EntryMask& m) { m.land = QStringLiteral("---"); }, std::nullopt},
        {"no level (new)", EntryMode::New, [](EntryMask& m) { m.stufe1 = false; },
         info("Bitte wählen Sie eine Steno-Stufe aus.", FocusTarget::Stenokuerzel)},
        {"change passes with empty word and code", EntryMode::Change,
         [](EntryMask& m) { m.word.clear(); m.kuerzel.clear(); m.selectedOutlineId = QStringLiteral("CU_3"); }, std::nullopt},
        {"change of a main row, any case", EntryMode::Change,
         [](EntryMask& m) { m.selectedOutlineId = QStringLiteral("wb_3"); m.stufe1 = false; },
         info("Einträge aus dem Standard-Wörterbuch können nicht geändert werden.", FocusTarget::Stenokuerzel)},
        {"change without level before language", EntryMode::Change,
         [](EntryMask& m) { m.stufe1 = false; m.sprache = QStringLiteral("xx"); },
         info("Bitte wählen Sie (mindestens) eine Steno-Stufe aus.", FocusTarget::Stenokuerzel)},
        {"change language", EntryMode::Change, [](EntryMask& m) { m.sprache = QStringLiteral("xx"); },
         err(QStringLiteral("Die Sprache [xx") + kLanguageFailed, FocusTarget::Sprache)},
        {"change with no row passes", EntryMode::Change, [](EntryMask& m) { m.selectedOutlineId.clear(); }, std::nullopt},
        // The loaded row belongs to the headword the grid lists.
        {"change of the shown headword's row", EntryMode::Change,
         [](EntryMask& m) { m.selectedOutlineId = QStringLiteral("CU_3"); m.word = QStringLiteral(" Sitzung_ "); m.loadedHeadword = QStringLiteral("Sitzung"); },
         std::nullopt},
        {"change while the field shows another word", EntryMode::Change,
         [](EntryMask& m) {
             // WB_3 is a row of the main dictionary, yet the expected message is about the
             // headword, so that comparison has to run before the main-dictionary refusal.
             m.selectedOutlineId = QStringLiteral("WB_3");
             m.word = QStringLiteral("Apfelkuchen");
             m.loadedHeadword = QStringLiteral("Sitzung");
         },
         info("Der gewählte Eintrag gehört zum Stichwort [Sitzung], das Suchfeld zeigt [Apfelkuchen].\n\n"
              "Bitte suchen Sie das Wort, bevor Sie einen Eintrag ändern.",
              FocusTarget::Suchfeld)},
    };
    const store::ReferenceLists lists = referenceLists();
    for (const Case& c : cases) {
        // A fresh mask for each case, so that one case's faults don't carry over into the next.
        EntryMask m = goodMask();
        c.change(m);
        const auto got = c.mode == EntryMode::New ? wordsearch::checkNewEntry(m, lists)
                                                  : wordsearch::checkChangedEntry(m, lists);
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        // The details can be compared only if both sides hold a failure; a mismatch in presence is
        // already reported by the check above.
        if (got && c.expected) {
            EXPECT_EQ(got->text, c.expected->text) << c.name;
            EXPECT_EQ(got->kind, c.expected->kind) << c.name;
            EXPECT_EQ(got->focus, c.expected->focus) << c.name;
        }
    }
}

// Language and engine are stored in lower case, country and region in upper case. The placeholder
// "---" becomes a single blank rather than an empty string, and the system name is matched
// regardless of case, so "stolze" gives key 2.
TEST(EntryChecks, MaskFieldsBecomeTheStoredCodes) {
    const store::ReferenceLists lists = referenceLists();
    EntryMask m = goodMask();
    m.sprache = QStringLiteral("ENG - English");
    m.land = QStringLiteral("---");
    m.region = QStringLiteral("---");
    m.system = QStringLiteral("stolze");
    m.engine = QStringLiteral("EN");
    // The 4 is passed through unchanged as the row's note.
    const store::UserOutlineRow r = wordsearch::outlineRow(m, 4, lists);
    EXPECT_EQ(r.sprache, QStringLiteral("eng"));
    EXPECT_EQ(r.land, QStringLiteral(" "));
    EXPECT_EQ(r.region, QStringLiteral(" "));
    EXPECT_EQ(r.system, 2);
    EXPECT_EQ(r.engine, QStringLiteral("en"));
    EXPECT_EQ(r.kuerzel, QStringLiteral("s-i-tz-ung"));
    EXPECT_EQ(r.note, 4u);
    EXPECT_EQ(wordsearch::regionCode(QStringLiteral("by  - Bayern (Land)")), QStringLiteral("BY"));
    EXPECT_EQ(wordsearch::countryCode(QStringLiteral("deu [DE] - Deutschland")), QStringLiteral("DEU"));
    // The number is what follows the prefix: CU_12 gives 12, and CU_x gives no value because x
    // can't be read as a number.
    EXPECT_EQ(wordsearch::outlineRowNumber(QStringLiteral("CU_12")), 12u);
    EXPECT_FALSE(wordsearch::outlineRowNumber(QStringLiteral("CU_x")));
    // Outer blanks are dropped and runs of blanks inside the text shrink to one.
    EXPECT_EQ(wordsearch::cleanedNote(QStringLiteral("  zwei   Wörter  hier ")), QStringLiteral("zwei Wörter hier"));
}

TEST(EntrySave, NewChangeAndTheirErrors) {
    test::StoreKit kit(test::dictionaryFixture());
    store::DataStore& s = kit.open();
    store::UserDictionaryWrites writes(s);
    const store::ReferenceLists lists = referenceLists();

    // A new entry leaves changedId empty, while a change hands back the id as it was given, in
    // this case in lower case.
    const auto saved = wordsearch::StenokuerzelSpeichern(kit.ui, writes, lists, EntryMode::New, goodMask(), 0);
    ASSERT_TRUE(saved.written);
    EXPECT_TRUE(saved.changedId.isEmpty());
    store::Treffer t;
    EXPECT_TRUE(s.ImWBsuchen(QStringLiteral("cuWB"), QStringLiteral("Sitzung"), t));

    EntryMask change = goodMask();
    // The mask still says "Sitzung" while row 21 belongs to another word, so the save finds its
    // row by the id and not by the word.
    change.selectedOutlineId = QStringLiteral("cu_21");  // the fixture's row of "Tag"
    change.kuerzel = QStringLiteral("neu");
    const auto changed = wordsearch::StenokuerzelSpeichern(kit.ui, writes, lists, EntryMode::Change, change, 1);
    EXPECT_TRUE(changed.written);
    EXPECT_EQ(changed.changedId, QStringLiteral("cu_21"));
    EXPECT_EQ(writes.readRow(21)->row.kuerzel, QStringLiteral("neu"));

    // Three ids that can't be saved. WB_3 and the empty id don't name a row of the user's
    // dictionary and share one message; CU_999 has the right form but no row behind it. The save
    // reports WB_3 with its own error, not with the refusal text that checkChangedEntry gives.
    change.selectedOutlineId = QStringLiteral("WB_3");
    EXPECT_FALSE(wordsearch::StenokuerzelSpeichern(kit.ui, writes, lists, EntryMode::Change, change, 0).written);
    change.selectedOutlineId = QStringLiteral("CU_999");
    EXPECT_FALSE(wordsearch::StenokuerzelSpeichern(kit.ui, writes, lists, EntryMode::Change, change, 0).written);
    change.selectedOutlineId.clear();
    EXPECT_FALSE(wordsearch::StenokuerzelSpeichern(kit.ui, writes, lists, EntryMode::Change, change, 0).written);
    // Comparing the whole list also shows that the two successful saves above opened no dialog.
    EXPECT_EQ(kit.ui.dialogTexts(),
              (QStringList{QStringLiteral("Fehler beim Versuch das Wörterbuch zu identifizieren.\n\n"
                                          "Bitte kontaktieren Sie den Entwickler. [WB_3]"),
                           QStringLiteral("Der gesuchte Eintrag konnte nicht gefunden werden.\n\n"
                                          "Bitte kontaktieren Sie den Entwickler. [CU_999]"),
                           QStringLiteral("Fehler beim Versuch das Wörterbuch zu identifizieren.\n\n"
                                          "Bitte kontaktieren Sie den Entwickler. []")}));
}

// A save that fails inside its transaction says so and writes nothing.
TEST(EntrySave, AFailedSaveSaysSoAndWritesNothing) {
    test::StoreKit kit(test::dictionaryFixture());
    store::DataStore& s = kit.open();
    store::UserDictionaryWrites writes(s);
    // The hook is called with the name of a save step, and throwing from it imitates a failure in
    // the middle of the save.
    writes.testHook = [](const char* step) {
        // The string_view makes this a comparison of text; two const char pointers would be
        // compared by address.
        if (std::string_view(step) == "headword") throw Failure(QStringLiteral("Platte voll"));
    };
    // The exception doesn't reach the caller. It comes back as written being false, with its text
    // placed in the dialog.
    const auto saved = wordsearch::StenokuerzelSpeichern(kit.ui, writes, referenceLists(), EntryMode::New, goodMask(), 0);
    EXPECT_FALSE(saved.written);
    EXPECT_EQ(kit.ui.dialogTexts(),
              QStringList{QStringLiteral("MWS_StenokuerzelSpeichern:\nPlatte voll\n\nDer Eintrag wurde nicht gespeichert.")});
    store::Treffer t;
    EXPECT_FALSE(s.ImWBsuchen(QStringLiteral("cuWB"), QStringLiteral("Sitzung"), t));
}

TEST(EntryDelete, ConfirmationRefusalsAndErrors) {
    // The cells include a blank one, an empty one and one with a bar inside, the three that need
    // special treatment in the question.
    const QStringList cells = {QStringLiteral("Cust"), QStringLiteral("deu"), QStringLiteral("DEU"), QStringLiteral(" "),
                               QStringLiteral("1"), QString(), QStringLiteral("3"), QStringLiteral("DEK"),
                               QStringLiteral("de"), QStringLiteral(" a|b ")};
    // Blank and empty cells both appear as two blanks between the separators, so their columns
    // stay visible. The bar in " a|b " becomes a semicolon, since it would otherwise look like
    // another separator.
    EXPECT_EQ(wordsearch::deleteConfirmation(cells),
              QStringLiteral("Stenogramm-Eintrag wirklich löschen?\n\n-->  [Cust | deu | DEU |    | 1 |    | 3 | DEK | de | a;b]"));

    test::StoreKit kit(test::dictionaryFixture());
    store::DataStore& s = kit.open();
    store::UserDictionaryWrites writes(s);

    // A main-dictionary row is refused without a question, in any case of the prefix, so no answer
    // is prepared for this call.
    EXPECT_FALSE(wordsearch::StenokuerzelLoeschen(kit.ui, writes, QStringLiteral("wb_3"), cells));
    // The answer has to be set before the call that asks. Declining leaves row 21 in place for the
    // successful deletion further down.
    kit.ui.answerYesNo(false);
    EXPECT_FALSE(wordsearch::StenokuerzelLoeschen(kit.ui, writes, QStringLiteral("CU_21"), cells));
    EXPECT_TRUE(writes.readRow(21));
    kit.ui.answerYesNo(true);
    // The question comes before the row is looked up, so a missing row still costs one
    // confirmation and then brings an error.
    EXPECT_FALSE(wordsearch::StenokuerzelLoeschen(kit.ui, writes, QStringLiteral("CU_999"), cells));
    kit.ui.answerYesNo(true);
    EXPECT_TRUE(wordsearch::StenokuerzelLoeschen(kit.ui, writes, QStringLiteral("CU_21"), cells));
    EXPECT_FALSE(writes.readRow(21));
    const QStringList texts = kit.ui.dialogTexts();
    // The five texts are the refusal, the declined question, the question and the error for
    // CU_999, and the question for the deletion that succeeds. Stopping here on another count
    // keeps the index accesses below within the list.
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts[0], QStringLiteral("Einträge aus dem Standard-Wörterbuch können nicht gelöscht werden."));
    EXPECT_EQ(texts[3], QStringLiteral("Fehler beim Suchen des Stenogramm-Eintrags.\n\n"
                                       "Bitte kontaktieren Sie den Entwickler. [CU_999]"));
    EXPECT_TRUE(kit.ui.unexpected().isEmpty());
}

} // namespace
} // namespace qw
