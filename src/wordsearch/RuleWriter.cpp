#include "wordsearch/RuleWriter.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace qw::wordsearch {
namespace {

bool isVowelChar(QChar c) {
    switch (c.unicode()) {
    case u'a': case u'e': case u'i': case u'o': case u'u':
    case u'ä': case u'ö': case u'ü': case u'y':
        return true;
    default:
        return false;
    }
}

bool hasVowel(QStringView s) {
    for (QChar c : s)
        if (isVowelChar(c)) return true;
    return false;
}

// Lower case, accents folded; empty when a character is no German letter.
QString foldWord(const QString& word) {
    QString s = word.toLower();
    for (QChar& c : s) {
        switch (c.unicode()) {
        case u'á': case u'à': case u'â': case u'ã': case u'å': c = u'a'; break;
        case u'é': case u'è': case u'ê': case u'ë': c = u'e'; break;
        case u'í': case u'ì': case u'î': case u'ï': c = u'i'; break;
        case u'ó': case u'ò': case u'ô': case u'õ': c = u'o'; break;
        case u'ú': case u'ù': case u'û': c = u'u'; break;
        case u'ç': c = u'z'; break;
        case u'ñ': c = u'n'; break;
        default:
            if (!((c >= u'a' && c <= u'z') || c == u'ä' || c == u'ö' || c == u'ü' || c == u'ß')) return QString();
        }
    }
    return s;
}

// The DEK spelling of one piece of a word: ck, tz, ph, th, dt, ß; ä as e
// (äu kept); ai, ay, ey as ei; ie as i; c as k or z; y as i; doubled vowels
// and consonants once (ll, rr, ss keep their signs); the lengthening h
// dropped before l, m, n, r, t and at the end.
QString spell(QStringView raw, bool keepAe) {
    QString s = raw.toString();
    // Compound joints the spelling must not close up ("|" stops a cluster):
    // Kipp|hebel, Rat|haus, Stadt|rat.
    s.replace(QStringLiteral("pph"), QStringLiteral("pp|h"));
    for (const char16_t* part : {u"thaus", u"thäus", u"thof", u"thöf", u"theit", u"thalle", u"thilfe"})
        s.replace(QString::fromUtf16(part), QStringLiteral("t|") + QString::fromUtf16(part + 1));
    s.replace(QStringLiteral("dtr"), QStringLiteral("t|r"));
    s.replace(QStringLiteral("ck"), QStringLiteral("k"));
    s.replace(QStringLiteral("tz"), QStringLiteral("z"));
    s.replace(QStringLiteral("ph"), QStringLiteral("f"));
    s.replace(QStringLiteral("th"), QStringLiteral("t"));
    s.replace(QStringLiteral("dt"), QStringLiteral("t"));
    s.replace(QStringLiteral("ß"), QStringLiteral("ss"));
    if (!keepAe) {
        s.replace(QStringLiteral("äu"), QStringLiteral("\x01"));
        s.replace(u'ä', u'e');
        s.replace(QChar(u'\x01'), QStringLiteral("äu"));
    }
    s.replace(QStringLiteral("ai"), QStringLiteral("ei"));
    s.replace(QStringLiteral("ay"), QStringLiteral("ei"));
    s.replace(QStringLiteral("ey"), QStringLiteral("ei"));
    // ie as i, but not the i of a diphthong before e (Eier, schreien)
    for (qsizetype i = s.indexOf(QStringLiteral("ie")); i >= 0; i = s.indexOf(QStringLiteral("ie"), i + 1))
        if (i == 0 || (s[i - 1] != u'e' && s[i - 1] != u'a')) s.remove(i + 1, 1);
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
        if (c == u'c' && next != u'h') c = (next == u'e' || next == u'i' || next == u'y') ? u'z' : u'k';
        if (c == u'y') c = u'i';
        if (c == u'q' && next != u'u') c = u'k';
        if (!out.isEmpty() && out.back() == c) {
            // a third letter begins the next part of a compound (Schifffahrt)
            const bool third = i >= 2 && s[i - 1] == c && s[i - 2] == c;
            switch (c.unicode()) {
            case u'a': case u'e': case u'o':
            case u'b': case u'd': case u'f': case u'g': case u'k': case u'm': case u'n': case u'p': case u't': case u'z':
                if (third && c != u'a' && c != u'e' && c != u'o') break;
                continue;
            case u'l': case u'r': case u's':
                // ll, rr, ss are signs; a third one is dropped
                if (out.size() >= 2 && out[out.size() - 2] == c) continue;
                break;
            default:
                break;
            }
        }
        out += c;
    }
    // The lengthening h: after a single vowel, before l, m, n, r, t or at the end.
    for (qsizetype i = 1; i < out.size(); ++i) {
        if (out[i] != u'h' || !isVowelChar(out[i - 1])) continue;
        if (i >= 2 && isVowelChar(out[i - 2])) continue;  // a diphthong keeps its h
        const QChar n = i + 1 < out.size() ? out[i + 1] : QChar();
        if (n.isNull() || n == u'l' || n == u'm' || n == u'n' || n == u'r' || n == u't') out.remove(i--, 1);
    }
    return out;
}

enum class Kind { Vowel, Cons, Dot, Code, Seam };

struct Unit {
    Kind kind;
    QString text;
    bool consonantEnd = false;  // Code: ends in a consonant sign (a t after it is the Aufstrich-t)
};

const char16_t* const kStemClusters[] = {u"str", u"spr", u"st", u"sp"};
const char16_t* const kClusters[] = {u"schr", u"schm", u"schn", u"schw", u"sch", u"pfr", u"mpf", u"ndr", u"rdr",
                                     u"cht", u"pf", u"nd", u"rd", u"ch", u"ng", u"mp", u"qu", u"zw", u"zr",
                                     u"br", u"dr", u"fr", u"gr", u"kr", u"pr", u"tr", u"wr", u"cr", u"ll", u"rr", u"ss"};

