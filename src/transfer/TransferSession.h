#pragma once

#include "common/FremdAufrufEintrag.h"
#include "engine/LineEndSplit.h"
#include "transfer/GepackteKetten.h"
#include "transfer/StenoListe.h"
#include "transfer/TransferSettings.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

namespace qw::wordsearch {
class RuleWriter;
}

namespace qw::transfer {

// Layout key (outline key, "_##" and line, plus a split suffix) to outline.
using WortKurvenCacheMap = engine::WortKurvenCacheType;

class RunLookups;
struct TrennBauer;

// An outline line whose split halves are built when the layout asks for
// them, one at a time, and what builds them.
struct OffeneTrennung {
    QString kuerzel;  // the line's code
    QString K;        // the outline key
    int n = 0;        // the line
    quint8 farbe = 0;
    quint8 fett = 0;
    std::shared_ptr<TrennBauer> bauer;
    // The width of the whole outline after each of its parts, as step 5
    // drew it (empty when it did not record them): a first half can be no
    // narrower than what stood before its last part.
    std::vector<float> teilBreiten;
    // The split points, read when the layout first asks for a half.
    std::shared_ptr<const engine::SplitPoints> punkte;
};

// The outline caches of one level: the outline list, the built outlines and
// their split halves, with the level and the settings they were made for (a
// run that ends early may have made them for another level than the last
// completed run's). Steps 2 to 5 fill them, the layout adds split halves.
struct OutlineCaches {
    int CacheStufe = 0;
    SchrittEinstellungen CacheEinstellungen;
    StenoListeSammlungMap StenoListeSammlung;
    WortKurvenCacheMap WortKurvenCache;
    // Layout key of an outline line to the number of its line-end split
    // points; the halves of point i are under "_W" i and "_R" i.
    QHash<QString, int> Trennvarianten;
    // Layout keys whose split halves are made when the layout first tries
    // to split the outline.
    QHash<QString, OffeneTrennung> offeneTrennungen;
    // The rule writer of automatic outlines with the main dictionary's
    // Kürzel and headwords, made when a run first needs it; it serves every
    // level and is dropped only when the transfer caches are emptied.
    std::shared_ptr<const wordsearch::RuleWriter> automatischeRegeln;
    // automatischeRegeln, made from the lookups' tables when missing: the
    // one place it is made (its tables read the whole main dictionary).
    const std::shared_ptr<const wordsearch::RuleWriter>& regelnBereitstellen(RunLookups& lookups);
    // The kerning distance on the neighbouring height step, set by step 4.
    float KerningVersatzX = 0;

    // Empties every cache for the level and settings given.
    void neuFuer(int stufe, const SchrittEinstellungen& einstellungen);
};

// A question of the run to the user, and the answers given to the run's
// questions.
struct QuestionState {
    // Answers keyed by "paragraph_part"; emptied by every output button,
    // kept across the restarts after a question.
    FremdAufrufAntwortenMap FremdAufrufAntworten;

    // A question ends the run with these set: the word-search page shows
    // ContextWords (the asked part, four parts before, four after) and
    // stores its answer under the position.
    bool HandOverMode = false;
    bool ChooseOutlineMode = false;  // choose one of several outlines
    int FremdaufrufAbsatzNr = -1;
    int FremdaufrufWortNr = -1;
    int FrageStufe = 0;  // the level the asked part is looked up at; 0: the transfer's
    QStringList ContextWords;
    // Headword number of the last lookup of a part; 0: in no dictionary.
    quint32 UebergabeNrWB = 0;
};

// What lives from one transfer run to the next: the mask's settings, the
// answers and the question, the last completed text and level, and a
// level's outline caches. Owned by the main window; a run is the only one
// that touches it while it is active. A run's own data lives in its buffer.
struct TransferSession : OutlineCaches, QuestionState {
    explicit TransferSession(std::atomic<bool>& abortRequested) : AbortRequested(abortRequested) {}

    // The common cancel request, shared with the shell and the writers.
    std::atomic<bool>& AbortRequested;

    TransferSettings settings;

    // Text, level and settings of the last run that reached its end, and its
    // split text as steps 1 to 3 left it, packed: an equal text, level and
    // settings skip splitting, lookup and outline building. A run that
    // splits anew forgets them until it reaches its own end.
    QString LetzterText;
    int LetzteStufe = 0;
    SchrittEinstellungen LetzteEinstellungen;
    std::shared_ptr<const GepackteKetten> LetzteWortketten;

    // Empties the kept split text and the outline caches and forgets the
    // last text, so the next run goes through every step.
    void cachesLeeren();
};

} // namespace qw::transfer
