#pragma once

#include "common/KurzText.h"
#include "common/TeilText.h"

#include <QString>

#include <vector>

namespace qw::transfer {

// One part of the input text after splitting.
struct clsKettenwort {
    // The members are ordered by size and take no more room than their
    // values need, so a part fills 48 bytes: the split text holds one per
    // running word and is kept for the next run. A part's paragraph is the
    // index of its paragraph.
    KurzText Text;             // parts of the same text share it
    TeilText Sprache1;         // empty inside literal text
    TeilText Sprache2;
    TeilText Bemerkung;        // note written as [[...]]
    TeilText GliedText;        // caption of the outline point, at most 200 characters
    qint32 WortNr = 0;         // token within the paragraph, shared by its parts
    qint32 StenoNr = 0;        // abbreviation line the part uses
    qint32 KI_Nummer = 0;
    qint16 KI_ParamNr = 0;
    qint8 Stufe = 0;           // own level from a superscript prefix, 0 = none
    qint8 GliedZahl = -1;      // its level 0..9, -1 = none
    bool Loeschen = false;     // not drawn, not looked up (control parts, merged parts)
    bool IsWort = false;       // a run of letters
    quint8 FarbNr = 0;         // colour 0..9
    quint8 FettNr = 0;         // 1 = bold
    quint8 ParallelNr = 0;     // 1 = plain word printed under the outline
    bool Trennung = true;      // may be split at the line end
    bool Glied = false;        // carries an outline point
    bool KI_Variation = false;

    friend bool operator==(const clsKettenwort&, const clsKettenwort&) = default;
};

static_assert(sizeof(clsKettenwort) <= 48);

// One paragraph's parts, indexed densely from 0.
using KettenAbsatz = std::vector<clsKettenwort>;

// The split input text: paragraph index to part index to part.
using Wortketten = std::vector<KettenAbsatz>;

// The text of the line-break part that ends every paragraph but the last.
inline const QString ZeilenumbruchText = QStringLiteral("\r\n");

inline qsizetype teileGesamt(const Wortketten& w) {
    qsizetype n = 0;
    for (const auto& a : w) n += qsizetype(a.size());
    return n;
}

} // namespace qw::transfer
