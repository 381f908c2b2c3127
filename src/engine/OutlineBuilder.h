#pragma once

#include "common/EinWortType.h"
#include "common/NodeKuerzel.h"
#include "common/Result.h"
#include "engine/CurveSimplification.h"
#include "engine/JointFinding.h"
#include "engine/MessageSink.h"
#include "engine/TclsTeilzeichen.h"

#include <QString>

#include <atomic>
#include <vector>

namespace qw {
class UiPort;
}

namespace qw::engine {

// The transfer settings the builder reads, copied in before a build.
struct BuilderSettings {
    int WordsWithoutOutlineMode = 0;       // 0 ask, 1 skip, 2 word by word, 3 automatic outline
    int EllipsisStyle = 0;                 // omission sign: 0 "&p3", 1 "&fz", 2 ".Py"
    bool StenogrammKontrolleAktiv = false; // a typed code is being checked
    bool HandOverMode = false;             // the word search answers a question of the transfer
};

// The callers' error flags. The builder only ever sets them.
struct BuilderFlags {
    std::atomic<bool>* KuerzelFehler = nullptr;
    std::atomic<bool>* KuerzelFehlerUebergabe = nullptr;
    std::atomic<bool>* AbortRequested = nullptr;
};

// Builds word outlines from abbreviation codes. Holds the engine's working
// state (running colour and bold switch, the word and partial word, the
// joint point arrays and the point list), so one builder serves one thread
// at a time; separate builders may run in parallel.
class OutlineBuilder {
public:
    OutlineBuilder(const CharacterDefinitionCache& cache, UiPort* ui, BuilderFlags flags = {});

    void setSettings(const BuilderSettings& settings) { m_settings = settings; }
    const BuilderSettings& settings() const { return m_settings; }

    // Builds the outline of a code into Ergebnis. The code is normalised in
    // place. Farbe (0..9, 255 for the placeholder colour) and Fett become the
    // running colour and bold switch; "+C" switches in the code change the
    // running colour, which stays changed. LiteralModus widens every kerning
    // gap (the word part's own literal-text flag). On failure Ergebnis is
    // unchanged, the message has been shown and the status says why.
    Status WoerterbuchZuKurve(EinWortType& Ergebnis, QString& Kuerzel, quint8 Farbe, quint8 Fett,
                              bool LiteralModus = false);

    // The first half of a build alone: the part list with character data,
    // absolute height steps, shifted profiles and placeholders passed over.
    Result<PartList> TeileVorbereiten(QString& Kuerzel, quint8 Farbe, quint8 Fett);

    quint8 AktuelleFarbNr = 0;
    quint8 AktuelleFettNr = 0;

    // Messages of the last build.
    MessageSink& messages() { return m_messages; }

    // While set, each build leaves here the width of what it has placed
    // after each of its parts, in part order: a first half that ends after
    // part k of the same code is at least as wide as what stood after part
    // k - 1. Null: nothing is recorded.
    void setPartWidths(std::vector<float>* widths) { m_partWidths = widths; }

    // How many parts this builder has drawn in all its builds: the work a
    // caller's use of it cost.
    quint64 partsDrawn() const { return m_partsDrawn; }

private:
    // keys: per part, the text that gives equal parts (empty: none).
    Status lookUp(PartList& parts, const QString& code, const std::vector<QString>& keys);
    void attachHookOrLoop(TclsTeilzeichen& part, const QString& code);
    void setHeights(PartList& parts);
    void passPlaceholders(PartList& parts);
    Status draw(PartList& parts, const QString& code, bool literal);
    Status drawPart(PartList& parts, int index, int lastIndex, bool literal);
    Status joinPart(TclsTeilzeichen& part, const TclsTeilzeichen& prev);
    Status moveLeadingPoint(const TclsTeilzeichen& part, const TclsTeilzeichen& point);
    struct Joint {
        int W = 1, V = 1;
        Punkt p1, p2;
    };
    // endsRead: the partial path is unchanged since the last call; its end
    // points are not read again.
    Joint findJoint(const TclsTeilzeichen& part, const TclsTeilzeichen& prev, bool endsRead = false);
    QString colourPrefix(const TclsTeilzeichen& part) const;
    void appendFurtherStrokes(const TclsTeilzeichen& part, const QString& prefix);
    void appendBoldAndMarks(const TclsTeilzeichen& part, const QString& prefix);
    void flagMissingPart();
    void flagCodeError();

    const CharacterDefinitionCache& m_cache;
    std::vector<float>* m_partWidths = nullptr;
    quint64 m_partsDrawn = 0;
    MessageSink m_messages;
    BuilderFlags m_flags;
    BuilderSettings m_settings;

    EinWortType KurvenTeilwort;
    EinWortType KurvenWort;
    PunkteFeld EndPunkte{};
    // The partial path's end points, read on as it grows.
    EndpunkteLeser m_endPunkte;
    Status m_endStatus;
    int m_endCount = 0;
    PunkteFeld AnfangsPunkte{};
    KoordinatenListe KurvenKoordinaten;
    // The word's stroke groups, simplified when it is drawn.
    GroupSimplification m_groups;
};

// Removes a leading stroke group that is only a dead point (a move and a
// zero-length curve) from the word's path, whatever its head. With
// alsoWhole, a path that is nothing but such a group becomes empty.
void TotenPunkt_loeschen(EinWortType& Wort, bool alsoWhole = false);

// Text of a colour number in a group head: r g b c m y n u w for 1..9, "XX"
// for 255, empty otherwise.
QString colourCode(int colour);

} // namespace qw::engine
