#include "writers/pdf/PdfPageLayout.h"

#include "common/Numbers.h"
#include "common/WorkAhead.h"
#include "common/UiPort.h"
#include "writers/common/WriterProgress.h"
#include "writers/common/WriterText.h"
#include "writers/pdf/PdfGeometry.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace qw::writers {
namespace {

// What the layout needs of every entry that does not depend on the pages:
// its drawing's numbers (none when the drawing is missing) and whether its
// text shows. Worked out ahead on the pool's workers, some paragraphs a
// share, in text order, a bounded number of shares ahead of the layout; a
// share is dropped when the layout has passed it.
class Vorab {
public:
    // One per placed word, so both in one word: the drawing's address with
    // the lowest bit set when the text shows.
    class Eintrag {
    public:
        void setzen(const PdfZeichnungsNummern* zeichnung, bool sichtbar) {
            m_bits = reinterpret_cast<std::uintptr_t>(zeichnung) | std::uintptr_t(sichtbar);
        }
        const PdfZeichnungsNummern* zeichnung() const {
            return reinterpret_cast<const PdfZeichnungsNummern*>(m_bits & ~std::uintptr_t(1));
        }
        bool sichtbar() const { return (m_bits & 1) != 0; }

    private:
        static_assert(alignof(PdfZeichnungsNummern) >= 2);
        std::uintptr_t m_bits = 0;
    };
    using Anteil = std::vector<Eintrag>;

    Vorab(const StenogrammAbsaetze& text, const PdfZeichnungen& zeichnungen)
        : m_text(text), m_zeichnungen(zeichnungen) {
        m_absatzZeile.reserve(text.size() + 1);
        m_absatzAnteil.reserve(text.size());
        size_t eintraege = 0;  // entries of the share begun last, before the line
        for (const StenogrammAbsatz& absatz : text) {
            if (m_absatzZeile.empty() || eintraege >= AnteilGroesse) {
                if (!m_anteilAbsatz.empty()) m_anteilGroesse.push_back(eintraege);
                m_anteilAbsatz.push_back(int(m_absatzZeile.size()));
                eintraege = 0;
            }
            m_absatzAnteil.push_back(int(m_anteilAbsatz.size()) - 1);
            m_absatzZeile.push_back(m_zeilenAnfang.size());
            for (const StenogrammZeile& zeile : absatz) {
                m_zeilenAnfang.push_back(eintraege);
                eintraege += zeile.size();
            }
        }
        m_anteilGroesse.push_back(eintraege);
        m_absatzZeile.push_back(m_zeilenAnfang.size());
        m_anteilAbsatz.push_back(int(text.size()));
        const int anteile = int(m_anteilAbsatz.size()) - 1;
        WorkAhead<Anteil>::Options o;
        // The owner does the first share itself, without waiting for a worker.
        o.workers = std::max(0, anteile - 1);
        m_anteile.emplace([this](int a, Anteil& e) { erledigen(a, e); }, o);
        m_vorlauf = std::max(8, 4 * m_anteile->workers());
        for (int a = 0; a < anteile; ++a) m_anteile->add();
        m_anteile->handOut(m_vorlauf);
    }

    // The entries of line j of paragraph i; the lines are asked for in text
    // order, and those of earlier shares are gone.
    const Eintrag* zeile(int i, int j) {
        const int a = m_absatzAnteil[size_t(i)];
        for (; m_erster < a; ++m_erster) {
            m_anteile->ensure(m_erster);
            Anteil().swap((*m_anteile)[m_erster]);
        }
        m_anteile->handOut(a + m_vorlauf);
        return m_anteile->get(a).data() + m_zeilenAnfang[m_absatzZeile[size_t(i)] + size_t(j)];
    }

private:
    static constexpr size_t AnteilGroesse = 2048;  // entries a share, at least

    void erledigen(int a, Anteil& anteil) {
        anteil.resize(m_anteilGroesse[size_t(a)]);
        Eintrag* e = anteil.data();
        for (int i = m_anteilAbsatz[size_t(a)]; i < m_anteilAbsatz[size_t(a) + 1]; ++i) {
            for (const StenogrammZeile& zeile : m_text[size_t(i)]) {
                for (const clsStenogrammWort& w : zeile) {
                    const auto it = m_zeichnungen.constFind(lookupKey(w.KeyStenogrammListe));
                    e->setzen(it == m_zeichnungen.constEnd() ? nullptr : &*it, hasVisibleText(w.Text));
                    ++e;
                }
            }
        }
    }

