#include "engine/PdfPath.h"

#include "common/Numbers.h"
#include "engine/CurveSimplification.h"
#include "engine/Kerning.h"
#include "engine/PathText.h"
#include "engine/Shares.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>

#include <string>
#include <string_view>
#include <utility>

namespace qw::engine {

const QString Farbplatzhalter = QStringLiteral("140 255 210 RG ");

namespace {

QString colourOperator(const QString& head) {
    if (head.size() < 3) return QStringLiteral("0 0 0 RG ");
    switch (head[2].unicode()) {
    case 'r': return QStringLiteral("1 0 0 RG ");
    case 'g': return QStringLiteral("0 1 0 RG ");
    case 'b': return QStringLiteral("0 0 1 RG ");
    case 'c': return QStringLiteral("0 1 1 RG ");
    case 'm': return QStringLiteral("1 0 1 RG ");
    case 'y': return QStringLiteral("1 1 0 RG ");
    case 'n': return QStringLiteral("0.8 0.267 0.0 RG ");
    case 'u': return QStringLiteral("0.6 0.6 0.6 RG ");
    case 'w': return QStringLiteral("1 1 1 RG ");
    case 'X': return head.size() >= 4 && head[3] == QLatin1Char('X') ? Farbplatzhalter : QString();
    default: return QStringLiteral("0 0 0 RG ");
    }
}

} // namespace

QString pdfStrokeWidthText(bool bold, float Prozent) {
    const float b = Prozent != 0.0f ? 1.0f + Prozent * 0.01f : 1.0f;
    const float factor = 1.0f / ((PdfScale + 1.0f) / 2.0f);
    const float w = (bold ? StrichstaerkeFett : StrichstaerkeNormal) * factor * b;
    return num::fixed(double(w), 2, num::RoundMode::HalfAwayFromZero);
}

Result<QString> KurvenInPdfUmrechnen(QStringView Gruppe) {
    KoordinatenListe points;
    auto head = KoordinatenEinlesen(Gruppe, points);
    if (!head.ok()) return head;
    points[0].Xabs = points[0].Xrel;
    points[0].Yabs = BaselineY - points[0].Yrel;
    for (size_t k = 1; k < points.size(); ++k) {
        size_t anchor = k - 1;
        if (points[k].PArt == QLatin1Char('P')) anchor = k - 3;
        else if (points[k - 1].PArt != QLatin1Char('P')) anchor = k - 2;
        points[k].Xabs = points[anchor].Xabs + points[k].Xrel;
        points[k].Yabs = points[anchor].Yabs - points[k].Yrel;
    }
    QString out = colourOperator(head.value());
    out.reserve(out.size() + qsizetype(points.size()) * 14 + 16);
    num::appendFixed(out, double(points[0].Xabs), 2, num::RoundMode::HalfAwayFromZero);
    out += QLatin1Char(' ');
    num::appendFixed(out, double(points[0].Yabs), 2, num::RoundMode::HalfAwayFromZero);
    out += QLatin1StringView(" m\n");
    int s = 1;
    for (size_t k = 1; k < points.size(); ++k) {
        const clsKoordinaten& p = points[k];
        num::appendFixed(out, double(p.Xabs), 2, num::RoundMode::HalfAwayFromZero);
        out += QLatin1Char(' ');
        num::appendFixed(out, double(p.Yabs), 2, num::RoundMode::HalfAwayFromZero);
        if (p.PArt != QLatin1Char('P')) {
            out += QLatin1Char(' ');
        } else if (s < 4) {
            out += QLatin1StringView(" c ");
            ++s;
        } else {
            out += QLatin1StringView(" c\n");
            s = 1;
        }
    }
    out += out.endsWith(QLatin1Char(' ')) ? QStringLiteral("\nS\n") : QStringLiteral("S\n");
    return out;
}

namespace {

// Groups of a path that one share of a long path's conversion takes.
constexpr size_t kGroupsPerShare = 1024;

// The operators of some groups, shortened, and why groups among them could
// not be converted.
struct PdfShare {
    QString text;
    QStringList errors;
};

void convertShare(const std::vector<QStringView>& groups, size_t from, size_t to, PdfShare& share) {
    for (size_t i = from; i < to; ++i) {
        auto ops = KurvenInPdfUmrechnen(groups[i]);
        if (!ops.ok()) share.errors << ops.error();
        else share.text += ops.value();
    }
    PdfKuerzen(share.text);
}

} // namespace

// The operators of a path's groups made from its numbers, already as
// PdfKuerzen leaves them: its steps only touch the number texts, each as it
// stands between its neighbours.
namespace {

// The colour operators as shortened in front of a group.
const std::string& shortColourOperator(QStringView head) {
    static const std::vector<std::pair<QString, std::string>> table = [] {
        std::vector<std::pair<QString, std::string>> t;
        for (const char* h : {"", "idr", "idg", "idb", "idc", "idm", "idy", "idn", "idu", "idw", "idXX", "idX?", "id"}) {
            QString op = colourOperator(QLatin1String(h) + QLatin1Char(' '));
            PdfKuerzen(op);
            t.emplace_back(QLatin1String(h), op.toStdString());
        }
        return t;
    }();
    auto of = [&](const char* h) -> const std::string& {
        for (const auto& [k, op] : table)
            if (k == QLatin1String(h)) return op;
        return table.front().second;
    };
    if (head.size() < 2) return of("");
    if (head.size() == 2) return of("id");
    switch (head[2].unicode()) {
    case 'r': return of("idr");
    case 'g': return of("idg");
    case 'b': return of("idb");
    case 'c': return of("idc");
    case 'm': return of("idm");
    case 'y': return of("idy");
    case 'n': return of("idn");
    case 'u': return of("idu");
    case 'w': return of("idw");
    case 'X': return head.size() >= 4 && head[3] == QLatin1Char('X') ? of("idXX") : of("idX?");
    default: return of("id");
    }
}

// One number with two decimals, as the shortening leaves it: every number
// of a group's operators is followed by a blank; afterBlank tells whether
// one stands before it too (not so after a line feed or at the start).
void appendShortNumber(std::string& out, float v, bool afterBlank) {
    // The short texts of the values this thread wrote last: the same points recur.
    thread_local RecentNumberTexts<18> written;
    if (const std::string_view kept = written.find(v, afterBlank ? 1 : 0); !kept.empty()) {
        out.append(kept);
        return;
    }
    char buf[num::FixedRoom];
    std::string slow;
    std::string_view n;
    if (const int len = num::fixedChars(buf, double(v), 2, num::RoundMode::HalfAwayFromZero); len >= 0) {
        n = std::string_view(buf, size_t(len));
    } else {
        slow = num::fixedBytes(double(v), 2, num::RoundMode::HalfAwayFromZero).toStdString();
        n = slow;
    }
    const size_t before = out.size();
    // "-0." loses its 0 first, then ".00 " goes, then " 0." its 0, then ".X0 " its 0.
    const bool minusZero = n.starts_with("-0.");
    if (minusZero) {
        out += '-';
        n.remove_prefix(2);
    }
    if (n.ends_with(".00")) n.remove_suffix(3);
    if (!minusZero && afterBlank && n.starts_with("0.")) n.remove_prefix(1);
    const size_t k = n.size();
    if (k >= 3 && n[k - 3] == '.' && n[k - 2] >= '1' && n[k - 2] <= '9' && n[k - 1] == '0') n.remove_suffix(1);
    out += n;
    written.keep(v, afterBlank ? 1 : 0, std::string_view(out).substr(before));
}

// Whether every group of the path, after the envelope, converts from its
// numbers: relative cubic segments in whole threes. first receives the
// first group to convert.
bool convertsFromNumbers(const OutlineCurve& curve, size_t& first) {
    const auto& groups = curve.groups();
    first = 0;
    for (size_t i = 0; i + 1 < size_t(groups.size()); ++i)
        if (groups[i].closed) {
            first = i + 1;
            break;
        }
    for (size_t i = first; i < size_t(groups.size()); ++i)
        if (groups[i].lines || groups[i].closed || groups[i].count % 3 != 0) return false;
    return true;
}

void appendGroupOperators(std::string& out, const OutlineCurve& curve, const OutlineCurve::Group& g) {
    const std::string& op = shortColourOperator(g.head);
    out += op;
    float x = OutlineCurve::value(g.start.x);
    float y = BaselineY - OutlineCurve::value(g.start.y);
    appendShortNumber(out, x, !op.empty());
    out += ' ';
    appendShortNumber(out, y, true);
    out += " m\n";
    const OutlineCurve::Pairs p = curve.pairs(g);
    int s = 1;
    bool afterBlank = false;
    for (quint32 k = 0; k < g.count; k += 3) {
        // The controls and the end measured from the segment's start.
        for (int i = 0; i < 3; ++i) {
            const float px = x + OutlineCurve::value(p[k + quint32(i)].x);
            const float py = y - OutlineCurve::value(p[k + quint32(i)].y);
            appendShortNumber(out, px, afterBlank);
            out += ' ';
            appendShortNumber(out, py, true);
            if (i < 2) {
                out += ' ';
                afterBlank = true;
                continue;
            }
            x = px;
            y = py;
            if (s < 4) {
                out += " c ";
                afterBlank = true;
                ++s;
            } else {
                out += " c\n";
                afterBlank = false;
                s = 1;
            }
        }
    }
    out += !out.empty() && out.back() == ' ' ? "\nS\n" : "S\n";
}

QString pdfProlog(bool fett, float Prozent) {
    QString text = QStringLiteral("1 J 1 j ") + pdfStrokeWidthText(fett, Prozent) + QStringLiteral(" w 1.0 g\n");
    PdfKuerzen(text);
    return text;
}

// The prologue; the last one made is kept, as a run's outlines share
// their stroke.
const std::string& pdfPrologChars(bool fett, float Prozent) {
    struct Last {
        bool made = false;
        bool fett = false;
        float prozent = 0;
        std::string chars;
    };
    thread_local Last last;
    if (!last.made || last.fett != fett || std::memcmp(&last.prozent, &Prozent, sizeof Prozent) != 0) {
        last.chars = pdfProlog(fett, Prozent).toStdString();
        last.fett = fett;
        last.prozent = Prozent;
        last.made = true;
    }
    return last.chars;
}

// The prologue and the operators of the groups drawn, made in a buffer
// of this thread that keeps its room.
const std::string& drawingChars(const OutlineCurve& curve, const PdfStrich& strich) {
    thread_local std::string text;
    text = pdfPrologChars(strich.fett, strich.prozent);
    const auto& groups = curve.groups();
    const size_t first = groups.size() - std::min<size_t>(strich.gruppen, groups.size());
    size_t pairs = 0;
    for (size_t i = first; i < size_t(groups.size()); ++i) pairs += groups[i].count;
    text.reserve(text.size() + pairs * 14 + (groups.size() - first) * 24);
    for (size_t i = first; i < size_t(groups.size()); ++i) appendGroupOperators(text, curve, groups[i]);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

} // namespace

QString pdfZeichnung(const OutlineCurve& curve, const PdfStrich& strich) {
    const std::string& text = drawingChars(curve, strich);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QByteArray pdfZeichnungBytes(const OutlineCurve& curve, const PdfStrich& strich) {
    const std::string& text = drawingChars(curve, strich);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString pdfZeichnungText(const EinWortType& Wort) {
    if (Wort.curve && Wort.pdfAusZahlen) return pdfZeichnung(*Wort.curve, *Wort.pdfAusZahlen);
    return Wort.KurvePDFBytes.isEmpty() ? Wort.KurvePDF : QString::fromLatin1(Wort.KurvePDFBytes);
}

void zahlenAlsText(EinWortType& Wort) {
    if (Wort.curve && Wort.pdfAusZahlen) Wort.KurvePDF = pdfZeichnung(*Wort.curve, *Wort.pdfAusZahlen);
    if (Wort.curve) Wort.Kurve = Wort.curve->text();
    Wort.curve.reset();
    Wort.pdfAusZahlen.reset();
}

void KurvenZuPDF(EinWortType& Wort, float Prozent, MessageSink& messages) {
    size_t first = 0;
    if (Wort.curve && convertsFromNumbers(*Wort.curve, first)) {
        Wort.KurvePDF = QString();
        Wort.KurvePDFBytes = QByteArray();
        Wort.pdfAusZahlen = PdfStrich{Wort.WortFett == 1, Prozent, quint32(Wort.curve->groups().size() - first)};
        return;
    }
    Wort.pdfAusZahlen.reset();
    QString text = pdfProlog(Wort.WortFett == 1, Prozent);
    const QString kurve = kurveText(Wort);
    QStringView path(kurve);
    const qsizetype envelopeEnd = path.indexOf(QLatin1String("z|"));
    if (envelopeEnd >= 1) path = path.mid(envelopeEnd + 2);
    std::vector<QStringView> groups;
    for (const GroupText& group : OutlinePath(path))
        if (!group.text.trimmed().isEmpty()) groups.push_back(group.text);
    // Every group's operators end in a line feed, and no shortening step
    // reads or writes one: the text shortened in shares, each ending at a
    // group's end, is the text shortened whole. A long path's shares are
    // converted side by side.
    std::vector<PdfShare> shares((groups.size() + kGroupsPerShare - 1) / kGroupsPerShare);
    inShares(groups.size(), kGroupsPerShare, [&](size_t from, size_t to, size_t) {
        convertShare(groups, from, to, shares[from / kGroupsPerShare]);
    });
    qsizetype size = text.size();
    for (const PdfShare& s : shares) size += s.text.size();
    text.reserve(size);
    for (const PdfShare& s : shares) {
        for (const QString& e : s.errors) messages.methodError(QStringLiteral("KurvenInPdfUmrechnen"), e);
        text += s.text;
    }
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    Wort.KurvePDF = text;
}

namespace {

// The shortening steps in their order; each replaces every occurrence,
// left to right, in the text the step before left.
constexpr std::pair<std::string_view, std::string_view> kPdfKuerzenSchritte[] = {
    {"-0.", "-."},   {" .00,", " 0,"}, {",0.00 ", ",0 "}, {",.00", ",0"},  {".00,", ","},     {".10,", ".1,"},
    {".20,", ".2,"}, {".30,", ".3,"},  {".40,", ".4,"},   {".50,", ".5,"}, {".60,", ".6,"},   {".70,", ".7,"},
    {".80,", ".8,"}, {".90,", ".9,"},  {",", " "},        {" .00 ", " 0 "}, {" 0.00 ", " 0 "}, {".00 ", " "},
    {" 0.", " ."},   {".10 ", ".1 "},  {".20 ", ".2 "},   {".30 ", ".3 "}, {".40 ", ".4 "},   {".50 ", ".5 "},
    {".60 ", ".6 "}, {".70 ", ".7 "},  {".80 ", ".8 "},   {".90 ", ".9 "},
};

// Replaces every occurrence of from in text, left to right; false when
// there is none (out is then unchanged).
bool replaceAll(const std::string& text, std::string& out, std::string_view from, std::string_view to) {
    const size_t n = text.size(), m = from.size();
    const char* t = text.data();
    const char first = from[0];
    size_t copied = 0;
    bool any = false;
    for (size_t i = 0; i + m <= n;) {
        if (t[i] != first) {
            ++i;
            continue;
        }
        size_t k = 1;
        while (k < m && t[i + k] == from[k]) ++k;
        if (k < m) {
            ++i;
            continue;
        }
        if (!any) {
            out.clear();
            any = true;
        }
        out.append(t + copied, i - copied);
        out.append(to);
        i += m;
        copied = i;
    }
    if (any) out.append(t + copied, n - copied);
    return any;
}

// The last steps, ".10 " to ".90 ", in one pass: their matches cannot
// overlap one another and no replacement makes a match of a later one.
bool shortenTenths(const std::string& text, std::string& out) {
    const size_t n = text.size();
    const char* t = text.data();
    size_t copied = 0;
    bool any = false;
    for (size_t i = 0; i + 4 <= n; ++i) {
        if (t[i] != '.' || t[i + 1] < '1' || t[i + 1] > '9' || t[i + 2] != '0' || t[i + 3] != ' ') continue;
        if (!any) {
            out.clear();
            any = true;
        }
        out.append(t + copied, i + 2 - copied);
        out.push_back(' ');
        i += 3;
        copied = i + 1;
    }
    if (any) out.append(t + copied, n - copied);
    return any;
}

} // namespace

void PdfKuerzen(QString& Text) {
    // The steps only touch ASCII; a text of one-byte characters is shortened
    // as bytes.
    std::string bytes;
    bytes.reserve(size_t(Text.size()));
    for (QChar c : std::as_const(Text)) {
        if (c.unicode() > 0xff) {
            for (const auto& [from, to] : kPdfKuerzenSchritte)
                Text.replace(QLatin1StringView(from.data(), qsizetype(from.size())),
                             QLatin1StringView(to.data(), qsizetype(to.size())));
            return;
        }
        bytes.push_back(char(c.unicode()));
    }
    std::string other;
    constexpr size_t kCommaSteps = 15;   // steps 2 to 15 need a comma
    constexpr size_t kTenthsStep = 19;   // ".10 " onwards
    for (size_t i = 0; i < kTenthsStep; ++i) {
        if (i == 1 && bytes.find(',') == std::string::npos) i = kCommaSteps;
        const auto& [from, to] = kPdfKuerzenSchritte[i];
        if (replaceAll(bytes, other, from, to)) bytes.swap(other);
    }
    if (shortenTenths(bytes, other)) bytes.swap(other);
    Text = QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

} // namespace qw::engine
