#include "writers/html/ReflowBody.h"

#include "common/Numbers.h"
#include "writers/common/WriterProgress.h"
#include "writers/common/WriterText.h"

#include <charconv>

namespace qw::writers {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int BoxesPerFileLine = 20;

} // namespace

ReflowBody::ReflowBody(WriterInput& in, const HeadingTree& tree, WriterProgress& progress, ReflowStyle style)
    : m_in(in), m_tree(tree), m_progress(progress), m_style(std::move(style)) {}

QString ReflowBody::emptyLineFragment() const {
    if (m_style.mode == UnitMode::Pixel)
        return QStringLiteral("<div class=\"mi\">") + m_style.svgStart +
               QStringLiteral(" class=\"mwt\" width=\"1\" height=\"80\"></svg></div>");
    return QStringLiteral("<div class=\"mi\">") + m_style.svgStart +
           QStringLiteral(" class=\"mwt\" width=\"0.1em\" height=\"8em\" viewBox=\"0 0 1 80\"></svg></div>");
}

QString ReflowBody::anchor(int number, int zoom) const {
    QString t = QStringLiteral("<span id=\"gl_") + QString::number(number) + QStringLiteral("\">") + m_style.svgStart;
    if (m_style.mode == UnitMode::Pixel)
        t += QStringLiteral(" class=\"mwt\" width=\"0.001\" height=\"80\"></svg></span>");
    else
        t += QStringLiteral(" class=\"mwt\" width=\"0.001em\" height=\"8em\" viewBox=\"0 0 1 80\"></svg></span>");
    if (zoom < 9) HTML_mwt_mit_ZoomAkt(t, zoom, m_style.mode);
    return t;
}

// An empty line after a change of zoom carries the top margin of the level before.
QString ReflowBody::processedEmptyLine() {
    QString t = emptyLineFragment();
    if (m_zoom != m_previousZoom) {
        HTML_Rand_oben_korrigieren(t, m_previousZoom);
        m_previousZoom = m_zoom;
    }
    HTML_mwt_mit_ZoomAkt(t, m_zoom, m_style.mode);
    return t;
}

void ReflowBody::emptyLine() { m_body += processedEmptyLine() + kCrLf; }

const MarginClass& ReflowBody::marginOf(const clsStenogrammWort& w, BoxVariant variant) {
    const MarginKey key{w.MarginLinks, w.MarginRechts, w.Zoom, variant};
    auto it = m_margins.find(key);
    if (it == m_margins.end()) {
        it = m_margins.insert(key, marginClassOf(w, variant, m_style.mode));
        m_rules.add(*it);
    }
    return *it;
}

void ReflowBody::plan() {
    for (const StenogrammAbsatz& para : m_in.absaetze) {
        for (const StenogrammZeile& line : para) {
            bool skipRest = false;
            for (size_t m = 0; m < line.size(); ++m) {
                const clsStenogrammWort& w = line[m];
                if (m == 0) {
                    planLine(w);
                    skipRest = w.NeueSeite;
                }
                if (skipRest || isSpecialEntry(w)) continue;
                marginOf(w, boxVariantOf(w.Ausrichtung));
                planBox(w);
            }
        }
    }
}

bool ReflowBody::run() {
    WriterGlobals& g = m_in.globals;
    g.RandLinksProzent = 0;
    g.RandRechtsProzent = 0;
    g.FooterPageNumbers = false;
    g.FooterPageNumber = 1;
    const StenogrammAbsaetze& text = m_in.absaetze;
    for (int i = 0; i < int(text.size()); ++i) {
        const StenogrammAbsatz& para = text[size_t(i)];
        for (int k = 0; k < int(para.size()); ++k) {
            const StenogrammZeile& line = para[size_t(k)];
            if (line.empty()) emptyLine();
            bool skipRest = false;
            for (int m = 0; m < int(line.size()); ++m) {
                const clsStenogrammWort& w = line[size_t(m)];
                m_progress.add(1);
                if (m == 0) {
                    firstWord(w, i == 0 && k == 0);
                    // A page-break line holds no word; the break waits for the line's end.
                    skipRest = w.NeueSeite;
                }
                if (const int number = m_tree.numberAt({i, k, m}); number > 0) m_body += anchor(number, w.Zoom);
                if (isPlaceholder(w)) m_body += contentsBlock(m_zoom);
                if (!skipRest && !isSpecialEntry(w) && !wordBox(w)) return false;
                m_progress.push();
                if (m_in.aborted()) return false;
            }
            if (m_in.aborted()) return false;
            lineEnd();
            if (m_in.aborted()) return false;
        }
        if (m_in.aborted()) return false;
    }
    return true;
}

