#include "engine/LineEndSplit.h"

#include "common/GermanText.h"
#include "engine/CurveSimplification.h"
#include "engine/Notation.h"
#include "engine/OutlineBuilder.h"
#include "engine/PathText.h"
#include "engine/PdfPath.h"
#include "engine/PrecomputedOutline.h"
#include "engine/WordBoundaries.h"

#include <QStringList>

namespace qw::engine {
namespace {

const QString kHyphen = QStringLiteral("&t");
const QString kPunktZiffern = QStringLiteral(".0.1.2.3.4.5.6.7.8.9");
const QString kParallelText = QStringLiteral("_##p1");

bool isLetter(QChar c) { return KleinbuchstabenFeld.contains(c.toLower()); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

void replaceUntilGone(QString& s, const QString& pattern, const QString& by) {
    while (s.contains(pattern)) s.replace(pattern, by);
}

QString normalised(const QString& code) {
    QString s = code;
    s.replace(QStringLiteral("(#"), QStringLiteral("#("));
    s.replace(QStringLiteral("(="), QStringLiteral("=("));
    s.replace(QStringLiteral("#()"), QStringLiteral("(#)"));
    s.replace(QStringLiteral("=()"), QStringLiteral("(=)"));
    replaceUntilGone(s, QStringLiteral(" #"), QStringLiteral("#"));
    replaceUntilGone(s, QStringLiteral("# "), QStringLiteral("#"));
    replaceUntilGone(s, QStringLiteral("##"), QStringLiteral("#"));
    replaceUntilGone(s, QStringLiteral("=="), QStringLiteral("="));
    return text::trimBlanks(s);
}

struct ScannedPoint {
    qsizetype firstEnd;
    const char* hyphen;
    qsizetype secondFrom;
};

std::vector<ScannedPoint> scan(const QString& s) {
    std::vector<ScannedPoint> out;
    const qsizetype n = s.size();
    bool special = false;
    qsizetype p = 0;
    while (p < n - 2) {
        const QChar c = s[p];
        if (special && (isLetter(c) || isDigit(c))) {
            ++p;
            continue;
        }
        if (c == QLatin1Char('&')) {
            special = true;
            ++p;
            continue;
        }
        if (c == QLatin1Char('(')) {
            const qsizetype close = s.indexOf(QLatin1Char(')'), p);
            if (close < 0) break;
            p = close;
        } else if (c == QLatin1Char('#') && !special && QStringView(s).mid(p + 1, 2) == kHyphen) {
            if (n - (p + 3) >= 2) {
                out.push_back({p + 3, "", p + 3});
                special = false;
                p += 4;
                continue;
            }
            out.push_back({p + 3, "", p});
        } else if (c == QLatin1Char('#') && !special) {
            const bool pointDigits = p >= 2 && kPunktZiffern.contains(QStringView(s).mid(p - 2, 2)) &&
                                     kPunktZiffern.contains(QStringView(s).mid(p + 1, 2));
            if (s[p + 1] != QLatin1Char('&') && p >= 2 && !pointDigits) out.push_back({p + 1, "&t", p});
        } else if (c == QLatin1Char('=') && !special && p >= 1 && s[p + 1] != QLatin1Char('&')) {
            out.push_back({p, "#&t", p});
        }
        special = false;
        ++p;
    }
    return out;
}

// Drops the hook and loop options of the part before the hyphen (positions
// counted from 1, as the rule is written).
void dropLastHookOptions(QString& f) {
    const int m = int(f.size());
    int pos = 0;
    for (int q = m - 4; q >= 1; --q) {
        const QChar c = f[q - 1];
        if (c == QLatin1Char(' ') || c == QLatin1Char('=') || c == QLatin1Char('#')) {
            pos = q;
            break;
        }
    }
    if (pos == 0 && m - 5 > 1) pos = 1;
    if (pos <= 0) return;
    const qsizetype plus = f.indexOf(QLatin1Char('+'), pos - 1);
    if (plus < 0) return;
    QString tail = f.mid(plus);
    // "S" and "s", "H" and "h" are the same options.
    for (const char* option : {"s2", "s1", "s", "h"}) tail.remove(QLatin1String(option), Qt::CaseInsensitive);
    if (tail == QLatin1String("+#&t")) tail = QStringLiteral("#&t");
    f = f.left(plus) + tail;
}

void finishHalf(EinWortType& half, const QString& K, const SplitSettings& settings) {
    if (!K.contains(kParallelText)) WortWolkeBerechnen(half);
    KerningGrenzenNeuFestlegen(half, settings.KerningVersatzX);
}

Status store(WortKurvenCacheType& cache, const QString& key, const EinWortType& half) {
    if (cache.contains(key)) return Status::failure(QStringLiteral("Der Schlüssel [%1] ist schon vergeben.").arg(key));
    EinWortType kept = half;
    pdfZeichnungAblegen(kept);
    cache.insert(key, std::move(kept));
    return success();
}

int completeVariants(const WortKurvenCacheType& cache, const QString& K, int L, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (cache.contains(splitKey(K, L, i, true)) && cache.contains(splitKey(K, L, i, false))) ++n;
    return n;
}

} // namespace

SplitPoints::SplitPoints(const QString& code) : m_code(normalised(code)) {
    for (const ScannedPoint& p : scan(m_code)) m_points.push_back({p.firstEnd, p.hyphen, p.secondFrom});
}

QString SplitPoints::first(int i) const {
    const Point& p = m_points.at(size_t(i));
    QString half = m_code.left(p.firstEnd) + QLatin1String(p.hyphen);
    half.remove(QLatin1Char('('));
    half.remove(QLatin1Char(')'));
    half.replace(QStringLiteral("&t&t"), kHyphen);
    half.replace(QStringLiteral("&t#&t"), kHyphen);
    dropLastHookOptions(half);
    return half;
}

QString SplitPoints::second(int i) const {
    QString half = m_code.mid(m_points.at(size_t(i)).secondFrom);
    half.remove(QLatin1Char('('));
    half.remove(QLatin1Char(')'));
    if (half.size() >= 2 && half[0] == QLatin1Char('=') && (isLetter(half[1]) || half[1] == QLatin1Char('.')))
        half.remove(0, 1);
    return half;
}

std::vector<SplitPoint> Trennstellen(const QString& code) {
    const SplitPoints points(code);
    std::vector<SplitPoint> out;
    out.reserve(size_t(points.count()));
    for (int i = 0; i < points.count(); ++i) out.push_back(points.at(i));
    return out;
}

QString splitKey(const QString& K, int L, int i, bool first) {
    return K + QStringLiteral("_##") + QString::number(L) + (first ? QStringLiteral("_W") : QStringLiteral("_R")) +
           QString::number(i);
}

bool Trennhaelfte_zeichnen(OutlineBuilder& builder, const SplitPoint& point, quint8 Farbe, quint8 Fett, bool first,
                           const SplitSettings& settings, EinWortType& half) {
    return Trennhaelfte_zeichnen(builder, first ? point.first : point.second, Farbe, Fett, settings, half);
}

bool Trennhaelfte_zeichnen(OutlineBuilder& builder, QString code, quint8 Farbe, quint8 Fett,
                           const SplitSettings& settings, EinWortType& half) {
    if (!builder.WoerterbuchZuKurve(half, code, Farbe, Fett).ok()) return false;
    half.Strichstaerke =
        settings.KiVariation && settings.KiStrichstaerke != 0.0f ? 1.0f + settings.KiStrichstaerke * 0.01f : 0.0f;
    WortgrenzenFestlegen(half);
    half.WortFett = Fett;
    return true;
}

namespace {

Status finishAndStore(EinWortType& half, const QString& K, int L, int i, bool first, const SplitSettings& settings,
                      WortKurvenCacheType& WortKurvenCache, MessageSink& messages) {
    KurvenZuPDF(half, settings.KiStrichstaerke, messages);
    finishHalf(half, K, settings);
    const Status s = store(WortKurvenCache, splitKey(K, L, i, first), half);
    if (!s.ok()) messages.methodError(QStringLiteral("Worttrennung_fuer_Zeilenende"), s.error());
    return s;
}

} // namespace

bool Trennhaelfte_ablegen(EinWortType half, const QString& K, int L, int i, bool first, const SplitSettings& settings,
                          WortKurvenCacheType& WortKurvenCache, MessageSink& messages) {
    return finishAndStore(half, K, L, i, first, settings, WortKurvenCache, messages).ok();
}

SplitResult Worttrennung_fuer_Zeilenende(OutlineBuilder& builder, const QString& Kuerzel, quint8 Farbe, quint8 Fett,
                                         const QString& K, int L, const SplitSettings& settings,
                                         WortKurvenCacheType& WortKurvenCache, MessageSink& messages) {
    const std::vector<SplitPoint> points = Trennstellen(Kuerzel);
    SplitResult result;
    for (bool first : {true, false}) {
        for (size_t i = 0; i < points.size(); ++i) {
            EinWortType half;
            if (!Trennhaelfte_zeichnen(builder, points[i], Farbe, Fett, first, settings, half)) continue;
            const Status s = finishAndStore(half, K, L, int(i), first, settings, WortKurvenCache, messages);
            if (!s.ok()) {
                result.error = s.error();
                result.variants = completeVariants(WortKurvenCache, K, L, int(points.size()));
                return result;
            }
        }
    }
    result.variants = completeVariants(WortKurvenCache, K, L, int(points.size()));
    return result;
}

SplitResult Worttrennung_aus_Cache_fuer_Zeilenende(const QString& Text, const QString& Zusatzfelder, quint8 Farbe,
                                                   quint8 Fett, const QString& K, int L, EinWortType& Arbeitswort,
                                                   const SplitSettings& settings,
                                                   WortKurvenCacheType& WortKurvenCache, MessageSink& messages) {
    const QStringList fields = Zusatzfelder.isEmpty() ? QStringList() : Zusatzfelder.split(QLatin1Char('$'));
    const WordColour colour = wordColour(Farbe, Fett == 1, settings.KiStrichstaerke, 2);
    SplitResult result;
    auto fail = [&](const QString& why, int groups) {
        messages.methodError(QStringLiteral("Worttrennung_aus_Cache_fuer_Zeilenende"), why);
        result.error = why;
        result.variants = completeVariants(WortKurvenCache, K, L, groups);
        return result;
    };
    const int groups = int(fields.size() / 8);
    for (int i = 0; i * 8 < fields.size(); ++i) {
        if ((i + 1) * 8 > fields.size())
            return fail(QStringLiteral("Die Zusatzfelder sind %1, keine Achtergruppen.").arg(fields.size()), groups);
        for (int h = 0; h < 2; ++h) {
            const int at = i * 8 + h * 4;
            const auto width = readNumber(text::trimBlanks(fields[at + 2]));
            if (!width) return fail(QStringLiteral("'%1' ist kein gültiger Gleitkommawert.").arg(fields[at + 2]), groups);
            TeilwortLeeren(Arbeitswort);
            Arbeitswort.Text = Text;
            Arbeitswort.Kurve = fields[at];
            Arbeitswort.KurvePDF = fields[at + 1];
            Arbeitswort.Breite = *width;
            Arbeitswort.WortFett = Fett;
            const QString list = text::trimBlanks(fields[at + 3]);
            if (!list.isEmpty()) Kerning_Raender_einlesen(list, Arbeitswort, messages);
            applyWordColour(Arbeitswort, colour);
            finishHalf(Arbeitswort, K, settings);
            const Status s = store(WortKurvenCache, splitKey(K, L, i, h == 0), Arbeitswort);
            if (!s.ok()) return fail(s.error(), groups);
        }
    }
    result.variants = completeVariants(WortKurvenCache, K, L, groups);
    return result;
}

Result<EinWortType> splitVariant(const WortKurvenCacheType& WortKurvenCache, const QString& K, int L, int i,
                                 bool first) {
    const QString key = splitKey(K, L, i, first);
    const auto it = WortKurvenCache.constFind(key);
    if (it == WortKurvenCache.constEnd())
        return Result<EinWortType>::failure(QStringLiteral("Die Trennvariante [%1] gibt es nicht.").arg(key));
    return it.value();
}

} // namespace qw::engine
