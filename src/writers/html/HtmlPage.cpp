#include "writers/html/HtmlPage.h"

#include "common/UiPort.h"
#include "writers/common/OutlineSymbol.h"
#include "writers/common/OutputFile.h"
#include "writers/common/WriterProgress.h"
#include "writers/common/WriterText.h"
#include "writers/html/HtmlContents.h"
#include "writers/html/ReflowBody.h"

#include <QDir>

namespace qw::writers {
namespace {

const QString kMethod = QStringLiteral("TextUebertragenHTML");
const QString kCrLf = QStringLiteral("\r\n");
const QString kEmptyTable = QStringLiteral("Die Tabelle \"StenoListe\" ist leer!");

QString headPiece(const QString& version) {
    const QStringList lines = {
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html lang=\"de\">"),
        QStringLiteral("<!-- Created with Quillwerk -->"),
        QStringLiteral("<!-- by Quorvald -->"),
        withVersion(QStringLiteral("<!-- Version: ###VER### -->"), version),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"utf-8\">"),
        QStringLiteral("<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">"),
        QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
    };
    return lines.join(kCrLf);
}

// The seven lines of alignment classes with the top margin of each zoom level.
QString topMarginLine(const char* suffix, const char* margin) {
    QString line;
    const struct { const char* cls; const char* align; } kinds[] = {
        {"li", "left"}, {"re", "right"}, {"mi", "center"}, {"bl", "justify"}};
    for (const auto& k : kinds)
        line += QLatin1Char('.') + QLatin1String(k.cls) + QLatin1String(suffix) + QStringLiteral("{text-align:") +
                QLatin1String(k.align) + QStringLiteral(";margin-top:") + QLatin1String(margin) + QStringLiteral("px;}");
    return line;
}

QString stylePiece(const PageTemplate& t) {
    QStringList lines;
    lines << QStringLiteral("#mbdy{margin-top:1px;margin-bottom:8px;margin-left:8px;margin-right:8px;}")
          << QStringLiteral(".li{text-align:left;}.re{text-align:right;}.mi{text-align:center;}.bl{text-align:justify;}");
    const struct { const char* suffix; const char* margin; } tops[] = {
        {"0", "9"}, {"1", "14"}, {"2", "19"}, {"3", "29"}, {"_1", "8"}, {"_2", "7"}, {"_3", "6"}};
    for (const auto& top : tops) lines << topMarginLine(top.suffix, top.margin);
    lines << QStringLiteral(".mwt{margin-bottom:-36px;margin-top:-10px;}")
          << QStringLiteral(".mwt1{margin-bottom:-52px;margin-top:-14px;}.mwt2{margin-bottom:-68px;margin-top:-19px;}"
                            ".mwt3{margin-bottom:-101px;margin-top:-28px;}")
          << QStringLiteral(".mwt_1{margin-bottom:-31px;margin-top:-7px;}.mwt_2{margin-bottom:-26.8px;margin-top:-6.7px;}"
                            ".mwt_3{margin-bottom:-24px;margin-top:-5.8px;}")
          << QStringLiteral(".htmltext1{font-size:1.5em;}.htmltext2{font-size:2em;}.htmltext3{font-size:3em;}")
          << QStringLiteral(".htmltext_1{font-size:0.8em;}.htmltext_2{font-size:0.7em;}.htmltext_3{font-size:0.6em;}");
    QString piece = QStringLiteral("<style type=\"text/css\">") + kCrLf;
    for (const QString& l : lines) piece += l + kCrLf;
    piece += templateStyleRules(t.Stil_Zeichen);
    piece.replace(QStringLiteral("###FONT-FUSS###"), QStringLiteral("8"));
    return piece;
}

class HtmlBody final : public ReflowBody {
public:
    HtmlBody(WriterInput& in, const HeadingTree& tree, WriterProgress& progress)
        : ReflowBody(in, tree, progress, ReflowStyle{UnitMode::Pixel, QStringLiteral("<svg"), false, true}) {}
    QString text() { return body(); }

protected:
    QString contentsBlock(int zoom) override { return htmlContentsBlock(m_in, m_tree, zoom); }

