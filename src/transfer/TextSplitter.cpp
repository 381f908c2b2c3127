/*
 * Cuts memo paragraphs into chains of parts: words, single signs, control codes and line breaks,
 * each stamped with the state in force when it is made. A paragraph is split at blanks; a token
 * starting with "&&" changes the state and becomes one control part, while other text is scanned
 * character by character. Colour, bold, literal mode and the KI counters live in the caller's
 * SplitZustand and carry over to a later call, whereas the parallel number lasts for one Splitter.
 * Tokens must therefore be handled in text order.
 */
#include "transfer/TextSplitter.h"

#include "common/GermanText.h"
#include "common/UiPort.h"

#include <QHash>

#include <array>
#include <vector>

namespace qw::transfer {
namespace {

constexpr qsizetype MaxWortLaenge = 100;
constexpr qsizetype MaxGliedLaenge = 200;

// Every letter lies below U+0180.
constexpr char16_t LetterTableSize = 0x180;

// Built once, on first use, and indexed directly by code unit. A letter at or above
// LetterTableSize in either source string would write outside the array, so the size must grow
// with the alphabet.
const std::array<bool, LetterTableSize>& letterTable() {
    static const std::array<bool, LetterTableSize> table = [] {
        std::array<bool, LetterTableSize> t{};
        for (const QString* s : {&Grossbuchstaben, &Kleinbuchstaben})
            for (QChar c : *s) t[c.unicode()] = true;
        return t;
    }();
    return table;
}

bool isJoiner(QChar c) {
    return c == GeschuetztesLeerzeichen || Apostrophe.contains(c) || Bindestriche.contains(c);
}

// Only ASCII digits count, because callers subtract '0' to get the value.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Cuts a text to at most n UTF-16 units without splitting a surrogate pair.
QString cutTo(const QString& s, qsizetype n) {
    if (s.size() <= n) return s;
    // With n = 200 and a high surrogate at index 199, the cut moves to 199 so that its pair is
    // dropped whole.
    if (n > 0 && s[n - 1].isHighSurrogate()) --n;
    return s.left(n);
}

// The outline point being collected; taken by the next part made.
struct Gliederung {
    bool gefunden = false;
    QString text;
    // -1 stands for no level: no digit followed "&&g", or the caption was empty.
    qint32 stufe = -1;
};

// Reads the outline point of a control text. The caption is taken from the
// typed token and ends at the next double quote or at the end of the typed
// token it starts in (a joined control token is several typed tokens).
void readOutlinePoint(const QString& steuertext, qint32& stufe, QString& text, bool& gefunden,
                      const std::vector<qsizetype>& segmentEnds) {
    // text is both input and output: it arrives as the typed token and leaves as the caption, or
    // empty when there is none. Positions found in steuertext are used on this copy, so both must
    // agree in length up to the caption.
    const QString typed = text;
    text.clear();
    const qsizetype g = steuertext.indexOf(QStringLiteral("&&g"));
    if (g < 0) return;
    qsizetype x = g + 3;
    if (x >= steuertext.size()) return;
    stufe = -1;
    // In &&g2="Teil" the digit at index 3 gives level 2, "=" and the quote follow at 4 and 5, and
    // the caption runs from 6 to the next quote.
    if (isDigit(steuertext[x])) {
        stufe = steuertext[x].unicode() - '0';
        ++x;
    }
    if (x + 1 >= steuertext.size() || steuertext[x] != QLatin1Char('=') || steuertext[x + 1] != QLatin1Char('"'))
        return;
    const qsizetype start = x + 2;
    qsizetype end = typed.size();
    // The ends are in ascending order, so the first one at or after start belongs to the token
    // holding the caption. For &&g1="Teil joined with &&fa that end is 10, which leaves "Teil"
    // without "_&&fa".
    for (qsizetype e : segmentEnds)
        if (e >= start) {
            end = std::min(end, e);
            break;
        }
    const qsizetype quote = typed.indexOf(QLatin1Char('"'), start);
    if (quote >= 0 && quote < end) end = quote;
    QString caption = start < end ? typed.mid(start, end - start) : QString();
    // An empty caption still counts as found, but without a level.
    if (caption.isEmpty()) stufe = -1;
    text = cutTo(caption, MaxGliedLaenge);
    gefunden = true;
}

// Holds references to the languages, state and environment, so it must not outlive the arguments
// of the call that builds it.
class Splitter {
public:
    Splitter(const QString& s1, const QString& s2, SplitZustand& z, const SplitUmgebung& env)
        : m_s1(s1), m_s2(s2), m_z(z), m_env(env) {}

