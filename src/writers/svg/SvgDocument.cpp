#include "writers/svg/SvgDocument.h"

#include "common/UiPort.h"
#include "common/WorkAhead.h"
#include "writers/common/OutlineSymbol.h"
#include "writers/common/OutputFile.h"
#include "writers/common/StreamedFile.h"
#include "common/Numbers.h"
#include "writers/common/WriterProgress.h"
#include "writers/common/WriterText.h"
#include "writers/svg/SvgPageLayout.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <filesystem>

namespace qw::writers {
namespace {

const QString kMethod = QStringLiteral("TextUebertragenSVG");

QString n2(double v) { return num::fixed(v, 2, num::RoundMode::HalfAwayOn15Digits); }

// Fills the size placeholders from the first line on, until a line has
// closed the box group (###BOX_HOEHE###) and one the document group
// (###DOC_HOEHE###); text further down is never touched.
void fillPlaceholders(QStringList& lines, const QString& boxLeft, const QString& boxWidth, const QString& boxHeight,
                      const QString& docWidth, const QString& docHeight) {
    bool boxOpen = true;
    bool docOpen = true;
    for (QString& line : lines) {
        if (!boxOpen && !docOpen) break;
        if (boxOpen) {
            line.replace(QStringLiteral("###BOX_LINKS###"), boxLeft);
            line.replace(QStringLiteral("###BOX_BREITE###"), boxWidth);
            if (line.contains(QStringLiteral("###BOX_HOEHE###"))) {
                line.replace(QStringLiteral("###BOX_HOEHE###"), boxHeight);
                boxOpen = false;
            }
        }
        if (docOpen) {
            line.replace(QStringLiteral("###DOC_BREITE###"), docWidth);
            if (line.contains(QStringLiteral("###DOC_HOEHE###"))) {
                line.replace(QStringLiteral("###DOC_HOEHE###"), docHeight);
                docOpen = false;
            }
        }
    }
}

// The symbol line of one used outline.
QString symbolZeile(const WriterInput& in, const TSVGStenoListeEintrag& row) {
    return outlineSymbol(row, markup(in, plainWordOfKey(row.StenoKey)));
}

// The preview becomes a copy of the written SVG, replaced on the main
// thread as the written files are.
Status copyAsPreview(const QString& from, const QString& to, UiPort& ui) {
    const QString part = to + QStringLiteral(".teil");
    QFile::remove(part);
    if (!QFile::copy(from, part)) return Status::failure(QStringLiteral("Die Vorschau konnte nicht geschrieben werden: ") + to);
    Status result = success();
    ui.runOnMain([&] {
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(to).toStdString(), error);
        if (error) result = Status::failure(QStringLiteral("Die Vorschau konnte nicht geschrieben werden: ") + to);
    });
    QFile::remove(part);
    return result;
}

// Rows per job of the symbol lines.
constexpr size_t kSymboleJeAuftrag = 256;

WriterOutcome write(WriterInput& in) {
    UiPort& ui = *in.ui;
    WriterGlobals& g = in.globals;
    const PageTemplate& t = *in.vorlage;
    const WriterSettings& s = in.settings;
    if (!in.measurer) throw Failure(QStringLiteral("Keine Schrift mit den Maßen von Arial gefunden."));
    if (t.BoxBreite <= 0 || t.BoxHoehe <= 0)
        throw Failure(QStringLiteral("Die Vorlage [") + t.Vorlage + QStringLiteral("] hat keine gültige Seitengröße."));

    // The lines up to the view box hold the size placeholders, filled when
    // the body is done; they head the file. Every later line goes to the
    // file as it is made.
    QStringList kopf;
    QStringList DateiPuffer;
    // The asked-for SVG is written first; the preview takes a copy of it.
    const QString Vorschau = QDir(in.outputFolder).filePath(SvgDateiName);
    const QString Dateiname = g.OutputSvg == 1 ? QDir(in.outputFolder).filePath(SvgAusgabeDateiName) : Vorschau;
    kopf << withVersion(t.Prolog, s.ProgramVersion);
    kopf << QStringLiteral("width=\"###DOC_BREITE###\"") << QStringLiteral("height=\"###DOC_HOEHE###\"");

    const ZoomScale zoom = zoomScale(s.TransferZoomLevel, s.LinesPerPage, t.Zeile1Y, t.BoxHoehe);
    const double W = zoom.scaled ? num::roundFixed(t.BoxBreite * zoom.f, 2, num::RoundMode::HalfAwayOn15Digits) : t.BoxBreite;
    const double boxHeight = zoom.scaled ? num::roundFixed(t.BoxHoehe * zoom.f, 2, num::RoundMode::HalfAwayOn15Digits) : t.BoxHoehe;
    g.FussSchriftgroesse = zoom.footerSize;
    const double H = boxHeight + 1;
    const MeasuredText digits = measureText(in, QStringLiteral("000"), g.FussSchriftgroesse);
    g.FussZiffernBreite = digits.width * TexthoeheFaktor / 3;
    g.FussTextHoehe = digits.height;

    g.FooterPageNumbers = false;
    kopf << QStringLiteral("viewBox=\"###BOX_LINKS### 7 ###BOX_BREITE### ###BOX_HOEHE###\" >");
    applyTitleDefaults(g);
    DateiPuffer << titleElement(in);
    DateiPuffer << QStringLiteral("<defs>");
    QString style = t.Stil_Zeichen;
    style.replace(QStringLiteral("###FONT-FUSS###"), QString::number(g.FussSchriftgroesse));
    DateiPuffer << style;
    const QString N = QString::number(num::roundHalfEven(W - 2));
    DateiPuffer << QStringLiteral("<symbol id=\"Lh\" ><path d=\"m 0,0 ") + N + QStringLiteral(",0\" id=\"lh\" /></symbol>");
    DateiPuffer << QStringLiteral("<symbol id=\"Lg\" ><path d=\"m 0,0 ") + N + QStringLiteral(",0\" id=\"lg\" /></symbol>");

    if (in.stenoListe.empty()) {
        ui.message(QStringLiteral("Die Tabelle \"StenoListe\" ist leer!"));
        in.requestAbort();
        g.OutputSvg = 0;
        return {};
    }
    StreamedFile datei(Dateiname, StreamedFile::Head::AtEnd);
    if (!datei.ok()) throw Failure(datei.error());
    QByteArray zeilen;
    auto schreiben = [&] {
        datei.write(zeilen);
        zeilen.clear();
    };
    for (const QString& line : DateiPuffer) appendLineUtf8CrLf(zeilen, line);
    DateiPuffer.clear();
    schreiben();

    WriterProgress progress(in);
    g.ProgressTeilMax = placedEntries(in.absaetze) + 3 * int(in.stenoListe.size());
    progress.step(QStringLiteral("Schritt 10:"));
    {
        // Symbol lines are made on the workers, a job for some rows, and
        // written in the rows' order.
        const std::vector<TSVGStenoListeEintrag>& rows = in.stenoListe;
        const size_t jobs = (rows.size() + kSymboleJeAuftrag - 1) / kSymboleJeAuftrag;
        buildInOrder(
            int(jobs), QThread::idealThreadCount(),
            [&](int j) {
                QByteArray out;
                const size_t von = size_t(j) * kSymboleJeAuftrag;
                for (size_t i = von; i < std::min(rows.size(), von + kSymboleJeAuftrag); ++i)
                    appendLineUtf8CrLf(out, symbolZeile(in, rows[i]));
                return out;
            },
            [&](int j, QByteArray& out) {
                if (in.aborted()) return false;
                datei.write(out);
                const size_t von = size_t(j) * kSymboleJeAuftrag;
                progress.add(3 * int(std::min(rows.size(), von + kSymboleJeAuftrag) - von));
                progress.push();
                return true;
            });
    }
    if (in.aborted()) {
        g.OutputSvg = 0;
        return {};
    }
    if (s.LogoFlag) appendLineUtf8CrLf(zeilen, logoSymbol());
    appendLineUtf8CrLf(zeilen, QStringLiteral("</defs>"));
    if (!in.doc.hatSchluessel()) {
        ui.message(QStringLiteral("Das Dictionary \"StenoListe\" ist leer!"));
        g.OutputSvg = 0;
        return {};
    }
    schreiben();

    const double lastY = SvgSeitenSchreiben(
        {W, H, t.Zeile1Y}, in,
        [&](const QByteArray& line) {
            appendLineUtf8CrLf(zeilen, QByteArrayView(line));
            if (zeilen.size() >= 1 << 16) schreiben();
        },
        progress);
    if (in.aborted()) {
        g.OutputSvg = 0;
        return {};
    }
    appendLineUtf8CrLf(zeilen, QStringLiteral("</svg>"));
    schreiben();

    const double m = zoom.scaled ? num::roundFixed(10 * zoom.f, 2, num::RoundMode::HalfAwayOn15Digits) : 10;
    g.ProgressTeilMax = 0;
    progress.step(QStringLiteral("Schritt 11:"));
    progress.step(QStringLiteral("Schritt 12:"));
    const double docHeight = lastY / W * t.Breite;
    const bool paged = g.SeitenWechselWert == 255;
    fillPlaceholders(kopf, paged ? QStringLiteral("0") : n2(-m), n2(paged ? W : W + m), n2(lastY),
                     paged ? QString::number(t.Breite) : n2(t.Breite + m), n2(docHeight));

    progress.step(QStringLiteral("Schritt 13:"));
    const Status saved = datei.commit(linesAsUtf8BomCrLf(kopf), &ui);
    if (!saved.ok()) {
        showMethodError(ui, kMethod, saved.error());
        g.OutputSvg = 0;
        return {};
    }
    if (g.OutputSvg == 1) {
        // The preview shows the latest page drawing, also when it is off now.
        if (const Status copied = copyAsPreview(Dateiname, Vorschau, ui); !copied.ok())
            showMethodError(ui, kMethod, copied.error());
        ui.openWithDesktop(Dateiname);
    }
    g.OutputSvg = 0;
    return {true, Dateiname};
}

} // namespace

WriterOutcome TextUebertragenSVG(const WriterDocument& doc, const WriterGlobals& werte) {
    WriterInput in(doc, werte);
    if (!in.ui || in.aborted() || !vorlageVorhanden(in)) return in.outcome({});
    WriterOutcome outcome;
    if (!guarded(*in.ui, kMethod, [&] { outcome = write(in); })) {
        in.globals.OutputSvg = 0;
        return in.outcome({});
    }
    return in.outcome(std::move(outcome));
}

} // namespace qw::writers
