#include "engine/Notation.h"

#include "common/GermanText.h"
#include "engine/PathText.h"

#include <algorithm>

namespace qw::engine {

const QString KuerzelTrenner = QStringLiteral(" =#");
const QString Vokale = QStringLiteral("aáàâeéèêiíìîoóòôuúùûäëöü");
const QString VokaleFett = QStringLiteral("a á à â ä ë ö ü aiauäu");
const QString VokaleOben = QStringLiteral("i í ì î ä ü aiei");
const QString VokaleUnten = QStringLiteral("u ú ù û aueuäu");
const QString VokaleNah = QStringLiteral("a á à â e é è ê i í ì î u ú ù û ü au");
const QString VokaleWeit = QStringLiteral("ä ë o ó ò ô ö aieieuäu");
const QString Ziffern = QStringLiteral("0123456789");
const QString GrossbuchstabenFeld = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜÁÀÂÃÅÇÉÈÊËÍÌÎÏÑÓÒÔØŒÚÙÛ");
const QString KleinbuchstabenFeld = QStringLiteral("ßabcdefghijklmnopqrstuvwxyzäöüáàâãåçéèêëíìîïñóòôøœúùû");

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isVowel(QChar c) { return Vokale.contains(c); }
bool isSeparator(QChar c) { return KuerzelTrenner.contains(c); }

// The patterns are blanks and signs, which have no other case: compared as they stand.
void replaceUntilGone(QString& s, const QString& pattern, const QString& by) {
    while (s.contains(pattern)) s.replace(pattern, by);
}

// The code with what stands behind each separator tidied: its height step
// (a minus and digits) and a colour switch ("+C" and digits) are stepped
// over, the blanks behind each removed, and, when asked, a blank put before
// a vowel that follows; in one pass.
QString tidiedAfter(const QString& s, QChar separator, bool blankBeforeVowel) {
    QString out;
    out.reserve(s.size() + 16);
    const qsizetype n = s.size();
    auto digits = [&](qsizetype& j) {
        while (j < n && isDigit(s[j])) out += s[j++];
    };
    auto blanks = [&](qsizetype& j) {
        while (j < n && s[j] == QLatin1Char(' ')) ++j;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        out += c;
        ++i;
        if (c != separator) continue;
        if (i < n && s[i] == QLatin1Char('-')) out += s[i++];
        digits(i);
        blanks(i);
        if (QStringView(s).mid(i, 2).compare(QLatin1String("+C"), Qt::CaseInsensitive) == 0) {
            out += s[i++];
            out += s[i++];
            digits(i);
            blanks(i);
        }
        if (blankBeforeVowel && i < n && isVowel(s[i])) out += QLatin1Char(' ');
    }
    return out;
}

QString notAnInteger(const QString& text) {
    return QStringLiteral("'%1' ist keine gültige ganze Zahl.").arg(text);
}

QString notANumber(const QString& text) {
    return QStringLiteral("'%1' ist kein gültiger Gleitkommawert.").arg(text);
}

void applyVowelGroups(TclsTeilzeichen& t) {
    if (inVowelGroup(VokaleFett, t.Vokal)) t.AbstrichFett = true;
    if (inVowelGroup(VokaleOben, t.Vokal)) t.AktStufe += 1;
    if (inVowelGroup(VokaleUnten, t.Vokal)) t.AktStufe -= 1;
    if (inVowelGroup(VokaleNah, t.Vokal)) t.Nebenstellung = QStringLiteral("N");
    if (inVowelGroup(VokaleWeit, t.Vokal)) t.Nebenstellung = QStringLiteral("W");
}

// The digit right after the first occurrence of a letter (either case), or
// -1 when there is none; sets found when the letter occurs.
int digitAfter(const QString& options, QChar letter, bool& found) {
    const qsizetype i = options.indexOf(letter, 0, Qt::CaseInsensitive);
    found = i >= 0;
    if (!found || i + 1 >= options.size() || !isDigit(options[i + 1])) return -1;
    return options[i + 1].unicode() - '0';
}

void applyOptions(TclsTeilzeichen& t, const QString& options, quint8 running) {
    bool found = false;
    const int colour = digitAfter(options, QLatin1Char('C'), found);
    if (found) t.Farbe = colour >= 0 ? quint8(colour) : running;
    QString hooks;
    const int hookDigit = digitAfter(options, QLatin1Char('H'), found);
    if (found) hooks += QStringLiteral("H") + (hookDigit >= 0 ? QString::number(hookDigit) : QString());
    const int loopDigit = digitAfter(options, QLatin1Char('S'), found);
    if (found) hooks += QStringLiteral("S") + (loopDigit >= 0 ? QString::number(loopDigit) : QString());
    for (QChar c : {QLatin1Char('a'), QLatin1Char('A'), QLatin1Char('e'), QLatin1Char('E')})
        if (options.contains(c, Qt::CaseSensitive)) hooks += c;
    t.HakenSchlaufe += hooks;
    if (options.contains(QLatin1Char('F'), Qt::CaseInsensitive)) t.AbstrichFett = true;
    if (options.contains(QLatin1Char('.'))) t.Punkt = true;
    if (options.contains(QLatin1Char(':'))) t.Doppelt = true;
    if (options.contains(QLatin1Char('_'))) t.Gross = true;
    if (options.contains(QLatin1Char(','))) t.Aufheb = true;
}

Status applyOffsets(TclsTeilzeichen& t, QString offsets) {
    BuchstabenEntfernen(offsets);
    QString x = offsets, y;
    const qsizetype comma = offsets.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        x = offsets.left(comma);
        y = offsets.mid(comma + 1);
    }
    auto set = [](const QString& text, float& field) -> Status {
        if (text.isEmpty() || text == QLatin1String("-")) return success();
        auto v = readNumber(text);
        if (!v) return Status::failure(notANumber(text));
        field = *v;
        return success();
    };
    Status s = set(x, t.ManKorrLageHorizontal);
    if (!s.ok()) return s;
    return set(y, t.ManKorrLageVertikal);
}

} // namespace