    Wortketten run(const QStringList& zeilen) {
        Wortketten out;
        out.reserve(zeilen.size());
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            // On cancelling, the result can be shorter than zeilen, and its last paragraph may be
            // incomplete; absatzFertig is not called for a paragraph after which the flag is seen
            // set.
            if (aborted()) break;
            m_i = qint32(i);
            // The parts gather in a scratch paragraph and are kept in one
            // block of their exact number.
            m_absatz = &m_scratch;
            m_scratch.clear();
            splitParagraph(zeilen[i], i + 1 < zeilen.size());
            out.emplace_back(std::make_move_iterator(m_scratch.begin()), std::make_move_iterator(m_scratch.end()));
            if (aborted()) break;
            if (m_env.absatzFertig) m_env.absatzFertig();
        }
        return out;
    }

private:
    bool aborted() const { return m_env.abbruch && m_env.abbruch->load(std::memory_order_relaxed); }

    // A run of tabs counts as one separator, unlike a run of blanks. Each replacement only halves
    // a run, so it is repeated: four tabs become two, then one, then a blank.
    static QString tabsToBlanks(QString line) {
        if (!line.contains(QLatin1Char('\t'))) return line;
        while (line.contains(QStringLiteral("\t\t"))) line.replace(QStringLiteral("\t\t"), QStringLiteral("\t"));
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return line;
    }

    void splitParagraph(const QString& rawLine, bool addLineBreak) {
        const QString line = tabsToBlanks(rawLine);
        QStringList tokens;
        // Splitting an empty line would yield one empty token; skipping it leaves an empty
        // paragraph with no parts but its line break.
        if (!line.isEmpty()) tokens = line.split(QLatin1Char(' '));
        for (qsizetype k = 0; k < tokens.size(); ++k) {
            if (aborted()) return;
            m_k = qint32(k);
            splitToken(tokens, k);
        }
        if (aborted()) return;
        if (addLineBreak) {
            // The break is numbered one past the last token, and the level is reset so that the
            // last token's does not stick to it.
            m_k = qint32(tokens.size());
            m_stufe = 0;
            clsKettenwort p = newPart(false, ZeilenumbruchText, QString());
            p.FarbNr = 0;
            p.FettNr = 0;
            add(std::move(p));
        }
    }

    void splitToken(QStringList& tokens, qsizetype k) {
        QString token = tokens[k];
        m_stufe = 0;
        // The three tests run in turn on what is left of the token, so one starting with
        // Hochziffer1 and then Hochziffer2 loses both and takes level 2.
        if (token.startsWith(Hochziffer1)) { token.remove(0, 1); m_stufe = 1; }
        if (token.startsWith(Hochziffer2)) { token.remove(0, 1); m_stufe = 2; }
        if (token.startsWith(Hochziffer3)) { token.remove(0, 1); m_stufe = 3; }
        // Two blanks in a row give an empty token, kept as an empty part. A token made of nothing
        // but a level mark also ends here, hence the reset.
        if (token.isEmpty()) {
            m_stufe = 0;
            clsKettenwort p = newPart(false, QString(), QString());
            p.FarbNr = 0;
            p.FettNr = 0;
            add(std::move(p));
            return;
        }
        if (token.startsWith(QStringLiteral("&&"))) {
            controlToken(tokens, k, token);
            return;
        }
        textToken(token);
    }

