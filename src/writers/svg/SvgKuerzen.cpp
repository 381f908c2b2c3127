#include "writers/svg/SvgKuerzen.h"

namespace qw::writers {
namespace {

struct Step {
    const char* from;
    const char* to;
};

// In this order; each replaces every occurrence left to right, without
// overlaps and without rescanning what it inserted.
constexpr Step kSteps[] = {
    {"-0.", "-."},     {" .00,", " 0,"},  {",0.00 ", ",0 "},  {".10,", ".1,"},   {".20,", ".2,"},
    {".30,", ".3,"},   {".40,", ".4,"},   {".50,", ".5,"},    {".60,", ".6,"},   {".70,", ".7,"},
    {".80,", ".8,"},   {".90,", ".9,"},   {",.00", ",0"},     {"0.00,", "0,"},   {"1.00,", "1,"},
    {"2.00,", "2,"},   {"3.00,", "3,"},   {"4.00,", "4,"},    {"5.00,", "5,"},   {"6.00,", "6,"},
    {"7.00,", "7,"},   {"8.00,", "8,"},   {"9.00,", "9,"},    {"0.00 ", "0 "},   {"1.00 ", "1 "},
    {"2.00 ", "2 "},   {"3.00 ", "3 "},   {"4.00 ", "4 "},    {"5.00 ", "5 "},   {"6.00 ", "6 "},
    {"7.00 ", "7 "},   {"8.00 ", "8 "},   {"9.00 ", "9 "},    {"m ", "m"},       {"c ", "c"},
    {" c", "c"},       {",", " "},        {" 0.", " ."},
};
static_assert(sizeof kSteps / sizeof kSteps[0] == 38);

// Steps run together in one pass, where that gives what running them one
// after the other gives: no two of their texts can overlap, and no
// replacement can make a text of a later one. So ".10," to ".90," (a "."
// only at the start), "1.00," to "9.00," and "1.00 " to "9.00 " (what they
// leave ends in a digit other than 0, while a text ending there would need
// a 0), and "m ", "c ". The other steps each have their own pass.
struct Pass {
    int first;  // index into kSteps
    int count;
};
constexpr Pass kPasses[] = {{0, 1},  {1, 1},  {2, 1},  {3, 9},  {12, 1}, {13, 1}, {14, 9},
                            {23, 1}, {24, 9}, {33, 2}, {35, 1}, {36, 1}, {37, 1}};

// For each pass and ASCII character the first step of the pass whose text
// starts with it; -1 for none.
struct Starts {
    signed char step[sizeof kPasses / sizeof kPasses[0]][128];
};
constexpr Starts starts() {
    Starts t{};
    for (size_t p = 0; p < sizeof kPasses / sizeof kPasses[0]; ++p) {
        for (int c = 0; c < 128; ++c) t.step[p][c] = -1;
        for (int i = kPasses[p].first + kPasses[p].count - 1; i >= kPasses[p].first; --i)
            t.step[p][int(kSteps[i].from[0])] = static_cast<signed char>(i);
    }
    return t;
}
constexpr Starts kStarts = starts();

// One pass in place: no replacement is longer than what it replaces, so the
// text is rewritten from the left behind the reading position. At each
// position the first step of the pass whose text stands there wins.
qsizetype runPass(char16_t* text, qsizetype size, size_t pass) {
    const Pass& p = kPasses[pass];
    const signed char* start = kStarts.step[pass];
    qsizetype w = 0;
    qsizetype r = 0;
    while (r < size) {
        const char16_t c = text[r];
        if (c < 128 && start[c] >= 0) {
            bool replaced = false;
            for (int i = start[c]; i < p.first + p.count; ++i) {
                const Step& s = kSteps[i];
                if (char16_t(s.from[0]) != c) continue;
                qsizetype k = 1;
                while (s.from[k] && r + k < size && text[r + k] == char16_t(s.from[k])) ++k;
                if (s.from[k]) continue;
                for (const char* t = s.to; *t; ++t) text[w++] = char16_t(*t);
                r += k;
                replaced = true;
                break;
            }
            if (replaced) continue;
        }
        text[w++] = text[r++];
    }
    return w;
}

// The passes of ".10," to ".90," (kind 0: "." digit "0," becomes "."
// digit ","), "1.00," to "9.00," (kind ',') and "1.00 " to "9.00 " (kind
// ' '), each found at its ".". For the last two the digit before it was
// copied as it stood: no text of the pass ends in a digit.
qsizetype runDigitPass(char16_t* text, qsizetype size, char16_t kind) {
    qsizetype w = 0;
    qsizetype r = 0;
    while (r < size) {
        if (text[r] == u'.' && r + 3 < size) {
            if (kind == 0) {
                const char16_t d = text[r + 1];
                if (d >= u'1' && d <= u'9' && text[r + 2] == u'0' && text[r + 3] == u',') {
                    text[w++] = u'.';
                    text[w++] = d;
                    text[w++] = u',';
                    r += 4;
                    continue;
                }
            } else if (r > 0 && text[r - 1] >= u'1' && text[r - 1] <= u'9' && text[r + 1] == u'0' &&
                       text[r + 2] == u'0' && text[r + 3] == kind) {
                text[w++] = kind;
                r += 4;
                continue;
            }
        }
        text[w++] = text[r++];
    }
    return w;
}

} // namespace

void SvgKuerzen(QString& text) {
    if (text.isEmpty()) return;
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    qsizetype size = text.size();
    for (size_t p = 0; p < sizeof kPasses / sizeof kPasses[0]; ++p) {
        switch (kPasses[p].first) {
        case 3: size = runDigitPass(data, size, 0); break;
        case 14: size = runDigitPass(data, size, u','); break;
        case 24: size = runDigitPass(data, size, u' '); break;
        default: size = runPass(data, size, p); break;
        }
    }
    text.truncate(size);
}

namespace {

// One number of a group's data as the shortening leaves it: "-0." loses its
// 0; an x (before its comma) drops ".00" and the 0 of ".X0"; a y drops
// ".00" when a blank follows it; after a blank a leading "0." loses its 0.
void appendShortNumber(QString& out, qint32 h, bool isX, bool blankAfter, bool blankBefore) {
    char16_t buf[16];
    char16_t* end = buf + 16;
    char16_t* p = end;
    quint32 a = h < 0 ? quint32(-qint64(h)) : quint32(h);
    const quint32 cents = a % 100;
    a /= 100;
    const bool whole = cents == 0 && (isX || blankAfter);
    if (!whole) {
        const bool tenths = isX && cents % 10 == 0;
        if (!tenths) *--p = char16_t(u'0' + cents % 10);
        *--p = char16_t(u'0' + cents / 10);
        *--p = u'.';
    }
    // A leading 0 goes after a minus, or after a blank.
    const bool dropZero = a == 0 && !whole && (h < 0 || blankBefore);
    if (!dropZero) {
        do {
            *--p = char16_t(u'0' + a % 10);
            a /= 10;
        } while (a != 0);
    }
    if (h < 0) *--p = u'-';
    out.append(reinterpret_cast<const QChar*>(p), qsizetype(end - p));
}

} // namespace

void appendShortSvgPath(QString& out, const OutlineCurve& curve, const OutlineCurve::Group& g) {
    out += QLatin1Char('m');
    appendShortNumber(out, g.start.x, true, false, false);
    out += QLatin1Char(' ');
    appendShortNumber(out, g.start.y, false, true, true);
    out += g.lines ? QLatin1StringView(" l") : QLatin1StringView("c");
    const OutlineCurve::Pairs p = curve.pairs(g);
    for (quint32 i = 0; i < g.count; ++i) {
        const bool first = i == 0 && !g.lines;
        if (!first) out += QLatin1Char(' ');
        appendShortNumber(out, p[i].x, true, false, !first);
        out += QLatin1Char(' ');
        appendShortNumber(out, p[i].y, false, i + 1 < g.count || g.closed, true);
    }
    if (g.closed) out += QLatin1StringView(" z");
}

} // namespace qw::writers
