#include "writers/epub/EpubPackage.h"

#include "common/Files.h"
#include "common/GermanText.h"
#include "writers/common/OutlineSymbol.h"
#include "writers/common/WriterText.h"
#include "writers/html/HtmlPage.h"

#include <utility>
#include <vector>

namespace qw::writers::epub {
namespace {

QString lines(std::initializer_list<QString> l) { return QStringList(l).join(QLatin1Char('\n')); }

// Puts the values in for their placeholders in one pass, so a value that
// happens to hold a placeholder's text stays as it is.
QString filledOnce(const QString& text, const std::vector<std::pair<QString, QString>>& values) {
    QString out;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype best = -1;
        const std::pair<QString, QString>* hit = nullptr;
        for (const auto& v : values) {
            const qsizetype i = text.indexOf(v.first, at);
            if (i >= 0 && (best < 0 || i < best)) {
                best = i;
                hit = &v;
            }
        }
        if (!hit) break;
        out += QStringView(text).mid(at, best - at);
        out += hit->second;
        at = best + hit->first.size();
    }
    out += QStringView(text).mid(at);
    return out;
}

QString filled(const QString& text, const BookTitles& t, const QString& version) {
    return filledOnce(text, {{QStringLiteral("###Titel###"), t.title},
                             {QStringLiteral("###Untertitel###"), t.subtitle},
                             {QStringLiteral("###Autor###"), t.author},
                             {QStringLiteral("###Version###"), version}});
}

// The logo's strokes without their ring: the cover draws a ring of its own.
QString logoStrokes() {
    const QString symbol = logoSymbol();
    const qsizetype from = symbol.indexOf(QStringLiteral("<path"));
    const qsizetype to = symbol.lastIndexOf(QStringLiteral("</g>"));
    return from < 0 || to < from ? QString() : symbol.mid(from, to - from);
}

} // namespace

QString svgNamespaces() {
    return QStringLiteral(" xmlns=\"") + NsSvg + QStringLiteral("\" xmlns:xlink=\"") + NsXlink + QLatin1Char('"');
}

BookTitles bookTitles(WriterInput& in) {
    WriterGlobals& g = in.globals;
    applyTitleDefaults(g);
    BookTitles t;
    const qsizetype slash = g.DocumentTitle.indexOf(QLatin1Char('/'));
    QString title = slash < 0 ? g.DocumentTitle : g.DocumentTitle.left(slash);
    QString subtitle = slash < 0 ? QString() : g.DocumentTitle.mid(slash + 1);
    subtitle.replace(QLatin1Char('/'), QStringLiteral(" - "));
    t.title = markup(in, text::trimBlanks(title));
    t.subtitle = markup(in, text::trimBlanks(subtitle));
    QString whole = text::trimBlanks(g.DocumentTitle);
    whole.replace(QLatin1Char('/'), QStringLiteral(" - "));
    t.ncxTitle = markup(in, whole);
    t.author = markup(in, text::trimBlanks(g.Author));
    QString lineTitle = g.DocumentTitle;
    lineTitle.replace(QLatin1Char('/'), QStringLiteral(" - "));
    lineTitle = text::trimBlanks(lineTitle);
    if (lineTitle.isEmpty()) lineTitle = QStringLiteral("Ohne Titel");
    t.titleLine = QStringLiteral("<title>") + markup(in, lineTitle) + QStringLiteral(" (") + t.author +
                  QStringLiteral(")</title>");
    return t;
}

QString modificationStamp(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

QByteArray mimetype() { return QByteArrayLiteral("application/epub+zip"); }

QString containerXml() {
    return lines({QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                  QStringLiteral("<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
                                 "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
                                 "media-type=\"application/oebps-package+xml\"/></rootfiles></container>")});
}

QString navHead() {
    return lines({
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<html xmlns:epub=\"") + NsOps + QLatin1Char('"'),
        QStringLiteral("      xmlns:xhtml=\"") + NsXhtml + QLatin1Char('"'),
        QStringLiteral("      xmlns=\"") + NsXhtml + QLatin1Char('"'),
        QStringLiteral("      xml:lang=\"de\""),
        QStringLiteral("      lang=\"de\">"),
        QStringLiteral("  <head>"),
        QStringLiteral("    <meta charset=\"utf-8\"/>"),
        QStringLiteral("    <title>Inhaltsübersicht</title>"),
        QStringLiteral("  </head>"),
        QStringLiteral("  <body>"),
        QStringLiteral("    <nav epub:type=\"toc\" role=\"doc-toc\">"),
        QStringLiteral("      <h2>Inhaltsübersicht</h2>"),
        QStringLiteral("      <ol>"),
        QStringLiteral("        <li><a href=\"sections/cover.xhtml\">[Cover]</a></li>"),
        QStringLiteral("        <li><a href=\"sections/section1.xhtml\">[Textanfang]</a></li>"),
    });
}

