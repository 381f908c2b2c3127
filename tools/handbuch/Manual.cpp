#include "Manual.h"

#include "Specimen.h"
#include "common/Files.h"
#include "common/Numbers.h"
#include "engine/PathText.h"
#include "writers/common/WriterText.h"
#include "writers/svg/SvgKuerzen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace qw::manual {
namespace {

constexpr double kBase = 47.5;   // base line of a built outline
constexpr double kStep = 4.75;   // one height step
constexpr double kScale = 3;     // pixels per outline unit in the pages
constexpr double kTransferLineTop = 15;     // below a placed outline's top: about seven steps over its base line
constexpr double kTransferLineBottom = 70;  // below a placed outline's top: under its plain word and five steps below the line

const QString ImageFolder = QStringLiteral("bilder/");

QString n2(double v) { return num::fixed(v, 2, num::RoundMode::HalfEven); }

QString escaped(const QString& s) { return writers::xmlEscape(s); }

Result<QString> readText(const QString& path) {
    auto bytes = files::readAll(path);
    if (!bytes.ok()) return Result<QString>::failure(bytes.error());
    return QString::fromUtf8(bytes.value());
}

struct PageEntry {
    QString file;
    QString title;
};

Result<std::vector<PageEntry>> readPageList(const QString& folder) {
    using R = Result<std::vector<PageEntry>>;
    auto text = readText(QDir(folder).filePath(QStringLiteral("seiten.txt")));
    if (!text.ok()) return R::failure(text.error());
    std::vector<PageEntry> pages;
    int lineNo = 0;
    for (const QString& raw : text.value().split(QLatin1Char('\n'))) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab <= 0) return R::failure(QStringLiteral("seiten.txt:%1: file and title must be separated by a tab").arg(lineNo));
        pages.push_back({line.left(tab).trimmed(), line.mid(tab + 1).trimmed()});
    }
    if (pages.empty()) return R::failure(QStringLiteral("seiten.txt lists no page"));
    return pages;
}

// Options of a directive: "level=2 mode=skip".
Result<TransferExample> exampleOptions(const QString& text) {
    TransferExample e;
    for (const QString& option : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = option.section(QLatin1Char('='), 0, 0), value = option.section(QLatin1Char('='), 1);
        bool ok = true;
        if (key == QLatin1String("level")) e.level = value.toInt(&ok);
        else if (key == QLatin1String("mode")) e.mode = value;
        else if (key == QLatin1String("omission")) e.omission = value.toInt(&ok);
        else if (key == QLatin1String("page") && value == QLatin1String("whole")) e.wholePage = true;
        else ok = false;
        if (!ok || e.level < 1 || e.level > 3 || e.omission < -1 || e.omission > 2 ||
            !QStringList{QStringLiteral("skip"), QStringLiteral("omit"), QStringLiteral("auto")}.contains(e.mode))
            return Result<TransferExample>::failure(QStringLiteral("unknown option \"%1\"").arg(option));
    }
    return e;
}

QString imageName(const QString& kind, const QString& key) {
    return ImageFolder + kind + QLatin1Char('-') +
           QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(12)) +
           QStringLiteral(".svg");
}

// Width and height attributes of an SVG root, in pixels.
QString imageSize(const QString& svg) {
    static const QRegularExpression w(QStringLiteral("<svg[^>]*\\swidth=\"([0-9.]+)\""));
    static const QRegularExpression h(QStringLiteral("<svg[^>]*\\sheight=\"([0-9.]+)\""));
    const auto mw = w.match(svg), mh = h.match(svg);
    if (!mw.hasMatch() || !mh.hasMatch()) return {};
    return QStringLiteral(" width=\"%1\" height=\"%2\"").arg(qRound(mw.captured(1).toDouble())).arg(qRound(mh.captured(1).toDouble()));
}

const QMap<QString, QString>& groupHeadings() {
    static const QMap<QString, QString> headings = [] {
        QMap<QString, QString> m;
        for (const SignGroup& g : signGroups()) m.insert(g.key, g.heading);
        return m;
    }();
    return headings;
}

