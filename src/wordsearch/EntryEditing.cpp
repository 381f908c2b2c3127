/*
 * Turns the word-search mask into a stored shorthand outline and removes outlines from the user
 * dictionary. The check functions run first: they write nothing and hand back the first failure
 * with its dialog and focus target. StenokuerzelSpeichern then builds the row from the mask's
 * texts and adds or changes it, while StenokuerzelLoeschen asks before it deletes. A change and a
 * delete take the row from the grid id, whose two-letter prefix decides whether that row may be
 * touched at all. No state is kept between calls, so both act on exactly the mask or id they are
 * given.
 */
#include "wordsearch/EntryEditing.h"

#include "common/Constants.h"
#include "common/GermanText.h"
#include "common/Numbers.h"
#include "wordsearch/WordSearch.h"

#include <limits>

namespace qw::wordsearch {
namespace {

const QString kNoLevelNew = QStringLiteral("Bitte wählen Sie eine Steno-Stufe aus.");
const QString kNoLevelChange = QStringLiteral("Bitte wählen Sie (mindestens) eine Steno-Stufe aus.");
// Ends in an open bracket: the dialogs that use it append the grid id and the closing "]".
const QString kContact = QStringLiteral("\n\nBitte kontaktieren Sie den Entwickler. [");

bool anyLevel(const EntryMask& m) { return m.stufe1 || m.stufe2 || m.stufe3; }

// Only the first two characters count, in either case, so "wb_7" belongs to the main dictionary
// too. An empty id matches neither prefix.
bool isMainDictionaryId(const QString& id) { return text::upper(id.left(2)) == QLatin1String("WB"); }
bool isUserDictionaryId(const QString& id) { return text::upper(id.left(2)) == QLatin1String("CU"); }

// The list is searched with the lower-case code, but the dialog quotes the three characters as
// typed: "XYZ - abc" is looked up as "xyz" and reported as [XYZ].
std::optional<FailedCheck> languageCheck(const EntryMask& m, const store::ReferenceLists& lists) {
    if (lists.LanguageDictionary.contains(languageCode(m.sprache))) return std::nullopt;
    return FailedCheck{DialogKind::Error,
                       QStringLiteral("Die Sprache [") + text::trimBlanks(m.sprache).left(3) +
                           QStringLiteral("] konnte in der Liste der Sprachen nicht gefunden werden."),
                       FocusTarget::Sprache};
}

std::optional<FailedCheck> countryCheck(const EntryMask& m, const store::ReferenceLists& lists) {
    // The code is looked up as it reads, not as the blank that countryCode gives for "---", so an
    // entry without a country passes only when the list itself has the key "---".
    const QString code = text::upper(text::trimBlanks(m.land).left(3));
    if (lists.CountryDictionary.contains(code)) return std::nullopt;
    return FailedCheck{DialogKind::Error,
                       QStringLiteral("Das Land [") + code +
                           QStringLiteral("] konnte in der Liste der Länder nicht gefunden werden."),
                       FocusTarget::Land};
}

} // namespace

// Word and outline come first, then the two codes, the level last. checkChangedEntry tests the
// level before the codes, so a mask with several gaps can report a different one there.
std::optional<FailedCheck> checkNewEntry(const EntryMask& m, const store::ReferenceLists& lists) {
    if (text::trimBlanks(m.word).isEmpty())
        return FailedCheck{DialogKind::Information, QStringLiteral("Bitte geben Sie ein Wort ein."),
                           FocusTarget::Suchfeld};
    if (text::trimBlanks(m.kuerzel).isEmpty())
        return FailedCheck{DialogKind::Information, QStringLiteral("Bitte geben Sie ein Stenokürzel ein."),
                           FocusTarget::Stenokuerzel};
    if (auto failed = languageCheck(m, lists)) return failed;
    if (auto failed = countryCheck(m, lists)) return failed;
    if (!anyLevel(m)) return FailedCheck{DialogKind::Information, kNoLevelNew, FocusTarget::Stenokuerzel};
    return std::nullopt;
}

std::optional<FailedCheck> checkChangedEntry(const EntryMask& m, const store::ReferenceLists& lists) {
    // Keeps a row of one word from being changed while the field shows another. It applies only
    // when the mask knows the loaded headword and a row is selected. The field text passes through
    // suchtextBereinigen first, so loadedHeadword has to be in that cleaned form as well.
    if (m.loadedHeadword && !m.selectedOutlineId.isEmpty() && suchtextBereinigen(m.word) != *m.loadedHeadword)
        return FailedCheck{DialogKind::Information,
                           QStringLiteral("Der gewählte Eintrag gehört zum Stichwort [") + *m.loadedHeadword +
                               QStringLiteral("], das Suchfeld zeigt [") + text::trimBlanks(m.word) +
                               QStringLiteral("].\n\nBitte suchen Sie das Wort, bevor Sie einen Eintrag ändern."),
                           FocusTarget::Suchfeld};
    // An empty id gets past this test; StenokuerzelSpeichern refuses it later because it lacks the
    // user prefix.
    if (isMainDictionaryId(m.selectedOutlineId))
        return FailedCheck{DialogKind::Information,
                           QStringLiteral("Einträge aus dem Standard-Wörterbuch können nicht geändert werden."),
                           FocusTarget::Stenokuerzel};
    if (!anyLevel(m)) return FailedCheck{DialogKind::Information, kNoLevelChange, FocusTarget::Stenokuerzel};
    if (auto failed = languageCheck(m, lists)) return failed;
    if (auto failed = countryCheck(m, lists)) return failed;
    return std::nullopt;
}

QString languageCode(const QString& fieldText) { return text::lower(text::trimBlanks(fieldText).left(3)); }

QString countryCode(const QString& fieldText) {
    // Trimming before the cut keeps leading blanks from taking up code characters: " DEU [DE] -
    // Deutschland" still gives "DEU".
    const QString code = text::upper(text::trimBlanks(fieldText).left(3));
    return code == QLatin1String("---") ? QStringLiteral(" ") : code;
}

QString regionCode(const QString& item) {
    // Here the trim has to follow the cut, because a region code can be shorter than three
    // characters: "BY  - Bayern (Land)" is cut to "BY " and trimmed to "BY". An empty item gives
    // the same single blank as "---".
    const QString code = text::upper(text::trimBlanks(item.left(3)));
    return code == QLatin1String("---") || code.isEmpty() ? QStringLiteral(" ") : code;
}

std::optional<int> systemNumber(const QString& name, const store::ReferenceLists& lists) {
    const QString wanted = text::upper(name);
    // The keys are tried in ascending order, so the lowest one wins when two systems share a name.
    // Case makes no difference.
    for (int key = 0; key <= 999; ++key) {
        const auto it = lists.WritingSystemDictionary.constFind(key);
        if (it != lists.WritingSystemDictionary.constEnd() && text::upper(*it) == wanted) return key;
    }
    return std::nullopt;
}

std::optional<quint32> outlineRowNumber(const QString& id) {
    const qsizetype cut = id.indexOf(QLatin1Char('_'));
    if (cut < 0) return std::nullopt;
    const auto n = num::parseInt(id.mid(cut + 1));
    // Refuses what the cast to quint32 would wrap: "CU_-1" and "CU_4294967296" both give nothing,
    // while "CU_12" gives 12.
    if (!n || *n < 0 || *n > qint64(std::numeric_limits<quint32>::max())) return std::nullopt;
    return quint32(*n);
}

// Runs no checks, so the codes go into the row whether or not the lists know them; the check
// functions have to come first. Unknown or missing choices get a fallback: StenoSystemNr for the
// system, "de" for the engine.
store::UserOutlineRow outlineRow(const EntryMask& m, quint32 noteNumber, const store::ReferenceLists& lists) {
    store::UserOutlineRow r;
    r.note = noteNumber;
    // The box shows the system of the settings, taken from the same list.
    r.system = systemNumber(m.system, lists).value_or(StenoSystemNr);
    r.stufe1 = m.stufe1;
    r.stufe2 = m.stufe2;
    r.stufe3 = m.stufe3;
    r.kuerzel = text::trimBlanks(m.kuerzel);
    r.sprache = languageCode(m.sprache);
    r.land = countryCode(m.land);
    r.region = regionCode(m.region);
    r.engine = text::lower(m.engine);
    if (r.engine.isEmpty()) r.engine = QStringLiteral("de");
    return r;
}

SaveOutcome StenokuerzelSpeichern(UiPort& ui, store::UserDictionaryWrites& writes, const store::ReferenceLists& lists,
                                  EntryMode mode, const EntryMask& mask, quint32 noteNumber) {
    SaveOutcome out;
    const QString method = QStringLiteral("MWS_StenokuerzelSpeichern");
    const store::UserOutlineRow row = outlineRow(mask, noteNumber, lists);
    store::WriteResult r;
    if (mode == EntryMode::New) {
        // The tests below use the stored form of the word and the trimmed outline. When either is
        // empty the outcome stays unwritten and no dialog appears; checkNewEntry has the messages
        // for both.
        const QString word = store::UserDictionaryWrites::storedWord(text::trimBlanks(mask.word));
        // A headword needs both its word and its code.
        if (word.isEmpty() || row.kuerzel.isEmpty()) return out;
        r = writes.addEntry(word, row);
        // This status has its own dialog; other failures of addEntry go on to the common r.ok()
        // test below.
        if (r.status == store::WriteStatus::HeadwordMismatch) {
            ui.error(QStringLiteral("Sorry, dieser Fehler dürfte eingentlich nicht auftreten:\n\nStichtwort=[") + word +
                     QStringLiteral("], Gefunden=[1], db.EOF=[1], aber db.Wort=t ->[False] !\n\n"
                                    "Bitte informieren Sie den Programmierer (siehe Impressum)."));
            return out;
        }
    } else {
        const QString& id = mask.selectedOutlineId;
        // The prefix must be tested before the number is used, because the number alone does not
        // tell the dictionaries apart: "WB_12" and "CU_12" both give 12.
        if (!isUserDictionaryId(id)) {
            ui.error(QStringLiteral("Fehler beim Versuch das Wörterbuch zu identifizieren.") + kContact + id +
                     QLatin1Char(']'));
            return out;
        }
        const std::optional<quint32> nr = outlineRowNumber(id);
        if (!nr) {
            showMethodError(ui, method, QStringLiteral("Die Nummer des Eintrags [") + id +
                                            QStringLiteral("] ist keine ganze Zahl.\n\nDer Eintrag wurde nicht gespeichert."));
            return out;
        }
        r = writes.changeEntry(*nr, row);
        if (r.status == store::WriteStatus::RowNotFound) {
            ui.error(QStringLiteral("Der gesuchte Eintrag konnte nicht gefunden werden.") + kContact + id +
                     QLatin1Char(']'));
            return out;
        }
        // Set before the result is fully known; the failure branch below clears it again, so
        // callers get a changedId only together with written.
        out.changedId = id;
    }
    if (!r.ok()) {
        showMethodError(ui, method, r.error + QStringLiteral("\n\nDer Eintrag wurde nicht gespeichert."));
        out.changedId.clear();
        return out;
    }
    // From here on the save counts as done. Numbers the cache rejected bring up a message each but
    // leave written true.
    out.written = true;
    out.headword = r.headword;
    for (const int n : r.cacheRejected)
        ui.message(QStringLiteral("Das Kürzel mit der Nummer [%1 + %2] konnte nicht in den Cache geladen werden!")
                       .arg(r.headword)
                       .arg(n));
    return out;
}

QString deleteConfirmation(const QStringList& cells) {
    // Columns count from 1 and the list from 0. A row with too few cells gives empty texts instead
    // of an index past the end.
    auto cell = [&](int column) { return column - 1 < cells.size() ? cells[column - 1] : QString(); };
    QString summary = cell(1);
    // An empty cell keeps its place as two blanks, so a value's position in the line still tells
    // its column.
    for (int c = 2; c <= 9; ++c) {
        const QString t = text::trimBlanks(cell(c));
        summary += QStringLiteral(" | ") + (t.isEmpty() ? QStringLiteral("  ") : t);
    }
    // The last cell may contain "|" itself; as ";" it cannot be taken for a column separator.
    summary += QStringLiteral(" | ") + text::trimBlanks(cell(10)).replace(QLatin1Char('|'), QLatin1Char(';'));
    return QStringLiteral("Stenogramm-Eintrag wirklich löschen?\n\n-->  [") + summary + QLatin1Char(']');
}

bool StenokuerzelLoeschen(UiPort& ui, store::UserDictionaryWrites& writes, const QString& id,
                          const QStringList& cells) {
    // Refused before the question, so nobody confirms a delete that cannot happen. Ids with
    // neither prefix are turned away only after the answer.
    if (isMainDictionaryId(id)) {
        ui.information(QStringLiteral("Einträge aus dem Standard-Wörterbuch können nicht gelöscht werden."));
        return false;
    }
    if (!ui.askYesNo(deleteConfirmation(cells))) return false;
    if (!isUserDictionaryId(id)) {
        ui.error(QStringLiteral("Fehler beim Versuch das Wörterbuch zu identifizieren.") + kContact + id +
                 QLatin1Char(']'));
        return false;
    }
    // An id without a usable number, such as "CU12", does not reach the store and is reported like
    // a row that was not found.
    const std::optional<quint32> nr = outlineRowNumber(id);
    store::WriteResult r;
    if (nr)
        r = writes.deleteEntry(*nr);
    else
        r.status = store::WriteStatus::RowNotFound;
    if (r.status == store::WriteStatus::RowNotFound) {
        ui.error(QStringLiteral("Fehler beim Suchen des Stenogramm-Eintrags.") + kContact + id + QLatin1Char(']'));
        return false;
    }
    if (!r.ok()) {
        showMethodError(ui, QStringLiteral("MWS_StenokuerzelLoeschen"),
                        r.error + QStringLiteral("\n\nDer Eintrag wurde nicht gelöscht."));
        return false;
    }
    return true;
}

QString cleanedNote(const QString& typed) {
    // One pass only halves a run of blanks, roughly, so the replacement repeats until no pair is
    // left: four blanks become two, then one.
    QString t = text::trimBlanks(typed);
    while (t.contains(QStringLiteral("  "))) t.replace(QStringLiteral("  "), QStringLiteral(" "));
    return t;
}

} // namespace qw::wordsearch
