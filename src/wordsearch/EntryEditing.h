#pragma once

#include "common/UiPort.h"
#include "store/ReferenceLists.h"
#include "store/UserDictionaryWrites.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qw::wordsearch {

// What the word-search mask shows when an entry is prepared and saved.
struct EntryMask {
    QString word;      // ComboEditSuchfeld
    QString kuerzel;   // EditStenokuerzel
    QString sprache;   // ComboEditSprache ("deu - German", "deu")
    QString land;      // ComboEditLand ("---", "DEU [DE] - Deutschland")
    QString region;    // selected item of ComboBoxRegion ("---", "BY  - Bayern (Land)")
    QString system;    // selected item of ComboBoxSchriftSystem
    QString engine;    // selected item of ComboBoxEngine
    bool stufe1 = false;
    bool stufe2 = false;
    bool stufe3 = false;
    QString selectedOutlineId;  // "CU_" or "WB_" and the row number; empty for none
    // The headword whose rows the grid lists, when the mask knows it: a
    // change is refused while the search field shows another word.
    std::optional<QString> loadedHeadword;
};

// Where a failed check sends the focus.
enum class FocusTarget { None, Suchfeld, Stenokuerzel, Sprache, Land };

enum class EntryMode { New, Change };

enum class DialogKind { Information, Error };

// A check that failed: its dialog and its focus target.
struct FailedCheck {
    DialogKind kind = DialogKind::Information;
    QString text;
    FocusTarget focus = FocusTarget::None;
    bool operator==(const FailedCheck&) const = default;
};

// The checks before a new entry or a change, in their order; the first
// that fails, or nothing when the entry may go on to the note panel.
std::optional<FailedCheck> checkNewEntry(const EntryMask& mask, const store::ReferenceLists& lists);
std::optional<FailedCheck> checkChangedEntry(const EntryMask& mask, const store::ReferenceLists& lists);

// The codes the mask's fields give.
QString languageCode(const QString& fieldText);  // lower case
QString countryCode(const QString& fieldText);   // upper case, one blank for "---"
QString regionCode(const QString& item);         // upper case, one blank for "---"
// The system number of the selected system name; nothing when no key from 0 to 999 has it.
std::optional<int> systemNumber(const QString& name, const store::ReferenceLists& lists);
// The row number of a grid id "CU_12"; nothing when the part after the first "_" is no number.
std::optional<quint32> outlineRowNumber(const QString& id);

// The outline row the mask gives, with the note number.
store::UserOutlineRow outlineRow(const EntryMask& mask, quint32 noteNumber, const store::ReferenceLists& lists);

// What a save did.
struct SaveOutcome {
    bool written = false;
    quint32 headword = 0;
    QString changedId;  // the id of the changed row, empty after a new entry
};

// Saves the entry (new or change) and shows its error dialogs through ui.
SaveOutcome StenokuerzelSpeichern(UiPort& ui, store::UserDictionaryWrites& writes, const store::ReferenceLists& lists,
                                  EntryMode mode, const EntryMask& mask, quint32 noteNumber);

// The confirmation text of a delete from the grid row's cells, columns 1 to 10.
QString deleteConfirmation(const QStringList& cells);

// Deletes the grid row with id after the confirmation; true when the row is gone.
bool StenokuerzelLoeschen(UiPort& ui, store::UserDictionaryWrites& writes, const QString& id,
                          const QStringList& cells);

// A typed note: trimmed, runs of blanks made single.
QString cleanedNote(const QString& text);

} // namespace qw::wordsearch
