#include "transfer/OutlineKey.h"

#include "common/GermanText.h"

#include <QVarLengthArray>

#include <cstdio>

namespace qw::transfer {

bool usesPlaceholderKey(const QString& text) { return text::isBlank(text); }

namespace {

// A key's text made in a small buffer first, so that the key itself is
// allocated once at its exact length: the outline caches keep one per
// distinct outline and line.
using KeyBuffer = QVarLengthArray<QChar, 160>;

void append(KeyBuffer& k, QStringView s) { k.append(s.data(), s.size()); }

void append(KeyBuffer& k, QLatin1StringView s) {
    for (char c : s) k.append(QLatin1Char(c));
}

void appendNumber(KeyBuffer& k, qint64 n) {
    if (n >= 0 && n < 10) {
        k.append(QChar(char16_t(u'0' + n)));
        return;
    }
    char digits[24];
    const int len = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
    append(k, QLatin1StringView(digits, len));
}

QString exact(const KeyBuffer& k) { return QString(k.constData(), k.size()); }

} // namespace

QString outlineKey(const QString& text, const KeyMarker& m) {
    const bool placeholder = usesPlaceholderKey(text);
    KeyBuffer key;
    append(key, placeholder ? PlatzhalterText : text);
    if (!placeholder && !m.Bemerkung.isEmpty()) {
        append(key, QLatin1StringView("_##[["));
        append(key, m.Bemerkung);
        append(key, QLatin1StringView("]]"));
    }
    append(key, QLatin1StringView("_##v"));
    appendNumber(key, m.KI_Nummer);
    key.append(QLatin1Char('_'));
    appendNumber(key, m.KI_ParamNr);
    append(key, QLatin1StringView("_##p"));
    appendNumber(key, m.ParallelNr);
    append(key, QLatin1StringView("_##c"));
    appendNumber(key, m.FarbNr);
    append(key, QLatin1StringView("_##f"));
    appendNumber(key, m.FettNr);
    return exact(key);
}

QString outlineKey(const clsKettenwort& p) {
    return outlineKey(p.Text, KeyMarker{p.Bemerkung, p.KI_Nummer, p.KI_ParamNr, p.ParallelNr, p.FarbNr, p.FettNr});
}

QString layoutKey(const QString& key, int line) {
    KeyBuffer k;
    append(k, key);
    append(k, QLatin1StringView("_##"));
    appendNumber(k, line);
    return exact(k);
}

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
