/*
 * Turns the sign and dictionary sources into lists of labelled codes, and draws such a list page
 * by page as SVG. Building the sheets only puts code strings together; a code is first drawn when
 * its page is laid out, through the builder callback. A code that cannot be drawn therefore does
 * not stop its page: the cell shows the error in red and the failure list gains a line. Unreadable
 * sources, by contrast, end the build with their error and no sheets.
 */
#include "Specimen.h"

#include "DictionarySource.h"
#include "RuleAgreement.h"
#include "common/Files.h"
#include "SignSource.h"

#include "common/Numbers.h"
#include "engine/OutlineBuilder.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <random>

namespace qw::specimen {
namespace {

// Sheet coordinates, halves to even as printf writes them.
QString n0(double v) { return num::fixed(v, 0, num::RoundMode::HalfEven); }
QString n2(double v) { return num::fixed(v, 2, num::RoundMode::HalfEven); }

using datagen::DictionaryEntry;
using datagen::SignSource;

// The sizes are SVG user units: the page's viewBox equals its width and height, so one unit here
// is one unit in the document.
constexpr double kPageWidth = 330;
constexpr double kCellHeight = 60;
constexpr double kCellMinWidth = 40;
constexpr double kBaseInCell = 40;      // y of the base line inside a cell
constexpr double kTitleHeight = 16;
// Vertical distance of one step between the help lines; two steps are 9.5 units.
constexpr double kStep = 4.75;
constexpr double kOutlineBase = 47.5;   // base line of a built outline

// The vowel classes each sign is shown with: none (consonant cluster),
// narrow e, wide o, raised i, lowered u, thickened a, and the two diphthongs
// that combine width and position.
const char* const kVowels[] = {"", "e", "o", "i", "u", "a", "ei", "au"};

QString escaped(QString s) {
    // The ampersand has to go first: replaced later, it would also hit the entities just written
    // and turn "&lt;" into "&amp;lt;".
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return s;
}

bool joinable(const SignSource& s) {
    return s.group == QLatin1String("consonant") || s.group == QLatin1String("cluster");
}

} // namespace

Item signAlone(const SignSource& s) {
    // Only the first sense is kept: the text before the first semicolon, and of that the part
    // before the first bracket.
    QString meaning = s.meaning.section(QLatin1Char(';'), 0, 0).section(QLatin1Char('('), 0, 0).trimmed();
    // The limit of 22 includes the ellipsis: a meaning of 23 characters becomes its first 21 and
    // the mark.
    if (meaning.size() > 22) meaning = meaning.left(21) + QChar(0x2026);
    const QString label = meaning == s.name ? s.name : s.name + QStringLiteral("  ") + meaning;
    if (s.group == QLatin1String("vowel")) return {label + QStringLiteral(" (nach t)"), QStringLiteral("t ") + s.name};
    if (s.name == QLatin1String("Haken")) return {label + QStringLiteral(" (an t)"), QStringLiteral("t+H")};
    if (s.name.startsWith(QLatin1String("Schlaufe"))) {
        // "Schlaufe" has 8 letters, so the rest of the name is the loop's number. "Schlaufe3"
        // gives "3", is hung on r and gets the code "r+S3"; a number not named below falls to b.
        const QString digit = s.name.mid(8);
        const QString host = digit == QLatin1String("3") ? QStringLiteral("r")
                             : digit == QLatin1String("8") || digit == QLatin1String("9") ? QStringLiteral("T")
                             : digit == QLatin1String("2") || digit == QLatin1String("1") ? QStringLiteral("t")
                                                                                          : QStringLiteral("b");
        return {label + QStringLiteral(" (an ") + host + QLatin1Char(')'), host + QStringLiteral("+S") + digit};
    }
    if (s.name == QLatin1String(".Px")) return {label + QStringLiteral(" (vor #t)"), QStringLiteral(".Px#t")};
    if (s.name.startsWith(QLatin1String("hoch"))) return {label + QStringLiteral(" (vor t at)"), s.name + QStringLiteral("#t at")};
    return {label, s.name};
}

namespace {

// The leading space parts the vowel and sign from what stands before them. With "e" and "t" the
// result is " et"; with no vowel it is " t", the plain consonant cluster.
QString codeWithVowel(const QString& vowel, const QString& name) { return QLatin1Char(' ') + vowel + name; }

} // namespace

Result<EinWortType> drawCode(engine::OutlineBuilder& builder, const QString& code) {
    EinWortType word;
    QString c = code;
    // Messages left from the previous code would otherwise make this one fail in the check below,
    // since the builder is used for many codes in turn.
    builder.messages().clearShown();
    // A failure can show in three ways, tested in turn: a bad status, a message shown although the
    // status is good, and an outline without any curve text.
    const Status s = builder.WoerterbuchZuKurve(word, c, 0, 0);
    if (!s.ok()) return Result<EinWortType>::failure(s.error());
    if (!builder.messages().shown().isEmpty())
        return Result<EinWortType>::failure(builder.messages().shown().join(QStringLiteral(" / ")));
    if (kurveText(word).isEmpty()) return Result<EinWortType>::failure(QStringLiteral("leerer Umriss"));
    return word;
}

Result<std::vector<Sheet>> specimenSheets(const QString& sourceDir, const QString& wordList) {
    using R = Result<std::vector<Sheet>>;
    auto signs = datagen::readSignFolder(QDir(sourceDir).filePath(QStringLiteral("signs")));
    if (!signs.ok()) return R::failure(signs.error());
    auto words = datagen::readDictionaryFolder(QDir(sourceDir).filePath(QStringLiteral("dictionary")));
    if (!words.ok()) return R::failure(words.error());

    static const QStringList groupOrder = {QStringLiteral("consonant"), QStringLiteral("cluster"), QStringLiteral("vowel"),
                                           QStringLiteral("prefix"),    QStringLiteral("suffix"),  QStringLiteral("kuerzel"),
                                           QStringLiteral("punctuation"), QStringLiteral("digit"), QStringLiteral("reserved")};
    std::vector<SignSource> ordered = signs.value();
    // The stable sort keeps the order of reading within a group. A group missing from the list has
    // index -1 and so comes before the consonants.
    std::stable_sort(ordered.begin(), ordered.end(), [](const SignSource& a, const SignSource& b) {
        return groupOrder.indexOf(a.group) < groupOrder.indexOf(b.group);
    });

    std::vector<Sheet> sheets;
    Sheet all{QStringLiteral("zeichen"), QStringLiteral("Alle Zeichen einzeln"), {}};
    for (const SignSource& s : ordered) all.items.push_back(signAlone(s));
    sheets.push_back(all);

    // Each consonant or cluster sign gives 16 items, two for each of the 8 vowel classes. A sign
    // "b" with the vowel "e" becomes "t eb" and "b et".
    Sheet pairs{QStringLiteral("paare"), QStringLiteral("Jedes Mitlautzeichen nach und vor t, je Vokalklasse"), {}};
    for (const SignSource& s : ordered) {
        if (!joinable(s)) continue;
        for (const char* v : kVowels) {
            const QString vowel = QString::fromLatin1(v);
            const QString shown = vowel.isEmpty() ? QStringLiteral("-") : vowel;
            // Both values go into one arg call, which fills the places in a single pass; a percent
            // sign in a name is thus not taken for a place.
            pairs.items.push_back({QStringLiteral("t·%1·%2").arg(shown, s.name), QStringLiteral("t") + codeWithVowel(vowel, s.name)});
            pairs.items.push_back({QStringLiteral("%1·%2·t").arg(s.name, shown), s.name + codeWithVowel(vowel, QStringLiteral("t"))});
        }
    }
    // Prefix signs stand before a stem, suffix signs after one.
    for (const SignSource& s : ordered) {
        // These signs are shown on one side of t only, so each gives 8 items instead of 16.
        const bool prefix = s.group == QLatin1String("prefix"), suffix = s.group == QLatin1String("suffix");
        if (!prefix && !suffix) continue;
        for (const char* v : kVowels) {
            const QString vowel = QString::fromLatin1(v);
            const QString shown = vowel.isEmpty() ? QStringLiteral("-") : vowel;
            if (prefix)
                pairs.items.push_back({QStringLiteral("%1·%2·t").arg(s.name, shown), s.name + codeWithVowel(vowel, QStringLiteral("t"))});
            else
                pairs.items.push_back({QStringLiteral("t·%1·%2").arg(shown, s.name), QStringLiteral("t") + codeWithVowel(vowel, s.name)});
        }
    }
    sheets.push_back(pairs);

    // The word-final vowels after signs of every kind of ending.
    Sheet finals{QStringLiteral("auslaut"), QStringLiteral("Vokale am Wortende nach verschiedenen Zeichen"), {}};
    static const char* const hosts[] = {"t", "b", "d", "g", "h", "k", "n", "r", "s", "sch", "w", "z", "T", "ng"};
    for (const SignSource& s : ordered) {
        if (s.group != QLatin1String("vowel")) continue;
        // Each vowel is shown plain and with "+F" appended, on all 14 hosts: 28 items. For a vowel
        // "e" after t the codes are "t e" and "t e+F".
        for (const QString& form : {s.name, s.name + QStringLiteral("+F")})
            for (const char* h : hosts)
                finals.items.push_back({QString::fromLatin1(h) + QStringLiteral("·") + form, QString::fromLatin1(h) + QLatin1Char(' ') + form});
    }
    sheets.push_back(finals);

    Sheet kuerzel{QStringLiteral("kuerzel"), QStringLiteral("Kürzel der Verkehrsschrift"), {}};
    Sheet seed{QStringLiteral("woerter"), QStringLiteral("Grundwortschatz (Stufe 1)"), {}};
    Sheet marks{QStringLiteral("satzzeichen"), QStringLiteral("Ziffern und Satzzeichen"), {}};
    for (const DictionaryEntry& e : words.value()) {
        const Item item{e.headword, e.code};
        // The order of the tests decides: an entry marked as Kürzel by its file or note goes to
        // that sheet even when its language is "zxx".
        if (e.file.endsWith(QLatin1String("kuerzel.tsv")) || e.note.startsWith(QStringLiteral("Kürzel")))
            kuerzel.items.push_back(item);
        else if (e.language == QLatin1String("zxx"))
            marks.items.push_back(item);
        else
            seed.items.push_back(item);
    }
    sheets.push_back(kuerzel);
    sheets.push_back(marks);
    sheets.push_back(seed);

    // Words of the generated part, chosen at random with a fixed seed.
    if (!wordList.isEmpty()) {
        auto bytes = files::readAll(wordList);
        if (!bytes.ok()) return R::failure(bytes.error());
        const QStringList lines = QString::fromUtf8(bytes.value()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Headwords of the dictionary sources are left out of the random choice, as they already
        // stand on the sheets above.
        QSet<QString> inSeed;
        for (const DictionaryEntry& e : words.value()) inSeed.insert(e.headword);
        const wordsearch::RuleWriter writer(datagen::ruleTablesFromSeed(words.value(), datagen::ruleLexicon(wordList, words.value())));
        Sheet generated{QStringLiteral("generiert"), QStringLiteral("300 generierte Wörter (Zufallsauswahl, fester Startwert)"), {}};
        // The standard fixes the number sequence of mt19937 for a given seed, and the plain
        // remainder below avoids the library's own distributions, which may differ between
        // platforms. The same word list thus gives the same choice.
        std::mt19937 random(20261227);
        QSet<QString> chosen;
        // The cap on tries ends the loop when the list holds fewer than 300 usable words; the
        // sheet is then shorter. The test for an empty list also guards the remainder in the body
        // against a division by zero.
        for (int tries = 0; generated.items.size() < 300 && tries < 100000 && !lines.isEmpty(); ++tries) {
            const QString word = lines.at(qsizetype(random() % quint32(lines.size()))).trimmed();
            if (word.isEmpty() || inSeed.contains(word) || chosen.contains(word)) continue;
            const QString code = writer.write(word);
            // A word the rules give no code for is not remembered as chosen; drawing it again
            // merely costs another try.
            if (code.isEmpty()) continue;
            chosen.insert(word);
            generated.items.push_back({word, code});
        }
        sheets.push_back(generated);
    }
    return sheets;
}

// Works in two passes: the first draws the codes and places the cells, the second writes them. The
// SVG header comes before the cells but needs the height, which is known only once the rows are
// filled. `first` counts items from 0, while `page` is the number printed in the title.
QString pageSvg(const Sheet& sheet, size_t first, size_t count, int page, int pages, const Builder& build,
                QStringList& failures) {
    struct Placed {
        // Points into the sheet, which has to stay unchanged until the page is written.
        const Item* item;
        Result<EinWortType> outline;
        double x, y, w;
    };
    std::vector<Placed> placed;
    double x = 0, y = kTitleHeight;
    for (size_t i = first; i < first + count && i < sheet.items.size(); ++i) {
        const Item& item = sheet.items[i];
        Result<EinWortType> o = build(item.code);
        const double labelWidth = 2.0 * item.label.size() + 4;
        // The widest need wins. A label of 5 characters asks for 14 and an outline 30 wide for 42,
        // so the cell gets 42; a failed outline asks for nothing.
        const double w = std::max({kCellMinWidth, labelWidth, o.ok() ? double(o->Breite) + 12 : 0.0});
        // Eight cells of 40 fill 320 of the 330 units, and a ninth starts a new row. The test on x
        // keeps a cell wider than the page from leaving an empty row above it.
        if (x + w > kPageWidth && x > 0) {
            x = 0;
            y += kCellHeight;
        }
        // The error is read here because the next statement moves the result away.
        if (!o.ok()) failures << QStringLiteral("%1: \"%2\" (%3): %4").arg(sheet.name, item.label, item.code, o.error());
        placed.push_back({&item, std::move(o), x, y, w});
        x += w;
    }
    const double height = y + kCellHeight;
    QString s;
    s += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    s += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n")
             .arg(n0(kPageWidth), n0(height));
    s += QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
    s += QStringLiteral("<style>.o{fill:none;stroke:#000000;stroke-width:0.7;stroke-linecap:round;stroke-linejoin:round}"
                        ".b{stroke:#808080;stroke-width:0.15}.h{stroke:#b8b8b8;stroke-width:0.12;stroke-dasharray:1,1}"
                        ".l{font-family:sans-serif;font-size:3.6px}.c{font-family:monospace;font-size:2.6px;fill:#555555}"
                        ".e{font-family:sans-serif;font-size:3px;fill:#cc0000}.t{font-family:sans-serif;font-size:6px}</style>\n");
    s += QStringLiteral("<text class=\"t\" x=\"4\" y=\"9\">%1 — Seite %2/%3</text>\n").arg(escaped(sheet.title)).arg(page).arg(pages);
    for (const Placed& p : placed) {
        // In the first row this is 16 + 40 = 56, so an outline with its own base at 47.5 is
        // shifted down by 8.5.
        const double base = p.y + kBaseInCell;
        // SVG's y grows downwards, so positive steps lie above the base line: step 2 in the first
        // row is at 46.5, step -2 at 65.5.
        auto line = [&](double step, const char* cls) {
            s += QStringLiteral("<line class=\"%1\" x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%3\"/>\n")
                     .arg(QString::fromLatin1(cls), n2(p.x + 1), n2(base - kStep * step), n2(p.x + p.w - 1));
        };
        line(0, "b");
        for (double step : {-2.0, 2.0, 4.0}) line(step, "h");
        if (p.outline.ok()) {
            // The outline's base line lies at y 47.5 of its own frame.
            s += QStringLiteral("<g transform=\"translate(%1,%2)\">").arg(n2(p.x + 4), n2(base - kOutlineBase));
            for (const QString& group : kurveText(p.outline.value()).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
                QString d = group;
                // Drops a leading id word up to the first space, leaving the path data. Without a
                // space indexOf gives -1, and the text is kept whole.
                if (d.startsWith(QLatin1String("id"))) d = d.mid(d.indexOf(QLatin1Char(' ')) + 1);
                s += QStringLiteral("<path class=\"o\" d=\"%1\"/>").arg(d);
            }
            s += QStringLiteral("</g>\n");
        } else {
            // The cell has room for the first 60 characters only; the failure list carries the
            // full error.
            s += QStringLiteral("<text class=\"e\" x=\"%1\" y=\"%2\">%3</text>\n")
                     .arg(n2(p.x + 3), n2(base - 2), escaped(p.outline.error().left(60)));
        }
        s += QStringLiteral("<text class=\"l\" x=\"%1\" y=\"%2\">%3</text>\n")
                 .arg(n2(p.x + 2), n2(p.y + kCellHeight - 8), escaped(p.item->label));
        s += QStringLiteral("<text class=\"c\" x=\"%1\" y=\"%2\">%3</text>\n")
                 .arg(n2(p.x + 2), n2(p.y + kCellHeight - 4), escaped(p.item->code));
    }
    s += QStringLiteral("</svg>\n");
    return s;
}

} // namespace qw::specimen
