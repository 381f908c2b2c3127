#include "transfer/SplitListing.h"

namespace qw::transfer {
namespace {

QString escaped(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() == 0xA0)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

QString listingText(const QString& s) { return escaped(s); }

QString splitListing(const Wortketten& w) {
    QString out = QStringLiteral(
        "#Absatz\tTeil\tWortNr\tLoeschen\tIsWort\tFarbNr\tFettNr\tParallelNr\tTrennung\tStufe\tSprache1\tSprache2"
        "\tText\tBemerkung\tGlied\tGliedZahl\tGliedText\tKI\n");
    for (size_t i = 0; i < w.size(); ++i) {
        for (size_t k = 0; k < w[i].size(); ++k) {
            const clsKettenwort& p = w[i][k];
            const QStringList cells = {QString::number(i), QString::number(k), QString::number(p.WortNr),
                                       flag(p.Loeschen), flag(p.IsWort), QString::number(p.FarbNr),
                                       QString::number(p.FettNr), QString::number(p.ParallelNr), flag(p.Trennung),
                                       QString::number(p.Stufe), escaped(p.Sprache1), escaped(p.Sprache2),
                                       escaped(p.Text), escaped(p.Bemerkung), flag(p.Glied),
                                       QString::number(p.GliedZahl), escaped(p.GliedText),
                                       QStringLiteral("%1/%2/%3").arg(flag(p.KI_Variation)).arg(p.KI_Nummer).arg(p.KI_ParamNr)};
            out += cells.join(QLatin1Char('\t'));
            out += QLatin1Char('\n');
        }
    }
    return out;
}

} // namespace qw::transfer
