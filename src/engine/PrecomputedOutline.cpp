#include "engine/PrecomputedOutline.h"

#include "common/Numbers.h"
#include "common/GermanText.h"
#include "engine/LineEndSplit.h"
#include "engine/OutlineBuilder.h"
#include "engine/PathText.h"
#include "engine/PdfPath.h"
#include "engine/WordBoundaries.h"

#include <QStringList>

namespace qw::engine {

const QString KopfPlatzhalter = QStringLiteral("idXX ");
const QString FarbePlatzhalterPdf = QStringLiteral("140 255 210 RG");
const QString BreitePlatzhalterPdf = QStringLiteral("0.80123456789");

namespace {

using FieldTable = QHash<QString, float EinWortType::*>;

const FieldTable& marginFields() {
    static const FieldTable table = [] {
        FieldTable t;
        for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
            const auto i = size_t(margins::index(n));
            t.insert(margins::fieldName(QLatin1Char('K'), n, QLatin1Char('A')), margins::leftMargins<EinWortType>()[i]);
            t.insert(margins::fieldName(QLatin1Char('K'), n, QLatin1Char('E')), margins::rightMargins<EinWortType>()[i]);
            t.insert(margins::fieldName(QLatin1Char('R'), n, QLatin1Char('A')), margins::leftBoundaries<EinWortType>()[i]);
            t.insert(margins::fieldName(QLatin1Char('R'), n, QLatin1Char('E')), margins::rightBoundaries<EinWortType>()[i]);
        }
        return t;
    }();
    return table;
}

// The prologue's stroke width replaced by the placeholder.
QString withWidthPlaceholder(const QString& pdf) {
    static const QString start = QStringLiteral("1 J 1 j ");
    if (!pdf.startsWith(start)) return pdf;
    const qsizetype end = pdf.indexOf(QStringLiteral(" w"), start.size());
    if (end < 0) return pdf;
    return start + BreitePlatzhalterPdf + pdf.mid(end);
}

} // namespace

WordColour wordColour(int colour, bool bold, float KiStrichstaerke, int widthDecimals) {
    static const char* const heads[] = {"r", "g", "b", "c", "m", "y", "n", "u", "w"};
    static const char* const strokes[] = {"1 0 0 RG", "0 1 0 RG", "0 0 1 RG", "0 1 1 RG",        "1 0 1 RG",
                                          "1 1 0 RG", "0.8 0.267 0.0 RG", "0.6 0.6 0.6 RG", "1 1 1 RG"};
    WordColour c;
    const bool coloured = colour >= 1 && colour <= 9;
    if (coloured) c.head = QStringLiteral("id") + QLatin1String(heads[colour - 1]);
    c.pdfColour = coloured ? QLatin1String(strokes[colour - 1]) : QStringLiteral("0 0 0 RG");
    const float f = KiStrichstaerke != 0.0f ? 1.0f + KiStrichstaerke * 0.01f : 1.0f;
    const float base = bold ? StrichstaerkeFett : StrichstaerkeNormal;
    c.width = num::fixed(double(base * 2.0f / (1.0f + PdfScale) * f), widthDecimals, num::RoundMode::HalfAwayFromZero);
    if (bold) c.head = c.head.isEmpty() ? QStringLiteral("idf") : c.head + QLatin1Char('f');
    if (!c.head.isEmpty()) c.head += QLatin1Char(' ');
    return c;
}

void applyWordColour(EinWortType& Wort, const WordColour& c) {
    zahlenAlsText(Wort);
    Wort.Kurve.replace(KopfPlatzhalter, c.head);
    Wort.KurvePDF.replace(FarbePlatzhalterPdf, c.pdfColour);
    Wort.KurvePDF.replace(BreitePlatzhalterPdf, c.width);
    // The path read once into numbers where it is written as they write it;
    // the drawing stays as stored (its width and colours are written in
    // forms of their own).
    if (auto curve = OutlineCurve::fromText(Wort.Kurve)) {
        Wort.curve = std::move(curve);
        Wort.Kurve = QString();
    }
}

void Kerning_Raender_einlesen(const QString& Liste, EinWortType& Wort, MessageSink& messages) {
    for (const QString& item : Liste.split(QLatin1Char(' '))) {
        const QStringList pieces = item.split(QLatin1Char(':'));
        if (item.isEmpty() || pieces.size() < 2) {
            messages.methodError(QStringLiteral("Kerning_Raender_einlesen"),
                                 QStringLiteral("'%1' ist kein Randwert.").arg(item));
            return;
        }
        const auto field = marginFields().constFind(pieces[0]);
        if (field == marginFields().constEnd()) continue;
        const auto value = readNumber(pieces[1]);
        if (!value) {
            messages.methodError(QStringLiteral("Kerning_Raender_einlesen"),
                                 QStringLiteral("'%1' ist kein gültiger Gleitkommawert.").arg(pieces[1]));
            return;
        }
        Wort.*(field.value()) = *value;
    }
}

