#pragma once

#include "common/LayoutTypes.h"
#include "transfer/GepackteKetten.h"
#include "transfer/Kettenwort.h"
#include "transfer/LayoutValues.h"
#include "transfer/TextSplitter.h"
#include "writers/WriterDocument.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qw::transfer {

// Layout key to the use count, guide lines and keyword width of the outline.
using SvgStenosAnzahlMap = QHash<QString, clsSvgStenosZahl>;

// One run's data, stage by stage: made empty at the run's start and
// dropped at its end.
struct RunBuffer {
    RunBuffer() = default;
    RunBuffer(const RunBuffer&) = delete;
    RunBuffer& operator=(const RunBuffer&) = delete;

    // Step 1: the state of the splitting, and the split text as steps 1 to
    // 3 leave it, read by steps 1 to 5.
    SplitZustand split;
    bool KiVariationGesichert = false;
    Wortketten text;
    int AbsatzAnzahl = -1;  // index of the last paragraph

    Wortketten& wortketten() { return text; }
    const Wortketten& wortketten() const { return text; }

    // After step 5 the split text packed, read by the layout and kept by
    // the session for the next run (the kept one of the last completed run
    // on the skip path).
    std::shared_ptr<const GepackteKetten> gepackt;

    // Packs the split text and frees its unpacked form.
    void textPacken() { gepackt = std::make_shared<const GepackteKetten>(std::move(text)); }
    // The split text in whichever form the run left it.
    qsizetype kettenAbsaetze() const { return gepackt ? gepackt->absatzAnzahl() : qsizetype(text.size()); }
    qsizetype teileAnzahl() const { return gepackt ? gepackt->teileAnzahl() : teileGesamt(text); }
    Wortketten ganzerText() const { return gepackt ? gepackt->entpacken() : text; }

    // The writers' one document: the layout and the used outlines are made
    // in it, the rest is added once before the first writer.
    writers::WriterDocument dokument;

    // Step 6: the lines and pages, and the layout's values.
    qw::StenogrammAbsaetze& StenogrammAbsaetze = dokument.absaetze;
    LayoutWerte layout;

    // The use counts and keyword widths (step 7), the used outlines in
    // ascending NeueID (steps 8 and 9).
    SvgStenosAnzahlMap SvgStenosAnzahl;
    std::vector<TSVGStenoListeEintrag>& StenoListeZeilen = dokument.stenoListe;

    // The writers: the values each hands on to the next, the files written,
    // and the outputs asked for that were not.
    writers::WriterGlobals werte;
    QStringList geschriebeneDateien;
    QStringList fehlendeAusgaben;
};

} // namespace qw::transfer
