/*
 * Decides what a combo field shows and where its caret goes when its list opens, closes or the
 * field is left, and builds the region list for a country. The functions change no control
 * themselves: they return a small state for the caller to apply. The first three work from the
 * code of up to three characters at the front of an entry, and only the region list asks the
 * database.
 */
#include "wordsearch/ComboEditRules.h"

#include "common/GermanText.h"
#include "store/DataStore.h"
#include "store/WordSearchQueries.h"

#include <algorithm>

namespace qw::wordsearch {

// "deu - German" yields the code "deu"; the first item starting with it is selected and its full
// text shown. The match is case-sensitive, and without one the field text stays.
PopupState listOpens(const QStringList& items, const QString& fieldText) {
    PopupState s;
    s.text = fieldText;
    QString code;
    if (!items.isEmpty()) {
        code = text::trimBlanks(text::trimBlanks(fieldText).left(3));
        // A shorter code is not searched, since "d" would simply hit the first item with that
        // letter.
        if (code.size() == 3) {
            for (int i = 0; i < items.size(); ++i)
                if (items[i].startsWith(code)) {
                    s.selected = i;
                    s.text = items[i];
                    break;
                }
        }
    }
    // The length of the code decides, not a match: an unknown "xyz" is still selected whole. With
    // an empty list the code stays empty and the caret goes to the end.
    s.caret = code.size() > 2 ? Caret::SelectAll : Caret::End;
    return s;
}

CloseState listCloses(ComboField field, const std::optional<QString>& selectedItem, const QString& fieldText) {
    CloseState s;
    s.text = fieldText;
    QString kept;
    if (selectedItem) {
        // Eight characters keep the bracketed code of a country, as in "AUT [AT]", which
        // regionCountryCode needs later.
        kept = text::trimBlanks(selectedItem->left(field == ComboField::Land ? 8 : 3));
        // The replacement has three characters, so it counts as a full choice in the length test
        // below.
        if (kept.startsWith(QLatin1Char('<'))) kept = QStringLiteral("---");
        s.text = kept;
    }
    // Without a selected item kept is empty, so the typed text stays and neither branch is taken.
    if (kept.size() > 2) {
        if (field == ComboField::Sprache || field == ComboField::Land)
            s.toStenokuerzel = true;
        else
            s.caret = Caret::SelectAll;
    }
    return s;
}

// A language field is cut to its lower-case code whether it is found or not. A country field keeps
// its whole text, bracket included, when the code is known and is cut to the upper-case code only
// on refusal.
ExitCheck fieldLeft(ComboField field, const QString& fieldText, const store::ReferenceLists& lists) {
    ExitCheck c;
    if (isLanguageField(field)) {
        const QString code = text::lower(text::trimBlanks(fieldText).left(3));
        c.text = code;
        c.dialogFirst = field == ComboField::Sprache;
        if (!lists.LanguageDictionary.contains(code))
            c.refusal = (field == ComboField::Sprache2Transfer ? QStringLiteral("Die Sprache 2 [")
                                                               : QStringLiteral("Die Sprache [")) +
                        code + QStringLiteral("] konnte in der Liste der Sprachen nicht gefunden werden.");
        return c;
    }
    const QString code = text::upper(text::trimBlanks(fieldText).left(3));
    c.text = fieldText;
    if (!lists.CountryDictionary.contains(code)) {
        c.text = code;
        c.refusal = QStringLiteral("Das Land [") + code + QStringLiteral("] konnte in der Liste der Länder nicht gefunden werden.");
    }
    return c;
}

// "AUT [AT]" gives "AT"; with no bracket the first two characters are taken, and an empty text
// gives an empty code.
QString regionCountryCode(const QString& t) {
    const qsizetype open = t.indexOf(QLatin1Char('['));
    return text::trimBlanks(open >= 0 ? t.mid(open + 1, 2) : t.left(2));
}

RegionList regionList(store::DataStore& store, const QString& countryFieldText, const QString& defaultRegion) {
    RegionList out;
    out.items << QStringLiteral("---");
    // A typed code without its bracketed twin takes it from its line of the
    // country list: the first two letters of "AUT" would be Australia's.
    QString fieldText = countryFieldText;
    // A typed "aut" becomes "AUT" and is replaced by the first line starting with "AUT [".
    if (!fieldText.contains(QLatin1Char('['))) {
        const QString typed = text::upper(text::trimBlanks(fieldText).left(3));
        for (const QString& line : store.lists.LaenderListe)
            if (typed.size() == 3 && line.startsWith(typed + QStringLiteral(" ["))) {
                fieldText = line;
                break;
            }
    }
    const QString code = regionCountryCode(fieldText);
    // Only a country of the loaded list has regions; before the start-up
    // load has read the lists there is nothing to ask.
    const QString tag = QLatin1Char('[') + code + QLatin1Char(']');
    const bool known = std::any_of(store.lists.LaenderListe.cbegin(), store.lists.LaenderListe.cend(),
                                   [&](const QString& line) { return line.contains(tag); });
    // The store is opened last, so an empty or unknown code never reaches it. If it cannot be
    // opened, the list holds just "---" and stays disabled.
    if (!code.isEmpty() && known && store.ensureOpen()) {
        store::DataStore::Connection db = store.connection();
        if (db) {
            const auto rows = store::regionsOfCountry(*db, code);
            // A failed query is thrown to the caller, so it cannot pass for a country without
            // regions.
            if (!rows.ok()) throw Failure(rows.error());
            const QString wanted = text::upper(defaultRegion);
            for (const store::RegionRow& r : rows.value()) {
                const QString region = text::upper(r.Region);
                // Codes are padded to three characters so that the dashes start at the same
                // position; the comparison below trims the padding off again.
                out.items << region.leftJustified(3, QLatin1Char(' ')) + QStringLiteral(" - ") + r.Reg_Name +
                                 QStringLiteral(" (") + r.Reg_Art + QLatin1Char(')');
                if (text::trimBlanks(region) == wanted) out.selected = int(out.items.size()) - 1;
            }
        }
    }
    // The "---" entry is always there, so only a second item shows that regions were found.
    out.enabled = out.items.size() > 1;
    return out;
}

} // namespace qw::wordsearch