QString Kerning_Raender_schreiben(const EinWortType& Wort) {
    QStringList items;
    for (QChar family : {QLatin1Char('K'), QLatin1Char('R')})
        for (QChar side : {QLatin1Char('A'), QLatin1Char('E')})
            for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
                const QString name = margins::fieldName(family, n, side);
                const float v = Wort.*(marginFields().value(name));
                if (v != 0.0f) items << name + QLatin1Char(':') + shortestFloat(v);
            }
    return items.join(QLatin1Char(' '));
}

Status outlineFromEntry(EinWortType& Wort, const QString& Eintrag, const QString& Text, quint8 Farbe, quint8 Fett,
                        float KiStrichstaerke, QString* extraFields, MessageSink& messages) {
    const QStringList fields = Eintrag.split(QLatin1Char('$'));
    auto fail = [&](const QString& why) {
        messages.methodError(QStringLiteral("WbCacheZuKurve"), why);
        return Status::failure(why);
    };
    if (fields.size() < 4)
        return fail(QStringLiteral("Der Eintrag hat %1 statt mindestens 4 Felder.").arg(fields.size()));
    const auto width = readNumber(text::trimBlanks(fields[2]));
    if (!width) return fail(QStringLiteral("'%1' ist kein gültiger Gleitkommawert.").arg(fields[2]));

    EinWortType w;
    w.Text = Text;
    w.Kurve = text::trimBlanks(fields[0]);
    w.KurvePDF = text::trimBlanks(fields[1]);
    w.Breite = *width;
    w.WortFett = Fett;
    const QString list = text::trimBlanks(fields[3]);
    if (!list.isEmpty()) Kerning_Raender_einlesen(list, w, messages);
    applyWordColour(w, wordColour(Farbe, Fett == 1, KiStrichstaerke, 6));
    if (extraFields && fields.size() > 4) *extraFields = fields.mid(4).join(QLatin1Char('$'));
    Wort = w;
    return success();
}

Status WbCacheZuKurve(EinWortType& Wort, const QString& Text, quint8 Farbe, quint8 Fett, quint32 Nummer,
                      QString* extraFields, float KiStrichstaerke, const OutlineCurveCacheType& cache,
                      MessageSink& messages, std::atomic<bool>* AbortRequested) {
    const auto it = cache.constFind(Nummer);
    if (it == cache.constEnd()) {
        const QString text = QStringLiteral("Der Stenogramm-Cache ist unvollständig und enthält nicht den gesuchten "
                                            "Eintrag.\nBitte wenden Sie sich an den Entwickler (siehe Impressum).");
        messages.error(text);
        if (AbortRequested) *AbortRequested = true;
        return Status::failure(text);
    }
    return outlineFromEntry(Wort, it.value(), Text, Farbe, Fett, KiStrichstaerke, extraFields, messages);
}

QString entryFields(const EinWortType& Wort) {
    return QStringList{kurveText(Wort), withWidthPlaceholder(pdfZeichnungText(Wort)), shortestFloat(Wort.Breite),
                       Kerning_Raender_schreiben(Wort)}
        .join(QLatin1Char('$'));
}

Result<QString> precomputedEntry(OutlineBuilder& builder, const QString& code) {
    auto one = [&builder](const QString& c) -> Result<QString> {
        QString text = c;
        EinWortType w;
        const Status s = builder.WoerterbuchZuKurve(w, text, 255, 0);
        if (!s.ok()) return Result<QString>::failure(s.error());
        if (builder.messages().count() > 0)
            return Result<QString>::failure(builder.messages().shown().join(QLatin1Char('\n')));
        WortgrenzenFestlegen(w);
        w.WortFett = 0;
        MessageSink pdf;
        KurvenZuPDF(w, 0, pdf);
        if (pdf.count() > 0) return Result<QString>::failure(pdf.shown().join(QLatin1Char('\n')));
        return entryFields(w);
    };
    auto whole = one(code);
    if (!whole.ok()) return whole;
    QStringList parts{whole.value()};
    for (const SplitPoint& split : Trennstellen(code)) {
        for (const QString& half : {split.first, split.second}) {
            auto fields = one(half);
            if (!fields.ok())
                return Result<QString>::failure(QStringLiteral("[%1]: %2").arg(half, fields.error()));
            parts << fields.value();
        }
    }
    return parts.join(QLatin1Char('$'));
}

} // namespace qw::engine
