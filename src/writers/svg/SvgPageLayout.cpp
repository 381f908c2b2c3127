#include "writers/svg/SvgPageLayout.h"

#include "common/OutlineGeometry.h"
#include "common/UiPort.h"
#include "common/Numbers.h"
#include "writers/common/WriterProgress.h"
#include "writers/common/WriterText.h"

namespace qw::writers {
namespace {


void n2(QByteArray& out, double v) { num::appendFixed(out, v, 2, num::RoundMode::HalfAwayOn15Digits); }

class Layout {
public:
    Layout(const SvgSeitenGeometrie& g, WriterInput& in, const SvgZeile& zeile, WriterProgress& progress)
        : m_g(g), m_in(in), m_globals(in.globals), m_zeile(zeile), m_progress(progress) {}

    double run();

private:
    int footerLine() const { return m_globals.FooterPageNumbers ? 1 : 0; }
    bool paged() const { return m_globals.SeitenWechselWert == 255; }
    bool pageFull(int z) const { return m_g.Zeile1Y + LinePitch * (z + footerLine()) + 9.5 > m_g.H - 1; }
    double y(int p, int z) const { return (p - 1) * m_g.H + m_g.Zeile1Y + LinePitch * z; }

    void writeLine(int i, int j);
    bool writeWord(int i, int j, int k, int lead, int last);
    bool orphanMove(int i, int j) const;
    void guideLines(const clsStenogrammWort& first, const clsStenogrammWort& last, double yBase);
    void lineEnd();
    void pageEnd();
    void pageNumber();
    void flush();
    // `<use x="` x `" y="` y `" xlink:href="#` name `" />`
    void use(double x, double y, const char* name);
    // `<rect x ="` x `" y ="` y `" width ="` width `" height ="2" id="ka" />`
    void mask(double x, double y, double width);
    // `<use x="1" y="` y `" xlink:href="#` name `" />`
    void guide(double y, const char* name);
    void text(double x, double y, const QString& content);
    double logoAndCredit();

    const SvgSeitenGeometrie& m_g;
    WriterInput& m_in;
    WriterGlobals& m_globals;
    const SvgZeile& m_zeile;
    WriterProgress& m_progress;

