#pragma once

#include "common/DictionaryEntries.h"
#include "common/Settings.h"
#include "common/UiPort.h"
#include "store/TextCleaning.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>

namespace qw::store {

// The code of "no linguistic content"; a row in it passes every language filter.
inline const QString SpracheOhneInhalt = QStringLiteral("zxx");

// The lists the start-up load fills; the settings page refills the language
// and country lists.
struct ReferenceLists {
    ReplacementRules ReplacementRules001;
    ReplacementRules ReplacementRules002;
    ReplacementRules ReplacementRules003;

    QStringList HauptsprachenListe;           // "ID - Ref_Name" of the main languages
    QStringList AlleSprachenListe;            // "ID - Ref_Name" of every language
    QHash<QString, QString> LanguageDictionary;  // valid language codes
    int Sprache1IndexHaupt = -1;
    int Sprache2IndexHaupt = -1;
    int Sprache1IndexAlle = -1;
    int Sprache2IndexAlle = -1;

    QStringList LaenderListe;                 // "---", then "Alpha3 [Alpha2] - Land"
    QHash<QString, QString> CountryDictionary;   // "---" and the valid country codes

    QHash<int, QString> WritingSystemDictionary;  // system number -> short name in capitals

    WordCombinationSet MainWordCombinationSet;
    WordCombinationSet UserWordCombinationSet;

    QStringList BraceEscapeList;
};

// The rules of one replacement template: one rule per line, "Von|Zu"; a
// line without "|" has an empty Von. Lines end with CR LF, LF or CR; empty
// lines are skipped.
ReplacementRules parseReplacementRules(const QString& prolog);

// What the language boxes of the word-search mask, the transfer mask and
// the settings page show.
struct LanguageBoxes {
    QStringList items;
    int index1 = -1;   // first language
    int index2 = -1;   // second language
    QString text1;     // text of the editable boxes for the first language
    QString text2;
};

// What the country boxes of the word-search mask and the settings page show.
struct CountryBoxes {
    QStringList items;
    int index = 0;
    QString text;
};

// What the system box of the settings page shows.
struct SystemBox {
    QStringList names;
    int index = -1;  // -1: nothing selected
};

class StoreConnection;
class StoreNotifier;

// Fills the reference lists from the data file and the dictionaries and
// refills the boxes that show them.
class ReferenceListFillers {
public:
    ReferenceListFillers(UiPort& ui, SettingsValues& settings, const StoreNotifier& notify,
                         StoreConnection& connection, std::atomic<bool>& abortRequested);
    ReferenceListFillers(const ReferenceListFillers&) = delete;
    ReferenceListFillers& operator=(const ReferenceListFillers&) = delete;

    // The lists filled at start.
    ReferenceLists lists;

    void ErsetzungsListeFuellen(ReplacementRules& target, const QString& templateKey);
    void SprachListenFuellen(bool lesen);
    void LandListeFuellen();
    void StenoSystemListeFuellen();
    void WortverbindungenFuellen();

    // Text cleaning with the loaded brace tokens.
    QString TextBereinigen(const QString& text, CleanMode mode) const;

private:
    UiPort& m_ui;
    SettingsValues& m_settings;
    const StoreNotifier& m_notify;
    StoreConnection& m_connection;
    std::atomic<bool>& AbortRequested;
};

} // namespace qw::store
