/*
 * Turns a shorthand code into the path, width and margins of one word. WoerterbuchZuKurve splits
 * the code into parts, fills them from the definition cache, settles their heights and draws them
 * in order. Joined parts grow in KurvenTeilwort; where a part is not joined to the left, that
 * piece is merged into KurvenWort and a new one begins. The drawing state lives in members, so a
 * builder works on one word at a time, and the caller's result is assigned only once the whole
 * word has succeeded.
 */
#include "engine/OutlineBuilder.h"

#include "common/Numbers.h"
#include "common/Constants.h"
#include "engine/Kerning.h"
#include "engine/Notation.h"
#include "engine/PathText.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <tuple>

namespace qw::engine {

using margins::A;
using margins::E;

namespace {

// A definition whose Kurve1 is this marker draws nothing itself. passPlaceholders hands its values
// on to the following part, and draw passes over it while still recording a width for it.
const QString kSkip = QStringLiteral("<SKIP>");
const QString kPoint = QStringLiteral(".P");
const QString kPointX = QStringLiteral(".Px");
// Compared as text, so a group counts as dead only if its zeros are written with exactly two
// decimals.
const QString kDeadGroupEnd = QStringLiteral(" c 0.00,0.00 0.00,0.00 0.00,0.00");

// In degrees. joinPart moves a part to the right when the line joining it to its predecessor would
// be steeper than this.
constexpr float kMaxJointAngle = 62.0f;
// Sideways shift of a joining segment's control points at hooks and loops: small for the letters
// 'a' and 'e' in HakenSchlaufe, large for 'A' and 'E'. Exits add it, entries subtract it. Both
// letters together add up, 1.425 + 3.325 = 4.75.
constexpr float kHookSmall = 1.425f;
constexpr float kHookLarge = 3.325f;
// Keeps the running height level within int range, however many large steps a code piles up.
constexpr int kStepBound = 100000;

bool isSkip(const QString& kurve1) { return kurve1.compare(kSkip, Qt::CaseInsensitive) == 0; }

float tanMaxJoint() {
    static const float t = float(std::tan(double(kMaxJointAngle) * 3.141592653 / 180.0));
    return t;
}

// Whole cubic segments of a stroke body, their numbers unread.
int segmentCount(QStringView path) {
    SegmentWalker walk(path, PathSegment::Kind::Cubic);
    int n = 0;
    while (walk.skip()) ++n;
    return n;
}

// Drops the last n blank-separated tokens of a path (and the blanks before them).
void removeLastTokens(QString& s, int n) {
    // "1,1 2,2 3,3" with n = 2 becomes "1,1". Asking for more tokens than there are leaves an
    // empty string and is not an error. The final pass strips the blanks that would otherwise
    // trail the kept token.
    qsizetype end = s.size();
    for (int i = 0; i < n; ++i) {
        while (end > 0 && s[end - 1] == QLatin1Char(' ')) --end;
        while (end > 0 && s[end - 1] != QLatin1Char(' ')) --end;
    }
    while (end > 0 && s[end - 1] == QLatin1Char(' ')) --end;
    s.truncate(end);
}

// Trailing blanks are ignored; an empty or blank path gives an empty string.
QString lastToken(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s[end - 1] == QLatin1Char(' ')) --end;
    qsizetype start = end;
    while (start > 0 && s[start - 1] != QLatin1Char(' ')) --start;
    return s.mid(start, end - start);
}

// The blank is added only when something follows, so a used-up stroke leaves no stray blank at the
// end of the path.
QString withRest(const QString& rest) { return rest.isEmpty() ? QString() : QLatin1Char(' ') + rest; }

// Shifts a profile up (+1) or down (-1) by one height step.
void shiftProfile(TclsTeilzeichen& t, int direction) {
    auto shift = [direction](const margins::Family<TclsTeilzeichen>& family, TclsTeilzeichen& r) {
        const int n = HeightStepCount;
        if (direction > 0) {
            // Runs from the top index down so that each value is read before it is overwritten;
            // the downward case runs the other way for the same reason. The freed step becomes 0,
            // which drawPart takes as "no profile at this height". A value pushed off the end is
            // lost, so shifting up and then down does not restore the profile.
            for (int i = n - 1; i > 0; --i) r.*(family[size_t(i)]) = r.*(family[size_t(i - 1)]);
            r.*(family[0]) = 0;
        } else {
            for (int i = 0; i < n - 1; ++i) r.*(family[size_t(i)]) = r.*(family[size_t(i + 1)]);
            r.*(family[size_t(n - 1)]) = 0;
        }
    };
    shift(margins::leftMargins<TclsTeilzeichen>(), t);
    shift(margins::rightMargins<TclsTeilzeichen>(), t);
}

// Geometry is overwritten, but what the code token has already set is kept: ImmerAufGrundlinie and
// AbstrichFett can be switched on here, not off, and the hook letters are appended to
// HakenSchlaufe instead of replacing it.
void copyDefinition(TclsTeilzeichen& t, const NodeKuerzel& d) {
    if (!t.ImmerAufGrundlinie) t.ImmerAufGrundlinie = d.ImmerAufGrundlinie;
    if (d.ImmerFett) t.AbstrichFett = true;
    t.Breite = d.Breite;
    t.HoeheInStufen = d.HoeheInStufen;
    t.HoeheNachfolgerNormal = d.HoeheNachfolgerNormal;
    t.HoeheNachfolgerMehrstufig = d.HoeheNachfolgerMehrstufig;
    t.StartX1 = d.K1StartX;
    t.StartY1 = d.K1StartY;
    t.Kurve1 = d.Kurve1;
    // Counts outside 1..20 would reach beyond the joint arrays.
    t.KPA = std::clamp(d.KPA, 1, MaxJointPoints);
    t.KRA = d.KRA;
    t.KPE = std::clamp(d.KPE, 1, MaxJointPoints);
    t.KRE = d.KRE;
    t.StartX2 = d.K2StartX;
    t.StartY2 = d.K2StartY;
    t.Kurve2 = d.Kurve2;
    t.StartX3 = d.K3StartX;
    t.StartY3 = d.K3StartY;
    t.Kurve3 = d.Kurve3;
    t.StartX4 = d.K4StartX;
    t.StartY4 = d.K4StartY;
    t.Kurve4 = d.Kurve4;
    t.StartXPunkt = d.PunktX;
    t.StartYPunkt = d.PunktY;
    t.KurvePunkt = d.PunktK;
    t.StartXDoppelt = d.DoppeltX;
    t.StartYDoppelt = d.DoppeltY;
    t.KurveDoppelt = d.DoppeltK;
    t.StartXGross = d.GrossX;
    t.StartYGross = d.GrossY;
    t.KurveGross = d.GrossK;
    t.StartXAufheb = d.AufhebX;
    t.StartYAufheb = d.AufhebY;
    t.KurveAufheb = d.AufhebK;
    t.StartXFett = d.FettStartX;
    t.StartYFett = d.FettStartY;
    t.KurveFett = d.FettKurve;
    t.K0A = d.K0A, t.K0E = d.K0E, t.K1A = d.K1A, t.K1E = d.K1E, t.K2A = d.K2A, t.K2E = d.K2E;
    t.K3A = d.K3A, t.K3E = d.K3E, t.K4A = d.K4A, t.K4E = d.K4E;
    t.K_1A = d.K_1A, t.K_1E = d.K_1E, t.K_2A = d.K_2A, t.K_2E = d.K_2E;
    t.Aeng = d.Aeng, t.Anah = d.Anah, t.Aweit = d.Aweit, t.Aoben = d.Aoben, t.Aunten = d.Aunten;
    t.Eeng = d.Eeng, t.Enah = d.Enah, t.Eweit = d.Eweit, t.Eoben = d.Eoben, t.Eunten = d.Eunten;
    t.Yoben = d.Yoben, t.Yunten = d.Yunten;
    if (d.XA) t.HakenSchlaufe += QLatin1Char('a');
    if (d.XE) t.HakenSchlaufe += QLatin1Char('e');
}

QString omissionSign(int style) {
    switch (style) {
    case 1: return QStringLiteral("&fz");
    case 2: return QStringLiteral(".Py");
    default: return QStringLiteral("&p3");
    }
}

// The head of a path's first group with its blank, "m ", the point and the rest.
struct FirstMove {
    QString prefix;
    float x = 0, y = 0;
    QString rest;
};

// "idr m 3.5,20 c 1,1 2,2 3,3" gives the prefix "idr ", the point 3.5 / 20 and the rest "c 1,1 2,2
// 3,3". Prefix and rest are kept verbatim so that moveLeadingPoint can put the path together again
// around a new point.
Result<FirstMove> readFirstMove(const QString& kurve) {
    FirstMove f;
    qsizetype p = 0;
    if (kurve.startsWith(QLatin1String("id"))) {
        p = kurve.indexOf(QLatin1Char(' '));
        if (p < 0) return Result<FirstMove>::failure(QStringLiteral("Der Pfad endet vorzeitig."));
        ++p;
        f.prefix = kurve.left(p);
    }
    if (QStringView(kurve).mid(p, 2) != QLatin1String("m "))
        return Result<FirstMove>::failure(QStringLiteral("Der Pfad beginnt nicht mit 'm'."));
    p += 2;
    const qsizetype comma = kurve.indexOf(QLatin1Char(','), p);
    // The blank after the pair is required, so a path that stops right after its first point is
    // reported as ending too early.
    const qsizetype blank = comma < 0 ? -1 : kurve.indexOf(QLatin1Char(' '), comma);
    if (comma < 0 || blank < 0) return Result<FirstMove>::failure(QStringLiteral("Der Pfad endet vorzeitig."));
    auto x = readNumber(QStringView(kurve).mid(p, comma - p));
    auto y = readNumber(QStringView(kurve).mid(comma + 1, blank - comma - 1));
    if (!x || !y)
        return Result<FirstMove>::failure(
            QStringLiteral("'%1' ist kein Koordinatenpaar.").arg(kurve.mid(p, blank - p)));
    f.x = *x;
    f.y = *y;
    f.rest = kurve.mid(blank + 1);
    return f;
}

Punkt operator-(Punkt a, Punkt b) { return {a.x - b.x, a.y - b.y}; }

// Manual offsets near the float range can carry a word beyond it.
bool finiteOutline(const EinWortType& w) {
    if (!std::isfinite(w.Breite)) return false;
    for (int n = MinHeightStep; n <= MaxHeightStep; ++n)
        if (!std::isfinite(A(w, n)) || !std::isfinite(E(w, n))) return false;
    return true;
}

} // namespace