    const StenogrammAbsaetze& m_text;
    const PdfZeichnungen& m_zeichnungen;
    std::vector<size_t> m_absatzZeile;   // first line of each paragraph, and the end
    std::vector<size_t> m_zeilenAnfang;  // first entry of each line in its share
    std::vector<int> m_absatzAnteil;     // the share of each paragraph
    std::vector<int> m_anteilAbsatz;     // first paragraph of each share, and the end
    std::vector<size_t> m_anteilGroesse;  // entries of each share
    int m_vorlauf = 0;                   // shares handed out ahead of the one asked for
    int m_erster = 0;                    // the first share still kept
    std::optional<WorkAhead<Anteil>> m_anteile;  // last: its workers end first
};

void n2(QByteArray& out, double v) { num::appendFixed(out, v, 2, num::RoundMode::HalfAwayOn15Digits); }

class Layout {
public:
    Layout(const PdfSeitenRahmen& r, WriterInput& in, const PdfZeichnungen& zeichnungen, PdfObjektTabelle& objekte,
           WriterProgress& progress)
        : m_r(r), m_in(in), m_g(in.globals), m_objekte(objekte), m_progress(progress),
          m_vorab(in.absaetze, zeichnungen) {}

    Result<QList<PdfObjekt>> run();

private:
    // false: the writer ends (the message has been shown).
    bool layLine(int i, int j, bool& again);
    void lineEnd();
    void createPages();
    void createContentPage();
    void closePage();
    void complete(PdfInhaltsseite& page, PdfSeitenArt art);
    int pagesForBreak(const QString& text) const;
    bool orphanMove(int i, int j) const;
    void guideLines(const clsStenogrammWort& first, const clsStenogrammWort& last, double hPrev);
    bool reference(const clsStenogrammWort& w, const Vorab::Eintrag& e, double Z);

    const PdfSeitenRahmen& m_r;
    WriterInput& m_in;
    WriterGlobals& m_g;
    PdfObjektTabelle& m_objekte;
    WriterProgress& m_progress;
    Vorab m_vorab;

