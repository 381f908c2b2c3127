#include "writers/html/HtmlPage.h"

#include "common/UiPort.h"
#include "common/WorkAhead.h"
#include "writers/common/OutlineSymbol.h"
#include "writers/common/OutputFile.h"
#include "writers/common/StreamedFile.h"
#include "writers/common/WriterProgress.h"
#include "writers/common/WriterText.h"
#include "writers/html/HtmlContents.h"
#include "writers/html/ReflowBody.h"

#include <QDir>
#include <QThread>

#include <algorithm>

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
    QString& text() { return body(); }

protected:
    QString contentsBlock(int zoom) override { return htmlContentsBlock(m_in, m_tree, zoom); }

    std::optional<int> outlineOf(const clsStenogrammWort& w) override {
        if (const TSVGStenoListeEintrag* entry = m_in.doc.outline(lookupKey(w.KeyStenogrammListe))) return entry->NeueID;
        m_in.ui->message(QStringLiteral("Bei SVG-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden.\n[") +
                         w.KeyStenogrammListe + QLatin1Char(']'));
        // The box cannot get its symbol: the page is not written.
        throw Failure(QStringLiteral("In SVGStenoListe fehlt der Schlüssel [") + w.KeyStenogrammListe +
                      QStringLiteral("]."));
    }
};

constexpr int SymbolsPerPiece = 32;

// The symbol lines of the rows [from, to), each followed by CR LF, as UTF-8.
QByteArray symbolLines(const WriterInput& in, size_t from, size_t to) {
    QString text;
    for (size_t i = from; i < to; ++i) {
        const TSVGStenoListeEintrag& row = in.stenoListe[i];
        text += outlineSymbol(row, markup(in, plainWordOfKey(row.StenoKey)));
        text += kCrLf;
    }
    QByteArray bytes;
    bytes.reserve(text.size() + text.size() / 8);
    bool cr = false;
    appendUtf8CrLf(bytes, text, cr);
    return bytes;
}

WriterOutcome write(WriterInput& in) {
    UiPort& ui = *in.ui;
    WriterGlobals& g = in.globals;
    const WriterSettings& s = in.settings;
    const QString Dateiname = QDir(in.outputFolder).filePath(HtmlVorschauDatei);

    // The page pieces, each followed by CR LF; the body text is the last.
    const QString head = headPiece(s.ProgramVersion);
    applyTitleDefaults(g);
    const QString title = titleElement(in);
    const QString style = stylePiece(*in.vorlage);

    if (in.stenoListe.empty()) {
        ui.message(kEmptyTable);
        in.requestAbort();
        return {};
    }
    const HeadingTree tree = HeadingTree::collect(in.absaetze);
    WriterProgress progress(in);
    HtmlBody lines(in, tree, progress);
    // The margin rules stand in the head, before the body that uses them.
    lines.plan();
    QStringList rulePieces = lines.marginRules().pieces();
    rulePieces.last() += QStringLiteral("\r\n</style>\r\n</head>");

    StreamedFile file(Dateiname);
    file.write("\xEF\xBB\xBF");
    for (const QString* piece : {&head, &title, &style}) {
        file.writeCrLf(*piece);
        file.writeCrLf(kCrLf);
    }
    for (const QString& piece : rulePieces) {
        file.writeCrLf(piece);
        file.writeCrLf(kCrLf);
    }
    file.writeCrLf(QStringLiteral(
        "<body id=\"mbdy\">\r\n"
        "<svg style=\"margin:0px;padding:0px\" width=\"0\" height=\"0\" >\r\n"
        "<defs>\r\n"
        "<symbol id=\"gl\" ><path d=\"m 0,0 999,0\" id=\"lg\" /></symbol>\r\n"
        "<symbol id=\"hl\" ><path d=\"m 0,0 999,0\" id=\"lh\" /></symbol>\r\n"));

    g.ProgressTeilMax = int(in.stenoListe.size()) + placedEntries(in.absaetze);
    progress.step(QStringLiteral("HTML:"));
    const size_t rows = in.stenoListe.size();
    const int pieces = int((rows + SymbolsPerPiece - 1) / SymbolsPerPiece);
    buildInOrder(
        pieces, QThread::idealThreadCount(),
        [&](int i) {
            return symbolLines(in, size_t(i) * SymbolsPerPiece, std::min(rows, size_t(i + 1) * SymbolsPerPiece));
        },
        [&](int i, QByteArray& bytes) {
            file.write(bytes);
            progress.add(int(std::min(rows, size_t(i + 1) * SymbolsPerPiece) - size_t(i) * SymbolsPerPiece));
            progress.push();
            return !in.aborted();
        });
    if (in.aborted()) return {};
    if (s.LogoFlag) file.writeCrLf(logoSymbol() + kCrLf);
    file.writeCrLf(QStringLiteral("</defs>\r\n</svg>\r\n"));
    if (!in.doc.hatSchluessel()) {
        ui.message(kEmptyTable);
        return {};
    }

    lines.setDrain([&](QString& text) {
        file.writeCrLf(text);
        text.resize(0);
    });
    if (!lines.run() || in.aborted()) return {};
    QString tail = lines.text();

    const QString credit = QStringLiteral("Quillwerk [") + xmlEscape(s.ProgramVersion) + QStringLiteral("] by Quorvald");
    if (s.LogoFlag)
        tail += QStringLiteral("<div class=\"mi\" style=\"margin-top:60px;margin-bottom:0px;\"><svg width=\"76\" "
                               "height=\"76\"><use x=\"0\" y=\"0\" xlink:href=\"#QWLogo\" /></svg></div>\r\n");
    tail += QStringLiteral("<div class=\"mi\" style=\"margin-top:") +
            (s.LogoFlag ? QStringLiteral("0px") : QStringLiteral("60px")) + QStringLiteral("\"><span id=\"htmltext\">") +
            credit + QStringLiteral("</span></div>\r\n");
    tail += QStringLiteral("</body>\r\n</html>");
    tail += kCrLf;
    file.writeCrLf(tail);

    const Status saved = file.commit({}, &ui);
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

WriterOutcome TextUebertragenHTML(const WriterDocument& doc, const WriterGlobals& werte) {
    WriterInput in(doc, werte);
    WriterOutcome outcome;
    if (in.ui && !in.aborted() && vorlageVorhanden(in)) guarded(*in.ui, kMethod, [&] { outcome = write(in); });
    in.globals.OutputHtml = 0;
    return in.outcome(std::move(outcome));
}

} // namespace qw::writers