// 1 to 9 pick a letter from the table, so 3 gives "b", and 255 gives "XX". Any other number gives
// an empty string, which leaves a bare "id" in the head that colourPrefix builds.
QString colourCode(int colour) {
    static const char* const codes[] = {"r", "g", "b", "c", "m", "y", "n", "u", "w"};
    if (colour >= 1 && colour <= 9) return QLatin1String(codes[colour - 1]);
    if (colour == 255) return QStringLiteral("XX");
    return QString();
}

// Removes a first group that draws nothing because its one cubic is all zeros. A word that carries
// its curve as pairs is handled there and its text is left alone. If the dead group is the entire
// path it stays, unless alsoWhole is set.
void TotenPunkt_loeschen(EinWortType& Wort, bool alsoWhole) {
    if (Wort.curve) {
        // As the text reads it: a first group (with an "id" head or none)
        // that is only three zero pairs.
        OutlineCurve& c = *Wort.curve;
        if (c.empty()) return;
        const OutlineCurve::Group& g = c.groups().front();
        if (!g.head.isEmpty() && !g.head.startsWith(QLatin1String("id"))) return;
        if (g.lines || g.closed || g.count != 3) return;
        const OutlineCurve::Pairs p = c.pairs(g);
        if (!p[0].zero() || !p[1].zero() || !p[2].zero()) return;
        if (c.groups().size() > 1) c.removeFirstGroup();
        else if (alsoWhole) Wort.curve.emplace();
        return;
    }
    QString& k = Wort.Kurve;
    qsizetype headEnd = 0;
    if (k.startsWith(QLatin1String("id"))) {
        headEnd = k.indexOf(QLatin1Char(' '));
        if (headEnd < 0) return;
        ++headEnd;
    }
    if (QStringView(k).mid(headEnd, 2) != QLatin1String("m ")) return;
    const qsizetype found = k.indexOf(kDeadGroupEnd);
    if (found < 0) return;
    // The zeros must belong to the first group: a bar before them, or an 'm' later than the one at
    // headEnd, means they sit in another group. An 'm' inside the "id" head does no harm, because
    // the search runs backwards and meets the later one first.
    const qsizetype bar = k.indexOf(QLatin1Char('|'));
    if (bar >= 0 && bar < found) return;
    if (k.lastIndexOf(QLatin1Char('m'), found) != headEnd) return;
    // "m 5,20 c 0.00,0.00 0.00,0.00 0.00,0.00|m 8,20 c ..." becomes "m 8,20 c ...". The separating
    // bar goes too, and the next group needs nothing from the removed one because it has its own
    // head.
    const qsizetype end = found + kDeadGroupEnd.size();
    if (end < k.size() && k[end] == QLatin1Char('|')) {
        k.remove(0, end + 1);
    } else if (end == k.size() && alsoWhole) {
        k.clear();
    }
}

