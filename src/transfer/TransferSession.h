#pragma once

#include "common/FremdAufrufEintrag.h"
#include "common/LayoutTypes.h"
#include "engine/LineEndSplit.h"
#include "transfer/Kettenwort.h"
#include "transfer/LayoutValues.h"
#include "transfer/StenoListe.h"
#include "transfer/TextSplitter.h"
#include "transfer/TransferSettings.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace qw::wordsearch {
class RuleWriter;
}

namespace qw::transfer {

// Layout key (outline key, "_##" and line, plus a split suffix) to outline.
using WortKurvenCacheMap = engine::WortKurvenCacheType;

// Layout key to the use count, guide lines and keyword width of the outline.
using SvgStenosAnzahlMap = QHash<QString, clsSvgStenosZahl>;

// What lives from one transfer run to the next. Owned by the main window;
// a run is the only one that touches it while it is active.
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

struct TransferSession {
    explicit TransferSession(std::atomic<bool>& abortRequested) : AbortRequested(abortRequested) {}

    // The common cancel request, shared with the shell and the writers.
    std::atomic<bool>& AbortRequested;

    TransferSettings settings;

    // Answers to the run's questions, keyed by "paragraph_part"; emptied by
    // every output button, kept across the restarts after a question.
    FremdAufrufAntwortenMap FremdAufrufAntworten;

    // Text and level of the last run that reached its end: an equal text and
    // level skip splitting, lookup and outline building. A run that splits
    // anew forgets the text until it reaches its own end.
    QString UebertragungsText;
    QString LetzterText;
    int LetzteStufe = 0;
    // The other settings those steps read, as that run had them: another
    // value also splits anew.
    struct SchrittEinstellungen {
        QString sprache1, sprache2;
        quint8 woerterOhneKuerzel = 0;
        quint8 auslassung = 0;
        int wortVerbindungen = 5;  // the longest word chain
        bool operator==(const SchrittEinstellungen&) const = default;
        // Whether outlines chosen and built under these settings hold under
        // o: the chain length only decides which keys a text uses.
        bool selbeKurven(const SchrittEinstellungen& o) const {
            return sprache1 == o.sprache1 && sprache2 == o.sprache2 && woerterOhneKuerzel == o.woerterOhneKuerzel &&
                   auslassung == o.auslassung;
        }
    };
    SchrittEinstellungen LetzteEinstellungen;

    // Results kept from run to run: the split text, and per level the
    // outline list and the built outlines, with the level they were made
    // for (a run that ends early may have made them for another level than
    // LetzteStufe).
    Wortketten wortketten;
    int CacheStufe = 0;
    SchrittEinstellungen CacheEinstellungen;  // the other settings they were made with
    StenoListeSammlungMap StenoListeSammlung;
    WortKurvenCacheMap WortKurvenCache;
    // Layout key of an outline line to the number of its line-end split
    // points; the halves of point i are under "_W" i and "_R" i.
    QHash<QString, int> Trennvarianten;
    // Layout keys whose split halves are made when the layout first tries
    // to split the outline.
    QHash<QString, OffeneTrennung> offeneTrennungen;
    // The rule writer of automatic outlines with the main dictionary's
    // Kürzel and headwords, made when a run first needs it.
    std::shared_ptr<const wordsearch::RuleWriter> automatischeRegeln;
    // The kerning distance on the neighbouring height step, set by step 4.
    float KerningVersatzX = 0;

    // The last layout and its used outlines, for the writers.
    qw::StenogrammAbsaetze StenogrammAbsaetze;
    LayoutWerte layout;
    SvgStenosAnzahlMap SvgStenosAnzahl;
    qw::SvgStenoListe SvgStenoListe;
    // The used outlines in ascending NeueID, as the writers read them.
    std::vector<TSVGStenoListeEintrag> StenoListeZeilen;
    // The files the writers of the last run wrote.
    QStringList geschriebeneDateien;
    // The outputs the last run was asked for and did not write.
    QStringList fehlendeAusgaben;

    // Run state of the splitting and the variation, reset by each run.
    SplitZustand split;
    bool KiVariationGesichert = false;
    int KiParameterSaetze = 0;
    int KiLetzterSatz = -1;

    // A question to the user ends the run with these set: the word-search
    // page shows ContextWords (the asked part, four parts before, four
    // after) and stores its answer under the position.
    bool HandOverMode = false;
    bool ChooseOutlineMode = false;  // choose one of several outlines
    int FremdaufrufAbsatzNr = -1;
    int FremdaufrufWortNr = -1;
    int FrageStufe = 0;  // the level the asked part is looked up at; 0: the transfer's
    QStringList ContextWords;
    // Headword number of the last lookup of a part; 0: in no dictionary.
    quint32 UebergabeNrWB = 0;

    // Empties the split text, the outline list, the built outlines, the
    // layout and the use counts and forgets the last text, so the next run
    // goes through every step.
    void cachesLeeren();
};

} // namespace qw::transfer
