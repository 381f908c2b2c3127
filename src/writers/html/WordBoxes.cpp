#include "writers/html/WordBoxes.h"

#include "common/GermanText.h"
#include "common/Numbers.h"

#include <charconv>
#include <cmath>

namespace qw::writers {
namespace {

ZoomRow row(float factor, float tenth, const char* cls, const char* suffix, const char* px, const char* em) {
    ZoomRow r;
    r.factor = factor;
    r.factorTenth = tenth;
    r.sizeClass = QString::fromLatin1(cls);
    r.topSuffix = QString::fromLatin1(suffix);
    r.hasSuffix = true;
    r.heightPx = QString::fromLatin1(px);
    r.heightEm = QString::fromLatin1(em);
    return r;
}

QString underscored(QString s) {
    s.replace(QLatin1Char('-'), QLatin1Char('_'));
    s.replace(QLatin1Char('.'), QLatin1Char('_'));
    return s;
}

QString unitOf(UnitMode mode) { return mode == UnitMode::Em ? QStringLiteral("em") : QString(); }

// Whether the level multiplies by one of the fractional factors, which the
// left and right variants apply in double precision.
bool fractionalFactor(int level) { return level == 1 || level == -1 || level == -2 || level == -3; }

} // namespace

ZoomRow zoomRow(int level) {
    // Built once: a row is asked for at every word box.
    static const ZoomRow rows[] = {
        row(0.625f, 0.0625f, "mwt_3", "_3", "50", "5"),   row(0.7125f, 0.07125f, "mwt_2", "_2", "57", "5.7"),
        row(0.8375f, 0.08375f, "mwt_1", "_1", "67", "6.7"), row(1.0f, 0.1f, "", "0", "80", "8"),
        row(1.5f, 0.15f, "mwt1", "1", "120", "12"),        row(2.0f, 0.2f, "mwt2", "2", "160", "16"),
        row(3.0f, 0.3f, "mwt3", "3", "240", "24"),
    };
    if (level < -3 || level > 3) return {};
    return rows[level + 3];
}

QString singleFixed(double v, int decimals) {
    if (!std::isfinite(v)) return num::fixed(v, decimals, num::RoundMode::HalfAwayOn15Digits);
    // Cut the value to eight significant digits first; fixed() then rounds
    // that decimal text half away from zero.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 7);
    double eight = v;
    std::from_chars(buf, r.ptr, eight);
    return num::fixed(eight, decimals, num::RoundMode::HalfAwayOn15Digits);
}

void HTML_mwt_mit_ZoomAkt(QString& text, int zoom, UnitMode mode) {
    const ZoomRow z = zoomRow(zoom);
    if (z.sizeClass.isEmpty()) return;
    text.replace(QStringLiteral("mwt"), z.sizeClass);
    if (mode == UnitMode::Pixel)
        text.replace(QStringLiteral("height=\"80\""), QStringLiteral("height=\"") + z.heightPx + QLatin1Char('"'));
    else
        text.replace(QStringLiteral("height=\"8em\""), QStringLiteral("height=\"") + z.heightEm + QStringLiteral("em\""));
}

void HTML_Rand_oben_korrigieren(QString& text, int zoom) {
    const ZoomRow z = zoomRow(zoom);
    if (!z.hasSuffix) return;
    for (const char* cls : {"li", "mi", "re", "bl"}) {
        const QString quoted = QLatin1Char('"') + QLatin1String(cls) + QLatin1Char('"');
        text.replace(quoted, QLatin1Char('"') + QLatin1String(cls) + z.topSuffix + QLatin1Char('"'));
    }
}

BoxVariant boxVariantOf(const QString& ausrichtung) {
    const QString a = text::upper(ausrichtung);
    if (a == QLatin1String("R")) return BoxVariant::Right;
    if (a == QLatin1String("M")) return BoxVariant::Centred;
    return BoxVariant::Left;
}

QString lineClassOf(const QString& ausrichtung) {
    const QString a = text::upper(ausrichtung);
    if (a == QLatin1String("M")) return QStringLiteral("mi");
    if (a == QLatin1String("R")) return QStringLiteral("re");
    return QStringLiteral("li");
}

MarginClass marginClassOf(const clsStenogrammWort& w, BoxVariant variant, UnitMode mode) {
    const float f = zoomRow(w.Zoom).factor;
    const bool takeLeft = variant != BoxVariant::Left && w.MarginLinks < 0;
    const bool takeRight = variant != BoxVariant::Right && w.MarginRechts < 0;
    const float l = w.MarginLinks * f;
    const float r = w.MarginRechts * f;
    MarginClass c;
    c.name = QStringLiteral("l") + (takeLeft ? underscored(singleFixed(l, 1)) : QStringLiteral("0"));
    c.name += QStringLiteral("r") + (takeRight ? underscored(singleFixed(r, 1)) : QStringLiteral("0"));
    auto declaration = [&](const char* property, float v) {
        const bool em = mode == UnitMode::Em;
        const float shown = em ? v / 10.0f : v;
        return QLatin1String(property) + singleFixed(shown, 1) + (em ? QStringLiteral("em;") : QStringLiteral("px;"));
    };
    c.rule = QLatin1Char('.') + c.name + QLatin1Char('{');
    if (takeLeft) c.rule += declaration("margin-left:", l);
    if (takeRight) c.rule += declaration("margin-right:", r);
    c.rule += QLatin1Char('}');
    return c;
}

void appendBoxTail(const clsStenogrammWort& w, BoxVariant variant, UnitMode mode, QString& box, float& x) {
    const ZoomRow z = zoomRow(w.Zoom);
    float s = w.Breite;
    if (variant != BoxVariant::Left && w.MarginLinks > 0) s += w.MarginLinks;
    if (variant != BoxVariant::Right && w.MarginRechts > 0) s += w.MarginRechts;
    s += 1.0f;
    if (variant != BoxVariant::Left && w.MarginLinks > 0) x = w.MarginLinks;

    const bool sides = variant != BoxVariant::Centred;
    if (sides && mode == UnitMode::Pixel && z.factor == 1.0f) {
        box += singleFixed(s, 2) + QStringLiteral("\" height=\"80\">");
        return;
    }
    double width = 0;
    if (sides) {
        const float base = mode == UnitMode::Em ? s / 10.0f : s;
        width = fractionalFactor(w.Zoom) ? double(base) * double(z.factor) : double(base * z.factor);
    } else {
        width = mode == UnitMode::Em ? double(s * z.factorTenth) : double(s * z.factor);
    }
    const QString unit = unitOf(mode);
    box += singleFixed(width, 2) + unit + QStringLiteral("\" height=\"") +
           (mode == UnitMode::Em ? z.heightEm : z.heightPx) + unit + QStringLiteral("\" viewBox=\"0 0 ") +
           singleFixed(s, 2) + QStringLiteral(" 80\">");
}

MarginClass HTML_Margin_fuer_Linksbuendig_ermitteln(const clsStenogrammWort& w, UnitMode mode) {
    return marginClassOf(w, BoxVariant::Left, mode);
}
MarginClass HTML_Margin_fuer_Rechtsbuendig_ermitteln(const clsStenogrammWort& w, UnitMode mode) {
    return marginClassOf(w, BoxVariant::Right, mode);
}
MarginClass HTML_Margin_fuer_Mittig_ermitteln(const clsStenogrammWort& w, UnitMode mode) {
    return marginClassOf(w, BoxVariant::Centred, mode);
}

void HTML_Margin_fuer_Linksbuendig_zuordnen(const clsStenogrammWort& w, QString& box, UnitMode mode, float& x) {
    appendBoxTail(w, BoxVariant::Left, mode, box, x);
}
void HTML_Margin_fuer_Rechtsbuendig_zuordnen(const clsStenogrammWort& w, QString& box, UnitMode mode, float& x) {
    appendBoxTail(w, BoxVariant::Right, mode, box, x);
}
void HTML_Margin_fuer_Mittig_zuordnen(const clsStenogrammWort& w, QString& box, UnitMode mode, float& x) {
    appendBoxTail(w, BoxVariant::Centred, mode, box, x);
}

void MarginRules::add(const MarginClass& c) {
    if (m_names.contains(c.name)) return;
    m_names.insert(c.name, int(m_rules.size()));
    m_rules << c.rule;
}

QStringList MarginRules::pieces() const {
    QStringList out;
    QString piece;
    int inPiece = 0;
    for (const QString& rule : m_rules) {
        piece += rule;
        ++inPiece;
        if (inPiece == (out.isEmpty() ? 52 : 51)) {
            out << piece;
            piece.clear();
            inPiece = 0;
        }
    }
    out << piece;
    return out;
}

} // namespace qw::writers