OutlineBuilder::OutlineBuilder(const CharacterDefinitionCache& cache, UiPort* ui, BuilderFlags flags)
    : m_cache(cache), m_messages(ui), m_flags(flags) {}

// Reports a part without a definition. HandOverMode decides which of the two error flags is
// raised, and unlike flagCodeError this also requests an abort. Flags the caller did not supply
// are null and are passed over.
void OutlineBuilder::flagMissingPart() {
    if (m_settings.HandOverMode) {
        if (m_flags.KuerzelFehlerUebergabe) *m_flags.KuerzelFehlerUebergabe = true;
    } else if (m_flags.KuerzelFehler) {
        *m_flags.KuerzelFehler = true;
    }
    if (m_flags.AbortRequested) *m_flags.AbortRequested = true;
}

void OutlineBuilder::flagCodeError() {
    if (m_settings.HandOverMode) {
        if (m_flags.KuerzelFehlerUebergabe) *m_flags.KuerzelFehlerUebergabe = true;
    } else if (m_flags.KuerzelFehler) {
        *m_flags.KuerzelFehler = true;
    }
}

// Writes the normalised code back into Kuerzel, so later messages and the word's Text show that
// form. The returned parts are numbered from 0 without gaps, which drawPart relies on when it
// fetches its predecessor by index - 1.
Result<PartList> OutlineBuilder::TeileVorbereiten(QString& Kuerzel, quint8 Farbe, quint8 Fett) {
    Kuerzel = KuerzelNormalisieren(Kuerzel);
    AktuelleFarbNr = Farbe;
    AktuelleFettNr = Fett;
    PartList parts;
    // A token met again with the same running colour gives the same part:
    // a long code's recurring tokens are parsed, and looked up, once.
    struct Parsed {
        TclsTeilzeichen part;
        quint8 colourAfter;
    };
    QHash<QString, Parsed> parsed;
    std::vector<QString> keys;
    int index = 0;
    for (const CodeToken& token : KuerzelZerlegen(Kuerzel)) {
        QString key;
        key.reserve(token.text.size() + 1);
        // The running colour is part of the key because the same token text met under another
        // colour gives a different part.
        key += QChar(AktuelleFarbNr);
        key += token.text;
        if (const auto known = parsed.constFind(key); known != parsed.constEnd() && !token.pxWhenPoint) {
            parts.emplace_hint(parts.end(), index, known->part);
            AktuelleFarbNr = known->colourAfter;
        } else {
            const Status s = TzZuWortDict(token.text, parts, index, AktuelleFarbNr);
            if (!s.ok()) {
                // The code cannot be drawn: end the build here rather than
                // look for a part that was never added.
                m_messages.methodError(QStringLiteral("TzZuWortDict"), s.error());
                flagCodeError();
                return Result<PartList>::failure(s.error());
            }
            if (token.pxWhenPoint) {
                // Such a token depends on its place in the code and not just on its text. Its key
                // is emptied, so the changed part is neither stored for reuse here nor copied in
                // lookUp.
                if (parts[index].KzText == kPoint) parts[index].KzText = kPointX;
                key.clear();
            } else {
                parsed.insert(key, Parsed{parts[index], AktuelleFarbNr});
            }
        }
        keys.push_back(std::move(key));
        ++index;
    }
    // The order is fixed: heights need the step values that the lookup copies in, and placeholders
    // combine margin profiles that must already have been shifted to their final heights.
    const Status found = lookUp(parts, Kuerzel, keys);
    if (!found.ok()) return Result<PartList>::failure(found.error());
    setHeights(parts);
    passPlaceholders(parts);
    return parts;
}

