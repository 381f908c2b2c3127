/*
 * Turns a JSON description into a filled WriterDocument and the globals that go with it.
 * Name-to-setter tables drive the reading: apply walks an object, finds the setter for each name
 * and hands it a Value, which checks the type before the member is written. parse runs the
 * sections in a fixed order, because the template needs the settings and the words need the
 * outlines, and completeWords then derives what the words left open. A failed check throws a
 * FixtureError with the path of the offending value, and parseWriterFixture turns it into a failed
 * Result.
 */
#include "support/doubles/WriterFixture.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "common/TextWidth.h"
#include "writers/common/BasicTextCleaner.h"
#include "writers/common/WriterText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <string>

namespace qw::writers {
namespace {

// Carries a failure out of the nested reads, so the readers can return plain values instead of a
// Result at each level. The text is taken from message.
class FixtureError : public std::exception {
public:
    explicit FixtureError(QString m) : message(std::move(m)) {}
    QString message;
};

// Being noreturn, it lets the code after a check rely on the check having passed, without an else
// or a dummy return.
[[noreturn]] void fail(const QString& where, const QString& what) { throw FixtureError(where + QStringLiteral(": ") + what); }

// Typed reads of one JSON value.
struct Value {
    // Both members are references, so a Value must not outlive the JSON value and the path it was
    // made from. It is meant to be built, read and dropped within one statement.
    const QJsonValue& v;
    const QString& where;

    double number() const {
        if (!v.isDouble()) fail(where, QStringLiteral("a number is expected"));
        return v.toDouble();
    }
    int integer() const {
        const double d = number();
        // The round trip through qint64 drops a fraction, so 3.5 comes back as 3 and is rejected,
        // while 3.0 passes as 3.
        if (d != double(qint64(d))) fail(where, QStringLiteral("a whole number is expected"));
        return int(d);
    }
    // Goes through integer, so 1.5 fails as not whole before the range is looked at.
    quint8 byte() const {
        const int i = integer();
        if (i < 0 || i > 255) fail(where, QStringLiteral("a number from 0 to 255 is expected"));
        return quint8(i);
    }
    // Takes true and false as well as whole numbers, where 0 is false and any other is true. A
    // text such as "true" fails in number.
    bool truth() const {
        if (v.isBool()) return v.toBool();
        return integer() != 0;
    }
    QString text() const {
        if (!v.isString()) fail(where, QStringLiteral("a text is expected"));
        return v.toString();
    }
};

// Maps a JSON name to the function that stores its value in a T. A member without an entry in its
// table cannot be set from a fixture and is reported as an unknown name.
template <typename T>
using Setters = std::map<QString, std::function<void(T&, const Value&)>>;

// Overwrites only the members named in the object; the others keep what target held before. This
// is what lets defaults be laid down first and then be overridden. Names in ignored are skipped
// for the caller to handle.
template <typename T>
void apply(T& target, const QJsonObject& object, const Setters<T>& setters, const QString& where,
           const QStringList& ignored = {}) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (ignored.contains(it.key())) continue;
        // The path grows by the key, so an error reads like "settings.LogoFlag: a number is
        // expected".
        const QString at = where + QLatin1Char('.') + it.key();
        const auto setter = setters.find(it.key());
        if (setter == setters.end()) fail(at, QStringLiteral("unknown name"));
        // A local copy gives Value's reference something to point to while the setter runs.
        const QJsonValue value = it.value();
        setter->second(target, Value{value, at});
    }
}

// Checks the type first, because QJsonValue::toObject gives an empty object for any other type and
// a misplaced value would go unnoticed.
QJsonObject objectAt(const QJsonValue& v, const QString& where) {
    if (!v.isObject()) fail(where, QStringLiteral("an object is expected"));
    return v.toObject();
}

QJsonArray arrayAt(const QJsonValue& v, const QString& where) {
    if (!v.isArray()) fail(where, QStringLiteral("a list is expected"));
    return v.toArray();
}

