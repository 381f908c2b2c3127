#pragma once

#include "common/LayoutTypes.h"
#include "common/Result.h"

#include <QString>

#include <atomic>
#include <functional>

namespace qw::transfer {

struct OutlineCaches;
struct RunBuffer;
struct RunEnv;
struct RunPlan;
struct TransferSettings;
struct VorlageZeile;

// Tab stops are multiples of this, measured from x = 0.
constexpr float TabSchritt = 14.25f;
// The least distance between the plain words of two parallel-text outlines.
constexpr float ParalleltextAbstand = 3.325f;
// Line pitch in outline units.
constexpr double Zeilenabstand = 38.0;

// The line width of a template's text box at a zoom level: 1, 2, 3 narrow
// it, -1, -2, -3 widen it (rounded, halves to even), 9 fits linesPerPage
// lines (one decimal, or a multiple of ten for a paragraph's own zoom in
// reflowing output); any other level keeps the box width.
float zeilenbreiteBerechnen(int boxBreite, int boxHoehe, int zeile1Y, int zoom, int linesPerPage,
                            bool aufZehnerRunden = false);

// Aligns a finished line by moving its entries: "R" to the right limit,
// "M" centred, "B" justified unless the line was closed at the paragraph's
// last part (k is the current part, teile the paragraph's number of
// parts); "L" leaves it. current stands in for the end of an empty line.
void Text_ausrichten(StenogrammZeile& line, const clsStenogrammWort& current, const QString& Ausrichtung,
                     float Zeilenbreite, int RandRechtsProzent, int k, int teile);

// Step 6: the paragraphs of Wortketten laid out in lines. Starts from the
// layout's start values, reads the paragraph codes of each paragraph's first
// part, places every drawn part after its neighbour by the kerning profiles,
// breaks lines at the line width (one line per paragraph in HTML and EPUB
// runs, with the kerning as negative word margins), splits at the line end
// with the outline's split variants (building the halves left for later
// into the outline caches), and aligns the lines. Reads the buffer's packed
// split text, one paragraph unpacked at a time, and leaves the result in its
// StenogrammAbsaetze and layout values.
// teil is called after every part and says whether to go on; the cancel
// flag is also read after every paragraph.
Status zeilenLayout(const TransferSettings& settings, const VorlageZeile& vorlage, RunBuffer& puffer,
                    OutlineCaches& kurven, const std::atomic<bool>& abbruch, const std::function<bool()>& teil);

// The step as the run calls it.
Status zeilenLayoutSchritt(const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven, RunEnv& env);

} // namespace qw::transfer