// Cuts one spelled piece into vowels, signs and the syllable signs ein/eit.
// stemStart: the piece begins a stem (st, sp, str, spr allowed at its start).
// wordEnd: nothing follows the piece (a final "eine" is the sign .eine).
void tokenise(QStringView s, bool stemStart, bool wordEnd, std::vector<Unit>& units, bool foreign = false) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        const QStringView rest = s.mid(i);
        if (c == u'|') {
            ++i;
            continue;
        }
        // s before sch (Bus|schaffner): no ss sign
        if (rest.startsWith(u"ssch")) {
            units.push_back({Kind::Cons, QStringLiteral("s")});
            ++i;
            continue;
        }
        if (isVowelChar(c)) {
            if (rest.startsWith(u"ein")) {
                if (wordEnd && rest == u"eine") {
                    units.push_back({Kind::Dot, QStringLiteral(".eine")});
                    i += 4;
                } else {
                    units.push_back({Kind::Dot, QStringLiteral(".ein")});
                    i += 3;
                }
                continue;
            }
            if (rest.startsWith(u"eit")) {
                units.push_back({Kind::Dot, QStringLiteral(".eit")});
                i += 3;
                continue;
            }
            // e and u of "-eum" (Museum) are two vowels
            if (wordEnd && rest == u"eum") {
                units.push_back({Kind::Vowel, QStringLiteral("e")});
                ++i;
                continue;
            }
            if (rest.startsWith(u"ei") || rest.startsWith(u"eu") || rest.startsWith(u"au") || rest.startsWith(u"äu")) {
                units.push_back({Kind::Vowel, rest.left(2).toString()});
                i += 2;
                continue;
            }
            units.push_back({Kind::Vowel, QString(c)});
            ++i;
            continue;
        }
        qsizetype len = 0;
        // st, str inside a foreign word before a vowel (Distanz, Konstruktion)
        const bool foreignSt = foreign && i > 0 && (rest.startsWith(u"st") || rest.startsWith(u"str")) &&
                               !rest.startsWith(u"sts") && rest.size() > 2 && (isVowelChar(rest[2]) || rest[2] == u'r');
        if ((stemStart && i == 0) || foreignSt)
            for (const char16_t* cl : kStemClusters)
                if (rest.startsWith(QStringView(cl))) {
                    len = QStringView(cl).size();
                    break;
                }
        if (len == 0)
            for (const char16_t* cl : kClusters)
                if (rest.startsWith(QStringView(cl))) {
                    len = QStringView(cl).size();
                    break;
                }
        if (len == 0) len = 1;
        units.push_back({Kind::Cons, rest.left(len).toString()});
        i += len;
    }
}

QString pointSign(const QString& v) {
    if (v == u"a") return QStringLiteral(".e+F");
    if (v == u"e") return QStringLiteral(".e");
    if (v == u"i") return QStringLiteral(".i");
    if (v == u"o") return QStringLiteral(".o");
    if (v == u"u") return QStringLiteral(".u");
    if (v == u"ä") return QStringLiteral(".ei+F");
    if (v == u"ö") return QStringLiteral(".o+F");
    if (v == u"ü") return QStringLiteral(".i+F");
    if (v == u"ei") return QStringLiteral(".ei");
    if (v == u"eu") return QStringLiteral(".eu");
    if (v == u"au") return QStringLiteral(".u+F");
    if (v == u"äu") return QStringLiteral(".eu+F");
    return QStringLiteral(".e");
}

// A consonant sign's height in height steps (two to a DEK step), and how far
// its top stands above the writing line (less for signs reaching below it).
struct SignSize {
    int height;
    int top;
};
SignSize signSize(const QString& name) {
    static const QHash<QString, SignSize> sizes = {
        {QStringLiteral("T"), {4, 4}},    {QStringLiteral("c"), {1, 1}},    {QStringLiteral("f"), {4, 4}},
        {QStringLiteral("j"), {4, 4}},    {QStringLiteral("k"), {1, 1}},    {QStringLiteral("l"), {1, 1}},
        {QStringLiteral("n"), {1, 1}},    {QStringLiteral("p"), {4, 4}},    {QStringLiteral("r"), {1, 1}},
        {QStringLiteral("s"), {1, 1}},    {QStringLiteral("v"), {4, 4}},    {QStringLiteral("x"), {4, 4}},
        {QStringLiteral("z"), {4, 2}},    {QStringLiteral("br"), {4, 4}},   {QStringLiteral("ch"), {4, 4}},
        {QStringLiteral("cht"), {4, 4}},  {QStringLiteral("cr"), {4, 4}},   {QStringLiteral("fr"), {4, 4}},
        {QStringLiteral("gr"), {4, 4}},   {QStringLiteral("mpf"), {4, 2}},  {QStringLiteral("pf"), {4, 4}},
        {QStringLiteral("pfr"), {4, 4}},  {QStringLiteral("pr"), {4, 4}},   {QStringLiteral("qu"), {4, 4}},
        {QStringLiteral("sch"), {4, 2}},  {QStringLiteral("schm"), {4, 2}}, {QStringLiteral("schn"), {4, 2}},
        {QStringLiteral("schw"), {4, 2}}, {QStringLiteral("schr"), {6, 4}}, {QStringLiteral("sp"), {4, 4}},
        {QStringLiteral("spr"), {6, 6}},  {QStringLiteral("st"), {4, 4}},   {QStringLiteral("str"), {6, 6}},
        {QStringLiteral("tr"), {4, 4}},   {QStringLiteral("zr"), {6, 4}},   {QStringLiteral("zw"), {4, 2}},
    };
    return sizes.value(name, SignSize{2, 2});
}

// How a vowel joint moves the writing line, in height steps.
int joinRaise(const QString& v) {
    if (v == u"i" || v == u"ü" || v == u"ei" || v == u"ä") return 1;
    if (v == u"u" || v == u"au" || v == u"eu" || v == u"äu") return -1;
    return 0;
}

// How far the line may climb, in height steps: an Aufstrich-t inside a word
// only where it and the sign hanging from it reach at most half a step above
// the Obergrenze (the raised joint of i, ü, ei, ä); a compound part with a
// sign reaching more than a step above it starts again on the base line; a
// sign reaching more than two steps above it starts again anywhere (the
// outline's room ends a step higher), and the word-final Aufstrich-t that
// would is written as the Abstrich-t.
constexpr int kUpperLine = 5;
constexpr int kResetLine = 6;
constexpr int kTopLine = 8;

