#include "transfer/OutlineKey.h"

#include "common/GermanText.h"

namespace qw::transfer {

bool usesPlaceholderKey(const QString& text) { return text::isBlank(text); }

namespace {

void appendNumber(QString& s, qint64 n) {
    if (n >= 0 && n < 10)
        s += QChar(char16_t(u'0' + n));
    else
        s += QString::number(n);
}

} // namespace

QString outlineKey(const QString& text, const KeyMarker& m) {
    const bool placeholder = usesPlaceholderKey(text);
    QString key;
    key.reserve(text.size() + m.Bemerkung.size() + 32);
    key += placeholder ? PlatzhalterText : text;
    if (!placeholder && !m.Bemerkung.isEmpty()) {
        key += QLatin1StringView("_##[[");
        key += m.Bemerkung;
        key += QLatin1StringView("]]");
    }
    key += QLatin1StringView("_##v");
    appendNumber(key, m.KI_Nummer);
    key += QLatin1Char('_');
    appendNumber(key, m.KI_ParamNr);
    key += QLatin1StringView("_##p");
    appendNumber(key, m.ParallelNr);
    key += QLatin1StringView("_##c");
    appendNumber(key, m.FarbNr);
    key += QLatin1StringView("_##f");
    appendNumber(key, m.FettNr);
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

namespace {

// The decimal number between two markers, or none.
std::optional<int> numberAt(const QString& key, qsizetype from, qsizetype to) {
    if (from >= to) return std::nullopt;
    int n = 0;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = key[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9') || n > 100000) return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

} // namespace

std::optional<KeyMarker> keyMarkers(const QString& key) {
    const qsizetype f = key.lastIndexOf(QStringLiteral("_##f"));
    if (f < 0) return std::nullopt;
    const qsizetype c = key.lastIndexOf(QStringLiteral("_##c"), f - 1);
    if (c < 0) return std::nullopt;
    const qsizetype p = key.lastIndexOf(QStringLiteral("_##p"), c - 1);
    if (p < 0) return std::nullopt;
    const qsizetype v = key.lastIndexOf(QStringLiteral("_##v"), p - 1);
    if (v < 0) return std::nullopt;
    const qsizetype set = key.indexOf(QLatin1Char('_'), v + 4);
    if (set < 0 || set > p) return std::nullopt;
    const auto nr = numberAt(key, v + 4, set);
    const auto param = numberAt(key, set + 1, p);
    const auto par = numberAt(key, p + 4, c);
    const auto col = numberAt(key, c + 4, f);
    const auto fett = numberAt(key, f + 4, key.size());
    if (!nr || !param || !par || !col || !fett || *par > 255 || *col > 255 || *fett > 255) return std::nullopt;
    KeyMarker m;
    m.KI_Nummer = *nr;
    m.KI_ParamNr = *param;
    m.ParallelNr = quint8(*par);
    m.FarbNr = quint8(*col);
    m.FettNr = quint8(*fett);
    return m;
}

QString placeholderKey(const KeyMarker& marker) {
    KeyMarker m = marker;
    m.Bemerkung.clear();
    return outlineKey(QString(), m);
}

} // namespace qw::transfer