    QList<PdfObjekt> m_kids;                  // page objects; their count is K
    int m_n = 1;                              // line number of the next line on the page
    double m_Y = 0;                           // pending vertical move
    double m_h = 0;                           // x of the word drawn last
    int m_c = 1;                              // entries on the current line of S
    int m_d = 1;                              // words on the current line of R
    QHash<qint32, int> m_index;               // NeueID -> resource index on the page
    bool m_request = true;                    // a new page is asked for
    int m_toCreate = 1;                       // pages the next request creates
    bool m_visible = false;                   // the current (at a line's start: the previous) line shows text
    std::optional<PdfInhaltsseite> m_offen;   // the page words go to
    std::optional<PdfInhaltsseite> m_ende;    // a full page, completed when the next opens or the text ends
    QString m_fehlt;                          // key of a missing outline
};

Result<QList<PdfObjekt>> Layout::run() {
    m_g.FooterPageNumbers = false;
    m_g.FooterPageNumber = 0;
    const StenogrammAbsaetze& text = m_in.absaetze;
    for (int i = 0; i < int(text.size()); ++i) {
        for (int j = 0; j < int(text[size_t(i)].size()); ++j) {
            bool again = true;
            while (again) {
                again = false;
                if (!layLine(i, j, again)) return Result<QList<PdfObjekt>>::failure(m_fehlt);
                if (m_in.aborted()) return m_kids;
                lineEnd();
            }
        }
    }
    // A file needs a page: a text without any word gets the credit line alone.
    if (m_kids.isEmpty()) createPages();
    if (m_offen) closePage();
    if (m_ende) complete(*m_ende, PdfSeitenArt::Letzte);
    m_ende.reset();
    return m_kids;
}

bool Layout::layLine(int i, int j, bool& again) {
    const StenogrammZeile& line = m_in.absaetze[size_t(i)][size_t(j)];
    if (line.empty()) {
        m_visible = false;
        return true;
    }
    const int lead = leadIndex(line);
    const int last = lastIndex(line);
    const Vorab::Eintrag* vorab = m_vorab.zeile(i, j);
    for (int k = 0; k < int(line.size()); ++k) {
        const clsStenogrammWort& w = line[size_t(k)];
        m_progress.add(1);
        m_progress.push();
        if (k == 0) m_g.FooterPageNumbers = w.FussZ;
        if (m_request) createPages();
        if (m_g.FooterPageNumbers && w.FussS != -1) m_g.FooterPageNumber = w.FussS;
        if (k == 0 && w.NeueSeite) {
            m_toCreate = pagesForBreak(w.Text);
            m_request = true;
            return true;
        }
        // Placeholders are not drawn, the words after them are; a page
        // break that is not the first entry breaks nothing.
        if (isSpecialEntry(w)) {
            if (m_in.aborted()) return true;
            continue;
        }
        if (k == lead && w.AbsKontr && orphanMove(i, j)) {
            m_toCreate = 1;
            m_request = true;
            again = true;
            return true;
        }
        const double hPrev = m_h;
        const double Z = double(w.Xpos) - m_h;
        m_h = w.Xpos;
        if (k == lead && w.LinieG) {
            guideLines(w, line[size_t(last)], hPrev);
            m_d = 0;
        }
        if (!reference(w, vorab[k], Z)) return false;
        ++m_d;
        if (k == lead) m_visible = false;
        if (vorab[k].sichtbar()) m_visible = true;
        m_Y = 0;
        if (m_in.aborted()) return true;
    }
    return true;
}

// A page ends when the next line would not fit or a new page is asked for.
// While no page is open (before the first word, or between a full page and
// the next word) a line end has no page to end.
void Layout::lineEnd() {
    ++m_n;
    m_Y += LinePitch;
    if (!m_offen) return;
    if (m_r.Zeile1Y + LinePitch * m_n + 9.5 > m_r.seitenhoehe() || m_request) {
        closePage();
        m_request = true;
    }
}

void Layout::createPages() {
    if (m_ende) {
        complete(*m_ende, PdfSeitenArt::Gewoehnlich);
        m_ende.reset();
    }
    for (int p = 1; p <= m_toCreate; ++p) {
        if (p < m_toCreate)
            m_kids.append(pdfLeerseite(m_r, m_objekte));
        else
            createContentPage();
        m_c = 1;
        m_d = 1;
        m_index.clear();
        ++m_g.FooterPageNumber;
    }
    m_toCreate = 1;
    m_h = 0;
    m_Y = m_r.Zeile1Y + LinePitch - 9.5;
    m_n = 1;
    m_request = false;
}

void Layout::createContentPage() {
    const PdfObjekt p = m_objekte.reservieren();
    PdfInhaltsseite page;
    page.ressourcenObjekt = m_objekte.reservieren();
    page.inhaltObjekt = m_objekte.reservieren();
    m_objekte.setzen(p, pdfSeitenobjekt(m_r, page.ressourcenObjekt, page.inhaltObjekt));
    m_kids.append(p);
    page.R = "q ";
    m_offen = std::move(page);
}

// The page waits for its completion: its kind is known only when the next
// word opens a page or the text ends.
void Layout::closePage() {
    m_offen->zeilen = m_n - 1;
    m_offen->FooterPageNumbers = m_g.FooterPageNumbers;
    m_offen->FooterPageNumber = m_g.FooterPageNumber;
    m_ende = std::move(m_offen);
    m_offen.reset();
}

void Layout::complete(PdfInhaltsseite& page, PdfSeitenArt art) {
    pdfSeiteAbschliessen(m_r, page, art, m_objekte);
}

int Layout::pagesForBreak(const QString& text) const {
    const qsizetype at = text.indexOf(QStringLiteral("&&ns"));
    const QChar c = at >= 0 && at + 4 < text.size() ? text[at + 4] : QChar();
    const int K = int(m_kids.size());
    if (c == QLatin1Char('r')) return K % 2 == 1 ? 2 : 1;
    if (c == QLatin1Char('l')) return K % 2 == 0 ? 2 : 1;
    if (c >= QLatin1Char('2') && c <= QLatin1Char('9')) return c.unicode() - u'0';
    return 1;
}

// The last line that fits moves to the next page with the line after it
// when both show text and the line before showed none; never in the first
// or the last paragraph, and never a line that already heads its page.
bool Layout::orphanMove(int i, int j) const {
    const StenogrammAbsaetze& text = m_in.absaetze;
    if (!(m_r.Zeile1Y + LinePitch * (m_n + 1) + 16.15 > m_r.seitenhoehe())) return false;
    if (m_n <= 1) return false;
    if (i == 0 || i == int(text.size()) - 1 || m_visible) return false;
    return lineAndNextShowText(text, i, j);
}

void Layout::guideLines(const clsStenogrammWort& first, const clsStenogrammWort& last, double hPrev) {
    const double width = double(StrichstaerkeNormal) * (2 / (1 + double(PdfScale))) * 0.5;
    const double yb = m_Y + 0.3;
    double x1 = 0;
    double x2 = 0;
    QByteArray& R = m_offen->R;
    R += '\n';
    n2(R, width);
    R += " w 0.7 0.7 0.7 RG ";
    if (first.LinieL != 0) {
        const double zb = m_r.Zeilenbreite;
        x1 = 1 + zb * first.RandL / 100;
        x2 = zb - zb * first.RandR / 100 - 1;
        R += "[] 0 d ";
    } else {
        x1 = first.Xpos;
        x2 = double(last.Xpos) + double(last.Breite) + 1;
    }
    const QByteArray a = num::fixedBytes(x1 - hPrev, 2, num::RoundMode::HalfAwayOn15Digits);
    const QByteArray b = num::fixedBytes(x2 - hPrev, 2, num::RoundMode::HalfAwayOn15Digits);
    auto strecke = [&](double y, const char* ende) {
        R += a;
        R += ' ';
        n2(R, y);
        R += " m ";
        R += b;
        R += ' ';
        n2(R, y);
        R += ende;
    };
    strecke(yb, " l S\n");
    if (!first.LinieH) return;
    R += "[0.6 1.8] 0 d ";
    for (double y : {m_Y - 19, m_Y - 9.5, m_Y + 9.5}) strecke(y, " l S ");
    R += "[] 0 d\n";
}

bool Layout::reference(const clsStenogrammWort& w, const Vorab::Eintrag& e, double Z) {
    const PdfZeichnungsNummern* entry = e.zeichnung();
    if (!entry || entry->PdfID <= 0) {
        m_fehlt = QStringLiteral("Bei PDF-Erstellung wurde das Stenogramm in der ID-Liste nicht gefunden.\r\n[") +
                  w.KeyStenogrammListe + QLatin1Char(']');
        if (m_in.ui) m_in.ui->message(m_fehlt);
        return false;
    }
    PdfInhaltsseite& page = *m_offen;
    auto at = m_index.constFind(entry->NeueID);
    if (at == m_index.constEnd()) {
        at = m_index.insert(entry->NeueID, int(m_index.size()) + 1);
        if (!page.S.isEmpty() && m_c >= 31) {
            page.S += '\n';
            m_c = 0;
        }
        page.S += "/F";
        num::appendInt(page.S, *at);
        page.S += ' ';
        page.S += PdfObjekt{entry->PdfID}.ref();
        ++m_c;
    }
    if (m_d < 21) {
        page.R += ' ';
    } else {
        page.R += '\n';
        m_d = 0;
    }
    page.R += "1 0 0 1 ";
    n2(page.R, Z);
    page.R += ' ';
    n2(page.R, m_Y);
    page.R += " cm /F";
    num::appendInt(page.R, *at);
    page.R += " Do";
    return true;
}

} // namespace

Result<QList<PdfObjekt>> pdfSeitenLayout(const PdfSeitenRahmen& rahmen, WriterInput& in, const PdfZeichnungen& zeichnungen,
                                   PdfObjektTabelle& objekte, WriterProgress& progress) {
    Layout layout(rahmen, in, zeichnungen, objekte, progress);
    return layout.run();
}

} // namespace qw::writers
