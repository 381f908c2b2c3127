#include "transfer/OutlineKey.h"

#include "common/GermanText.h"

namespace qw::transfer {

bool usesPlaceholderKey(const QString& text) { return text::isBlank(text); }

QString outlineKey(const QString& text, const KeyMarker& m) {
    const bool placeholder = usesPlaceholderKey(text);
    QString key;
    key.reserve(text.size() + m.Bemerkung.size() + 32);
    key += placeholder ? PlatzhalterText : text;
    if (!placeholder && !m.Bemerkung.isEmpty()) key += QStringLiteral("_##[[") + m.Bemerkung + QStringLiteral("]]");
    key += QStringLiteral("_##v") + QString::number(m.KI_Nummer) + QLatin1Char('_') + QString::number(m.KI_ParamNr);
    key += QStringLiteral("_##p") + QString::number(m.ParallelNr);
    key += QStringLiteral("_##c") + QString::number(m.FarbNr);
    key += QStringLiteral("_##f") + QString::number(m.FettNr);
    return key;
}

QString outlineKey(const clsKettenwort& p) {
    return outlineKey(p.Text, KeyMarker{p.Bemerkung, p.KI_Nummer, p.KI_ParamNr, p.ParallelNr, p.FarbNr, p.FettNr});
}

QString layoutKey(const QString& key, int line) { return key + QStringLiteral("_##") + QString::number(line); }

QString keyWord(const QString& key) {
    const qsizetype end = key.indexOf(QStringLiteral("_##"));
    QString word = end < 0 ? key : key.left(end);
    word.replace(QLatin1Char('_'), QLatin1Char(' '));
    word.replace(PlatzhalterText, QStringLiteral(" "));
    return word;
}

} // namespace qw::transfer
