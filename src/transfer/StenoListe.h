#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace qw::transfer {

// One entry of the transfer's outline list, kept under its outline key.
struct clsStenoListe {
    int Anzahl = 0;            // use count, counted by the joining pass
    bool ImmerGleich = false;  // later parts of the key take StenoNr's line without lookup
    QStringList StenoKuerzel;  // abbreviation lines
    QStringList KuerzelWbNr;   // origin of each line
    int StenoNr = 0;           // line chosen last
    float Textbreite = 0.0f;   // width of the plain word
};

using StenoListeSammlungMap = QHash<QString, clsStenoListe>;

} // namespace qw::transfer