// Fills each part from the cache and stops at the first one that has no definition. Since that
// case is reported and flagged here, callers pass the failure on without a second message.
Status OutlineBuilder::lookUp(PartList& parts, const QString& code, const std::vector<QString>& keys) {
    // The parts of equal keys are equal before and after: those found
    // without a message are copied.
    QHash<QString, TclsTeilzeichen> found;
    for (auto& [index, part] : parts) {
        const QString same = size_t(index) < keys.size() ? keys[size_t(index)] : QString();
        if (!same.isEmpty()) {
            if (const auto known = found.constFind(same); known != found.constEnd()) {
                part = *known;
                continue;
            }
        }
        // A part whose hook or loop could not be found is not stored for copying, so each further
        // occurrence goes through the lookup and gives its own message.
        const int messagesBefore = m_messages.count();
        QString key = characterKey(part.KzText, StenoSystemNr);
        auto it = m_cache.constFind(key);
        // In this mode a missing part is replaced by an omission sign and looked up a second time.
        // If the sign has no definition either, the build fails and the message names the sign,
        // because KzText has already been changed.
        if ((it == m_cache.constEnd() || !*it) && m_settings.WordsWithoutOutlineMode == 3 &&
            !m_settings.StenogrammKontrolleAktiv) {
            part.KzText = omissionSign(m_settings.EllipsisStyle);
            key = characterKey(part.KzText, StenoSystemNr);
            it = m_cache.constFind(key);
        }
        if (it == m_cache.constEnd() || !*it) {
            const QString text = QStringLiteral("Das Kürzel [%1] gibt es nicht.\n\n[%2]").arg(part.KzText, code);
            m_messages.error(text);
            flagMissingPart();
            return Status::failure(text);
        }
        copyDefinition(part, **it);
        attachHookOrLoop(part, code);
        if (!same.isEmpty() && m_messages.count() == messagesBefore) found.insert(same, part);
    }
    return success();
}

// Extends a part by the hook or loop its code asks for. A loop wins if both letters are present,
// and an ASCII digit right after the 'S' selects a numbered loop: "S2" looks up "Schlaufe2". If
// the definition is missing, a message is given and the part is drawn without it.
void OutlineBuilder::attachHookOrLoop(TclsTeilzeichen& part, const QString& code) {
    const QString& hs = part.HakenSchlaufe;
    const bool hook = hs.contains(QLatin1Char('H'));
    const qsizetype loopAt = hs.indexOf(QLatin1Char('S'));
    if (!hook && loopAt < 0) return;
    QString name = loopAt >= 0 ? QStringLiteral("Schlaufe") : QStringLiteral("Haken");
    if (loopAt >= 0 && loopAt + 1 < hs.size() && hs[loopAt + 1].isDigit() && hs[loopAt + 1].unicode() < 128)
        name += hs[loopAt + 1];
    const QString key = characterKey(name, StenoSystemNr);
    auto it = m_cache.constFind(key);
    if (it == m_cache.constEnd() || !*it) {
        m_messages.error(QStringLiteral("Suche nach Kürzel [%1] war erfolglos.\n\n[%2]").arg(key, code));
        return;
    }
    const NodeKuerzel& d = **it;
    // The hook continues the last stroke that has a curve, searched from Kurve4 down, with Kurve1
    // as the fallback. Its segments come last, so its exit values replace the part's own for the
    // next joint.
    QString* target = &part.Kurve1;
    for (QString* k : {&part.Kurve4, &part.Kurve3, &part.Kurve2})
        if (!k->isEmpty()) {
            target = k;
            break;
        }
    *target += QLatin1Char(' ') + d.Kurve1;
    part.KPE = std::clamp(d.KPE, 1, MaxJointPoints);
    part.KRE = d.KRE;
    // A zero in the hook's definition means it has nothing to say about that distance, and the
    // part's own value stays.
    for (auto [mine, theirs] : {std::pair{&part.Eeng, d.Eeng}, std::pair{&part.Enah, d.Enah},
                                std::pair{&part.Eweit, d.Eweit}, std::pair{&part.Eoben, d.Eoben},
                                std::pair{&part.Eunten, d.Eunten}, std::pair{&part.Yoben, d.Yoben},
                                std::pair{&part.Yunten, d.Yunten}})
        if (theirs != 0.0f) *mine = theirs;
    if (d.XA) part.HakenSchlaufe += QLatin1Char('a');
    if (d.XE) part.HakenSchlaufe += QLatin1Char('e');
}

// Each part builds on the level of the one before it, so the parts must be visited in order. A
// part with ImmerAufGrundlinie ignores its predecessor and keeps its own step.
void OutlineBuilder::setHeights(PartList& parts) {
    const TclsTeilzeichen* prev = nullptr;
    for (auto& [index, part] : parts) {
        if (!part.ImmerAufGrundlinie && prev) {
            // A predecessor at level 1 with a lift of 1, followed by a part with its own step 0,
            // puts that part on level 2. The sum is formed in 64 bits and clamped before it is
            // narrowed.
            const qint64 lift = part.HoeheInStufen == 1 ? prev->HoeheNachfolgerNormal : prev->HoeheNachfolgerMehrstufig;
            const qint64 step = qint64(part.AktStufe) + prev->AktStufe + lift;
            part.AktStufe = int(std::clamp<qint64>(step, -kStepBound, kStepBound));
        }
        // Y grows downwards, so a higher level gives a negative start. The manual vertical
        // correction is not included yet; drawPart or joinPart adds it on placement, while the
        // profile below already takes it into account.
        part.StartY0Neu = -float(part.AktStufe) * LevelHeight;
        // Ten units of manual correction count as one profile step: level 2 with a correction of
        // 10 shifts the profile up by three.
        const int R = roundEvenClamped(part.ManKorrLageVertikal / 10.0f, -kStepBound, kStepBound);
        // More than 17 steps in either direction leave nothing of the profile.
        const int m = std::clamp(part.AktStufe + R, -HeightStepCount, HeightStepCount);
        for (int i = 0; i < std::abs(m); ++i) shiftProfile(part, m > 0 ? 1 : -1);
        prev = &part;
    }
}