// The order of signs in a table: by name, small letters before capitals.
bool signBefore(const datagen::SignSource& a, const datagen::SignSource& b) {
    const int c = a.name.compare(b.name, Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    return a.name > b.name;  // "t" before "T"
}

class Builder {
public:
    Builder(const Sources& s, const Drawers& d) : m_sources(s), m_drawers(d) {}

    Result<std::vector<OutputFile>> build();

private:
    Result<QString> expand(const QString& page, const QString& text);
    Result<QString> codeImage(const QString& code);
    Result<QString> transferBlock(const QString& options, QString text);
    Result<QString> signTable(const QString& group);
    Result<QString> kuerzelTable();
    void addImage(const QString& path, const QString& svg) {
        if (m_written.contains(path)) return;
        m_written.insert(path, true);
        m_files.push_back({QStringLiteral("handbuch/") + path, svg.toUtf8()});
    }

    const Sources& m_sources;
    const Drawers& m_drawers;
    std::vector<OutputFile> m_files;
    QMap<QString, bool> m_written;
};

Result<QString> Builder::codeImage(const QString& code) {
    const QString path = imageName(QStringLiteral("k"), code);
    auto outline = m_drawers.outline(code);
    if (!outline.ok()) return Result<QString>::failure(QStringLiteral("code \"%1\": %2").arg(code, outline.error()));
    const QString svg = outlineSvg(outline.value());
    addImage(path, svg);
    return QStringLiteral("<img class=\"steno\" src=\"%1\"%2 alt=\"Stenogramm von %3\">")
        .arg(path, imageSize(svg), escaped(code));
}

Result<QString> Builder::transferBlock(const QString& options, QString text) {
    using R = Result<QString>;
    auto example = exampleOptions(options);
    if (!example.ok()) return R::failure(example.error());
    if (text.startsWith(QLatin1Char('\n'))) text.remove(0, 1);
    while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    if (text.isEmpty()) return R::failure(QStringLiteral("an example without text"));
    auto result = m_drawers.transfer(text, example.value());
    if (!result.ok()) return R::failure(QStringLiteral("example \"%1\": %2").arg(text.left(40), result.error()));
    QString svg = result->svg;
    if (!example->wholePage) {
        auto cropped = cropTransferSvg(svg);
        if (!cropped.ok()) return R::failure(QStringLiteral("example \"%1\": %2").arg(text.left(40), cropped.error()));
        svg = cropped.value();
    } else {
        svg.remove(QStringLiteral(" style=\"background-color:#ffffff\""));
    }
    const QString path =
        imageName(QStringLiteral("u"), text + QLatin1Char('\x1f') + options + QLatin1Char('\x1f') + QString::number(example->wholePage));
    addImage(path, svg);
    QString html = QStringLiteral("<div class=\"beispiel\">\n<div class=\"eingabe\"><div class=\"etikett\">Eingabe</div><pre>");
    html += escaped(text);
    html += QStringLiteral("</pre></div>\n<div class=\"ausgabe\"><div class=\"etikett\">Ergebnis (Stufe %1)</div>").arg(example->level);
    html += QStringLiteral("<img class=\"uebertragung%1\" src=\"%2\" alt=\"Das Programm schreibt das Beispiel so.\"></div>\n")
                .arg(example->wholePage ? QStringLiteral(" seite") : QString(), path);
    for (const QString& m : result->messages)
        html += QStringLiteral("<p class=\"meldung\">Das Programm meldet: „%1“</p>\n").arg(escaped(m));
    html += QStringLiteral("</div>");
    return html;
}

Result<QString> Builder::signTable(const QString& group) {
    using R = Result<QString>;
    if (!groupHeadings().contains(group)) return R::failure(QStringLiteral("unknown sign group \"%1\"").arg(group));
    std::vector<datagen::SignSource> signs;
    for (const auto& s : m_sources.signs)
        if (s.group == group) signs.push_back(s);
    if (signs.empty()) return R::failure(QStringLiteral("no sign in group \"%1\"").arg(group));
    std::sort(signs.begin(), signs.end(), signBefore);
    QString html = QStringLiteral("<table class=\"zeichen\">\n<thead><tr><th>Zeichen im Kürzel</th><th>Bedeutung</th>"
                                  "<th>Stenogramm</th><th>gezeichnet als</th></tr></thead>\n<tbody>\n");
    for (const auto& s : signs) {
        const specimen::Item item = specimen::signAlone(s);
        auto outline = m_drawers.outline(item.code);
        if (!outline.ok())
            return R::failure(QStringLiteral("sign \"%1\" (%2): %3").arg(s.name, item.code, outline.error()));
        const QString anchor = signAnchor(s.name);
        const QString path = ImageFolder + anchor + QStringLiteral(".svg");
        const QString svg = outlineSvg(outline.value());
        addImage(path, svg);
        QString meaning = escaped(s.meaning);
        if (!s.uncertain.isEmpty()) meaning += QStringLiteral(" <span class=\"unsicher\">(Form noch nicht von Kundigen geprüft)</span>");
        const QString drawnAs = item.code == s.name ? QString() : QStringLiteral("<code>") + escaped(item.code) + QStringLiteral("</code>");
        html += QStringLiteral("<tr id=\"%1\" data-zeichen=\"%2\"><td><code>%2</code></td><td>%3</td>"
                               "<td><img class=\"steno\" src=\"%4\"%5 alt=\"Zeichen %2\"></td><td>%6</td></tr>\n")
                    .arg(anchor, escaped(s.name), meaning, path, imageSize(svg), drawnAs);
    }
    html += QStringLiteral("</tbody>\n</table>");
    return html;
}

Result<QString> Builder::kuerzelTable() {
    using R = Result<QString>;
    QString html = QStringLiteral("<table class=\"kuerzel\">\n<thead><tr><th>Wort</th><th>Kürzel</th><th>Stenogramm</th></tr></thead>\n<tbody>\n");
    for (const auto& e : m_sources.kuerzel) {
        auto image = codeImage(e.code);
        if (!image.ok()) return R::failure(QStringLiteral("Kürzel \"%1\": %2").arg(e.headword, image.error()));
        html += QStringLiteral("<tr><td>%1</td><td><code>%2</code></td><td>%3</td></tr>\n")
                    .arg(escaped(e.headword), escaped(e.code), image.value());
    }
    html += QStringLiteral("</tbody>\n</table>");
    return html;
}

Result<QString> Builder::expand(const QString& page, const QString& text) {
    using R = Result<QString>;
    QString out;
    qsizetype at = 0;
    auto lineOf = [&](qsizetype pos) { return text.left(pos).count(QLatin1Char('\n')) + 1; };
    for (;;) {
        const qsizetype open = text.indexOf(QStringLiteral("{{"), at);
        if (open < 0) break;
        out += text.mid(at, open - at);
        const qsizetype close = text.indexOf(QStringLiteral("}}"), open);
        if (close < 0) return R::failure(QStringLiteral("%1:%2: \"{{\" without \"}}\"").arg(page).arg(lineOf(open)));
        const QString inner = text.mid(open + 2, close - open - 2).trimmed();
        const QString name = inner.section(QLatin1Char(' '), 0, 0);
        const QString args = inner.section(QLatin1Char(' '), 1).trimmed();
        at = close + 2;
        Result<QString> piece = R::failure(QStringLiteral("unknown directive \"%1\"").arg(name));
        if (name == QLatin1String("code")) {
            piece = args.isEmpty() ? R::failure(QStringLiteral("a code directive without code")) : codeImage(args);
        } else if (name == QLatin1String("text")) {
            const QString end = QStringLiteral("{{/text}}");
            const qsizetype stop = text.indexOf(end, at);
            if (stop < 0) return R::failure(QStringLiteral("%1:%2: \"{{text}}\" without \"{{/text}}\"").arg(page).arg(lineOf(open)));
            piece = transferBlock(args, text.mid(at, stop - at));
            at = stop + end.size();
        } else if (name == QLatin1String("signs")) {
            piece = signTable(args);
        } else if (name == QLatin1String("kuerzel")) {
            piece = kuerzelTable();
        } else if (name == QLatin1String("date")) {
            piece = m_sources.date;
        } else if (name == QLatin1String("signcount")) {
            piece = QString::number(m_sources.signs.size());
        }
        if (!piece.ok()) return R::failure(QStringLiteral("%1:%2: %3").arg(page).arg(lineOf(open)).arg(piece.error()));
        out += piece.value();
    }
    out += text.mid(at);
    return out;
}

// "{{name}}" in a frame replaced by its value.
QString fill(QString frame, const QMap<QString, QString>& values) {
    for (auto it = values.begin(); it != values.end(); ++it) frame.replace(QStringLiteral("{{") + it.key() + QStringLiteral("}}"), it.value());
    return frame;
}

Result<std::vector<OutputFile>> Builder::build() {
    using R = Result<std::vector<OutputFile>>;
    const QDir folder(m_sources.folder);
    auto pages = readPageList(m_sources.folder);
    if (!pages.ok()) return R::failure(pages.error());
    auto frame = readText(folder.filePath(QStringLiteral("rahmen.htm")));
    if (!frame.ok()) return R::failure(frame.error());
    auto style = files::readAll(folder.filePath(QStringLiteral("handbuch.css")));
    if (!style.ok()) return R::failure(style.error());
    auto start = readText(folder.filePath(QStringLiteral("start.htm")));
    if (!start.ok()) return R::failure(start.error());

    const std::vector<PageEntry>& list = pages.value();
    for (size_t i = 0; i < list.size(); ++i) {
        const PageEntry& p = list[i];
        auto source = readText(folder.filePath(QStringLiteral("seiten/") + p.file));
        if (!source.ok()) return R::failure(source.error());
        auto content = expand(p.file, source.value());
        if (!content.ok()) return R::failure(content.error());
        QString nav = QStringLiteral("<a href=\"inhaltsverzeichnis.htm\">Inhaltsverzeichnis</a>");
        if (i > 0)
            nav += QStringLiteral(" <a rel=\"prev\" href=\"%1\">← %2</a>").arg(list[i - 1].file, escaped(list[i - 1].title));
        if (i + 1 < list.size())
            nav += QStringLiteral(" <a rel=\"next\" href=\"%1\">%2 →</a>").arg(list[i + 1].file, escaped(list[i + 1].title));
        const QString html = fill(frame.value(), {{QStringLiteral("title"), escaped(p.title)},
                                                  {QStringLiteral("nav"), nav},
                                                  {QStringLiteral("date"), m_sources.date},
                                                  {QStringLiteral("content"), content.value()}});
        m_files.push_back({QStringLiteral("handbuch/") + p.file, html.toUtf8()});
    }
    m_files.push_back({QStringLiteral("handbuch/handbuch.css"), style.value()});
    auto startPage = expand(QStringLiteral("start.htm"), start.value());
    if (!startPage.ok()) return R::failure(startPage.error());
    m_files.push_back({QStringLiteral("handbuch.htm"), startPage.value().toUtf8()});
    // The version mark the update check reads beside the start file.
    m_files.push_back({QStringLiteral("__Stand__") + m_sources.date, QByteArray()});
    return m_files;
}

} // namespace