// The JSON name is the member's own name by way of #F, so renaming a member also renames its key
// in the fixtures. The decltype cast fits the double to the member's numeric type.
#define QW_NUMBER(T, F) {QStringLiteral(#F), [](T& o, const Value& v) { o.F = decltype(o.F)(v.number()); }}
#define QW_INT(T, F) {QStringLiteral(#F), [](T& o, const Value& v) { o.F = v.integer(); }}
#define QW_BYTE(T, F) {QStringLiteral(#F), [](T& o, const Value& v) { o.F = v.byte(); }}
#define QW_BOOL(T, F) {QStringLiteral(#F), [](T& o, const Value& v) { o.F = v.truth(); }}
#define QW_TEXT(T, F) {QStringLiteral(#F), [](T& o, const Value& v) { o.F = v.text(); }}

// The table is a function-local static, built on the first call and shared afterwards; the other
// tables work the same way.
const Setters<WriterSettings>& settingsSetters() {
    using S = WriterSettings;
    static const Setters<S> s = {
        QW_TEXT(S, PageFormat),      QW_TEXT(S, PageOrientation), QW_INT(S, TransferZoomLevel),
        QW_INT(S, LinesPerPage),     QW_NUMBER(S, Zeilenbreite),  QW_TEXT(S, ProgramVersion),
        QW_TEXT(S, CreatorCaption),  QW_TEXT(S, CreatorByLine),   QW_BOOL(S, LogoFlag),
        QW_INT(S, PadPageMultiple),  QW_BOOL(S, HtmlNichtOeffnen), QW_BOOL(S, SvgVorschau),
        QW_INT(S, EpubWaitMs),
    };
    return s;
}

const Setters<WriterGlobals>& globalsSetters() {
    using G = WriterGlobals;
    static const Setters<G> s = {
        QW_TEXT(G, DocumentTitle),    QW_TEXT(G, Author),           QW_BYTE(G, OutputSvg),
        QW_BYTE(G, OutputHtml),       QW_BYTE(G, OutputPdf),        QW_BYTE(G, OutputEpub),
        QW_BOOL(G, FooterPageNumbers), QW_INT(G, FooterPageNumber), QW_BYTE(G, SeitenWechselWert),
        QW_INT(G, RandLinksProzent),  QW_INT(G, RandRechtsProzent), QW_INT(G, FussSchriftgroesse),
    };
    return s;
}

const Setters<PageTemplate>& templateSetters() {
    using P = PageTemplate;
    static const Setters<P> s = {
        QW_TEXT(P, Vorlage), QW_TEXT(P, Prolog),   QW_INT(P, Breite),       QW_INT(P, Hoehe),
        QW_INT(P, BoxBreite), QW_INT(P, BoxHoehe), QW_INT(P, Zeile1Y),      QW_TEXT(P, Stil_Zeichen),
        QW_TEXT(P, Stil_Linie_durchgehend),        QW_TEXT(P, Stil_Linie_gestrichelt),
    };
    return s;
}

const Setters<TSVGStenoListeEintrag>& outlineSetters() {
    using O = TSVGStenoListeEintrag;
    static const Setters<O> s = {
        QW_INT(O, lfd_Nr),        QW_TEXT(O, StenoKey),       QW_INT(O, Anzahl),      QW_INT(O, WortID),
        QW_INT(O, NeueID),        QW_INT(O, PdfID),           QW_INT(O, Breite),      QW_NUMBER(O, BreiteN),
        QW_NUMBER(O, BreiteW),    QW_BOOL(O, Grundlinie),     QW_BOOL(O, Hilfslinie), QW_BOOL(O, OhneLinie),
        QW_NUMBER(O, Strichstaerke), QW_TEXT(O, Kurve),       QW_TEXT(O, KurvePDF),
    };
    return s;
}