QString navClose() { return QStringLiteral("      </ol>\n    </nav>\n  </body>\n</html>"); }

QString ncxHead(const BookTitles& t, const QString& identifier) {
    QString head = lines({
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<ncx  xmlns:epub=\"") + NsOps + QLatin1Char('"'),
        QStringLiteral("      xmlns:xhtml=\"") + NsXhtml + QLatin1Char('"'),
        QStringLiteral("      xmlns=\"") + NsNcx + QLatin1Char('"'),
        QStringLiteral("      version=\"2005-1\">"),
        QStringLiteral("  <head>"),
        QStringLiteral("    <meta name=\"dtb:uid\" content=\"###ID###\"/>"),
        QStringLiteral("    <meta name=\"dtb:depth\" content=\"1\"/>"),
        QStringLiteral("    <meta name=\"dtb:totalPageCount\" content=\"0\"/>"),
        QStringLiteral("    <meta name=\"dtb:maxPageNumber\" content=\"0\"/>"),
        QStringLiteral("  </head>"),
        QStringLiteral("  <docTitle><text>###Titel###</text></docTitle>"),
        QStringLiteral("  <navMap>"),
        QStringLiteral("    <navPoint class=\"document\" id=\"cover\" playOrder=\"1\">"),
        QStringLiteral("      <navLabel><text>[Cover]</text></navLabel>"),
        QStringLiteral("      <content src=\"sections/cover.xhtml\"/>"),
        QStringLiteral("      </navPoint>"),
        QStringLiteral("    <navPoint class=\"document\" id=\"section1\" playOrder=\"2\">"),
        QStringLiteral("      <navLabel><text>[Textanfang]</text></navLabel>"),
        QStringLiteral("      <content src=\"sections/section1.xhtml\"/>"),
        QStringLiteral("      </navPoint>"),
    });
    return filledOnce(head, {{QStringLiteral("###Titel###"), t.ncxTitle}, {QStringLiteral("###ID###"), identifier}});
}

QString ncxClose() { return QStringLiteral("  </navMap>\n</ncx>"); }

QString opfHead(const BookTitles& t, const QString& version, const QString& stamp, const QString& identifier,
                bool coverHasSvg) {
    QStringList l = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<package  unique-identifier=\"unique-identifier\""),
        QStringLiteral("          version=\"3.0\""),
        QStringLiteral("          xmlns=\"") + NsOpf + QLatin1Char('"'),
        QStringLiteral("          xmlns:dc=\"") + NsDc + QLatin1Char('"'),
        QStringLiteral("          xmlns:dcterms=\"") + NsDcTerms + QLatin1Char('"'),
        QStringLiteral("          xmlns:opf=\"") + NsOpf + QStringLiteral("\">"),
        QStringLiteral("  <metadata>"),
        QStringLiteral("    <dc:identifier id=\"unique-identifier\">###ID###</dc:identifier>"),
    };
    // A book title may not be empty: a title that begins with "/" keeps its subtitle
    // and gets the default title; an empty subtitle is left out.
    BookTitles shown = t;
    if (shown.title.isEmpty()) shown.title = QStringLiteral("Ohne Titel");
    l << QStringLiteral("    <dc:title id=\"opf_title\">###Titel###</dc:title>");
    if (!shown.subtitle.isEmpty()) l << QStringLiteral("    <dc:title id=\"opf_subtitle\">###Untertitel###</dc:title>");
    l << QStringLiteral("    <dc:creator>###Autor###</dc:creator>")
      << QStringLiteral("    <dc:language>de</dc:language>")
      << QStringLiteral("    <dc:subject>Quillwerk, Stenografie, Steno, DEK, Deutsche Einheitskurzschrift, "
                        "Kurzschrift</dc:subject>")
      << QStringLiteral("    <dc:rights>Dieses E-Book ist ausschließlich für den persönlichen Gebrauch "
                        "bestimmt.</dc:rights>")
      << QStringLiteral("    <meta property=\"rendition:flow\">scrolled-doc</meta>")
      << QStringLiteral("    <meta property=\"rendition:layout\">reflowable</meta>")
      << QStringLiteral("    <meta property=\"dcterms:modified\">###DatumZeit###</meta>")
      << QStringLiteral("    <meta name=\"generator\" content=\"Quillwerk [###Version###] by Quorvald\"/>")
      << QStringLiteral("  </metadata>")
      << QStringLiteral("  <manifest>")
      << QStringLiteral("    <item id=\"stylesheet.css\" media-type=\"text/css\" href=\"styles/stylesheet.css\"/>")
      << QStringLiteral("    <item id=\"cover\" media-type=\"application/xhtml+xml\" href=\"sections/cover.xhtml\"") +
             (coverHasSvg ? QStringLiteral(" properties=\"svg\"") : QString()) + QStringLiteral("/>")
      << QStringLiteral("    <item id=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" href=\"toc.ncx\"/>")
      << QStringLiteral("    <item id=\"toc.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\" "
                        "href=\"toc.xhtml\"/>")
      << opfSectionItem(1);
    return filledOnce(l.join(QLatin1Char('\n')), {{QStringLiteral("###Titel###"), shown.title},
                                                 {QStringLiteral("###Untertitel###"), shown.subtitle},
                                                 {QStringLiteral("###Autor###"), shown.author},
                                                 {QStringLiteral("###Version###"), xmlEscape(version)},
                                                 {QStringLiteral("###DatumZeit###"), stamp},
                                                 {QStringLiteral("###ID###"), identifier}});
}