// What a sign lifts the next one by: (one-step sign, any other). The
// Aufstrich-t, -keit and selbst let the next sign hang from their top; s and
// ss let it start at the top of their oval.
std::pair<int, int> liftAfter(const QString& sign) {
    if (sign == u"T" || sign == u".keit" || sign == u".selbst") return {3, 2};
    if (sign == u"s") return {1, 0};
    if (sign == u"ss") return {2, 2};
    return {0, 0};
}

bool isSuffixSign(QStringView code);

// The code of a unit row: a vowel stands before the sign it joins; a vowel
// before another vowel or at the end is a point sign; a t right after a
// consonant sign is the Aufstrich-t, unless the line has already climbed so
// far that the sign after it would leave the writing space (then the
// Abstrich-t, which keeps the line). In a foreign word, and before -ur, a t
// inside the word is the Abstrich-t; the Aufstrich-t ends a word at any
// height the outline's room allows. After the Aufstrich-t, -tig is written T g. A seam between
// compound parts lifts the pen after a sign that leaves the line high, and
// where the next part would climb out of the writing space (lifted holds the
// seams that lift for that reason; climbsAt gets the seam before a part that
// climbs out, -1 for none).
QString renderPass(const std::vector<Unit>& units, bool afterConsonant, bool foreign, const std::vector<bool>& lifted,
                   qsizetype& climbsAt) {
    climbsAt = -1;
    qsizetype openSeam = -1;  // the seam the current part began at without a lift
    QStringList out;
    QString pending;
    bool prevCons = afterConsonant;
    bool newGroup = false;     // the next sign starts a new stroke group on the base line
    int line = 0;              // the writing line, in height steps above the base line
    int liftSmall = 0, liftOther = 0;  // the last sign's lift of the next one
    QString lastName;
    const Unit* lastSign = nullptr;
    for (const Unit& u : units)
        if (u.kind != Kind::Vowel && u.kind != Kind::Seam) lastSign = &u;
    static const QSet<QString> dropT = {QStringLiteral(".heit"), QStringLiteral(".keit"), QStringLiteral(".schaft"),
                                        QStringLiteral(".tum")};
    auto place = [&](const QString& text) {
        // a new stroke group: "#" before a sign, "#.P" before a vowel joint
        if (newGroup && !out.isEmpty()) {
            if (pending.isEmpty()) out << QLatin1Char('#') + text;
            else out << QStringLiteral("#.P") << pending + text;
        } else {
            out << pending + text;
        }
        newGroup = false;
        pending.clear();
    };
    for (size_t k = 0; k < units.size(); ++k) {
        const Unit& u = units[k];
        // the Aufstrich-t is left out before -heit, -keit, -schaft, -tum (Wirtschaft)
        if (u.kind == Kind::Cons && u.text == u"t" && prevCons && pending.isEmpty() && k + 1 < units.size() &&
            units[k + 1].kind == Kind::Dot && dropT.contains(units[k + 1].text))
            continue;
        switch (u.kind) {
        case Kind::Seam:
            // the next part starts on the base line after a sign that leaves
            // the line high; else a vowel at the seam joins the next part
            if (lastName == u"T" || lastName == u".keit" || lastName == u".selbst" || line >= 3 || lifted[k]) {
                if (!pending.isEmpty()) out << pointSign(pending);
                pending.clear();
                newGroup = true;
                line = 0;
                liftSmall = liftOther = 0;
                openSeam = -1;
            } else {
                openSeam = qsizetype(k);
            }
            prevCons = false;
            break;
        case Kind::Vowel:
            if (!pending.isEmpty()) out << pointSign(pending);
            pending = u.text;
            prevCons = false;
            break;
        case Kind::Cons: {
            QString name = u.text;
            if (newGroup) line = 0, liftSmall = liftOther = 0;
            line += joinRaise(pending);
            const bool last = &u == lastSign;
            // before -ur (Natur, Kultur) and inside foreign words the Abstrich-t
            const bool beforeUr = k + 2 < units.size() && units[k + 1].kind == Kind::Vowel && units[k + 1].text == u"u" &&
                                  units[k + 2].kind == Kind::Cons && units[k + 2].text == u"r" && &units[k + 2] == lastSign;
            // the Aufstrich-t and the sign hanging from it stay in the writing space
            bool ownLine = line + liftOther + 4 <= kUpperLine;
            for (size_t j = k + 1; ownLine && j < units.size(); ++j) {
                if (units[j].kind == Kind::Seam) break;  // the pen lifts after the t
                if (units[j].kind == Kind::Vowel) continue;
                const int raise = units[j - 1].kind == Kind::Vowel ? joinRaise(units[j - 1].text) : 0;
                const bool tig = units[j].text == u"g" && units[j - 1].kind == Kind::Vowel && units[j - 1].text == u"i";
                const SignSize next = units[j].kind == Kind::Cons ? signSize(units[j].text) : SignSize{1, 1};
                const int top = line + liftOther + (next.height == 1 ? 3 : 2) + (tig ? 0 : raise) + next.top;
                ownLine = units[j].kind != Kind::Cons || top <= kUpperLine;
                break;
            }
            if (name == u"t" && prevCons && pending.isEmpty() && !newGroup &&
                ((last && line + liftOther + 4 <= kTopLine) || (!foreign && !beforeUr && ownLine)))
                name = QStringLiteral("T");
            const SignSize size = signSize(name);
            line += size.height == 1 ? liftSmall : liftOther;
            // A part that climbs out of the writing space starts on the base
            // line at the seam before it, as a writer lifts the pen in a long
            // compound; inside a part the pen stays on the paper until the
            // line would leave the outline's room.
            if (line >= 3 && line + size.top > kResetLine && !(last && name == u"T") && !isSuffixSign(lastName)) {
                if (openSeam >= 0) {
                    climbsAt = openSeam;
                    return QString();
                }
                if (line + size.top > kTopLine && !out.isEmpty()) {
                    newGroup = true;
                    line = joinRaise(pending);
                }
            }
            place(name);
            std::tie(liftSmall, liftOther) = liftAfter(name);
            lastName = name;
            prevCons = true;
            // -tig after the Aufstrich-t: T g, the g hanging from the t
            if (name == u"T" && k + 2 < units.size() && units[k + 1].kind == Kind::Vowel && units[k + 1].text == u"i" &&
                units[k + 2].kind == Kind::Cons && units[k + 2].text == u"g" &&
                (&units[k + 2] == lastSign || units.back().kind == Kind::Vowel ||
                 (k + 3 < units.size() && units[k + 3].kind != Kind::Cons)))
                ++k;
            break;
        }
        case Kind::Dot: {
            if (newGroup) line = 0, liftSmall = liftOther = 0;
            line += joinRaise(pending) + liftOther;
            if (u.text == u".schaft") line = 0;  // always on the base line
            static const QHash<QString, int> tops = {{QStringLiteral(".schaft"), 4}, {QStringLiteral(".keit"), 4},
                                                     {QStringLiteral(".tum"), 4},    {QStringLiteral(".heit"), 2},
                                                     {QStringLiteral(".eine"), 2},   {QStringLiteral(".eit"), 3},
                                                     {QStringLiteral(".selbst"), 4}, {QStringLiteral(".zusamen"), 2}};
            // a suffix sign joins the stem it ends, however high that has
            // climbed, as far as the outline's room allows
            if (line + tops.value(u.text, 1) > kResetLine && !out.isEmpty()) {
                if (openSeam >= 0 && !isSuffixSign(u.text)) {
                    climbsAt = openSeam;
                    return QString();
                }
                if (line + tops.value(u.text, 1) > kTopLine) {
                    newGroup = true;
                    line = joinRaise(pending);
                }
            }
            place(u.text);
            prevCons = false;
            std::tie(liftSmall, liftOther) = liftAfter(u.text);
            lastName = u.text;
            break;
        }
        case Kind::Code:
            if (!pending.isEmpty()) out << pointSign(pending);
            pending.clear();
            place(u.text);
            prevCons = u.consonantEnd;
            // the line after the code's own signs
            for (const QString& t : u.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (t.startsWith(QLatin1Char('#'))) {
                    line = 0;
                    liftSmall = liftOther = 0;
                    continue;
                }
                if (!t.startsWith(QLatin1Char('.'))) line += signSize(t).height == 1 ? liftSmall : liftOther;
                std::tie(liftSmall, liftOther) = liftAfter(t);
                lastName = t;
            }
            break;
        }
    }
    if (!pending.isEmpty()) out << pointSign(pending);
    if (out.isEmpty()) return QString();
    static const QSet<QString> points = {QStringLiteral(".e"),    QStringLiteral(".i"),    QStringLiteral(".o"),
                                         QStringLiteral(".u"),    QStringLiteral(".ei"),   QStringLiteral(".eu"),
                                         QStringLiteral(".e+F"),  QStringLiteral(".i+F"),  QStringLiteral(".o+F"),
                                         QStringLiteral(".u+F"),  QStringLiteral(".ei+F"), QStringLiteral(".eu+F")};
    if (!afterConsonant && points.contains(out.first())) out.prepend(QStringLiteral(".P"));
    return out.join(QLatin1Char(' '));
}