    void controlToken(QStringList& tokens, qsizetype k, QString token) {
        std::vector<qsizetype> segmentEnds;
        // Control tokens opening a paragraph are joined: "&&fa &&ut1" becomes "&&fa_&&ut1". Each
        // length is noted before appending, so an outline caption can stop at the end of its own
        // typed token.
        if (k == 0) {
            for (qsizetype j = 1; j < tokens.size() && tokens[j].startsWith(QStringLiteral("&&")); ++j) {
                segmentEnds.push_back(token.size());
                token += QLatin1Char('_') + tokens[j];
            }
            tokens[0] = token;
        }
        // Lower case lets codes match however they are typed, while token keeps the caption's own
        // letter case.
        const QString code = text::lower(token) + QLatin1Char('_');
        // Applied before the part is made, so the control part already carries the new state and
        // takes the outline point it defines.
        applyWordCodes(code, token, segmentEnds);
        clsKettenwort p = newPart(false, code, QString());
        p.Loeschen = true;
        add(std::move(p));
    }

    // The codes are searched anywhere in the text, so a joined token can apply several. The order
    // of the tests decides, not the order typed: with both "&&ut1" and "&&ut0" present, the
    // parallel number ends as 0.
    void applyWordCodes(const QString& code, const QString& typed, const std::vector<qsizetype>& segmentEnds) {
        if (code.contains(QStringLiteral("&&ut1"))) m_parallel = 1;
        if (code.contains(QStringLiteral("&&ut0"))) m_parallel = 0;
        if (code.contains(QStringLiteral("&&wt1"))) m_z.TrennungErlaubt = true;
        if (code.contains(QStringLiteral("&&wt0"))) m_z.TrennungErlaubt = false;
        const qsizetype c = code.indexOf(QStringLiteral("&&c="));
        // One digit is read: "&&c=5" sets colour 5, and without a digit the colour stays as it
        // was.
        if (c >= 0 && c + 4 < code.size() && isDigit(code[c + 4])) m_z.AktuelleFarbNr = quint8(code[c + 4].unicode() - '0');
        if (code.contains(QStringLiteral("&&fa"))) m_z.AktuelleFettNr = 1;
        if (code.contains(QStringLiteral("&&fe"))) m_z.AktuelleFettNr = 0;
        if (code.contains(QStringLiteral("&&g"))) {
            QString caption = typed;
            const bool ok = guardedOutlinePoint(code, caption, segmentEnds);
            if (ok) m_gliederung.text = caption;
        }
        if (code.contains(QStringLiteral("&&["))) {
            m_z.KiVariation = false;
            // The count is saved before it is cleared, so these two lines must keep their order.
            m_z.KiNummerLetzte = m_z.KiNummer;
            m_z.KiNummer = 0;
        }
    }

    bool guardedOutlinePoint(const QString& code, QString& caption, const std::vector<qsizetype>& segmentEnds) {
        auto body = [&] { readOutlinePoint(code, m_gliederung.stufe, caption, m_gliederung.gefunden, segmentEnds); };
        // Without a UiPort an exception goes on to the caller; with one, guarded runs the body and
        // its result decides whether the caption is taken.
        if (!m_env.ui) {
            body();
            return true;
        }
        return guarded(*m_env.ui, QStringLiteral("Gliederungspunkt_ermitteln"), body);
    }

    void textToken(QString token) {
        QString note;
        // "Haus[[alt]]tor" gives the token "Haustor" with the note "alt". Without a closing "]]"
        // the rest of the token is the note.
        const qsizetype open = token.indexOf(QStringLiteral("[["));
        if (open >= 0) {
            note = token.mid(open + 2);
            token.truncate(open);
            const qsizetype close = note.indexOf(QStringLiteral("]]"));
            if (close >= 0) {
                token += note.mid(close + 2);
                note.truncate(close);
            }
            note = text::trimBlanks(note);
        }
        scan(token, note);
    }