    std::optional<int> outlineOf(const clsStenogrammWort& w) override {
        const auto entry = m_in.svgStenoListe.constFind(lookupKey(w.KeyStenogrammListe));
        if (entry != m_in.svgStenoListe.constEnd()) return entry->NeueID;
        m_in.ui->message(QStringLiteral("Bei SVG-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden.\n[") +
                         w.KeyStenogrammListe + QLatin1Char(']'));
        // The box cannot get its symbol: the page is not written.
        throw Failure(QStringLiteral("In SVGStenoListe fehlt der Schlüssel [") + w.KeyStenogrammListe +
                      QStringLiteral("]."));
    }
};

WriterOutcome write(WriterInput& in) {
    UiPort& ui = *in.ui;
    WriterGlobals& g = in.globals;
    const WriterSettings& s = in.settings;
    const QString Dateiname = QDir(in.outputFolder).filePath(HtmlVorschauDatei);

    QStringList zf;
    zf << headPiece(s.ProgramVersion);
    applyTitleDefaults(g);
    zf << titleElement(in);
    zf << stylePiece(*in.vorlage);

    QString body = QStringLiteral(
        "<body id=\"mbdy\">\r\n"
        "<svg style=\"margin:0px;padding:0px\" width=\"0\" height=\"0\" >\r\n"
        "<defs>\r\n"
        "<symbol id=\"gl\" ><path d=\"m 0,0 999,0\" id=\"lg\" /></symbol>\r\n"
        "<symbol id=\"hl\" ><path d=\"m 0,0 999,0\" id=\"lh\" /></symbol>\r\n");
    if (in.stenoListe.empty()) {
        ui.message(kEmptyTable);
        in.requestAbort();
        return {};
    }
    WriterProgress progress(in);
    g.ProgressTeilMax = int(in.stenoListe.size()) + placedEntries(in.absaetze);
    progress.step(QStringLiteral("HTML:"));
    for (const TSVGStenoListeEintrag& row : in.stenoListe) {
        body += outlineSymbol(row, markup(in, plainWordOfKey(row.StenoKey))) + kCrLf;
        progress.add(1);
        progress.push();
        if (in.aborted()) break;
    }
    if (in.aborted()) return {};
    if (s.LogoFlag) body += logoSymbol() + kCrLf;
    body += QStringLiteral("</defs>\r\n</svg>\r\n");
    if (in.svgStenoListe.isEmpty()) {
        ui.message(kEmptyTable);
        return {};
    }

    const HeadingTree tree = HeadingTree::collect(in.absaetze);
    HtmlBody lines(in, tree, progress);
    if (!lines.run() || in.aborted()) return {};
    body += lines.text();

    const QString credit = QStringLiteral("Quillwerk [") + xmlEscape(s.ProgramVersion) + QStringLiteral("] by Quorvald");
    if (s.LogoFlag)
        body += QStringLiteral("<div class=\"mi\" style=\"margin-top:60px;margin-bottom:0px;\"><svg width=\"76\" "
                               "height=\"76\"><use x=\"0\" y=\"0\" xlink:href=\"#QWLogo\" /></svg></div>\r\n");
    body += QStringLiteral("<div class=\"mi\" style=\"margin-top:") +
            (s.LogoFlag ? QStringLiteral("0px") : QStringLiteral("60px")) + QStringLiteral("\"><span id=\"htmltext\">") +
            credit + QStringLiteral("</span></div>\r\n");

    QStringList rulePieces = lines.marginRules().pieces();
    rulePieces.last() += QStringLiteral("\r\n</style>\r\n</head>");
    zf << rulePieces;
    body += QStringLiteral("</body>\r\n</html>");
    zf << body;

    const Status saved = saveOnMain(ui, Dateiname, linesAsUtf8BomCrLf(zf));
    if (!saved.ok()) throw Failure(saved.error());
    if (!s.HtmlNichtOeffnen) ui.openWithDesktop(Dateiname);
    return {true, Dateiname};
}

} // namespace

QString templateStyleRules(const QString& stilZeichen) {
    QString t = stilZeichen;
    t.remove(QStringLiteral("]]></style>"));
    const qsizetype at = t.indexOf(QStringLiteral("CDATA["));
    return at < 0 ? t.mid(5) : t.mid(at + 6);
}

WriterOutcome TextUebertragenHTML(WriterInput& in) {
    WriterOutcome outcome;
    if (in.ui && !in.aborted() && vorlageVorhanden(in)) guarded(*in.ui, kMethod, [&] { outcome = write(in); });
    in.globals.OutputHtml = 0;
    return outcome;
}

} // namespace qw::writers
