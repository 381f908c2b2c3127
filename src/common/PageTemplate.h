#pragma once

#include <QString>

namespace qw {

// One row of table Vorlagen. The numbers are read as integers.
struct PageTemplate {
    QString Vorlage;                 // the key
    QString Prolog;                  // start of the document, ending inside the open root start tag
    int Breite = 0;                  // document or page width
    int Hoehe = 0;                   // page height
    int BoxBreite = 0;               // width of a page's text box
    int BoxHoehe = 0;                // height of a page's text box
    int Zeile1Y = 0;                 // base line n of a page lies at Zeile1Y + 38 n
    QString Stil_Zeichen;            // style element, rules in a CDATA section
    QString Stil_Linie_durchgehend;  // word preview: style of the solid guide line
    QString Stil_Linie_gestrichelt;  // word preview: style of the dashed guide line
};

// The row of table Vorlagen the word preview pages are made from, its
// numbers read as they are stored.
struct PreviewTemplate {
    QString Prolog;  // the page up to inside the open svg start tag
    float Breite = 0;
    float Hoehe = 0;
    float BoxBreite = 0;
    float BoxHoehe = 0;
    double Zeile1Y = 0;  // y of the word's base line
    QString Stil_Zeichen;
    QString Stil_Linie_gestrichelt;
    QString Stil_Linie_durchgehend;
};

} // namespace qw
