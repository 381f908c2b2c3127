#pragma once

#include "common/EinWortType.h"
#include "common/Result.h"
#include "engine/MessageSink.h"

#include <QHash>
#include <QString>

#include <atomic>

// Precomputed outlines: one text of "$"-separated fields (screen path, PDF
// path, width, margin list, then split variants in groups of eight fields)
// with placeholders for the word's colour and line width.
namespace qw::engine {

class OutlineBuilder;

extern const QString KopfPlatzhalter;        // "idXX "
extern const QString FarbePlatzhalterPdf;    // "140 255 210 RG"
extern const QString BreitePlatzhalterPdf;   // "0.80123456789"

// The precomputed-outline cache: entry text by abbreviation-row number.
using OutlineCurveCacheType = QHash<quint32, QString>;

// What replaces the placeholders for one word.
struct WordColour {
    QString head;       // group head with its blank, or empty
    QString pdfColour;  // "0 0 1 RG", ...
    QString width;      // the stroke width for the PDF prologue
};

// Colour 0..9 (others count as 0), bold flag, the random stroke-width
// percentage, and how many decimals the width gets.
WordColour wordColour(int colour, bool bold, float KiStrichstaerke, int widthDecimals);
void applyWordColour(EinWortType& Wort, const WordColour& c);

// Reads "K0A:3.5 R_1E:-2 ..." into the 68 margin and boundary fields.
// An empty item or an unreadable number ends the reading with a message.
void Kerning_Raender_einlesen(const QString& Liste, EinWortType& Wort, MessageSink& messages);

// The margin list of an outline: every set margin and boundary.
QString Kerning_Raender_schreiben(const EinWortType& Wort);

// An outline from one entry text, placeholders replaced. extraFields (when
// given) receives the fields after the fourth, joined with "$", when there
// are any. On failure the outline is unchanged and the message shown.
Status outlineFromEntry(EinWortType& Wort, const QString& Eintrag, const QString& Text, quint8 Farbe, quint8 Fett,
                        float KiStrichstaerke, QString* extraFields, MessageSink& messages);

// The same, from the cache under the row number. A missing entry is reported
// and sets AbortRequested.
Status WbCacheZuKurve(EinWortType& Wort, const QString& Text, quint8 Farbe, quint8 Fett, quint32 Nummer,
                      QString* extraFields, float KiStrichstaerke, const OutlineCurveCacheType& cache,
                      MessageSink& messages, std::atomic<bool>* AbortRequested);

// The four fields of an outline built with the placeholder colour 255 and
// not bold, with its boundaries and PDF path already made.
QString entryFields(const EinWortType& Wort);

// The whole entry of a code: the outline and every split variant, built
// with the placeholder colour. Fails when any part of it could not be built
// cleanly.
Result<QString> precomputedEntry(OutlineBuilder& builder, const QString& code);

} // namespace qw::engine