// Serves three places: a single word object, the wordDefaults of the file and those of a
// paragraph. A name added here is accepted in all of them.
const Setters<clsStenogrammWort>& wordSetters() {
    using W = clsStenogrammWort;
    static const Setters<W> s = {
        QW_NUMBER(W, Xpos),       QW_NUMBER(W, Breite),       QW_TEXT(W, Text),         QW_BYTE(W, Farbe),
        QW_BYTE(W, Fett),         QW_INT(W, Zoom),            QW_BOOL(W, LinieG),       QW_BOOL(W, LinieH),
        QW_INT(W, LinieL),        QW_TEXT(W, Ausrichtung),    QW_BOOL(W, NeueSeite),    QW_INT(W, WortID),
        QW_INT(W, RandL),         QW_INT(W, RandR),           QW_BOOL(W, AbsKontr),     QW_BYTE(W, SeitenWechsel),
        QW_BOOL(W, FussZ),        QW_INT(W, FussS),
        QW_NUMBER(W, MarginLinks), QW_NUMBER(W, MarginRechts), QW_BOOL(W, Glied),       QW_TEXT(W, GliedText),
        QW_INT(W, GliedZahl),     QW_INT(W, Verzeichnis),     QW_BOOL(W, Sektion),      QW_TEXT(W, KeyStenogrammListe),
        QW_BYTE(W, Parallel),     QW_INT(W, StenoStufe),
    };
    return s;
}

#undef QW_NUMBER
#undef QW_INT
#undef QW_BYTE
#undef QW_BOOL
#undef QW_TEXT

// An empty result means the document has no template row. A row with changes or a row of its own
// always yields a template.
std::optional<PageTemplate> templateOf(const QJsonValue& v, const QString& pageFormat,
                                       const TemplateSource& templates) {
    const QString where = QStringLiteral("template");
    // A missing source or a failed lookup is an error, but a key without a row passes through as
    // an empty optional, which the caller may accept or reject.
    auto byKey = [&](const QString& key) {
        if (!templates) fail(where, QStringLiteral("no template source for the key ") + key);
        auto row = templates(key);
        if (!row.ok()) fail(where, row.error());
        return row.value();
    };
    // QJsonObject::value gives Undefined for an absent name, which is how "not given" is told
    // apart from an explicit null. Null returns without needing a template source.
    if (v.isUndefined()) return byKey(pageFormat);
    if (v.isNull()) return std::nullopt;
    if (v.isString()) return byKey(v.toString());
    const QJsonObject o = objectAt(v, where);
    PageTemplate t;
    if (o.contains(QLatin1String("from"))) {
        auto base = byKey(Value{o.value(QLatin1String("from")), where}.text());
        // Changes need a row to apply to, so here, unlike with a plain key, a missing row is an
        // error.
        if (!base) fail(where, QStringLiteral("no row for the key ") + o.value(QLatin1String("from")).toString());
        t = *base;
    } else {
        // Set before apply, so a Vorlage given in the object still wins over the page format.
        t.Vorlage = pageFormat;
    }
    // "from" is no member of PageTemplate and has been dealt with above, so it is exempt from the
    // unknown-name check.
    apply(t, o, templateSetters(), where, {QStringLiteral("from")});
    return t;
}

clsStenogrammWort wordOf(const QJsonValue& v, const clsStenogrammWort& defaults, const QString& where) {
    clsStenogrammWort w = defaults;
    if (v.isString()) {
        const QString s = v.toString();
        // Only the start is compared and the whole text is kept, so "&&nsr" sets NeueSeite and
        // leaves "&&nsr" in Text.
        if (s.startsWith(QLatin1String("&&ns"))) {
            w.NeueSeite = true;
            w.Text = s;
        } else if (s == QLatin1String("&&gv")) {
            w.Verzeichnis = 1;
            w.Text = QString(QChar(0x00FF));
        } else {
            w.KeyStenogrammListe = s;
        }
        return w;
    }
    // The short forms apply to plain texts only; an object sets its fields literally on top of the
    // defaults.
    apply(w, objectAt(v, where), wordSetters(), where);
    return w;
}