QString render(const std::vector<Unit>& units, bool afterConsonant = false, bool foreign = false) {
    std::vector<bool> lifted(units.size(), false);
    for (;;) {
        qsizetype climbsAt = -1;
        const QString code = renderPass(units, afterConsonant, foreign, lifted, climbsAt);
        if (climbsAt < 0) return code;
        lifted[size_t(climbsAt)] = true;
    }
}

// ---- prefixes -----------------------------------------------------------

bool inList(QStringView s, std::initializer_list<const char16_t*> list) {
    for (const char16_t* e : list)
        if (s == QStringView(e)) return true;
    return false;
}

bool startsWithAny(QStringView s, std::initializer_list<const char16_t*> list) {
    for (const char16_t* e : list)
        if (s.startsWith(QStringView(e))) return true;
    return false;
}

bool stemLike(QStringView rest) { return rest.size() >= 3 && hasVowel(rest); }

// ge- as a prefix, never in geben, gegen, gehen, gestern, genau, Geist, ...
bool geOk(QStringView rest) {
    if (!stemLike(rest)) return false;
    if (inList(rest, {u"ben", u"be", u"bt", u"bet", u"best", u"bend", u"ber", u"bers", u"bern", u"bende", u"benden",
                      u"hen", u"he", u"ht", u"hst", u"het", u"hend", u"hende", u"henden", u"hender", u"hendes",
                      u"ste", u"sten", u"nie", u"nies", u"nial", u"niale", u"nialen", u"nialer", u"niales"}))
        return false;
    return !startsWithAny(rest, {u"gen", u"gn", u"stern", u"rad", u"rn", u"nau", u"nug", u"ner", u"net", u"ld", u"lb",
                                 u"lt", u"i", u"om", u"og", u"ol", u"mein"});
}

struct Prefix {
    const char16_t* raw;
    const char16_t* code;
};

// Word-initial prefixes with a sign of their own, longest first.
const Prefix kPrefixes[] = {
    {u"zusammen", u".zusamen"}, {u"deutsch", u".deutsch"}, {u"zurück", u".zu .rük"}, {u"selbst", u".selbst"},
    {u"hinter", u".hinter"},   {u"wieder", u".wieder"},    {u"unter", u".unter"},    {u"durch", u"dr"},
    {u"rück", u".rük"},
    {u"wider", u".wieder"},    {u"über", u".über"},     {u"ver", u".ver"},       {u"ent", u".ent"},
    {u"mit", u".mit"},         {u"vor", u".vor"},       {u"auf", u".auf"},       {u"er", u".er"},
    {u"un", u".un"},           {u"ge", u".ge"},
};