// Every section file holds inline SVG.
QString opfSectionItem(int n) {
    const QString nr = QString::number(n);
    return QStringLiteral("    <item id=\"section") + nr + QStringLiteral("\" media-type=\"application/xhtml+xml\" "
                                                           "href=\"sections/section") +
           nr + QStringLiteral(".xhtml\" properties=\"svg\"/>");
}

QString spineItem(int n) { return QStringLiteral("    <itemref idref=\"section") + QString::number(n) + QStringLiteral("\"/>\n"); }

QString opfClose(const QString& spine) {
    return QStringLiteral("  </manifest>\n  <spine toc=\"toc.ncx\">\n    <itemref idref=\"cover\"/>\n") + spine +
           QStringLiteral("  </spine>\n</package>");
}

QString coverPage(const BookTitles& t, const QString& version, bool logo) {
    const QString titleBlock = lines({
        QStringLiteral("    <div style=\"margin:auto; position:fixed; left: 50%; top: 8%; width:90%; height:15%; "
                       "transform: translate(-50%, -0%); border: 0px solid #ccc; text-align:center; "
                       "font-family:Times; font-size:1.4em; font-style:italic;\">"),
        QStringLiteral("        <h3 style=\"margin:0; font-weight:normal;\">###Autor###</h3>"),
        QStringLiteral("        <span style=\"font-size:1em;\">&#160;</span>"),
        QStringLiteral("    </div>"),
        QStringLiteral("    <div style=\"margin:auto; position:fixed; left: 50%; top: 40%; width:90%; height:40%; "
                       "transform: translate(-50%, -20%); border: 0px solid #ccc; text-align:center; "
                       "font-family:Times; font-size:1.4em;\">"),
        QStringLiteral("        <h1 style=\"margin:0;\">###Titel###<br /><small "
                       "style=\"color:#888888;\">###Untertitel###</small></h1>"),
        QStringLiteral("        <span style=\"font-size:1.2em;\">&#160;</span>"),
        QStringLiteral("    </div>"),
    });
    // Every XHTML document needs a head with a title.
    const QString head = QStringLiteral("  <head>") + t.titleLine;
    QString page;
    if (!logo) {
        page = lines({
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
            QStringLiteral("<html xmlns=\"") + NsXhtml + QStringLiteral("\">"),
            head + QStringLiteral("</head>"),
            QStringLiteral("  <body>"),
            titleBlock,
            QStringLiteral("   <div style=\"margin:auto; position:fixed; left: 50%; top: 90%; width:90%; height:10%; "
                           "transform: translate(-50%, -0%); border: 0px solid #ccc; text-align:center; "
                           "font-family:Times; font-size:1.4em;\">"),
            QStringLiteral("    <h6 style=\"margin:0; font-weight:normal;\">Erstellt mit:<br />Quillwerk "
                           "[###Version###] von Quorvald</h6>"),
            QStringLiteral("    </div>"),
            QStringLiteral("  </body>"),
            QStringLiteral("</html>"),
        });
    } else {
        page = lines({
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
            QStringLiteral("<html xmlns=\"") + NsXhtml + QStringLiteral("\">"),
            head + QStringLiteral("  <style type=\"text/css\">path{fill:none;stroke:#000000;stroke-width:0.7;"
                                  "stroke-linecap:round;stroke-linejoin:round;stroke-miterlimit:4;stroke-opacity:1;"
                                  "stroke-dasharray:none;}</style>  </head>  <body>"),
            titleBlock,
            QStringLiteral("    <div style=\"margin:auto; position:fixed; left: 50%; top: 75%; width:90%; height:10%; "
                           "transform: translate(-50%, -0%); border: 0px solid #ccc; text-align:center; "
                           "font-family:Times; font-size:1.4em;\">"),
            QStringLiteral("    <h6 style=\"margin:0; margin-bottom:5px; font-weight:normal;\">Erstellt mit:</h6>"),
            QStringLiteral("    <div style=\"margin-bottom:4px;\"><svg style=\"margin:0px;padding:0px\" width=\"76\" "
                           "height=\"76\" viewBox=\"0 0 76 76\" xmlns=\"") +
                NsSvg + QStringLiteral("\" xmlns:xlink=\"") + NsXlink + QStringLiteral("\">"),
            QStringLiteral("      <defs>"),
            QStringLiteral("      <style type=\"text/css\"><![CDATA[circle{fill:#ffffff;}circle:hover{fill:#aaaaaa;}]]>"
                           "</style>"),
            QStringLiteral("        <symbol id=\"QWLogo\" ><circle style=\"opacity:1;fill-opacity:0.3;"
                           "fill-rule:nonzero;stroke:#aaaaaa;stroke-width:0.8;stroke-opacity:1;\" cx=\"38\" cy=\"38\" "
                           "r=\"37\" />") +
                logoStrokes() + QStringLiteral("</symbol>"),
            QStringLiteral("      </defs><use x=\"0\" y=\"0\" xlink:href=\"#QWLogo\" /></svg>"),
            QStringLiteral("    </div>"),
            QStringLiteral("    <h6 style=\"margin:0; font-weight:normal;\">Quillwerk [###Version###] von Quorvald</h6>"),
            QStringLiteral("    </div>"),
            QStringLiteral("  </body>"),
            QStringLiteral("</html>"),
        });
    }
    return filled(page, t, xmlEscape(version));
}