// Fills what a word left out from its outline and its neighbours.
void completeWords(WriterDocument& in) {
    qint32 id = 1;
    for (auto& para : in.absaetze) {
        for (auto& line : para) {
            const clsStenogrammWort* previous = nullptr;
            for (auto& w : line) {
                // The counter moves on for each entry, special ones and those with their own
                // WortID included, and runs on across lines and paragraphs. Given 0, 7, 0, the ids
                // become 1, 7, 3.
                if (w.WortID == 0) w.WortID = id;
                ++id;
                if (!isSpecialEntry(w)) {
                    const TSVGStenoListeEintrag* outline = in.outline(lookupKey(w.KeyStenogrammListe));
                    // A width of 0 counts as left out, even if written in the fixture, and stays 0
                    // when no outline matches the key.
                    if (w.Breite == 0 && outline) w.Breite = outline->BreiteN;
                    if (w.Text.isEmpty()) {
                        // "Haus_##p0_##0" gives "Haus"; a key without the mark becomes the text as
                        // a whole.
                        const qsizetype cut = w.KeyStenogrammListe.indexOf(QStringLiteral("_##"));
                        w.Text = cut < 0 ? w.KeyStenogrammListe.str() : w.KeyStenogrammListe.left(cut);
                    }
                }
                // Needs the previous word's width already filled in above. With widths of 30 the
                // first word stands at 1 and the second at 1 + 30 + 2 = 33. Special entries are
                // placed too and count as neighbours.
                if (w.Xpos < 0) w.Xpos = previous ? previous->Xpos + previous->Breite + 2 : 1;
                previous = &w;
            }
        }
    }
}