bool prefixOk(QStringView p, QStringView word, QStringView rest) {
    if (p == u"ge") return geOk(rest);
    if (!stemLike(rest)) return false;
    if (p == u"ver")
        return !inList(word, {u"vers", u"verse", u"versen", u"verb", u"verben", u"verbs", u"verbal", u"veranda",
                              u"vertikal", u"vertikale", u"vertikalen"}) &&
               !rest.startsWith(u"sion");
    if (p == u"ent") return !inList(word, {u"entchen", u"entität", u"entitäten"});
    if (p == u"er") {
        // er- before st (erstellen, erstaunen), but not erst (erste, erstmals, Erstausgabe)
        if (rest.startsWith(u"st"))
            return rest.size() >= 5 && (isVowelChar(rest[2]) || rest[2] == u'r') && !rest.startsWith(u"staus") &&
                   !inList(rest, {u"ste", u"sten", u"ster", u"stes", u"stem", u"stens", u"stere", u"steren", u"sterer",
                                  u"steres", u"sterem"});
        return !startsWithAny(rest, {u"nst", u"nt", u"d", u"be", u"bs", u"bt", u"ot", u"go"});
    }
    if (p == u"rück")
        // Rücken, rücken and their forms are no prefix
        return !rest.startsWith(u"en") && !inList(rest, {u"t", u"e", u"st", u"te", u"ten", u"tet", u"test"});
    if (p == u"durch") return !rest.startsWith(u"s") || rest.size() >= 4;
    if (p == u"un") return !rest.startsWith(u"i") && !rest.startsWith(u"ten") && !rest.startsWith(u"ter") && !rest.startsWith(u"ser") && !rest.startsWith(u"sr") && !rest.startsWith(u"gar");
    if (p == u"mit") return !rest.startsWith(u"t") || rest.startsWith(u"teil");
    if (p == u"vor") return !rest.startsWith(u"ig");
    return true;
}

// Separable particles: a ge- after them is the prefix of a participle, and a
// stem after them may start with st or sp.
const Prefix kParticles[] = {
    {u"heraus", nullptr}, {u"hinaus", nullptr}, {u"herein", nullptr},
    {u"hinein", nullptr},   {u"vorbei", nullptr}, {u"weiter", nullptr}, {u"fort", u"fr"},
    {u"nach", nullptr},     {u"fest", nullptr},   {u"aus", nullptr},    {u"ein", nullptr},   {u"weg", nullptr},
    {u"her", nullptr},      {u"hin", nullptr},    {u"los", nullptr},    {u"dar", nullptr},   {u"ab", nullptr},
    {u"an", nullptr},       {u"um", nullptr},     {u"zu", u".zu"},
};

bool participleEnding(QStringView w) {
    return w.endsWith(u"t") || w.endsWith(u"te") || w.endsWith(u"ten") || w.endsWith(u"ter") || w.endsWith(u"tes") ||
           w.endsWith(u"tem") || w.endsWith(u"en") || w.endsWith(u"ene") || w.endsWith(u"ener") || w.endsWith(u"enes") ||
           w.endsWith(u"enem");
}

// ---- suffixes -----------------------------------------------------------

// Where a suffix sign stands: the raw text after it must be an ending, a
// following suffix or a compound joint.
bool suffixFollows(QStringView sfx, QStringView rest) {
    const bool joint = rest.startsWith(u"s") && (rest.size() == 1 || rest.size() >= 4);
    if (sfx == u"ung") return rest.isEmpty() || rest == u"en" || joint;
    if (sfx == u"heit" || sfx == u"keit") return rest.isEmpty() || rest == u"en" || joint || rest.startsWith(u"lich");
    if (sfx == u"schaft") return rest.isEmpty() || rest == u"en" || joint || rest.startsWith(u"lich");
    if (sfx == u"lich")
        return rest.isEmpty() || rest.startsWith(u"keit") ||
               inList(rest, {u"e", u"en", u"er", u"es", u"em", u"ere", u"eren", u"erer", u"eres", u"erem", u"ste", u"sten",
                             u"ster", u"stes", u"stem", u"st"});
    if (sfx == u"tum") return rest.isEmpty() || rest == u"s";
    return false;
}

struct Suffix {
    const char16_t* raw;
    const char16_t* code;
    int minStem;
};
const Suffix kSuffixes[] = {
    {u"schaft", u".schaft", 2}, {u"heit", u".heit", 2}, {u"keit", u".keit", 2},
    {u"lich", u".lich", 2},     {u"ung", u".ung", 1},   {u"tum", u".tum", 3},
};

bool isSuffixSign(QStringView code) {
    for (const Suffix& s : kSuffixes)
        if (code == QStringView(s.code)) return true;
    return false;
}

// The body of a word after its prefixes: stems, suffix signs and endings.
void writeBody(QStringView raw, bool stemStart, bool keepAe, std::vector<Unit>& units, bool wordEnd, bool foreign) {
    qsizetype from = 0;
    bool start = stemStart;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        for (const Suffix& s : kSuffixes) {
            const QStringView sfx(s.raw);
            if (!raw.mid(i).startsWith(sfx)) continue;
            const QStringView stem = raw.mid(from, i - from);
            // a suffix right after another one needs no stem of its own
            const bool afterSuffix = i == from && from > 0;
            if (!afterSuffix && (stem.size() < s.minStem || !hasVowel(stem))) continue;
            if (!suffixFollows(sfx, raw.mid(i + sfx.size()))) continue;
            tokenise(spell(stem, keepAe), start, false, units, foreign);
            units.push_back({Kind::Dot, QString::fromUtf16(s.code)});
            from = i + sfx.size();
            start = false;
            // the joint s of a compound; a stem begins after it
            const QStringView after = raw.mid(from);
            if (after.size() >= 4 && after.startsWith(u"s") && !after.startsWith(u"sch") && sfx != u"lich") {
                units.push_back({Kind::Cons, QStringLiteral("s")});
                ++from;
                start = true;
            }
            i = from - 1;
            break;
        }
    }
    // "-dem" and "-dings" end a compound (indem, außerdem, allerdings): no
    // cluster sign across that joint.
    QStringView tail = raw.mid(from);
    for (const char16_t* part : {u"dem", u"dings"}) {
        const QStringView p(part);
        const QStringView before = tail.left(tail.size() - p.size());
        if (tail.endsWith(p) && before.size() >= 2 && hasVowel(before) && !before.endsWith(u"en")) {
            tokenise(spell(tail.left(tail.size() - p.size()), keepAe), start, false, units, foreign);
            tail = tail.right(p.size());
            start = false;
            break;
        }
    }
    tokenise(spell(tail, keepAe), start, wordEnd, units, foreign);
}