    int m_p = 1;            // page
    int m_z = 1;            // line on the page
    int m_a = 1;            // pages the next page break moves on
    bool m_b = false;       // page break pending
    int m_breakZ = 0;       // line of the pending break
    bool m_t = false;       // the previous line showed text
    int m_n = 1;            // words in the current output line
    QByteArray m_L;         // the current output line
};

double Layout::run() {
    m_globals.RandLinksProzent = 0;
    m_globals.RandRechtsProzent = 0;
    m_globals.FooterPageNumbers = false;
    m_globals.FooterPageNumber = 1;
    const auto& text = m_in.absaetze;
    for (int i = 0; i < int(text.size()); ++i) {
        for (int j = 0; j < int(text[size_t(i)].size()); ++j) {
            writeLine(i, j);
            if (m_in.aborted()) return 0;
            lineEnd();
            m_progress.push();
        }
        if (m_in.aborted()) return 0;
        pageEnd();
        m_progress.push();
    }
    if (m_in.aborted()) return 0;
    return logoAndCredit();
}

void Layout::writeLine(int i, int j) {
    const StenogrammZeile& line = m_in.absaetze[size_t(i)][size_t(j)];
    if (line.empty()) {
        m_t = false;  // an empty line shows no text
        return;
    }
    const int lead = leadIndex(line);
    const int last = lastIndex(line);
    for (int k = 0; k < int(line.size()); ++k) {
        if (!writeWord(i, j, k, lead, last)) break;
        m_progress.push();
        if (m_in.aborted()) return;
    }
}

// One entry; false ends the line.
bool Layout::writeWord(int i, int j, int k, int lead, int last) {
    const StenogrammZeile& line = m_in.absaetze[size_t(i)][size_t(j)];
    const clsStenogrammWort& w = line[size_t(k)];
    m_progress.add(1);
    if (k == 0) {
        m_globals.FooterPageNumbers = w.FussZ;
        if (w.FussS != -1) m_globals.FooterPageNumber = w.FussS;
        m_globals.SeitenWechselWert = w.SeitenWechsel;
        if (w.NeueSeite) {
            if (paged()) {
                m_a = 1;
                const qsizetype at = w.Text.indexOf(QStringLiteral("&&ns"));
                const QChar c = at >= 0 && at + 4 < w.Text.size() ? w.Text[at + 4] : QChar();
                if (c == QLatin1Char('r')) {
                    if (m_p % 2 == 1) m_a = 2;
                } else if (c == QLatin1Char('l')) {
                    if (m_p % 2 == 0) m_a = 2;
                } else if (c >= QLatin1Char('2') && c <= QLatin1Char('9')) {
                    m_a = c.unicode() - u'0';
                }
            }
            m_b = true;
            m_breakZ = m_z;
            return false;
        }
    }
    // The placeholder itself is not drawn; the words after it on its line are.
    if (isPlaceholder(w)) return true;
    if (k == lead && w.AbsKontr && paged() && orphanMove(i, j)) {
        if (m_globals.FooterPageNumbers) pageNumber();
        ++m_p;
        m_z = 1;
        ++m_globals.FooterPageNumber;
    }
    const double yBase = y(m_p, m_z);
    if (k == lead && w.LinieG) guideLines(w, line[size_t(last)], yBase);
    if (k == lead) m_t = false;
    if (hasVisibleText(w.Text)) m_t = true;
    // A page break that is not the first entry breaks nothing and draws nothing.
    if (w.NeueSeite) return true;
    const TSVGStenoListeEintrag* entry = m_in.doc.outline(lookupKey(w.KeyStenogrammListe));
    if (!entry) {
        if (m_in.ui)
            m_in.ui->message(QStringLiteral("Bei SVG-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden.\n[") +
                             w.KeyStenogrammListe + QLatin1Char(']'));
        return true;
    }
    m_L += "<use x=\"";
    n2(m_L, w.Xpos);
    m_L += "\" y=\"";
    n2(m_L, yBase - BaselineY);
    m_L += "\" xlink:href=\"#id";
    num::appendInt(m_L, entry->NeueID);
    m_L += "\" />";
    if (m_n == 20) {
        flush();
        m_n = 0;
    }
    ++m_n;
    return true;
}

// Orphan control on the last line that fits on the page: the line moves to
// the next page when it and the line after it show text and the line before
// it showed none. Never in the first or the last paragraph.
bool Layout::orphanMove(int i, int j) const {
    const auto& text = m_in.absaetze;
    if (!(m_g.Zeile1Y + LinePitch * (m_z + footerLine() + 1) + 9.5 > m_g.H - 1)) return false;
    if (!(i > 0 && i < int(text.size()) - 1) || m_t) return false;
    return lineAndNextShowText(text, i, j);
}

void Layout::guideLines(const clsStenogrammWort& first, const clsStenogrammWort& last, double yBase) {
    std::vector<double> lines{yBase};
    guide(yBase, "Lg");
    if (first.LinieH) {
        for (double h : {yBase - 19, yBase - 9.5, yBase + 9.5}) {
            guide(h, "Lh");
            lines.push_back(h);
        }
    }
    auto mask = [&](double x, double line, double width) { this->mask(x, line - 1, width); };
    const double W = m_g.W;
    if (first.LinieL != 0) {
        if (first.RandL > 0)
            for (double line : lines) mask(0.5, line, W / 100 * first.RandL);
        if (first.RandR > 0)
            for (double line : lines) mask(W - W / 100 * first.RandR - 1, line, W / 100 * first.RandR + 1);
        return;
    }
    const double x0 = first.Xpos;
    const double r = double(last.Xpos) + double(last.Breite);
    const bool left = x0 - 1 > 1;
    const bool right = W > r + 2;
    if (left) mask(0.5, lines[0], x0 - 0.5);
    if (right) mask(r + 0.5, lines[0], W - r);
    for (size_t h = 1; h < lines.size(); ++h)
        if (left) mask(0.5, lines[h], x0 - 0.5);
    for (size_t h = 1; h < lines.size(); ++h)
        if (right) mask(r + 0.5, lines[h], W - r);
}

void Layout::lineEnd() {
    ++m_z;
    if (m_b && !paged()) {
        m_z = m_breakZ + m_globals.SeitenWechselWert;
        m_b = false;
    }
    pageEnd();
}

void Layout::pageEnd() {
    if (!((pageFull(m_z) || m_b) && paged())) return;
    if (m_globals.FooterPageNumbers) pageNumber();
    m_b = false;
    m_p += m_a;
    m_z = 1;
    m_globals.FooterPageNumber += m_a;
    m_a = 1;
}

void Layout::pageNumber() {
    const QByteArray number = QByteArray::number(m_globals.FooterPageNumber);
    const double x = m_g.W / 2 - m_globals.FussZiffernBreite * number.size() / 2;
    const double yNumber = m_p * m_g.H - 9.5;
    m_L += "<text x=\"";
    n2(m_L, x);
    m_L += "\" y=\"";
    n2(m_L, yNumber);
    m_L += "\">";
    m_L += number;
    m_L += "</text>";
    flush();
}

void Layout::flush() {
    m_zeile(m_L);
    m_L.clear();
}

void Layout::use(double x, double y, const char* name) {
    m_L += "<use x=\"";
    n2(m_L, x);
    m_L += "\" y=\"";
    n2(m_L, y);
    m_L += "\" xlink:href=\"#";
    m_L += name;
    m_L += "\" />";
}

void Layout::guide(double y, const char* name) {
    m_L += "<use x=\"1\" y=\"";
    n2(m_L, y);
    m_L += "\" xlink:href=\"#";
    m_L += name;
    m_L += "\" />";
}

void Layout::mask(double x, double y, double width) {
    m_L += "<rect x =\"";
    n2(m_L, x);
    m_L += "\" y =\"";
    n2(m_L, y);
    m_L += "\" width =\"";
    n2(m_L, width);
    m_L += "\" height =\"2\" id=\"ka\" />";
}

void Layout::text(double x, double y, const QString& content) {
    m_L += "<text x=\"";
    n2(m_L, x);
    m_L += "\" y=\"";
    n2(m_L, y);
    m_L += "\">";
    m_L += xmlEscape(content).toUtf8();
    m_L += "</text>";
}

double Layout::logoAndCredit() {
    if (!m_L.isEmpty()) flush();
    const WriterSettings& s = m_in.settings;
    const int size = m_globals.FussSchriftgroesse;
    const QString credit = s.CreatorCaption + QLatin1Char(' ') + s.CreatorByLine;
    const double W = m_g.W;
    const double H = m_g.H;
    const double w = double(num::roundHalfEven(measureText(m_in, credit, size).width * TexthoeheFaktor));
    if (s.LogoFlag) {
        double logoY = 0;
        if (paged()) {
            if (m_g.Zeile1Y + LinePitch * (m_z + 3) + 9.5 > H - 1) {
                if (m_globals.FooterPageNumbers) pageNumber();
                ++m_p;
                m_z = 1;
                ++m_globals.FooterPageNumber;
            }
            logoY = m_p * H - LinePitch * (W > w ? 2.75 : 3);
        } else {
            ++m_z;
            logoY = y(m_p, m_z) + 19;
            m_z += 2;
        }
        m_L.clear();
        use(W / 2 - 38, logoY, "QWLogo");
    }
    double lastY = 0;
    if (W > w) {
        if (paged()) {
            lastY = m_p * H - 9.5;
        } else {
            ++m_z;
            lastY = y(m_p, m_z);
        }
        text((W - w) / 2, lastY, credit);
    } else {
        const MeasuredText m1 = measureText(m_in, s.CreatorCaption, size);
        const double w1 = double(num::roundHalfEven(m1.width * TexthoeheFaktor));
        double y1 = 0;
        if (paged()) {
            y1 = m_p * H - (m1.height * 1.5 + 9.5);
        } else {
            ++m_z;
            y1 = y(m_p, m_z);
        }
        text((W - w1) / 2, y1, s.CreatorCaption);
        const MeasuredText m2 = measureText(m_in, s.CreatorByLine, size);
        const double w2 = double(num::roundHalfEven(m2.width * TexthoeheFaktor));
        lastY = paged() ? m_p * H - 9.5 : y(m_p, m_z) + 2.0 * m2.height;
        text((W - w2) / 2, lastY, s.CreatorByLine);
    }
    flush();
    return lastY;
}

} // namespace

double SvgSeitenSchreiben(const SvgSeitenGeometrie& geometry, WriterInput& in, const SvgZeile& zeile,
                          WriterProgress& progress) {
    Layout layout(geometry, in, zeile, progress);
    return layout.run();
}

} // namespace qw::writers