    // Letters gather in the collector until something else ends the word. Each word of the token
    // gets the note; signs get none.
    void scan(const QString& t, const QString& note) {
        QString collector;
        const qsizetype n = t.size();
        for (qsizetype h = 0; h < n; ++h) {
            if (aborted()) return;
            const QChar c = t[h];
            if (!m_z.LiteralModus && istBuchstabe(c)) {
                collector += c;
                continue;
            }
            const bool pair = c.isHighSurrogate() && h + 1 < n && t[h + 1].isLowSurrogate();
            const qsizetype width = pair ? 2 : 1;
            bool dropped = false;
            if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
                // The first brace of a pair switches the mode and the second is recognised by its
                // predecessor, so neither yields a part. In "a{{b}}" this leaves the word "a" and
                // the literal sign b. A single brace is an ordinary sign.
                if (h > 0 && t[h - 1] == c) {
                    dropped = true;
                } else if (h + 1 < n && t[h + 1] == c) {
                    m_z.LiteralModus = c == QLatin1Char('{');
                    dropped = true;
                }
            }
            // In-word joiners only outside literal text, where every
            // character becomes a braced sign of its own.
            if (!m_z.LiteralModus && isJoiner(c) && h > 0 && h + 1 < n && istBuchstabe(t[h - 1]) &&
                istBuchstabe(t[h + 1])) {
                // Variants are unified so that one word has one spelling: any apostrophe becomes
                // ', a protected blank becomes "_", and a hyphen stays as typed. At the edge of a
                // word a joiner is a sign instead.
                if (Apostrophe.contains(c)) collector += QLatin1Char('\'');
                else if (c == GeschuetztesLeerzeichen) collector += QLatin1Char('_');
                else collector += c;
                continue;
            }
            // The word must be stored before the sign that ends it, or the two would change places
            // in the chain.
            if (!collector.isEmpty()) {
                endWord(collector, note);
                collector.clear();
            }
            if (!dropped) {
                const QString raw = t.mid(h, width);
                QString z = m_z.LiteralModus ? QLatin1Char('{') + raw + QLatin1Char('}') : raw;
                // Runs after the bracing because the added braces are replaced too.
                substitute(z, m_z.LiteralModus);
                clsKettenwort p = newPart(false, z, QString());
                if (m_z.LiteralModus && z == QStringLiteral("\u00D5\u00AC\u00F5")) p.Trennung = true;
                add(std::move(p));
            }
            // Skips the low half of a surrogate pair that was just stored as one sign.
            h += width - 1;
        }
        // A word reaching the end of the token has no following sign to close it.
        if (!collector.isEmpty()) endWord(collector, note);
    }

    static void substitute(QString& z, bool literal) {
        for (QChar& ch : z) {
            switch (ch.unicode()) {
            case '[': ch = ErsatzEckigAuf; break;
            case ']': ch = ErsatzEckigZu; break;
            case '{': ch = ErsatzGeschweiftAuf; break;
            case '}': ch = ErsatzGeschweiftZu; break;
            case '"':
                if (!literal) ch = QChar(0x201D);
                break;
            default: break;
            }
        }
    }

    void zuLang() {
        if (m_env.ui)
            m_env.ui->information(QStringLiteral("Das %1. Wort im %2. Absatz ist länger als 100 Zeichen und wird auf "
                                                 "diese Länge begrenzt.")
                                      .arg(m_k + 1)
                                      .arg(m_i + 1));
    }

