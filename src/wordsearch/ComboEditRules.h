#pragma once

#include "store/ReferenceLists.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qw::store {
class DataStore;
}

namespace qw::wordsearch {

// The language and country fields: which form their text keeps, which item
// their list preselects and when they refuse a code.

enum class ComboField { Sprache, Sprache1Transfer, Sprache2Transfer, Land };

inline bool isLanguageField(ComboField f) { return f != ComboField::Land; }

// Caret handling after a change: select the whole text, or caret at the end.
enum class Caret { SelectAll, End };

// The list opens.
struct PopupState {
    int selected = -1;  // -1: none
    QString text;       // the field text afterwards
    Caret caret = Caret::End;
};
PopupState listOpens(const QStringList& items, const QString& fieldText);

// The list closes with selected item (nothing when none is selected).
struct CloseState {
    QString text;             // the field text afterwards
    bool toStenokuerzel = false;  // the focus goes to the abbreviation field
    Caret caret = Caret::End;
};
CloseState listCloses(ComboField field, const std::optional<QString>& selectedItem, const QString& fieldText);

// The field is left.
struct ExitCheck {
    QString text;            // the field text afterwards
    std::optional<QString> refusal;  // the error text; the focus goes back
    bool dialogFirst = false;        // the dialog comes before the refocus
};
ExitCheck fieldLeft(ComboField field, const QString& fieldText, const store::ReferenceLists& lists);

// The regions of the country in the country field.
struct RegionList {
    QStringList items;  // "---" first
    int selected = 0;
    bool enabled = false;
};
// The two-letter code the region lookup takes from the country field.
QString regionCountryCode(const QString& countryFieldText);
RegionList regionList(store::DataStore& store, const QString& countryFieldText, const QString& defaultRegion);

} // namespace qw::wordsearch
