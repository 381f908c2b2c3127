#include "writers/common/WriterText.h"

#include "common/GermanText.h"
#include "common/OutlineGeometry.h"
#include "common/TextWidth.h"
#include "common/Numbers.h"

#include <algorithm>
#include <limits>

namespace qw::writers {

namespace {

// Whether the character stays as it is in XML text and attributes.
bool plainXmlChar(char16_t u) {
    if (u < 0x20) return u == 0x09 || u == 0x0A || u == 0x0D;
    if (u == u'&' || u == u'<' || u == u'>' || u == u'"') return false;
    return (u < 0xD800 || u > 0xDFFF) && u != 0xFFFE && u != 0xFFFF;
}

} // namespace

QString xmlEscape(const QString& text) {
    // Most texts (path data, numbers) need nothing.
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    while (p < end && plainXmlChar(*p)) ++p;
    if (p == end) return text;
    QString out;
    const QString clean = text::dropXmlForbidden(text);
    out.reserve(clean.size());
    for (const QChar c : clean) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QString markup(const WriterInput& in, const QString& text) {
    if (!in.clean) return xmlEscape(text);
    return text::dropXmlForbidden(in.clean(text, 1));
}

QString plain(const WriterInput& in, const QString& text) { return in.clean ? in.clean(text, 0) : text; }

QString plainWordOfKey(const QString& stenoKey) {
    const qsizetype cut = stenoKey.indexOf(QStringLiteral("_##"));
    QString word = cut < 0 ? stenoKey : stenoKey.left(cut);
    word.replace(QLatin1Char('_'), QLatin1Char(' '));
    word.replace(QChar(0x00FF), QLatin1Char(' '));
    return word;
}

bool hasVisibleText(const QString& text) {
    // Blank, "_" and U+00FF show nothing.
    for (const QChar c : text)
        if (c.unicode() > 0x20 && c != QLatin1Char('_') && c.unicode() != 0x00FF) return true;
    return false;
}

QString lookupKey(const QString& keyStenogrammListe) {
    if (!keyStenogrammListe.contains(QLatin1Char('"'))) return keyStenogrammListe;
    QString key = keyStenogrammListe;
    key.replace(QLatin1Char('"'), ErsatzAnfuehrung);
    return key;
}

QString withVersion(const QString& text, const QString& version) {
    QString out = text;
    out.replace(QStringLiteral("###VER###"), QLatin1Char('[') + version + QLatin1Char(']'), Qt::CaseInsensitive);
    return out;
}

void applyTitleDefaults(WriterGlobals& g) {
    if (text::isBlank(g.Author)) g.Author = QStringLiteral("Ohne Autor");
    if (text::isBlank(g.DocumentTitle)) g.DocumentTitle = QStringLiteral("Ohne Titel");
}

QString titleElement(const WriterInput& in) {
    QString title = markup(in, text::trimBlanks(in.globals.DocumentTitle));
    title.replace(QLatin1Char('/'), QStringLiteral(" - "));
    const QString author = markup(in, text::trimBlanks(in.globals.Author));
    return QStringLiteral("<title>") + title + QStringLiteral(" (") + author + QStringLiteral(")</title>");
}

MeasuredText measureText(const WriterInput& in, const QString& text, int size) {
    MeasuredText m;
    if (in.measurer) m.width = int(num::roundHalfEven(in.measurer->width(text, size)));
    m.height = int(num::roundHalfEven(size * ArialLineHeight));
    return m;
}

ZoomScale zoomScale(int level, int linesPerPage, int zeile1Y, int boxHoehe) {
    switch (level) {
    case -3: return {true, 1.6, 13};
    case -2: return {true, 1.4, 11};
    case -1: return {true, 1.2, 10};
    case 1: return {true, 0.666, 5};
    case 2: return {true, 0.5, 4};
    case 3: return {true, 0.333, 3};
    case 9: {
        if (boxHoehe <= 0) return {};
        const double f = (linesPerPage * LinePitch + zeile1Y + 16.15) / boxHoehe;
        const double r = num::roundFixed(f, 3, num::RoundMode::HalfAwayOn15Digits);
        int size = 8;
        if (r > 1.6) size = 13;
        else if (r > 1.4) size = 11;
        else if (r > 1.2) size = 10;
        else if (r < 0.333) size = 3;
        else if (r < 0.5) size = 4;
        else if (r < 0.666) size = 5;
        return {true, f, size};
    }
    default: return {};
    }
}

bool lineHasText(const StenogrammZeile& line) {
    for (const auto& w : line)
        if (hasVisibleText(w.Text)) return true;
    return false;
}

bool lineAndNextShowText(const StenogrammAbsaetze& text, int i, int j) {
    const StenogrammAbsatz& para = text[size_t(i)];
    if (!lineHasText(para[size_t(j)])) return false;
    if (j + 1 < int(para.size())) return lineHasText(para[size_t(j + 1)]);
    if (i + 1 >= int(text.size()) || text[size_t(i + 1)].empty()) return false;
    return lineHasText(text[size_t(i + 1)].front());
}

int placedEntries(const StenogrammAbsaetze& text) {
    qint64 n = 0;
    for (const auto& para : text)
        for (const auto& line : para) n += qint64(line.size());
    return int(std::min<qint64>(n, std::numeric_limits<int>::max()));
}

int leadIndex(const StenogrammZeile& line) {
    for (int k = 0; k < int(line.size()); ++k)
        if (!isSpecialEntry(line[size_t(k)])) return k;
    return -1;
}

int lastIndex(const StenogrammZeile& line) {
    for (int k = int(line.size()) - 1; k >= 0; --k)
        if (!isSpecialEntry(line[size_t(k)])) return k;
    return -1;
}

QString creatorCaptionOf(const QString& version) {
    return QStringLiteral("Quillwerk [") + version.left(10) + QLatin1Char(']');
}

} // namespace qw::writers