const std::vector<SignGroup>& signGroups() {
    static const std::vector<SignGroup> groups = {
        {QStringLiteral("consonant"), QStringLiteral("Mitlaute")},
        {QStringLiteral("cluster"), QStringLiteral("Mitlautverbindungen")},
        {QStringLiteral("vowel"), QStringLiteral("Selbstlaute am Wortende")},
        {QStringLiteral("prefix"), QStringLiteral("Vorsilben")},
        {QStringLiteral("suffix"), QStringLiteral("Nachsilben")},
        {QStringLiteral("kuerzel"), QStringLiteral("Kürzelzeichen")},
        {QStringLiteral("digit"), QStringLiteral("Ziffern")},
        {QStringLiteral("punctuation"), QStringLiteral("Satzzeichen")},
        {QStringLiteral("reserved"), QStringLiteral("Sonderzeichen des Programms")},
    };
    return groups;
}

QString signAnchor(const QString& name) {
    QString a = QStringLiteral("z-");
    for (const QChar c : name) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            a += c;
            continue;
        }
        for (const char byte : QString(c).toUtf8())
            a += QLatin1Char('_') + QString::number(quint8(byte), 16).rightJustified(2, QLatin1Char('0'));
    }
    return a;
}

QString outlineSvg(const EinWortType& outline) {
    double minX = 0, maxX = outline.Breite, minY = kBase - 4 * kStep, maxY = kBase + 2 * kStep;
    QString paths;
    const QString kurve = kurveText(outline);
    for (const engine::GroupText& group : engine::OutlinePath(kurve)) {
        if (group.data.isEmpty() || group.head == QLatin1String("idz")) continue;
        QString cls;
        const int colour = engine::headColour(group.head);
        if (colour >= 1 && colour <= 9) cls += QLatin1Char("rgbcmynuw"[colour - 1]);
        if (engine::headBold(group.head)) cls += cls.isEmpty() ? QStringLiteral("f") : QStringLiteral(" f");
        QString d = group.data.toString();
        writers::SvgKuerzen(d);
        paths += QStringLiteral("<path%1 d=\"%2\"/>\n").arg(cls.isEmpty() ? QString() : QStringLiteral(" class=\"") + cls + QLatin1Char('"'), d);
    }
    // The frame holds the ink and at least the four lines of the writing space.
    if (auto groups = engine::readOutlinePath(kurve); groups.ok()) {
        for (const engine::OutlineGroup& g : groups.value()) {
            if (g.envelope) continue;
            double x = g.start.x, y = g.start.y;
            auto take = [&](double px, double py) {
                minX = std::min(minX, px), maxX = std::max(maxX, px);
                minY = std::min(minY, py), maxY = std::max(maxY, py);
            };
            take(x, y);
            for (size_t i = 0; i + 2 < g.pairs.size(); i += 3) {
                for (size_t k = 0; k < 3; ++k) take(x + g.pairs[i + k].x, y + g.pairs[i + k].y);
                x += g.pairs[i + 2].x, y += g.pairs[i + 2].y;
            }
        }
    }
    minX -= 2, maxX += 2, minY -= 2, maxY += 2;
    const double w = maxX - minX, h = maxY - minY;
    QString s = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"%3 %4 %5 %6\">\n")
                    .arg(n2(w * kScale), n2(h * kScale), n2(minX), n2(minY), n2(w), n2(h));
    s += QStringLiteral("<style>path{fill:none;stroke:#000000;stroke-width:0.7;stroke-linecap:round;stroke-linejoin:round}"
                        ".f{stroke-width:1.1}.r{stroke:#ff0000}.g{stroke:#00a000}.b{stroke:#0000ff}.c{stroke:#00a0a0}"
                        ".m{stroke:#c000c0}.y{stroke:#b0a000}.n{stroke:#cc4400}.u{stroke:#999999}.w{stroke:#ffffff}"
                        "line{stroke:#a0a0a0;stroke-width:0.25}line.h{stroke-dasharray:1 1}</style>\n");
    // Untergrenze, Grundlinie, Oberlinie, Obergrenze.
    for (const int step : {-2, 0, 2, 4})
        s += QStringLiteral("<line%1 x1=\"%2\" y1=\"%3\" x2=\"%4\" y2=\"%3\"/>\n")
                 .arg(step == 0 ? QString() : QStringLiteral(" class=\"h\""), n2(minX), n2(kBase - kStep * step), n2(maxX));
    s += paths;
    s += QStringLiteral("</svg>\n");
    return s;
}

