#pragma once

#include <QHash>
#include <QString>

namespace qw {

// The user's answer to one question of the transfer: the abbreviation code
// chosen in the word search (empty for none) and whether the choice holds
// for every later occurrence of the same outline key.
struct TFremdAufruf_Eintrag {
    QString StenoKuerzel;
    bool AuswahlMerken = false;
};

// Answers keyed by position: paragraph index, "_", part index, both from 0.
using FremdAufrufAntwortenMap = QHash<QString, TFremdAufruf_Eintrag>;

inline QString fremdAufrufSchluessel(int absatz, int teil) {
    return QString::number(absatz) + QLatin1Char('_') + QString::number(teil);
}

} // namespace qw