// Lets the parts on both sides of a placeholder join as if it were not there: it takes over the
// exit of the part before it and adds its own corrections and distances to the part after it.
// Going front to back makes this work for several in a row. A placeholder at the very start or end
// hands nothing on.
void OutlineBuilder::passPlaceholders(PartList& parts) {
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        if (it == parts.begin() || !isSkip(it->second.Kurve1)) continue;
        auto next = std::next(it);
        if (next == parts.end()) break;
        TclsTeilzeichen& skip = it->second;
        const TclsTeilzeichen& before = std::prev(it)->second;
        TclsTeilzeichen& after = next->second;
        skip.KPE = before.KPE;
        skip.KRE = before.KRE;
        skip.HakenSchlaufe = before.HakenSchlaufe;
        for (float TclsTeilzeichen::*f :
             {&TclsTeilzeichen::ManKorrLageHorizontal, &TclsTeilzeichen::ManKorrLageVertikal,
              &TclsTeilzeichen::ManKorrPunktLinksHorizontal, &TclsTeilzeichen::ManKorrPunktLinksVertikal,
              &TclsTeilzeichen::ManKorrPunktRechtsHorizontal, &TclsTeilzeichen::ManKorrPunktRechtsVertikal,
              &TclsTeilzeichen::Aeng, &TclsTeilzeichen::Anah, &TclsTeilzeichen::Aweit, &TclsTeilzeichen::Aoben,
              &TclsTeilzeichen::Aunten, &TclsTeilzeichen::Eeng, &TclsTeilzeichen::Enah, &TclsTeilzeichen::Eweit,
              &TclsTeilzeichen::Eoben, &TclsTeilzeichen::Eunten, &TclsTeilzeichen::Yoben,
              &TclsTeilzeichen::Yunten})
            after.*f = after.*f + skip.*f;
        // Half of what the width exceeds 3 by: width 9 gives 3, or -3 for a name ending in "-LI".
        // A placeholder margin of 4 then becomes 7 or 1.
        float d = (after.Breite - 3.0f) / 2.0f;
        if (after.KzText.right(3).compare(QLatin1String("-LI"), Qt::CaseInsensitive) == 0) d = -d;
        for (int n = MinHeightStep; n <= MaxHeightStep; ++n) {
            A(after, n) = A(after, n) - A(skip, n);
            // Only steps where the following part has no margin of its own are filled; existing
            // values are left as they are.
            if (E(after, n) == 0.0f && E(skip, n) != 0.0f) E(after, n) = E(skip, n) + d;
        }
    }
}

Status OutlineBuilder::WoerterbuchZuKurve(EinWortType& Ergebnis, QString& Kuerzel, quint8 Farbe, quint8 Fett,
                                          bool LiteralModus) {
    // Errors come back as a Status, and standard exceptions thrown while building are turned into
    // one as well. On failure Ergebnis is untouched, although Kuerzel may already hold the
    // normalised code.
    m_messages.clearShown();
    try {
        auto parts = TeileVorbereiten(Kuerzel, Farbe, Fett);
        if (!parts.ok()) return Status::failure(parts.error());
        Status s = draw(parts.value(), Kuerzel, LiteralModus);
        // Checked after drawing, because the individual corrections can be finite while the sums
        // that use them are not.
        if (s.ok() && !finiteOutline(KurvenWort)) {
            s = Status::failure(QStringLiteral("Die Verschiebungen im Kürzel [%1] sind zu groß.").arg(Kuerzel));
            flagCodeError();
        }
        if (!s.ok()) {
            m_messages.methodError(QStringLiteral("WoerterbuchZuKurve"), s.error());
            return s;
        }
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        m_messages.methodError(QStringLiteral("WoerterbuchZuKurve"), text);
        return Status::failure(text);
    }
    Ergebnis = KurvenWort;
    return success();
}

// Starts from cleared members, so nothing of an earlier word, finished or failed, leaks in. A code
// without parts succeeds with a word that holds just its Text.
Status OutlineBuilder::draw(PartList& parts, const QString& code, bool literal) {
    TeilwortLeeren(KurvenWort);
    TeilwortLeeren(KurvenTeilwort);
    m_groups.clear();
    KurvenWort.Text = code;
    if (m_partWidths) m_partWidths->clear();
    if (parts.empty()) return success();
    const int lastIndex = parts.rbegin()->first;
    for (auto& [index, part] : parts) {
        if (!isSkip(part.Kurve1)) {
            ++m_partsDrawn;
            const Status s = drawPart(parts, index, lastIndex, literal);
            if (!s.ok()) return s;
        }
        // One entry per part, placeholders included, so the widths can be matched to parts by
        // index. A placeholder repeats the width reached so far.
        if (m_partWidths) m_partWidths->push_back(KurvenTeilwort.Breite);
    }
    // The last piece has no unjoined successor to trigger its merge, so it is merged here, before
    // the groups are turned into one path.
    TeilwortInsWort(KurvenWort, KurvenTeilwort, m_groups, m_messages);
    KurvenWort.Kurve = m_groups.joined(KurvenKoordinaten, m_messages, nullptr, &KurvenWort.curve);
    TotenPunkt_loeschen(KurvenWort, parts.begin()->second.KzText == kPointX);
    return success();
}

