#include "transfer/OutlineTable.h"

#include "common/Constants.h"
#include "common/TextWidth.h"
#include "transfer/OutlineAssembly.h"
#include "transfer/OutlineKey.h"
#include "writers/common/Ansi.h"
#include "writers/pdf/PdfTextOverlays.h"

#include <algorithm>
#include <cmath>

namespace qw::transfer {

void Zaehlung_verwendeter_Stenogramme(SvgStenosAnzahlMap& Anzahl, const qw::StenogrammAbsaetze& Absaetze,
                                      const std::atomic<bool>& abbruch) {
    Anzahl.clear();
    for (const StenogrammAbsatz& absatz : Absaetze) {
        for (const StenogrammZeile& zeile : absatz) {
            for (const clsStenogrammWort& w : zeile) {
                if (w.NeueSeite || w.Verzeichnis != 0) continue;
                const bool ohne = !w.LinieG && !w.LinieH;
                auto it = Anzahl.find(w.KeyStenogrammListe);
                if (it == Anzahl.end()) {
                    clsSvgStenosZahl z;
                    z.Anzahl = 1;
                    z.WortID = w.WortID;
                    z.Grundlinie = w.LinieG;
                    z.Hilfslinie = w.LinieH;
                    z.OhneLinie = ohne;
                    Anzahl.insert(w.KeyStenogrammListe, z);
                    continue;
                }
                ++it->Anzahl;
                it->WortID = std::min(it->WortID, w.WortID);
                it->Grundlinie = it->Grundlinie || w.LinieG;
                it->Hilfslinie = it->Hilfslinie || w.LinieH;
                it->OhneLinie = it->OhneLinie || ohne;
            }
        }
        if (abbruch.load()) break;
    }
    Anzahl.squeeze();
}

QString stichwortText(const QString& key, const Bereiniger& bereinigen) {
    const QString word = keyWord(key);
    return bereinigen ? bereinigen(word, 0) : word;
}

void stichwortbreitenFestlegen(SvgStenosAnzahlMap& Anzahl, const TextMeasurer& measurer, const Bereiniger& bereinigen,
                               const std::function<bool()>& weiter) {
    for (auto it = Anzahl.begin(); it != Anzahl.end(); ++it) {
        it->Stichwortbreite = float(measurer.width(stichwortText(it.key(), bereinigen), TextbreiteSchriftgroesse));
        if (!weiter()) return;
    }
}

QString stenoKeyOf(const QString& layoutKey) {
    QString k = layoutKey;
    k.replace(QLatin1Char('"'), QChar(0x00AF));
    return k;
}

namespace {

// A used-outline row from the count and the built outline.
TSVGStenoListeEintrag rowOf(const QString& K, const clsSvgStenosZahl& z, const EinWortType& g) {
    TSVGStenoListeEintrag e;
    e.StenoKey = stenoKeyOf(K);
    e.Anzahl = z.Anzahl;
    e.WortID = z.WortID;
    e.Breite = int(std::nearbyint(g.Breite)) + 1;
    e.BreiteN = g.Breite;
    e.BreiteW = z.Stichwortbreite;
    e.Grundlinie = z.Grundlinie;
    e.Hilfslinie = z.Hilfslinie;
    e.OhneLinie = z.OhneLinie;
    e.Strichstaerke = g.Strichstaerke;
    e.Kurve = g.Kurve;
    e.curve = g.curve;
    return e;
}

} // namespace

Result<std::vector<TSVGStenoListeEintrag>> stenoListeBilden(const TabellenEingabe& in,
                                                           const std::function<bool()>& weiter) {
    using R = Result<std::vector<TSVGStenoListeEintrag>>;
    std::vector<TSVGStenoListeEintrag> rows;
    rows.reserve(size_t(in.anzahl.size()));
    for (auto it = in.anzahl.cbegin(); it != in.anzahl.cend(); ++it) {
        const QString& K = it.key();
        const clsSvgStenosZahl& z = it.value();
        const auto g = in.kurven.constFind(K);
        if (g == in.kurven.constEnd()) return R::failure(QStringLiteral("Für [%1] wurde kein Stenogramm gebaut.").arg(K));
        TSVGStenoListeEintrag e = rowOf(K, z, *g);
        e.lfd_Nr = qint64(rows.size()) + 1;
        // The drawing shared with the built outline; the writer puts the
        // overlay in front.
        if (in.pdf) {
            e.KurvePDF = g->KurvePDF;
            e.KurvePDFBytes = g->KurvePDFBytes;
            e.pdfAusZahlen = g->pdfAusZahlen;
            e.KurvePDFText = writers::windows1252(writers::pdfTextlage(K, g->Breite, z.Stichwortbreite, in.bereinigen));
        } else {
            e.KurvePDF = QStringLiteral(" ");
        }
        rows.push_back(std::move(e));
        if (!weiter()) break;
    }
    return rows;
}

void stenoListeNummerieren(std::vector<TSVGStenoListeEintrag>& rows, bool pdf, const std::function<void()>& gezaehlt) {
    // The rows are in lfd_Nr order: a stable sort keeps the earlier first among equals.
    if (pdf)
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.WortID < b.WortID; });
    else
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.Anzahl != b.Anzahl ? a.Anzahl > b.Anzahl : a.WortID < b.WortID;
        });
    int n = 0;
    for (TSVGStenoListeEintrag& e : rows) {
        e.NeueID = ++n;
        if (gezaehlt) gezaehlt();
    }
}

} // namespace qw::transfer
