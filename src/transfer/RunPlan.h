#pragma once

#include "common/PageTemplate.h"
#include "transfer/TransferSettings.h"

#include <QString>

namespace qw::transfer {

// The page template of a run: its box as stored, for the line width, and
// the whole row as the writers read it.
struct VorlageZeile {
    QString Vorlage;
    double BoxBreite = 0;
    double BoxHoehe = 0;
    double Zeile1Y = 0;
    PageTemplate seite;
};

// What a run decided at its start: the settings, with what the checks of
// the mask made of them (the line count, the two pop-ups, the languages),
// the text, the level and the page template. Made once, then only read.
struct RunPlan {
    TransferSettings settings;       // the settings as the checks left them
    QString text;                    // the text to transfer
    SchrittEinstellungen schritt;    // the settings steps 1 to 5 read besides text and level
    int stufe = 0;                   // the run's level
    bool ergebnisseUebernehmen = false;  // equal to the last completed run: steps 1 to 5 are skipped
    bool handOver = false;           // the run serves the word search's hand-over
    QString ausgabeOrdner;           // where the writers put their files
    // The page template of the format; without a row vorlageGefunden is
    // false, and vorlageFehler holds the store's error if the look-up failed.
    VorlageZeile vorlage;
    bool vorlageGefunden = false;
    QString vorlageFehler;

    // HTML and EPUB lay the text out in flowing lines.
    bool fliessend() const { return settings.OutputHtml || settings.OutputEpub; }
};

} // namespace qw::transfer
