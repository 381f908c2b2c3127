#pragma once

// Word boxes of the reflowing writers: every placed word is a small inline
// SVG box that draws its outline symbol. The zoom level gives a box its size
// class and height and a line's block its top-margin class; the kerning
// margins give a box its margin class (negative margins: overlap with the
// neighbour) and its width (positive margins: extra room). The HTML page
// counts in pixels, the EPUB book in em (one em is ten pixels).

#include "common/LayoutTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace qw::writers {

enum class UnitMode { Pixel, Em };

// One row of the zoom table.
struct ZoomRow {
    float factor = 1;           // scale of the box
    float factorTenth = 0.1f;   // factor / 10, held as a single-precision constant
    QString sizeClass;          // "mwt3" ... "mwt_3"; empty: no rewrite
    QString topSuffix;          // "3" ... "_3"; empty: no rewrite (levels without a row)
    bool hasSuffix = false;
    QString heightPx = QStringLiteral("80");
    QString heightEm = QStringLiteral("8");
};
ZoomRow zoomRow(int level);

// Every "mwt" becomes the size class of the level, every box height of 80
// pixels (`height="80"`) or 8 em (`height="8em"`) that level's height.
// Level 0 and levels without a row leave the text as it is.
void HTML_mwt_mit_ZoomAkt(QString& text, int zoom, UnitMode mode);

// Every `"li"`, `"mi"`, `"re"` and `"bl"` gains the top-margin suffix of the
// level inside its quotes; levels without a row leave the text as it is.
void HTML_Rand_oben_korrigieren(QString& text, int zoom);

// A word's margin class ("l…r…") and its CSS rule.
struct MarginClass {
    QString name;
    QString rule;
};

MarginClass HTML_Margin_fuer_Linksbuendig_ermitteln(const clsStenogrammWort& w, UnitMode mode);
MarginClass HTML_Margin_fuer_Rechtsbuendig_ermitteln(const clsStenogrammWort& w, UnitMode mode);
MarginClass HTML_Margin_fuer_Mittig_ermitteln(const clsStenogrammWort& w, UnitMode mode);

// Append the box tail (width, height, viewBox, end of the start tag) to a
// box text that ends in `" width="`; the right and centred variants move
// the outline right by a positive left margin through x.
void HTML_Margin_fuer_Linksbuendig_zuordnen(const clsStenogrammWort& w, QString& box, UnitMode mode, float& x);
void HTML_Margin_fuer_Rechtsbuendig_zuordnen(const clsStenogrammWort& w, QString& box, UnitMode mode, float& x);
void HTML_Margin_fuer_Mittig_zuordnen(const clsStenogrammWort& w, QString& box, UnitMode mode, float& x);

// The variant by the upper-cased alignment: "R" right, "M" centred, any
// other letter left.
enum class BoxVariant { Left, Right, Centred };
BoxVariant boxVariantOf(const QString& ausrichtung);
MarginClass marginClassOf(const clsStenogrammWort& w, BoxVariant variant, UnitMode mode);
void appendBoxTail(const clsStenogrammWort& w, BoxVariant variant, UnitMode mode, QString& box, float& x);

// The class of a line's block: "mi" for "M", "re" for "R", "li" for every
// other alignment (a justified line is written left-aligned).
QString lineClassOf(const QString& ausrichtung);

// The margin rules of a document: a class keeps the rule it was first
// entered with; the rules come out in the order their classes first came.
class MarginRules {
public:
    void add(const MarginClass& c);
    int size() const { return int(m_rules.size()); }
    bool contains(const QString& name) const { return m_names.contains(name); }
    // The rules joined into pieces: the first closed after 52 rules, every
    // later one after 51; the last piece holds the rest, possibly none.
    QStringList pieces() const;

private:
    QHash<QString, int> m_names;
    QStringList m_rules;
};

// Fixed point with `decimals` decimals of a single-precision value: at most
// eight significant digits, rounded half away from zero, no "-0".
QString singleFixed(double v, int decimals);

} // namespace qw::writers
