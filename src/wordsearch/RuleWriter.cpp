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

enum class Kind { Vowel, Cons, Dot, Code };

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
void tokenise(QStringView s, bool stemStart, bool wordEnd, std::vector<Unit>& units) {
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
        if (stemStart && i == 0)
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

// The code of a unit row: a vowel stands before the sign it joins; a vowel
// before another vowel or at the end is a point sign; a t right after a
// consonant sign is the Aufstrich-t, unless the line has already climbed so
// far that the sign after it would leave the writing space (then the
// Abstrich-t, which keeps the line).
QString render(const std::vector<Unit>& units, bool afterConsonant = false) {
    QStringList out;
    QString pending;
    bool prevCons = afterConsonant;
    int line = 0;              // the writing line, in height steps above the base line
    int liftSmall = 0, liftOther = 0;  // the last sign's lift of the next one
    const Unit* lastSign = nullptr;
    for (const Unit& u : units)
        if (u.kind != Kind::Vowel) lastSign = &u;
    static const QSet<QString> dropT = {QStringLiteral(".heit"), QStringLiteral(".keit"), QStringLiteral(".schaft"),
                                        QStringLiteral(".tum")};
    for (size_t k = 0; k < units.size(); ++k) {
        const Unit& u = units[k];
        // the Aufstrich-t is left out before -heit, -keit, -schaft, -tum (Wirtschaft)
        if (u.kind == Kind::Cons && u.text == u"t" && prevCons && pending.isEmpty() && k + 1 < units.size() &&
            units[k + 1].kind == Kind::Dot && dropT.contains(units[k + 1].text))
            continue;
        switch (u.kind) {
        case Kind::Vowel:
            if (!pending.isEmpty()) out << pointSign(pending);
            pending = u.text;
            prevCons = false;
            break;
        case Kind::Cons: {
            QString name = u.text;
            line += joinRaise(pending);
            // the Aufstrich-t ends a word at any height
            if (name == u"t" && prevCons && pending.isEmpty() && (line <= 2 || &u == lastSign)) name = QStringLiteral("T");
            const SignSize size = signSize(name);
            line += size.height == 1 ? liftSmall : liftOther;
            // A line climbed out of the writing space starts again on the
            // base line, as a writer lifts the pen in a long compound.
            if (line + size.top >= 10 && !out.isEmpty()) {
                if (pending.isEmpty()) {
                    out << QLatin1Char('#') + name;
                    line = 0;
                } else {
                    out << QStringLiteral("#.P") << pending + name;
                    line = joinRaise(pending);
                }
                pending.clear();
            } else {
                out << pending + name;
                pending.clear();
            }
            liftSmall = name == u"T" ? 3 : name == u"s" ? 1 : name == u"ss" ? 2 : 0;
            liftOther = name == u"T" ? 2 : 0;
            prevCons = true;
            break;
        }
        case Kind::Dot: {
            line += joinRaise(pending) + liftOther;
            // a prefix sign inside a compound leaves the line higher than it found it
            static const QSet<QString> prefixSigns = {QStringLiteral(".ver"), QStringLiteral(".ent"), QStringLiteral(".er"),
                                                      QStringLiteral(".ge"),  QStringLiteral(".un"),  QStringLiteral(".unter"),
                                                      QStringLiteral(".über"), QStringLiteral(".vor"), QStringLiteral(".auf"),
                                                      QStringLiteral(".mit"), QStringLiteral(".wieder"), QStringLiteral(".hinter")};
            if (!out.isEmpty() && prefixSigns.contains(u.text)) line += 2;
            static const QHash<QString, int> tops = {{QStringLiteral(".schaft"), 4}, {QStringLiteral(".keit"), 4},
                                                     {QStringLiteral(".tum"), 4},    {QStringLiteral(".heit"), 2},
                                                     {QStringLiteral(".eine"), 2},   {QStringLiteral(".eit"), 2}};
            if (line + tops.value(u.text, 1) >= 10 && !out.isEmpty()) {
                out << QStringLiteral("#.P") << pending + u.text;
                line = joinRaise(pending);
            } else {
                out << pending + u.text;
            }
            pending.clear();
            prevCons = false;
            liftSmall = liftOther = 0;
            break;
        }
        case Kind::Code:
            if (!pending.isEmpty()) out << pointSign(pending);
            pending.clear();
            out << u.text;
            prevCons = u.consonantEnd;
            // the line after the code's own signs (selbst = s T lifts what follows)
            for (const QString& t : u.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (t.startsWith(QLatin1Char('.')) || t.startsWith(QLatin1Char('#'))) {
                    liftSmall = liftOther = 0;
                    continue;
                }
                line += signSize(t).height == 1 ? liftSmall : liftOther;
                liftSmall = t == u"T" ? 3 : t == u"s" ? 1 : t == u"ss" ? 2 : 0;
                liftOther = t == u"T" ? 2 : 0;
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
    {u"deutsch", u".deutsch"}, {u"selbst", u"s T"},     {u"hinter", u".hinter"}, {u"wieder", u".wieder"}, {u"unter", u".unter"},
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
    if (p == u"er") return !startsWithAny(rest, {u"st", u"nst", u"nt", u"d", u"be", u"bs", u"bt", u"ot", u"go"});
    if (p == u"un") return !rest.startsWith(u"i") && !rest.startsWith(u"ten") && !rest.startsWith(u"ter") && !rest.startsWith(u"ser") && !rest.startsWith(u"sr") && !rest.startsWith(u"gar");
    if (p == u"mit") return !rest.startsWith(u"t") || rest.startsWith(u"teil");
    if (p == u"vor") return !rest.startsWith(u"ig");
    return true;
}

// Separable particles: a ge- after them is the prefix of a participle, and a
// stem after them may start with st or sp.
const Prefix kParticles[] = {
    {u"zusammen", nullptr}, {u"zurück", nullptr}, {u"heraus", nullptr}, {u"hinaus", nullptr}, {u"herein", nullptr},
    {u"hinein", nullptr},   {u"vorbei", nullptr}, {u"weiter", nullptr}, {u"durch", u"dr"},   {u"fort", u"fr"},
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
    if (sfx == u"heit" || sfx == u"keit") return rest.isEmpty() || rest == u"en" || joint;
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

// The body of a word after its prefixes: stems, suffix signs and endings.
void writeBody(QStringView raw, bool stemStart, bool keepAe, std::vector<Unit>& units, bool wordEnd) {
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
            tokenise(spell(stem, keepAe), start, false, units);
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
            tokenise(spell(tail.left(tail.size() - p.size()), keepAe), start, false, units);
            tail = tail.right(p.size());
            start = false;
            break;
        }
    }
    tokenise(spell(tail, keepAe), start, wordEnd, units);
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

// Where a compound's second part begins: the first cut, from the left, into
// a known word (its joint s allowed) and a known word of at least four
// letters or another such compound; 0 for none.
qsizetype compoundJoint(const QSet<QString>& words, QStringView body, int depth = 0) {
    if (words.isEmpty() || body.size() < 7) return 0;
    for (qsizetype p = 3; p + 4 <= body.size(); ++p) {
        const QStringView left = body.left(p), right = body.mid(p);
        const bool leftKnown = words.contains(left.toString()) ||
                               (left.size() > 4 && left.endsWith(u"s") && words.contains(left.left(left.size() - 1).toString()));
        if (!leftKnown || !hasVowel(right)) continue;
        // a suffix is no compound part; a doubled letter stays one (viel|leicht)
        if (left.back() == right.front()) continue;
        bool suffix = false;
        for (const Suffix& s : kSuffixes)
            if (right.startsWith(QStringView(s.raw)) && suffixFollows(QStringView(s.raw), right.mid(QStringView(s.raw).size()))) suffix = true;
        if (suffix) continue;
        if (words.contains(right.toString()) || (depth < 2 && compoundJoint(words, right, depth + 1) > 0)) return p;
    }
    return 0;
}

// One word form or compound part: its prefixes, then its body; with a
// lexicon, a compound is cut into its parts, each written from its own start
// (st, sp and prefixes at the start of a part; no cluster across the joint).
void writeForm(const RuleTables& tables, QStringView w, bool keepAe, std::vector<Unit>& units, int depth) {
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
            if (raw != u"ge" && peeled && raw != u"ver" && raw != u"ent" && raw != u"er") continue;
            if (!prefixOk(raw, w, rest.mid(raw.size()))) continue;
            if (p.code[0] == u'.') units.push_back({Kind::Dot, QString::fromUtf16(p.code)});
            else units.push_back({Kind::Code, QString::fromUtf16(p.code), true});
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
            if (!ge && !st) continue;
            if (p.code) units.push_back({Kind::Code, QString::fromUtf16(p.code), p.code[0] != u'.'});
            else tokenise(spell(raw, false), true, false, units);
            at = raw.size();
            if (ge) {
                units.push_back({Kind::Dot, QStringLiteral(".ge")});
                at += 2;
            }
            peeled = true;
            break;
        }
    }
    QStringView body = w.mid(at);
    // zer- and be- as letters; the stem after it may start with st or sp
    if (at == 0 && body.startsWith(u"zer") && (body.mid(3).startsWith(u"st") || body.mid(3).startsWith(u"sp")) &&
        stemLike(body.mid(5))) {
        tokenise(u"zer", true, false, units);
        body = body.mid(3);
    }
    if (at == 0 && body.startsWith(u"be") && (body.mid(2).startsWith(u"st") || body.mid(2).startsWith(u"sp")) &&
        body.size() >= 6 &&
        !inList(body, {u"beste", u"besten", u"bester", u"bestes", u"bestem", u"bestens", u"bestie", u"bestien"})) {
        tokenise(u"be", true, false, units);
        body = body.mid(2);
    }
    if (depth < 3) {
        const qsizetype joint = compoundJoint(tables.words, body);
        if (joint > 0) {
            writeBody(body.left(joint), true, keepAe, units, false);
            writeForm(tables, body.mid(joint), keepAe, units, depth + 1);
            return;
        }
    }
    writeBody(body, true, keepAe, units, true);
}

QString writeWord(const RuleTables& tables, const QString& folded) {
    if (folded.isEmpty() || !hasVowel(folded)) return QString();
    if (const auto it = tables.kuerzel.constFind(folded); it != tables.kuerzel.constEnd()) return it.value();
    // ä stays in the subjunctive wäre and in foreign words on -tät (Universität)
    const bool keepAe = folded.startsWith(u"wär") || folded.endsWith(u"tät") || folded.endsWith(u"täten") || folded.endsWith(u"täts");

    for (const auto& [stem, code] : tables.stems) {
        if (!folded.startsWith(stem)) continue;
        const QStringView rest = QStringView(folded).mid(stem.size());
        if (!inflectionEndings().contains(rest.toString())) continue;
        std::vector<Unit> units{{Kind::Code, code, endsInConsonantSign(code)}};
        tokenise(spell(rest, keepAe), false, true, units);
        return render(units);
    }

    std::vector<Unit> units;
    writeForm(tables, QStringView(folded), keepAe, units, 0);
    return render(units);
}


} // namespace

RuleWriter::RuleWriter(RuleTables tables) : m_tables(std::move(tables)) {
    auto& stems = m_tables.stems;
    std::stable_sort(stems.begin(), stems.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

QString RuleWriter::write(const QString& word) const { return writeWord(m_tables, foldWord(word)); }

QString RuleWriter::fold(const QString& word) { return foldWord(word); }

QSet<QString> RuleWriter::lexicon(const QString& wordListText) {
    QSet<QString> out;
    for (QStringView line : QStringView(wordListText).split(QLatin1Char('\n'))) {
        const QString w = foldWord(line.trimmed().toString());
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
