#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>

namespace qw::store {
class DataStore;
}

namespace qw::wordsearch {

// The busy and stop flags of the type-ahead filters. The word, language and
// country filters share one busy flag (one of them runs at a time); the
// note filter has its own.
struct FilterFlags {
    std::atomic<bool> FilterBusy{false};
    std::atomic<bool> CommentFilterBusy{false};
    std::atomic<bool> FilterAbort{false};
};

enum class FilterFamily { List, Note };  // List: word, language, country

// What a request does.
enum class FilterStart {
    Start,     // the filter starts now: the busy flag is set, the stop flag cleared
    Busy,      // a filter of the family runs: retry when its timer ticks
    TooShort,  // the text is too short: a running filter is asked to stop
};

// The start protocol of one request (main thread). minimumLength 0: none.
FilterStart requestFilter(FilterFlags& flags, FilterFamily family, const QString& suchtext, int minimumLength);
// The last step of every run.
void endFilter(FilterFlags& flags, FilterFamily family);

enum class FilterKind { Word, Language, Country, Note };

// The outcome of one run.
struct FilterResult {
    enum Outcome { Rows, NoMatch, Stopped, NoDatabase } outcome = NoMatch;
    QStringList items;                      // word, language, country
    int index = -1;                         // preselected item (language, country), -1 none
    QVector<QPair<quint32, QString>> notes; // note: number and text
};

// Runs one filter (any thread). The LIKE pattern "%" + suchtext + "%" is
// bound; "_" and "%" keep their LIKE meaning. FilterAbort is tested before
// each row. afterFetch, when set, runs once the rows are read (tests use it
// to hold a run).
FilterResult runFilter(store::DataStore& store, FilterKind kind, const QString& suchtext,
                       const std::atomic<bool>& abort, const std::function<void()>& afterFetch = {});

// The word list's position: the first item equal to suchtext (case-sensitive), -1 none.
int wordIndex(const QStringList& items, const QString& suchtext);
// "k/n" for the counter label.
QString positionText(int index, int count);

// The prepared search texts.
QString wordSearchText(const QString& fieldText);     // trimmed, trailing "_" dropped
QString languageSearchText(const QString& fieldText);  // trimmed
QString countrySearchText(const QString& fieldText);   // trimmed, upper-cased

inline const QString kTooShortItem = QStringLiteral("<Stichwort zu kurz (mind. 2 Zeichen)>");
inline const QString kNoMatchItem = QStringLiteral("<keine Übereinstimmungen>");

} // namespace qw::wordsearch