QString stylesheetBase(const QString& stilZeichen) {
    auto tops = [](const char* suffix, const char* margin) {
        QString line;
        const struct { const char* cls; const char* align; } kinds[] = {
            {"li", "left"}, {"re", "right"}, {"mi", "center"}, {"bl", "justify"}};
        for (const auto& k : kinds)
            line += QLatin1Char('.') + QLatin1String(k.cls) + QLatin1String(suffix) + QStringLiteral("{text-align:") +
                    QLatin1String(k.align) + QStringLiteral(";margin-top:") + QLatin1String(margin) +
                    QStringLiteral("em;}");
        return line;
    };
    QStringList l;
    l << QStringLiteral("#mbdy{margin-top:1em;margin-bottom:1em;margin-left:1em;margin-right:1em;}")
      << QStringLiteral(".li{text-align:left;}.re{text-align:right;}.mi{text-align:center;}.bl{text-align:justify;}");
    const struct { const char* suffix; const char* margin; } rows[] = {
        {"0", "0.9"}, {"1", "1.4"}, {"2", "1.9"}, {"3", "2.9"}, {"_1", "0.8"}, {"_2", "0.7"}, {"_3", "0.6"}};
    for (const auto& r : rows) l << tops(r.suffix, r.margin);
    l << QStringLiteral(".mwt{margin-bottom:-3.24em;margin-top:-0.91em;}")
      << QStringLiteral(".mwt1{margin-bottom:-4.86em;margin-top:-1.4em;}.mwt2{margin-bottom:-6.47em;margin-top:-1.9em;}"
                        ".mwt3{margin-bottom:-9.7em;margin-top:-2.8em;}")
      << QStringLiteral(".mwt_1{margin-bottom:-2.7em;margin-top:-0.7em;}.mwt_2{margin-bottom:-2.3em;margin-top:-0.67em;}"
                        ".mwt_3{margin-bottom:-2.02em;margin-top:-0.58em;}")
      << QStringLiteral(".htmltext1{font-size:1.5em;}.htmltext2{font-size:2em;}.htmltext3{font-size:3em;}")
      << QStringLiteral(".htmltext_1{font-size:0.8em;}.htmltext_2{font-size:0.7em;}.htmltext_3{font-size:0.6em;}");
    QString base = files::linesWithCrLf(l);
    base += templateStyleRules(stilZeichen);
    base.replace(QStringLiteral("###FONT-FUSS###"), QStringLiteral("8"));
    base.replace(QStringLiteral("font-size:8pt;"), QStringLiteral("font-size:0.8em;"));
    base.replace(QStringLiteral("line-height:10pt;"), QStringLiteral("line-height:1.1em;"));
    return base;
}

QByteArray itemsAsUtf8BomLf(const QStringList& items) {
    QString text;
    for (const QString& item : items) {
        text += item;
        text += QLatin1Char('\n');
    }
    return files::utf8WithBom(text);
}

} // namespace qw::writers::epub