bool inVowelGroup(const QString& group, const QString& vokal) {
    return !vokal.isEmpty() && group.contains(vokal);
}

namespace {

// Whether the code has a bracket or apostrophe to remove, or a pair that
// the folds below shorten.
bool needsFolding(const QString& s) {
    auto pairStart = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('=') || c == QLatin1Char('#');
    };
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('\'')) return true;
        if (i + 1 >= n || !pairStart(c)) continue;
        const QChar d = s[i + 1];
        if (d == c) return true;  // "  ", ",,", "==", "##"
        if (c == QLatin1Char(' ') && (d == QLatin1Char('=') || d == QLatin1Char('#'))) return true;
        if ((c == QLatin1Char('=') || c == QLatin1Char('#')) && d == QLatin1Char(' ')) return true;
    }
    return false;
}

} // namespace

QString KuerzelNormalisieren(const QString& code) {
    QString s = code;
    if (needsFolding(s)) {
        s.remove(QLatin1Char('('));
        s.remove(QLatin1Char(')'));
        s.remove(QLatin1Char('\''));
        static const std::pair<QString, QString> folds[] = {
            {QStringLiteral("  "), QStringLiteral(" ")}, {QStringLiteral(",,"), QStringLiteral(",")},
            {QStringLiteral("=="), QStringLiteral("=")}, {QStringLiteral("##"), QStringLiteral("#")},
            {QStringLiteral(" ="), QStringLiteral("=")}, {QStringLiteral(" #"), QStringLiteral("#")},
            {QStringLiteral("= "), QStringLiteral("=")}, {QStringLiteral("# "), QStringLiteral("#")},
        };
        for (const auto& [pattern, by] : folds) replaceUntilGone(s, pattern, by);
    }
    // Behind every "=", then behind every "#" (with a blank before a vowel
    // that follows it), each pass one copy of the code; a code without the
    // sign stays as it is.
    if (s.contains(QLatin1Char('='))) s = tidiedAfter(s, QLatin1Char('='), false);
    if (s.contains(QLatin1Char('#'))) s = tidiedAfter(s, QLatin1Char('#'), true);
    return text::trimBlanks(s);
}