// Places one part and appends its strokes. The horizontal start is first found from the margins,
// then refined by joinPart if the part is connected. Further strokes and marks come afterwards
// because they use the final start position.
Status OutlineBuilder::drawPart(PartList& parts, int index, int lastIndex, bool literal) {
    TclsTeilzeichen& part = parts.at(index);
    const TclsTeilzeichen* prev = index > 0 ? &parts.at(index - 1) : nullptr;
    EinWortType& teil = KurvenTeilwort;

    // The cleared curve is also the signal further down that this part opens a new path and is not
    // joined to its predecessor.
    if (!part.VerbLinks && prev) {
        TeilwortInsWort(KurvenWort, teil, m_groups, m_messages);
        teil.Kurve.clear();
        teil.KurveFett.clear();
    }
    // Steps at zero are ignored by the search below. Giving them the full width plus a gap lets
    // these signs take part at the heights where the piece has a profile.
    if (part.KzText.startsWith(QLatin1Char('&')))
        for (int n = MinHeightStep; n <= MaxHeightStep; ++n)
            if (A(part, n) == 0.0f && A(teil, n) != 0.0f) A(part, n) = part.Breite + KerningRandAbstand;

    // Finds how far the part can slide left into the free space of the piece: the smallest sum of
    // the two facing margins over all heights where both have one. With a width of 20 and a
    // smallest sum of 6 the part starts at 14. If no height is shared, t stays huge and g ends up
    // at 0.
    float t = 10000000.0f;
    for (int n = MaxHeightStep; n >= MinHeightStep; --n)
        if (A(part, n) != 0.0f && E(teil, n) != 0.0f) t = std::min(t, E(teil, n) + A(part, n));
    float g = teil.Breite - t;
    if (literal) g += LiteralTeilAbstand;
    if (g < 0.0f) g = 0.0f;

    part.StartX0Neu = g + TeilAbstand;
    // An unjoined part gets the margin gap instead of the usual part gap, except after ".Px".
    if (prev && teil.Kurve.isEmpty() && prev->KzText != kPointX) part.StartX0Neu = g + KerningRandAbstand;

    if (index == 0) {
        // Marks may lie left of the first part's start, so the part is moved right to make room.
        // With g = 0 and a mark at -1, s is -1 - TeilAbstand and the part starts at 1 + 2 *
        // TeilAbstand, which puts the mark at 2 * TeilAbstand. Among several, the leftmost
        // decides.
        float s = 0;
        const std::pair<bool, float> marks[] = {{part.Punkt, part.StartXPunkt},
                                                {part.Doppelt, part.StartXDoppelt},
                                                {part.Gross, part.StartXGross},
                                                {part.Aufheb, part.StartXAufheb}};
        for (const auto& [set, x] : marks)
            if (set && s > x - TeilAbstand) s = g + x - TeilAbstand;
        part.StartX0Neu -= s;
    }
    // Widens the last part so that its point fits inside the word. The margins grow by the same
    // amount as the width, so the strokes keep their place relative to the right edge that has
    // moved out.
    if (index == lastIndex && part.Punkt && part.StartXPunkt + TeilAbstand > part.Breite) {
        const float excess = part.StartXPunkt + TeilAbstand - part.Breite;
        part.Breite += excess;
        for (int n = MinHeightStep; n <= MaxHeightStep; ++n)
            if (E(part, n) != 0.0f) E(part, n) += excess;
    }

    const QString prefix = colourPrefix(part);
    if (!teil.Kurve.isEmpty() && prev) {
        const Status s = joinPart(part, *prev);
        if (!s.ok()) return s;
    } else {
        // joinPart applies the manual corrections itself, so they are added here just for a part
        // that opens a path.
        part.StartX0Neu += TeilAbstand * part.ManKorrLageHorizontal;
        part.StartY0Neu -= TeilAbstand * part.ManKorrLageVertikal;
        QString kurve;
        kurve.reserve(prefix.size() + part.Kurve1.size() + 40);
        kurve += prefix;
        kurve += QLatin1StringView("m ");
        appendGen15(kurve, part.StartX0Neu + part.StartX1, part.StartY0Neu + part.StartY1);
        kurve += QLatin1StringView(" c ");
        kurve += part.Kurve1;
        teil.Kurve = std::move(kurve);
    }
    appendFurtherStrokes(part, prefix);
    appendBoldAndMarks(part, prefix);
    TeilwortBreiteKerning_aktualisieren(teil, part);
    return success();
}

// Picks the end point of the existing stroke and the start point of the new one that are to be
// connected. joinPart calls it twice, because moving the part moves its start points. With
// endsRead set, the end points from the previous call are reused, which holds only while
// KurvenTeilwort.Kurve is unchanged.
OutlineBuilder::Joint OutlineBuilder::findJoint(const TclsTeilzeichen& part, const TclsTeilzeichen& prev,
                                                bool endsRead) {
    if (!endsRead) {
        EndPunkte.fill({});
        m_endStatus = m_endPunkte.lesen(KurvenTeilwort.Kurve, EndPunkte, &m_endCount);
    }
    const int ends = m_endCount;
    if (!m_endStatus.ok()) m_messages.methodError(QStringLiteral("KoordinatenEndpunkte"), m_endStatus.error());
    AnfangsPunkte.fill({});
    Status s;
    AnfangsPunkte[1] = {part.StartX0Neu + part.StartX1, part.StartY0Neu + part.StartY1};
    // A joint may not reach beyond the segments the strokes have: at least
    // one segment of the part's stroke stays, and the exit lies on the last
    // stroke group.
    int starts = 1;
    // The segments are counted only where more than one start point is asked for.
    const int startCount = part.KPA <= 1 ? 1 : std::clamp(part.KPA, 1, std::max(1, segmentCount(part.Kurve1)));
    s = KoordinatenAnfangspunkte(part.Kurve1, AnfangsPunkte, startCount, &starts);
    if (!s.ok()) m_messages.methodError(QStringLiteral("KoordinatenAnfangspunkte"), s.error());
    Joint j;
    // Both limits are cut to the points actually read and never fall below 1, so the chosen
    // indices refer to filled entries.
    VerbindungErmitteln(j.W, j.V, EndPunkte, AnfangsPunkte, std::clamp(prev.KPE, 1, std::max(1, ends)),
                        std::min(startCount, std::max(1, starts)), prev.KRE, part.KRA);
    j.p1 = EndPunkte[size_t(j.W)];
    j.p2 = AnfangsPunkte[size_t(j.V)];
    return j;
}

