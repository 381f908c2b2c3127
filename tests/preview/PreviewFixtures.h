#pragma once

// The template row and outlines the word-preview tests draw. No test
// framework here: the browser check uses them too.

#include "common/EinWortType.h"
#include "preview/PreviewPage.h"

#include <QString>

namespace qw::test {

inline QString sqlLiteral(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("\'\'")) + QLatin1Char('\'');
}

// A template row like the bundled one, kept here so the golden pages do not
// move when the bundled data changes.
inline preview::PreviewTemplate fixtureTemplate() {
    preview::PreviewTemplate t;
    t.Prolog = QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html lang=\"de\">\n"
        "  <head>\n"
        "    <meta charset=\"utf-8\">\n"
        "    <meta name=\"generator\" content=\"Quillwerk ###ver###\">\n"
        "    <title>Stenogramm</title>\n"
        "  </head>\n"
        "  <body style=\"margin:0;background-color:none;\">\n"
        "    <div>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"");
    t.Breite = 400;
    t.Hoehe = 120;
    t.BoxBreite = 425;
    t.BoxHoehe = 120;
    t.Zeile1Y = 72.5;
    t.Stil_Zeichen = QStringLiteral(
        "<style type=\"text/css\"><![CDATA[ path{fill:none;stroke:#000000;stroke-width:0.7;stroke-linecap:round;"
        "stroke-linejoin:round;} #r,.r{stroke:#ff0000;} #f,.f{stroke-width:1.1;} "
        "text{font-family:Arial,sans-serif;font-size:###Font-Fuss###pt;} ]]></style>");
    t.Stil_Linie_gestrichelt = QStringLiteral("fill:none;stroke:#b3b3b3;stroke-width:0.4;stroke-dasharray:0.6 1.8");
    t.Stil_Linie_durchgehend = QStringLiteral("fill:none;stroke:#b3b3b3;stroke-width:0.4");
    return t;
}

inline QString templateInsert(const preview::PreviewTemplate& t, const QString& key = preview::PreviewTemplateName) {
    return QStringLiteral(
               "INSERT INTO Vorlagen (Vorlage, Prolog, Breite, Hoehe, BoxBreite, BoxHoehe, Zeile1Y, Stil_Zeichen, "
               "Stil_Linie_durchgehend, Stil_Linie_gestrichelt) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10);")
        .arg(sqlLiteral(key), sqlLiteral(t.Prolog), QString::number(t.Breite), QString::number(t.Hoehe),
             QString::number(t.BoxBreite), QString::number(t.BoxHoehe), QString::number(t.Zeile1Y),
             sqlLiteral(t.Stil_Zeichen), sqlLiteral(t.Stil_Linie_durchgehend))
        .arg(sqlLiteral(t.Stil_Linie_gestrichelt));
}

// A small two-stroke outline with margins on eight steps, some narrower than
// a height step (the cloud clamps them), and boundaries on every step.
inline EinWortType fixtureOutline() {
    EinWortType w;
    w.Text = QStringLiteral("t#k");
    w.Kurve = QStringLiteral(
        "idz m 0.00,47.50 l 2.00,-9.50 8.00,0.00 2.50,9.50 z|"
        "m 1.50,47.50 c 0.00,-3.00 1.00,-9.50 3.25,-14.25|"
        "idr_f m 6.00,42.75 c 1.10,0.20 2.50,4.00 6.00,4.75");
    w.Breite = 12.5f;
    w.K3A = 4.25f;  w.K3E = 7.0f;
    w.K2A = 3.5f;   w.K2E = 4.0f;
    w.K1A = 2.0f;   w.K1E = 1.5f;
    w.K0A = 1.5f;   w.K0E = 0.5f;
    w.K_1A = 8.0f;  w.K_1E = 2.25f;
    w.K4A = 0;      w.K4E = 9.0f;   // right side only
    w.K5A = 6.5f;   w.K5E = 0;      // left side only
    using namespace margins;
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
        RA(w, n) = 1.54337f * float(n + 6) - 3.0f;
        RE(w, n) = -1.54337f * float(10 - n) / 4.0f;
    }
    return w;
}

// An outline wider than any reference width.
inline EinWortType wideOutline() {
    EinWortType w = fixtureOutline();
    w.Kurve = QStringLiteral("m 0.00,47.50 c 100.00,0.00 400.00,0.00 500.00,0.00");
    w.Breite = 500.0f;
    return w;
}

} // namespace qw::test
