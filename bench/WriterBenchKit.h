#pragma once

// Synthetic writers' documents shared by the writer benchmarks.

#include "writers/WriterDocument.h"

namespace qw::writers::bench {

// `outlines` distinct outlines of one shape. With PDF paths every tenth
// outline carries the parallel-text marker, as a PDF run's keys do.
inline void addOutlines(WriterDocument& in, int outlines, bool withPdf) {
    for (int i = 0; i < outlines; ++i) {
        TSVGStenoListeEintrag e;
        e.StenoKey = withPdf ? QStringLiteral("w\u00f6rt%1_##p%2_##1").arg(i).arg(i % 10 == 0 ? 1 : 0)
                             : QStringLiteral("wort%1_##p0_##1").arg(i);
        e.NeueID = i + 1;
        e.BreiteN = 30;
        e.BreiteW = 25;
        e.Kurve = QStringLiteral("m 1.00,47.50 c 4.00,-20.00 10.00,-20.00 14.00,0.00 c 3.00,10.00 8.00,10.00 12.00,0.00"
                                 "|idrf m 3.00,40.00 c 1.00,1.00 2.00,2.00 3.50,3.25");
        if (withPdf) {
            e.KurvePDF = QStringLiteral("1 J 1 j .8 w 1.0 g\n0 0 0 RG 1 0 m\n5 20 11 20 15 0 c 18 -10 23 -10 27 0 c \nS\n"
                                        "1 0 0 RG 3 7.5 m\n4 6.5 5 5.5 6.5 4.25 c \nS");
        }
        in.stenoListe.push_back(e);
    }
    in.schluesselLesen();
}

// The key of the n-th placed word: the outlines in a scattered order.
inline const QString& placedKey(const WriterDocument& in, int n) {
    return in.stenoListe[size_t(n * 7919 % int(in.stenoListe.size()))].StenoKey;
}

// A paged text of `words` words, 12 to a line and 8 lines to a paragraph.
// For PDF the words are German and the paragraphs keep orphan control.
inline WriterDocument pagedText(int words, int outlines, bool forPdf) {
    WriterDocument in;
    addOutlines(in, outlines, forPdf);
    int placed = 0;
    while (placed < words) {
        StenogrammAbsatz para;
        for (int l = 0; l < 8 && placed < words; ++l) {
            StenogrammZeile line;
            for (int k = 0; k < 12 && placed < words; ++k, ++placed) {
                clsStenogrammWort w;
                w.KeyStenogrammListe = placedKey(in, placed);
                w.Text = forPdf ? QStringLiteral("w\u00f6rt") : QStringLiteral("wort");
                w.Xpos = float(1 + k * 55);
                w.Breite = 30;
                w.LinieG = true;
                w.LinieH = k == 0 && l % 2 == 0;
                w.FussZ = true;
                w.AbsKontr = forPdf;
                line.push_back(w);
            }
            para.push_back(std::move(line));
        }
        in.absaetze.push_back(std::move(para));
    }
    return in;
}

} // namespace qw::writers::bench