// Connects a part to the existing stroke with one cubic segment. The part is first moved to its
// final place by slope, vowel distances and manual corrections; then the joint is determined again
// and both strokes are trimmed to it. The path must not be edited before that, since the end
// points are read from it.
Status OutlineBuilder::joinPart(TclsTeilzeichen& part, const TclsTeilzeichen& prev) {
    EinWortType& teil = KurvenTeilwort;
    Joint j = findJoint(part, prev);
    // Y is negated because the path's y grows downwards. For p1 = (10, 30) and p2 = (11, 20) the
    // rise is 10, and moving p2 to x = 10 + 10 / tan 62° ≈ 15.32 brings the line down to the
    // limit.
    const float a = Winkel(j.p1.x, -j.p1.y, j.p2.x, -j.p2.y);
    if (a > kMaxJointAngle && a < 180.0f)
        part.StartX0Neu += j.p1.x + (j.p1.y - j.p2.y) / tanMaxJoint() - j.p2.x;

    const QString& v = part.Vokal;
    const bool up = inVowelGroup(VokaleOben, v);
    const bool down = inVowelGroup(VokaleUnten, v);
    if (part.Nebenstellung == QLatin1String("N")) {
        // These two vowels, compared with their trailing blank, use the plain near distance and no
        // raising or lowering; the other vowels go by the upper and lower groups.
        if (v == QLatin1String("a ") || v == QLatin1String("e ")) {
            part.StartX0Neu += part.Anah + prev.Enah;
        } else {
            if (up) {
                part.StartX0Neu += part.Aoben + prev.Eoben;
                part.StartY0Neu -= TeilAbstand * part.Yoben;
            }
            if (down) {
                part.StartX0Neu += part.Aunten + prev.Eunten;
                part.StartY0Neu -= TeilAbstand * part.Yunten;
            }
        }
    } else if (part.Nebenstellung == QLatin1String("W")) {
        // The wide distance applies to each vowel here. Raising or lowering adds half of the
        // part's own distance but the full one of its predecessor.
        part.StartX0Neu += part.Aweit + prev.Eweit;
        if (up) {
            part.StartX0Neu += part.Aoben / 2.0f + prev.Eoben;
            part.StartY0Neu -= TeilAbstand * part.Yoben;
        }
        if (down) {
            part.StartX0Neu += part.Aunten / 2.0f + prev.Eunten;
            part.StartY0Neu -= TeilAbstand * part.Yunten;
        }
    } else if (part.Nebenstellung == QLatin1String("E")) {
        part.StartX0Neu += part.Aeng + prev.Eeng;
    }
    part.StartX0Neu += TeilAbstand * part.ManKorrLageHorizontal;
    part.StartY0Neu -= TeilAbstand * part.ManKorrLageVertikal;

    const bool moved = prev.KzText == kPoint;
    if (moved) {
        const Status s = moveLeadingPoint(part, prev);
        if (!s.ok()) return s;
    }

    // moveLeadingPoint rewrites the path, so the stored end points are then out of date and are
    // read again. Otherwise only the start points have moved.
    j = findJoint(part, prev, !moved);
    const int W = j.W, V = j.V;
    // Leaves the path ending in the first control point of the joining segment. At W = 1 the
    // stroke stays whole and "0,0" is added as that control point. At W = 2 the last segment loses
    // its second control and end point, 2 tokens; each further step drops one more segment, so W =
    // 3 removes 5.
    if (W < 2) teil.Kurve += QStringLiteral(" 0,0");
    else removeLastTokens(teil.Kurve, 2 + 3 * (W - 2));

    const bool smallExit = prev.HakenSchlaufe.contains(QLatin1Char('e'));
    const bool largeExit = prev.HakenSchlaufe.contains(QLatin1Char('E'));
    // Moves the first control point to the right so that the joint leaves the hook or loop in a
    // wider curve: "0,0" becomes 1.425 in x for a small exit.
    if (smallExit || largeExit) {
        const QString token = lastToken(teil.Kurve);
        auto c1 = readPair(token);
        if (!c1.ok()) return Status::failure(c1.error());
        float x = c1->x;
        if (smallExit) x += kHookSmall;
        if (largeExit) x += kHookLarge;
        removeLastTokens(teil.Kurve, 1);
        teil.Kurve += QLatin1Char(' ');
        appendGen15(teil.Kurve, x, c1->y);
    }

    // The part's stroke after the joint: its segments from the V-th on, the
    // V-th's second control point taken over by the joining segment; what is
    // dropped before it is not read.
    SegmentWalker head(part.Kurve1, PathSegment::Kind::Cubic, {}, SegmentWalker::Points::SecondControlOnly);
    // Relative to the joint's start, like the other pairs of a segment. At V = 1 nothing of the
    // part's stroke is cut, and the second control point coincides with the end point.
    Punkt c2 = j.p2 - j.p1;
    if (V > 1) {
        PathSegment s;
        for (int i = 0; i < V - 2; ++i) head.skip();
        if (!head.next(s))
            return Status::failure(head.failed() ? head.error() : QStringLiteral("Der Pfad endet vorzeitig."));
        const PathPair control = s.p[1];
        // The control point is stored relative to the start of its own segment, so it is made
        // absolute through that start and then relative to p1. At V = 2 the first segment is read
        // and its start is AnfangsPunkte[1].
        const Punkt& before = AnfangsPunkte[size_t(V - 1)];
        c2 = Punkt{before.x + control.x - j.p1.x, before.y + control.y - j.p1.y};
    }
    const QString rest = head.rest().toString();
    auto round6 = [](float v) { return float(num::roundFixed(double(v), 6, num::RoundMode::HalfAwayFromZero)); };
    if (part.HakenSchlaufe.contains(QLatin1Char('a'))) c2.x = round6(c2.x - kHookSmall);
    if (part.HakenSchlaufe.contains(QLatin1Char('A'))) c2.x = round6(c2.x - kHookLarge);

    KerningVerbindungslinie_pruefen(teil, part, j.p1.x, j.p1.y, j.p2.x, j.p2.y);

    const Punkt d = j.p2 - j.p1;
    const QString prefix = colourPrefix(part);
    QString& k = teil.Kurve;
    auto segment = [&] {
        k += QLatin1Char(' ');
        appendGen15(k, c2.x, c2.y);
        k += QLatin1Char(' ');
        appendGen15(k, d.x, d.y);
    };
    auto groupStart = [&](Punkt p) {
        k += QLatin1Char('|');
        k += prefix;
        k += QLatin1StringView("m ");
        appendGen15(k, p.x, p.y);
        k += QLatin1StringView(" c ");
    };
    if (part.Farbe == prev.Farbe) {
        segment();
        k += withRest(rest);
    } else if (part.Farbe == part.Grundfarbe) {
        // The joining line takes the new part's colour, so its first control point is moved out of
        // the old group and a new group starts at the beginning of the joint.
        const QString c1 = lastToken(k);
        removeLastTokens(k, 1);
        groupStart(j.p1);
        k += c1;
        segment();
        k += withRest(rest);
    } else {
        // The joining line stays in the group and colour of the predecessor; the new group starts
        // where the joint ends and holds what remains of the part's stroke.
        segment();
        groupStart(j.p2);
        k += rest;
    }
    return success();
}