    // Letters are only collected outside literal text, so a word always
    // gets the run's languages, also when the "{{" that ends it has just
    // switched literal mode on.
    void endWord(const QString& word, const QString& note) {
        QString text = word;
        // A plain cut is enough here: the collector holds only letters and joiners, so no
        // surrogate pair can be split.
        if (text.size() > MaxWortLaenge) {
            zuLang();
            text.truncate(MaxWortLaenge);
        }
        clsKettenwort p = newPart(true, text, note);
        p.Sprache1 = m_s1;
        p.Sprache2 = m_s2;
        add(std::move(p));
    }

    // Stamps the current state on a new part. It also takes the pending outline point and uses up
    // a KI number while a variation is on, so call it once per part kept.
    clsKettenwort newPart(bool isWort, const QString& text, const QString& note) {
        clsKettenwort p;
        p.WortNr = m_k;
        p.IsWort = isWort;
        p.FarbNr = m_z.AktuelleFarbNr;
        p.FettNr = m_z.AktuelleFettNr;
        p.ParallelNr = m_parallel;
        p.Trennung = m_z.TrennungErlaubt;
        if (!m_z.LiteralModus) {
            p.Sprache1 = m_s1;
            p.Sprache2 = m_s2;
        }
        p.Stufe = qint8(m_stufe);
        p.Text = text;
        p.Bemerkung = note;
        p.Glied = m_gliederung.gefunden;
        p.GliedText = m_gliederung.text;
        p.GliedZahl = qint8(m_gliederung.stufe);
        // Cleared so that one outline point marks a single part.
        m_gliederung = Gliederung{};
        p.KI_Variation = m_z.KiVariation;
        if (m_z.KiVariation) {
            // Raised before use, so the first part after a reset to 0 gets number 1.
            ++m_z.KiNummer;
            p.KI_Nummer = m_z.KiNummer;
            p.KI_ParamNr = qint16(m_z.KiParamNr);
        }
        return p;
    }

    // Parts of the same text share one copy of it.
    void add(clsKettenwort&& p) {
        auto it = m_texte.constFind(p.Text.str());
        if (it == m_texte.constEnd()) it = m_texte.insert(p.Text.str(), p.Text);
        p.Text = *it;
        m_absatz->push_back(std::move(p));
    }

    const QString& m_s1;
    const QString& m_s2;
    SplitZustand& m_z;
    const SplitUmgebung& m_env;
    KettenAbsatz* m_absatz = nullptr;
    KettenAbsatz m_scratch;
    // Lasts for the whole run, so texts are shared across paragraphs as well.
    QHash<QString, KurzText> m_texte;
    quint8 m_parallel = 0;
    Gliederung m_gliederung;
    qint32 m_i = 0;
    qint32 m_k = 0;
    qint32 m_stufe = 0;
};

} // namespace

// The range test must come first, since the table has no entry for higher code units.
bool istBuchstabe(QChar c) { return c.unicode() < LetterTableSize && letterTable()[c.unicode()]; }

QStringList memoZeilen(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        lines << text.mid(start, i - start);
        // CR LF counts as one line end; without this step the LF would add an empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    // A closing line end opens no further line: "a\r\nb\n" gives "a" and "b", and empty text gives
    // no lines.
    if (start < n) lines << text.mid(start);
    return lines;
}

Wortketten TextZerlegen(const QStringList& zeilen, const QString& sprache1, const QString& sprache2,
                        SplitZustand& zustand, const SplitUmgebung& umgebung) {
    return Splitter(sprache1, sprache2, zustand, umgebung).run(zeilen);
}

void Gliederungspunkt_ermitteln(const QString& steuertext, qint32& stufe, QString& text, bool& gefunden, UiPort* ui) {
    // No segment ends are passed, so the caption runs to the next quote or the end of the text.
    auto body = [&] { readOutlinePoint(steuertext, stufe, text, gefunden, {}); };
    if (ui) guarded(*ui, QStringLiteral("Gliederungspunkt_ermitteln"), body);
    else body();
}

} // namespace qw::transfer