std::vector<CodeToken> KuerzelZerlegen(const QString& normalised) {
    std::vector<CodeToken> tokens;
    const qsizetype n = normalised.size();
    // Each token runs from a separator to the next; a leading vowel gets a
    // point before it and a blank before itself.
    bool blankFirst = n > 0 && !isSeparator(normalised[0]) && isVowel(normalised[0]);
    if (blankFirst) tokens.push_back({QStringLiteral("#.P"), false});
    qsizetype start = 0;
    auto current = [&](qsizetype end) -> QString {
        if (!blankFirst) return end > start ? normalised.mid(start, end - start) : QString();
        QString t;
        t.reserve(end - start + 1);
        t += QLatin1Char(' ');
        t += QStringView(normalised).mid(start, end - start);
        return t;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = normalised[i];
        if (!isSeparator(c)) continue;
        tokens.push_back({current(i), tokens.empty() && c == QLatin1Char('#')});
        blankFirst = false;
        start = i;
    }
    tokens.push_back({current(n), false});
    return tokens;
}

Status TzZuWortDict(const QString& token, PartList& parts, int index, quint8& AktuelleFarbNr) {
    TclsTeilzeichen t;
    t.Grundfarbe = t.Farbe = AktuelleFarbNr;
    const QString& s = token;
    qsizetype p = 0;
    bool absolute = false;
    if (!s.isEmpty()) {
        if (s[0] == QLatin1Char(' ')) {
            t.VerbLinks = true;
            p = 1;
        } else if (s[0] == QLatin1Char('=')) {
            t.VerbLinks = true;
            t.ImmerAufGrundlinie = true;
            absolute = true;
            p = 1;
        } else if (s[0] == QLatin1Char('#')) {
            t.ImmerAufGrundlinie = true;
            absolute = true;
            p = 1;
        }
    }
    if (absolute) {
        if (p < s.size() && (s[p] == QLatin1Char('-') || isDigit(s[p]))) {
            QString step;
            if (s[p] == QLatin1Char('-')) step += s[p++];
            if (p < s.size() && isDigit(s[p])) step += s[p++];
            if (step == QLatin1String("-")) return Status::failure(notAnInteger(step));
            t.AktStufe = std::clamp(step.toInt(), -6, 9);
            while (p < s.size() && isDigit(s[p])) ++p;
        }
        if (QStringView(s).mid(p, 2).compare(QLatin1String("+C"), Qt::CaseInsensitive) == 0) {
            p += 2;
            if (p < s.size() && isDigit(s[p])) {
                AktuelleFarbNr = quint8(s[p].unicode() - '0');
                while (p < s.size() && isDigit(s[p])) ++p;
            } else {
                AktuelleFarbNr = 0;
            }
        }
    }
    t.Grundfarbe = AktuelleFarbNr;

    qsizetype q = p;
    while (q < s.size() && isVowel(s[q])) ++q;
    t.Vokal = s.mid(p, std::min<qsizetype>(q - p, 2));
    if (t.Vokal.size() == 1) t.Vokal += QLatin1Char(' ');
    p = q;
    applyVowelGroups(t);

    const QString rest = s.mid(p);
    const qsizetype semi = rest.indexOf(QLatin1Char(';'));
    QString text = semi < 0 ? rest : rest.left(semi);
    QString offsets;
    if (semi >= 0) {
        offsets = rest.mid(semi + 1);
        const qsizetype second = offsets.indexOf(QLatin1Char(';'));
        if (second >= 0) offsets = offsets.left(second);
    }
    if (text.isEmpty()) text = QStringLiteral(".P");
    t.Farbe = AktuelleFarbNr;
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        applyOptions(t, text.mid(plus + 1), AktuelleFarbNr);
        text = text.left(plus);
    }
    t.KzText = text;
    if (!offsets.isEmpty()) {
        Status st = applyOffsets(t, offsets);
        if (!st.ok()) return st;
    }
    parts[index] = std::move(t);
    return success();
}

void BuchstabenEntfernen(QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!GrossbuchstabenFeld.contains(c) && !KleinbuchstabenFeld.contains(c)) out += c;
    const qsizetype plus = out.indexOf(QLatin1Char('+'));
    text = plus >= 0 ? out.left(plus) : out;
}

} // namespace qw::engine
