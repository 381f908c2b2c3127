#include "support/DrawnOutlines.h"

#include "engine/OutlineBuilder.h"
#include "writers/common/OutlineSymbol.h"

#include <QRegularExpression>

namespace qw::test {
namespace {

QString withoutEnvelope(QString paths) {
    static const QRegularExpression envelope(QStringLiteral("<path id=\"z\"[^>]*/>"));
    return paths.remove(envelope);
}

} // namespace

QString outlinePaths(const CharacterDefinitionCache& characters, const QString& code) {
    engine::OutlineBuilder builder(characters, nullptr);
    EinWortType wort;
    QString c = code;
    if (!builder.WoerterbuchZuKurve(wort, c, 0, 0).ok() || builder.messages().count() != 0) return {};
    return withoutEnvelope(writers::strokeGroupPaths(kurveText(wort), 0));
}

QHash<QString, int> drawnOutlines(const QString& svg, const QString& word) {
    const QString title = QStringLiteral("<title>") + word + QStringLiteral("</title>");
    QHash<QString, int> out;
    for (qsizetype at = svg.indexOf(title); at >= 0; at = svg.indexOf(title, at + 1)) {
        const qsizetype symbol = svg.lastIndexOf(QStringLiteral("<symbol id=\""), at) + 12;
        const QString id = svg.mid(symbol, svg.indexOf(QLatin1Char('"'), symbol) - symbol);
        const qsizetype from = at + title.size();
        const QString paths = withoutEnvelope(svg.mid(from, svg.indexOf(QStringLiteral("</g>"), from) - from));
        out[paths] += int(svg.count(QStringLiteral("xlink:href=\"#") + id + QLatin1Char('"')));
    }
    return out;
}

} // namespace qw::test