// Sets the x of the path's first point by the distances of the part that follows it. This needs
// the part's StartX0Neu to be final, which is why joinPart calls it after all spacing. If no case
// applies, the point keeps its x.
Status OutlineBuilder::moveLeadingPoint(const TclsTeilzeichen& part, const TclsTeilzeichen& point) {
    auto move = readFirstMove(KurvenTeilwort.Kurve);
    if (!move.ok()) return Status::failure(move.error());
    const QString& v = part.Vokal;
    const bool nah = inVowelGroup(VokaleNah, v);
    const bool weit = inVowelGroup(VokaleWeit, v);
    const bool up = inVowelGroup(VokaleOben, v);
    const bool down = inVowelGroup(VokaleUnten, v);
    const bool plain = v == QLatin1String("a ") || v == QLatin1String("e ");
    const float x0 = part.StartX0Neu;
    float x = move->x;
    bool moved = false;
    auto set = [&](float value) {
        x = value;
        moved = true;
    };
    // With the part at 12 and Anah at 1 the point lands at 12 - 1 - 2.375 = 8.625. The cases are
    // tried in turn and a later match overrides an earlier one, so 'E' has the last word.
    if (nah && plain) set(x0 - part.Anah - 2.375f);
    if (nah && !plain && up) set(x0 - part.Aoben - 4.75f);
    if (nah && !plain && down) set(x0 - part.Aunten - 0.475f);
    if (weit) {
        float w = x0 - part.Aweit;
        if (up) w -= part.Aoben / 2.0f + 4.275f;
        if (down) w -= part.Aunten / 2.0f;
        set(w);
    }
    if (part.Nebenstellung == QLatin1String("E")) set(x0 - part.Aeng);
    // A point moved off the left edge is put just inside it; one that was not moved is left where
    // it is.
    if (moved && x < 0.0f) x = 0.5f;
    x += TeilAbstand * point.ManKorrLageHorizontal;
    const float y = move->y - TeilAbstand * point.ManKorrLageVertikal;
    QString kurve = move->prefix;
    kurve += QLatin1StringView("m ");
    appendGen15(kurve, x, y);
    kurve += QLatin1Char(' ');
    kurve += move->rest;
    KurvenTeilwort.Kurve = std::move(kurve);
    return success();
}

// Builds the head that each group of a part begins with. The part's own colour replaces the
// running one if they differ, and bold adds an 'f': colour 2 in bold gives "idgf ". Without colour
// or bold the head is empty and has no blank.
QString OutlineBuilder::colourPrefix(const TclsTeilzeichen& part) const {
    QString prefix;
    if (AktuelleFarbNr != 0) prefix = QStringLiteral("id") + colourCode(AktuelleFarbNr);
    if (part.Farbe != AktuelleFarbNr)
        prefix = QStringLiteral("id") + (part.Farbe >= 1 && part.Farbe <= 9 ? colourCode(part.Farbe) : QString());
    if (AktuelleFettNr != 0) prefix = prefix.isEmpty() ? QStringLiteral("idf") : prefix + QLatin1Char('f');
    if (!prefix.isEmpty()) prefix += QLatin1Char(' ');
    return prefix;
}

// The extra strokes are separate groups placed relative to the part's start, so they follow along
// however far joinPart has moved it.
void OutlineBuilder::appendFurtherStrokes(const TclsTeilzeichen& part, const QString& prefix) {
    const std::tuple<float, float, const QString*> strokes[] = {{part.StartX2, part.StartY2, &part.Kurve2},
                                                                {part.StartX3, part.StartY3, &part.Kurve3},
                                                                {part.StartX4, part.StartY4, &part.Kurve4}};
    for (const auto& [x, y, kurve] : strokes) {
        if (kurve->isEmpty()) continue;
        QString& k = KurvenTeilwort.Kurve;
        k += QLatin1Char('|');
        k += prefix;
        k += QLatin1StringView("m ");
        appendGen15(k, part.StartX0Neu + x, part.StartY0Neu + y);
        k += QLatin1StringView(" c ");
        k += *kurve;
    }
}

// The bold downstroke and the marks are collected in KurveFett and not in Kurve, which keeps them
// out of the path that joints are read from and trimmed on. BaselineY is added here, unlike for
// the strokes in Kurve. A mark that is set but has a blank curve adds nothing.
void OutlineBuilder::appendBoldAndMarks(const TclsTeilzeichen& part, const QString& prefix) {
    const std::tuple<bool, float, float, const QString*> strokes[] = {
        {part.AbstrichFett, part.StartXFett, part.StartYFett, &part.KurveFett},
        {part.Punkt, part.StartXPunkt, part.StartYPunkt, &part.KurvePunkt},
        {part.Doppelt, part.StartXDoppelt, part.StartYDoppelt, &part.KurveDoppelt},
        {part.Gross, part.StartXGross, part.StartYGross, &part.KurveGross},
        {part.Aufheb, part.StartXAufheb, part.StartYAufheb, &part.KurveAufheb}};
    for (const auto& [set, x, y, kurve] : strokes) {
        const QString stroke = kurve->trimmed();
        if (!set || stroke.isEmpty()) continue;
        QString& k = KurvenTeilwort.KurveFett;
        k += QLatin1Char('|');
        k += prefix;
        k += QLatin1StringView("m ");
        appendGen15(k, part.StartX0Neu + x, BaselineY + part.StartY0Neu + y);
        k += QLatin1StringView(" c ");
        k += stroke;
    }
}

} // namespace qw::engine