void ReflowBody::firstWord(const clsStenogrammWort& w, bool firstOfText) {
    WriterGlobals& g = m_in.globals;
    const bool newFile = startLine(w);
    if (w.Zoom < 9) m_zoom = w.Zoom;
    QString lineText = QStringLiteral("<div class=\"") + lineClassOf(w.Ausrichtung) + QLatin1Char('"');
    if (firstOfText || newFile) {
        m_previousZoom = m_zoom;
    } else if (m_zoom != m_previousZoom) {
        HTML_Rand_oben_korrigieren(lineText, m_previousZoom);
        m_previousZoom = m_zoom;
    }
    if (w.RandL != 0 || w.RandR != 0) {
        lineText += QStringLiteral(" style=\"");
        if (w.RandL != 0) lineText += QStringLiteral("margin-left:") + QString::number(w.RandL) + QStringLiteral("%;");
        if (w.RandR != 0) lineText += QStringLiteral("margin-right:") + QString::number(w.RandR) + QStringLiteral("%;");
        lineText += QLatin1Char('"');
    }
    m_body += lineText + QLatin1Char('>') + kCrLf;
    m_blockOpen = true;
    if (m_style.footerFromLines) {
        g.FooterPageNumbers = w.FussZ;
        if (w.FussS != -1) g.FooterPageNumber = w.FussS;
    }
    g.SeitenWechselWert = w.SeitenWechsel;
    if (w.NeueSeite) m_breakPending = true;
}

bool ReflowBody::wordBox(const clsStenogrammWort& w) {
    const std::optional<int> neueId = outlineOf(w);
    if (!neueId) return false;
    const BoxVariant variant = boxVariantOf(w.Ausrichtung);
    const MarginClass& margin = marginOf(w, variant);

    // Written straight into the body: the size class of the zoom level in
    // place of "mwt" (what HTML_mwt_mit_ZoomAkt does to this start).
    QString& box = m_body;
    box += m_style.svgStart;
    box += QLatin1String(" class=\"");
    const ZoomRow z = w.Zoom < 9 ? zoomRow(w.Zoom) : ZoomRow();
    if (z.sizeClass.isEmpty()) box += QLatin1String("mwt");
    else box += z.sizeClass;
    if (margin.name != QLatin1String("l0r0")) {
        box += QLatin1Char(' ');
        box += margin.name;
    }
    box += QLatin1String("\" width=\"");
    const TailKey tailKey{w.Breite, w.MarginLinks, w.MarginRechts, w.Zoom, variant};
    auto tail = m_tails.constFind(tailKey);
    if (tail == m_tails.constEnd()) {
        // Boxes repeat mostly near each other: the memo starts afresh once
        // full, so a long text does not keep a tail for every box it wrote.
        if (m_tails.size() >= TailsKept) m_tails.clear();
        Tail t;
        float x = 0;
        appendBoxTail(w, variant, m_style.mode, t.text, x);
        t.x = x == 0 ? QStringLiteral("0") : num::fixed(x, 2, num::RoundMode::HalfAwayOn15Digits);
        tail = m_tails.insert(tailKey, std::move(t));
    }
    box += tail->text;
    if (w.LinieG) box += QLatin1String("<use x=\"0\" y=\"47.5\" xlink:href=\"#gl\" />");
    if (w.LinieH && (w.LinieG || m_style.helpLinesAlone))
        box += QLatin1String("<use x=\"0\" y=\"57\" xlink:href=\"#hl\" />"
                             "<use x=\"0\" y=\"38\" xlink:href=\"#hl\" />"
                             "<use x=\"0\" y=\"28.3\" xlink:href=\"#hl\" />");
    box += QLatin1String("<use x=\"");
    box += tail->x;
    box += QLatin1String("\" y=\"0\" xlink:href=\"#id");
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, *neueId).ptr;
    box += QLatin1String(digits, end - digits);
    box += QLatin1String("\" />");
    if (m_counter == BoxesPerFileLine) {
        box += kCrLf;
        m_counter = 0;
    }
    box += QLatin1String("</svg>");
    ++m_counter;
    return true;
}

void ReflowBody::lineEnd() {
    WriterGlobals& g = m_in.globals;
    // In continuous output a page break becomes empty lines; paged output
    // keeps it pending until a line of continuous output.
    if (m_breakPending && g.SeitenWechselWert != 255) {
        QString lineText;
        while (g.SeitenWechselWert > 0) {
            lineText += kCrLf + processedEmptyLine();
            --g.SeitenWechselWert;
        }
        m_body += lineText;
        m_breakPending = false;
    }
    if (m_blockOpen) {
        m_body += kCrLf + QStringLiteral("</div>") + kCrLf;
        m_blockOpen = false;
    }
    if (m_drain && m_body.size() >= 1 << 16) m_drain(m_body);
}

} // namespace qw::writers
