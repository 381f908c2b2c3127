#pragma once

#include "transfer/Kettenwort.h"

#include <QString>

#include <optional>

namespace qw::transfer {

// Stands in the key in place of an empty word text.
inline const QString PlatzhalterText = QStringLiteral("\u00FF");

// The markers an outline key carries after its text.
struct KeyMarker {
    QString Bemerkung;
    qint32 KI_Nummer = 0;
    qint32 KI_ParamNr = 0;
    quint8 ParallelNr = 0;
    quint8 FarbNr = 0;
    quint8 FettNr = 0;
};

// The outline key: text, "_##[[note]]" when there is a note, then
// "_##v" number "_" set, "_##p", "_##c" and "_##f". A text that is empty or
// holds only characters up to U+0020 gets the placeholder "ÿ" and no note,
// so every step keys such a part the same way.
QString outlineKey(const QString& text, const KeyMarker& marker);
QString outlineKey(const clsKettenwort& part);

// Whether a part of this text is keyed by the placeholder.
bool usesPlaceholderKey(const QString& text);

// The key of one abbreviation line of an outline: key + "_##" + line.
QString layoutKey(const QString& key, int line);

// The word of a key: up to its first "_##", with "_" and "ÿ" read as
// blanks. The stored substitutes are still in it.
QString keyWord(const QString& key);

// The variation, parallel-text, colour and bold numbers of an outline key,
// read from its end, so a word text that itself holds "_##" cannot mislead
// them; none for a text that is no outline key.
std::optional<KeyMarker> keyMarkers(const QString& key);

// The key of the blank word part with these markers.
QString placeholderKey(const KeyMarker& marker);

} // namespace qw::transfer