const QSet<QString>& inflectionEndings() {
    static const QSet<QString> e = {QString(),           QStringLiteral("e"),   QStringLiteral("en"),  QStringLiteral("er"),
                                    QStringLiteral("es"), QStringLiteral("em"),  QStringLiteral("est"), QStringLiteral("et"),
                                    QStringLiteral("st"), QStringLiteral("t"),   QStringLiteral("te"),  QStringLiteral("ten"),
                                    QStringLiteral("test"), QStringLiteral("tet"), QStringLiteral("n"), QStringLiteral("s"),
                                    QStringLiteral("ens"), QStringLiteral("ere"), QStringLiteral("eren"), QStringLiteral("erer"),
                                    QStringLiteral("eres"), QStringLiteral("erem")};
    return e;
}

bool endsInConsonantSign(const QString& code) {
    const QString last = code.section(QLatin1Char(' '), -1);
    if (last.isEmpty()) return false;
    const QChar c = last.back();
    return c.isLetter() && !isVowelChar(c);
}

// A part ending so takes the joint s before the next part.
bool takesJointS(QStringView part) {
    for (const char16_t* end : {u"ung", u"heit", u"keit", u"schaft", u"ion", u"tät"})
        if (part.endsWith(QStringView(end))) return true;
    return false;
}

// A word form the tables know, from their words or from the dictionary.
bool known(const RuleTables& t, QStringView w) {
    if (!t.words.isEmpty() && t.words.contains(w.toString())) return true;
    return t.knownWord && t.knownWord(w);
}

// Where a compound's second part begins: the first cut, from the left, into
// a known word (its joint s allowed) and a known word of at least four
// letters or another such compound, else before a known part that begins
// with st or sp; 0 for none.
qsizetype compoundJoint(const RuleTables& words, QStringView body, int depth = 0) {
    if ((words.words.isEmpty() && !words.knownWord) || body.size() < 7) return 0;
    qsizetype best = 0;  // the longest left part before a known word (nacht|ruhe, not nach|truhe)
    qsizetype firstCompound = 0;
    bool bestDirect = false;
    for (qsizetype p = 3; p + 4 <= body.size(); ++p) {
        const QStringView left = body.left(p), right = body.mid(p);
        const bool direct = known(words, left);
        const bool leftKnown = direct || (left.size() > 4 && left.endsWith(u"s") && known(words, left.left(left.size() - 1)));
        if (!leftKnown || !hasVowel(right)) continue;
        // a suffix is no compound part; a doubled letter stays one (viel|leicht)
        // unless a prefix begins the next part (Jung|geselle) or it is the
        // joint s before a part with s (Befehls|sequenzen)
        if (left.back() == right.front() && !right.startsWith(u"ge") && right.front() != u's') continue;
        // after -ung, -heit, -keit, -schaft, -ion, -tät an s is the joint s
        // (Finanzierungs|tricks, not Finanzierung|stricks)
        if (right.size() > 4 && right.startsWith(u"s") && takesJointS(left) && known(words, right.mid(1))) continue;
        // -ung after the last letter of the stem is no part (Setz|ungen, not Set|zungen; Hand|lungen stays)
        if (right.mid(1).startsWith(u"ung") && known(words, left.toString() + right.front() + QStringLiteral("ung"))) continue;
        bool suffix = false;
        for (const Suffix& s : kSuffixes)
            if (right.startsWith(QStringView(s.raw)) && suffixFollows(QStringView(s.raw), right.mid(QStringView(s.raw).size()))) suffix = true;
        if (suffix) continue;
        // a part known as it stands before one through the joint s (Stick|stoff, not Sticks|toff)
        if ((direct || !bestDirect) && known(words, right)) {
            if (direct && !bestDirect) best = 0;
            best = std::max(best, p);
            bestDirect = bestDirect || direct;
        }
        else if (firstCompound == 0 && best == 0 && depth < 2 && compoundJoint(words, right, depth + 1) > 0) firstCompound = p;
    }
    if (best > 0 || firstCompound > 0) return best > 0 ? best : firstCompound;
    // A part beginning with st or sp after a stem no word list holds as it
    // stands (Stick|stoff, Schorn|stein, Farb|stoff; not Fen|ster, Kri|stall):
    // the longest known part of at least five letters, after a consonant.
    for (qsizetype p = 3; p + 5 <= body.size(); ++p) {
        const QStringView left = body.left(p), right = body.mid(p);
        if (!(right.startsWith(u"st") || right.startsWith(u"sp")) || !(isVowelChar(right[2]) || right[2] == u'r')) continue;
        if (isVowelChar(left.back()) || !hasVowel(left) || !known(words, right)) continue;
        return p;
    }
    return 0;
}

bool isForeign(QStringView w);