WriterFixture parse(const QByteArray& json, const TemplateSource& templates) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (doc.isNull()) fail(QStringLiteral("JSON"), err.errorString());
    const QJsonObject root = objectAt(doc.object(), QStringLiteral("fixture"));
    // "comment" is accepted but not read, so a fixture can carry a note.
    static const QStringList known = {QStringLiteral("comment"),  QStringLiteral("settings"),
                                      QStringLiteral("globals"),  QStringLiteral("now"),
                                      QStringLiteral("template"), QStringLiteral("outlines"),
                                      QStringLiteral("wordDefaults"), QStringLiteral("paragraphs")};
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!known.contains(it.key())) fail(it.key(), QStringLiteral("unknown name"));

    WriterFixture fx;
    WriterDocument& in = fx.doc;
    in.settings.ProgramVersion = ProgramVersion;
    in.settings.CreatorByLine = QStringLiteral("by Quorvald");
    if (root.contains(QLatin1String("settings")))
        apply(in.settings, objectAt(root.value(QLatin1String("settings")), QStringLiteral("settings")),
              settingsSetters(), QStringLiteral("settings"));
    // Comes after the settings, so that a ProgramVersion given there also reaches the derived
    // caption. An empty CreatorCaption is treated as not given.
    if (in.settings.CreatorCaption.isEmpty()) in.settings.CreatorCaption = creatorCaptionOf(in.settings.ProgramVersion);
    if (root.contains(QLatin1String("globals")))
        apply(fx.globals, objectAt(root.value(QLatin1String("globals")), QStringLiteral("globals")), globalsSetters(),
              QStringLiteral("globals"));

    QDateTime now(QDate(2026, 12, 27), QTime(12, 0));
    if (root.contains(QLatin1String("now"))) {
        now = QDateTime::fromString(Value{root.value(QLatin1String("now")), QStringLiteral("now")}.text(), Qt::ISODate);
        if (!now.isValid()) fail(QStringLiteral("now"), QStringLiteral("a date and time YYYY-MM-DDThh:mm:ss is expected"));
    }
    // The time is captured by value, so the clock outlives this function and returns the same
    // moment on each call.
    in.now = [now] { return now; };
    fx.globals.FortschrittZeitpunkt = now;

    in.vorlage = templateOf(root.value(QLatin1String("template")), in.settings.PageFormat, templates);

    const QJsonArray outlines = root.contains(QLatin1String("outlines"))
                                    ? arrayAt(root.value(QLatin1String("outlines")), QStringLiteral("outlines"))
                                    : QJsonArray();
    for (int i = 0; i < outlines.size(); ++i) {
        const QString where = QStringLiteral("outlines[%1]").arg(i);
        TSVGStenoListeEintrag row;
        // Set before apply, so the position is only a default that a row's own NeueID replaces.
        row.NeueID = i + 1;
        apply(row, objectAt(outlines.at(i), where), outlineSetters(), where);
        in.stenoListe.push_back(row);
    }
    // Has to follow the filling of stenoListe and come before completeWords, which looks outlines
    // up by key.
    in.schluesselLesen();

    clsStenogrammWort defaults;
    // completeWords takes a negative Xpos as the sign to compute one. An Xpos of 0 or more in
    // wordDefaults therefore turns the automatic placing off for the words that inherit it.
    defaults.Xpos = -1;  // not given
    if (root.contains(QLatin1String("wordDefaults")))
        apply(defaults, objectAt(root.value(QLatin1String("wordDefaults")), QStringLiteral("wordDefaults")),
              wordSetters(), QStringLiteral("wordDefaults"));
    const QJsonArray paragraphs = root.contains(QLatin1String("paragraphs"))
                                      ? arrayAt(root.value(QLatin1String("paragraphs")), QStringLiteral("paragraphs"))
                                      : QJsonArray();
    for (int i = 0; i < paragraphs.size(); ++i) {
        const QString where = QStringLiteral("paragraphs[%1]").arg(i);
        const QJsonObject p = objectAt(paragraphs.at(i), where);
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key() != QLatin1String("lines") && it.key() != QLatin1String("wordDefaults"))
                fail(where + QLatin1Char('.') + it.key(), QStringLiteral("unknown name"));
        // Defaults stack by copying: file, then paragraph, then word, each overriding only the
        // fields it names.
        clsStenogrammWort paraDefaults = defaults;
        if (p.contains(QLatin1String("wordDefaults")))
            apply(paraDefaults, objectAt(p.value(QLatin1String("wordDefaults")), where + QStringLiteral(".wordDefaults")),
                  wordSetters(), where + QStringLiteral(".wordDefaults"));
        // Unlike "paragraphs", "lines" is required, since an absent name is Undefined and fails as
        // not being a list.
        const QJsonArray lines = arrayAt(p.value(QLatin1String("lines")), where + QStringLiteral(".lines"));
        StenogrammAbsatz para;
        for (int j = 0; j < lines.size(); ++j) {
            const QString lineWhere = where + QStringLiteral(".lines[%1]").arg(j);
            const QJsonArray words = arrayAt(lines.at(j), lineWhere);
            StenogrammZeile line;
            for (int k = 0; k < words.size(); ++k)
                line.push_back(wordOf(words.at(k), paraDefaults, lineWhere + QStringLiteral("[%1]").arg(k)));
            para.push_back(std::move(line));
        }
        if (para.empty()) para.emplace_back();  // every paragraph has a line
        in.absaetze.push_back(std::move(para));
    }
    // Waits until all paragraphs are in, because the ids count through the whole document.
    completeWords(in);

    in.clean = [](const QString& text, int mode) { return basicTextBereinigen(text, mode); };
    in.measurer = arialMeasurer();
    return fx;
}

} // namespace

// Only FixtureError is turned into a failed Result here; any other exception passes on to the
// caller.
Result<WriterFixture> parseWriterFixture(const QByteArray& json, const TemplateSource& templates) {
    try {
        return parse(json, templates);
    } catch (const FixtureError& e) {
        return Result<WriterFixture>::failure(e.message);
    }
}

Result<WriterFixture> loadWriterFixture(const QString& path, const TemplateSource& templates) {
    auto bytes = files::readAll(path);
    if (!bytes.ok()) return Result<WriterFixture>::failure(bytes.error());
    auto in = parseWriterFixture(bytes.value(), templates);
    // Puts the file in front of the place inside it, as in "path: outlines[2].Breite: a number is
    // expected". A read error above is passed on unchanged.
    if (!in.ok()) return Result<WriterFixture>::failure(path + QStringLiteral(": ") + in.error());
    return in;
}

} // namespace qw::writers