Result<QString> cropTransferSvg(const QString& document) {
    using R = Result<QString>;
    static const QRegularExpression viewBox(QStringLiteral("viewBox=\"([-0-9.]+) ([-0-9.]+) ([0-9.]+) ([0-9.]+)\""));
    static const QRegularExpression height(QStringLiteral("(<svg[^>]*\\s)height=\"[0-9.]+\""));
    static const QRegularExpression use(QStringLiteral("<use x=\"[-0-9.]+\" y=\"([-0-9.]+)\" xlink:href=\"#id[0-9]+\""));
    static const QRegularExpression text(QStringLiteral("<text x=\"[-0-9.]+\" y=\"([-0-9.]+)\"[^>]*>[^<]*</text>\\n?"));
    const auto box = viewBox.match(document);
    const qsizetype defsEnd = document.indexOf(QStringLiteral("</defs>"));
    if (!box.hasMatch() || defsEnd < 0) return R::failure(QStringLiteral("not an SVG document of the transfer"));
    double first = -1, last = -1;
    for (auto it = use.globalMatch(document, defsEnd); it.hasNext();) {
        const double y = it.next().captured(1).toDouble();
        first = first < 0 ? y : std::min(first, y);
        last = std::max(last, y);
    }
    if (last < 0) return R::failure(QStringLiteral("the transfer wrote no outline"));
    const double top = std::max(box.captured(2).toDouble(), first + kTransferLineTop);
    const double bottom = last + kTransferLineBottom;
    QString s = document.left(defsEnd);
    QString body = document.mid(defsEnd);
    // Texts below the cut (the page's footer) are left off.
    for (qsizetype at = 0;;) {
        const auto m = text.match(body, at);
        if (!m.hasMatch()) break;
        if (m.captured(1).toDouble() > bottom) {
            body.remove(m.capturedStart(), m.capturedLength());
            at = m.capturedStart();
        } else {
            at = m.capturedEnd();
        }
    }
    s += body;
    s.replace(box.capturedStart(), box.capturedLength(),
              QStringLiteral("viewBox=\"%1 %2 %3 %4\"").arg(box.captured(1), n2(top), box.captured(3), n2(bottom - top)));
    s.replace(height, QStringLiteral("\\1height=\"") + n2(bottom - top) + QLatin1Char('"'));
    s.remove(QStringLiteral(" style=\"background-color:#ffffff\""));
    if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
    return s;
}

Result<std::vector<OutputFile>> buildManual(const Sources& sources, const Drawers& drawers) {
    return Builder(sources, drawers).build();
}

} // namespace qw::manual