// One word form or compound part: its prefixes, then its body; with a
// lexicon, a compound is cut into its parts, each written from its own start
// (st, sp and prefixes at the start of a part; no cluster across the joint)
// and foreign or not by its own ending. wordEnd: nothing follows the form.
void writeForm(const RuleTables& tables, QStringView w, bool keepAe, std::vector<Unit>& units, int depth, bool foreign,
               bool wordEnd = true) {
    qsizetype at = 0;
    bool peeled = false;
    QStringView last;
    for (int round = 0; round < 3; ++round) {
        bool found = false;
        const QStringView rest = w.mid(at);
        for (const Prefix& p : kPrefixes) {
            const QStringView raw(p.raw);
            if (!rest.startsWith(raw)) continue;
            // ge- follows only a word-initial prefix that is no inseparable one
            if (raw == u"ge" && peeled && (last == u"ver" || last == u"ent" || last == u"er" || last == u"ge")) continue;
            // after über-, selbst-, zurück-, zusammen- any prefix; after un- also durch-
            const bool open = last == u"über" || last == u"selbst" || last == u"zurück" || last == u"zusammen";
            if (raw != u"ge" && peeled && !open && raw != u"ver" && raw != u"ent" && raw != u"er" &&
                !(raw == u"durch" && last == u"un"))
                continue;
            if (!prefixOk(raw, w, rest.mid(raw.size()))) continue;
            if (p.code[0] == u'.')
                for (const QString& dot : QString::fromUtf16(p.code).split(QLatin1Char(' ')))
                    units.push_back({Kind::Dot, dot});
            else
                units.push_back({Kind::Code, QString::fromUtf16(p.code), false});
            at += raw.size();
            peeled = found = true;
            last = raw;
            break;
        }
        if (!found) break;
    }
    if (!peeled) {
        // a particle before the ge- of a participle, or before a stem with st/sp
        for (const Prefix& p : kParticles) {
            const QStringView raw(p.raw);
            if (!w.startsWith(raw)) continue;
            const QStringView rest = w.mid(raw.size());
            const bool ge = rest.startsWith(u"ge") && geOk(rest.mid(2)) && participleEnding(rest);
            const bool st = (rest.startsWith(u"st") || rest.startsWith(u"sp")) && stemLike(rest.mid(2)) && rest.size() >= 4;
            // zu- between a particle and an infinitive (anzufangen, aufzuräumen)
            const bool zu = p.code == nullptr && rest.startsWith(u"zu") && stemLike(rest.mid(2)) && rest.size() >= 6 &&
                            (rest.endsWith(u"en") || rest.endsWith(u"ern") || rest.endsWith(u"eln"));
            if (!ge && !st && !zu) continue;
            if (p.code) units.push_back({Kind::Code, QString::fromUtf16(p.code), p.code[0] != u'.'});
            else tokenise(spell(raw, false), true, false, units);
            at = raw.size();
            if (ge) {
                units.push_back({Kind::Dot, QStringLiteral(".ge")});
                at += 2;
            } else if (zu) {
                units.push_back({Kind::Dot, QStringLiteral(".zu")});
                at += 2;
            }
            peeled = true;
            break;
        }
    }
    // zu- between a separable prefix and an infinitive (aufzuräumen, mitzunehmen)
    if (peeled && (last == u"auf" || last == u"mit" || last == u"vor" || last == u"wieder") && w.mid(at).startsWith(u"zu") &&
        w.size() - at >= 6 && stemLike(w.mid(at + 2)) && (w.endsWith(u"en") || w.endsWith(u"ern") || w.endsWith(u"eln"))) {
        units.push_back({Kind::Dot, QStringLiteral(".zu")});
        at += 2;
    }
    QStringView body = w.mid(at);
    // zer- and be- as letters; the stem after it may start with st or sp
    if (at == 0 && body.startsWith(u"zer") && (body.mid(3).startsWith(u"st") || body.mid(3).startsWith(u"sp")) &&
        stemLike(body.mid(5))) {
        tokenise(u"zer", true, false, units);
        body = body.mid(3);
    }
    // be- before rück- (berücksichtigen)
    if (at == 0 && body.startsWith(u"berücksicht")) {
        tokenise(u"be", true, false, units);
        units.push_back({Kind::Dot, QStringLiteral(".rük")});
        body = body.mid(6);
    }
    // durch after da, wo, hier, hin (dadurch, hindurch)
    for (const char16_t* left : {u"da", u"wo", u"hier", u"hin"}) {
        const QStringView l(left);
        if (at == 0 && body.startsWith(l) && body.mid(l.size()).startsWith(u"durch")) {
            tokenise(spell(l, false), true, false, units);
            units.push_back({Kind::Code, QStringLiteral("dr"), true});
            units.push_back({Kind::Seam, QString()});
            body = body.mid(l.size() + 5);
            at = l.size() + 5;
            break;
        }
    }
    // zu- before a known word (zufrieden, zuhören); never in Zucker, Zunge
    if (at == 0 && !peeled && body.startsWith(u"zu") && body.size() >= 6 && known(tables, body.mid(2)) &&
        stemLike(body.mid(2))) {
        units.push_back({Kind::Dot, QStringLiteral(".zu")});
        body = body.mid(2);
        at = 2;
        peeled = true;
    }
    if (body.isEmpty()) return;
    if (at == 0 && body.startsWith(u"be") && (body.mid(2).startsWith(u"st") || body.mid(2).startsWith(u"sp")) &&
        body.size() >= 6 &&
        !inList(body, {u"beste", u"besten", u"bester", u"bestes", u"bestem", u"bestens", u"bestie", u"bestien"})) {
        tokenise(u"be", true, false, units);
        body = body.mid(2);
    }
    if (depth < 3) {
        const qsizetype joint = compoundJoint(tables, body);
        if (joint > 0) {
            // the first part as a form of its own, its joint s after it
            QStringView left = body.left(joint);
            const bool jointS = left.size() > 4 && left.endsWith(u"s") && !known(tables, left) && known(tables, left.chopped(1));
            if (jointS) left.chop(1);
            const QStringView right = body.mid(joint);
            writeForm(tables, left, keepAe, units, depth + 1, isForeign(left), false);
            if (jointS) units.push_back({Kind::Cons, QStringLiteral("s")});
            units.push_back({Kind::Seam, QString()});
            writeForm(tables, right, keepAe, units, depth + 1, isForeign(right), wordEnd);
            return;
        }
    }
    writeBody(body, true, keepAe, units, wordEnd, foreign);
}

// ä stays in the subjunctive (wäre, käme, täte) and in foreign words
// (Universität, Kapitän, Militär); elsewhere it is written as e.
bool keepsAe(QStringView w) {
    static const char16_t* const subjunctive[] = {u"wär", u"tät", u"käm", u"gäb", u"läg", u"nähm", u"säß", u"säss",
                                                  u"säh", u"fänd", u"ständ", u"bräch", u"däch", u"gält", u"läs"};
    for (const char16_t* stem : subjunctive) {
        const QStringView st(stem);
        if (w.startsWith(st) && inList(w.mid(st.size()), {u"e", u"en", u"est", u"et", u"st", u"t"}) &&
            !(st != u"wär" && w.mid(st.size()).endsWith(u"t") && !w.mid(st.size()).endsWith(u"et")))
            return true;
    }
    for (const char16_t* end : {u"tät", u"täten", u"täts", u"tän", u"täne", u"tänen", u"täns", u"ionär", u"ionäre",
                                u"ionären", u"ionärs", u"ionärin", u"tär", u"täre", u"tären", u"tärs", u"tärin", u"lär",
                                u"läre", u"lären", u"lärer", u"läres", u"lärem", u"imär", u"imäre", u"imären", u"där",
                                u"däre", u"dären", u"affäre", u"affären", u"äne", u"änen"})
        if (w.endsWith(QStringView(end)))
            return !w.endsWith(u"ähne") && !w.endsWith(u"ähnen") && !w.contains(u"klär") && w.size() >= 5;
    return false;
}

// A foreign word by its ending: -tor, -ton, -tal, -tur, -tion, -tät, -tik,
// -tiv, -ismus, -ieren ... (Sektor, Karton, frontal, Struktur).
bool isForeign(QStringView w) {
    if (w.size() < 5) return false;
    for (const char16_t* end : {u"tor", u"toren", u"tors", u"ton", u"tons", u"tal", u"tale", u"talen", u"taler", u"tales",
                                u"tur", u"turen", u"tion", u"tionen", u"tät", u"täten", u"tik", u"tiken", u"tiv", u"tive",
                                u"tiven", u"tiver", u"tives", u"ismus", u"ieren", u"iert", u"ierte", u"ierten", u"ierung",
                                u"ierungen", u"ist", u"isten", u"istin", u"istisch", u"istische", u"istischen", u"ektor",
                                u"ekt", u"ekte", u"ekten", u"ekts", u"akt", u"akte", u"akten", u"akts", u"ant", u"anten",
                                u"anz", u"enz", u"ent", u"ente", u"enten", u"ents", u"ium", u"ie", u"ien", u"ell", u"elle",
                                u"ellen", u"eller", u"elles"})
        if (w.endsWith(QStringView(end))) {
            const QStringView e(end);
            // German words with the same ending (Kunst, Angst, Ernst, Dienst, Gespenst; Enzian)
            if ((e == u"ist" || e == u"ent" || e == u"ant" || e == u"ie" || e == u"ien" || e == u"ell" || e == u"elle" ||
                 e == u"ellen") && w.size() < 7)
                return false;
            if (e == u"ie" || e == u"ien") return w.endsWith(u"ogie") || w.endsWith(u"ogien") || w.endsWith(u"afie");
            return !w.endsWith(u"zent") && !w.endsWith(u"gent") && !w.endsWith(u"wand") && !w.endsWith(u"stellen") &&
                   !w.endsWith(u"quellen") && !w.endsWith(u"bellen") && !w.endsWith(u"gestellt");
        }
    return false;
}

QString writeWord(const RuleTables& tables, const QString& folded) {
    if (folded.isEmpty() || !hasVowel(folded)) return QString();
    if (const auto it = tables.kuerzel.constFind(folded); it != tables.kuerzel.constEnd()) return it.value();
    const bool keepAe = keepsAe(folded);
    const bool foreign = isForeign(folded);

    for (const auto& [stem, code] : tables.stems) {
        if (!folded.startsWith(stem)) continue;
        const QStringView rest = QStringView(folded).mid(stem.size());
        if (!inflectionEndings().contains(rest.toString())) continue;
        std::vector<Unit> units{{Kind::Code, code, endsInConsonantSign(code)}};
        tokenise(spell(rest, keepAe), false, true, units);
        return render(units);
    }

    std::vector<Unit> units;
    writeForm(tables, QStringView(folded), keepAe, units, 0, foreign);
    return render(units, false, foreign);
}

} // namespace

RuleWriter::RuleWriter(RuleTables tables) : m_tables(std::move(tables)) {
    auto& stems = m_tables.stems;
    std::stable_sort(stems.begin(), stems.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

QString RuleWriter::write(const QString& word) const { return writeWord(m_tables, foldWord(word)); }

QString RuleWriter::fold(const QString& word) { return foldWord(word); }

QSet<QString> RuleWriter::lexicon(const QString& wordListText) {
    QStringList words;
    for (QStringView line : QStringView(wordListText).split(QLatin1Char('\n'))) words << line.trimmed().toString();
    return lexicon(words);
}

QSet<QString> RuleWriter::lexicon(const QStringList& words) {
    QSet<QString> out;
    out.reserve(words.size());
    for (const QString& word : words) {
        const QString w = foldWord(word);
        if (w.size() >= 3) out.insert(w);
    }
    return out;
}

RuleTables RuleTables::fromSeed(const std::vector<SeedRow>& rows) {
    RuleTables t;
    QStringList stemNames;
    for (const SeedRow& r : rows) {
        if (!r.note.startsWith(QStringLiteral("Kürzel"))) continue;
        const QString rest = r.note.mid(6).trimmed();
        if (rest.isEmpty()) {
            if (!r.code.isEmpty()) t.kuerzel.insert(foldWord(r.headword), r.code);
            continue;
        }
        QString stem = rest.section(QLatin1Char(' '), 0, 0);
        if (stem.endsWith(QLatin1Char('-'))) stem.chop(1);
        stem = foldWord(stem);
        if (!stem.isEmpty() && !stemNames.contains(stem)) stemNames << stem;
    }
    // The stem's code: a row of the stem's forms without the rule-written ending.
    for (const QString& stem : std::as_const(stemNames)) {
        for (const SeedRow& r : rows) {
            const QString w = foldWord(r.headword);
            if (r.code.isEmpty() || !w.startsWith(stem) || !inflectionEndings().contains(w.mid(stem.size()))) continue;
            const QString ending = w.mid(stem.size());
            QString stemCode;
            if (ending.isEmpty()) {
                stemCode = r.code;
            } else {
                std::vector<Unit> units;
                tokenise(spell(ending, false), false, true, units);
                const QString endingCode = render(units, true);
                if (!r.code.endsWith(QLatin1Char(' ') + endingCode)) continue;
                stemCode = r.code.left(r.code.size() - endingCode.size() - 1);
            }
            t.stems.emplace_back(stem, stemCode);
            break;
        }
    }
    return t;
}

QString regelKuerzel(const QString& wort) {
    static const RuleWriter writer;
    return writer.write(wort);
}

} // namespace qw::wordsearch
