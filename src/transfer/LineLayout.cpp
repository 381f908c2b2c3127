#include "transfer/LineLayout.h"

#include "transfer/OutlineAssembly.h"

#include "common/UiPort.h"
#include "engine/LineEndSplit.h"
#include "transfer/OutlineKey.h"
#include "transfer/TransferRun.h"

#include <cmath>

namespace qw::transfer {

namespace {

double halfEven(double v) { return std::nearbyint(v); }  // the default rounding mode rounds halves to even
double halfAway(double v) { return std::round(v); }

float r1(float v) {
    const float r = float(halfAway(double(v) * 10.0) / 10.0);
    return r == 0.0f ? 0.0f : r;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The number of up to max digits at position at; none when there is no digit.
std::optional<int> digitsAt(const QString& text, qsizetype at, int max) {
    int n = 0;
    int count = 0;
    while (count < max && at + count < text.size() && isDigit(text[at + count])) {
        n = n * 10 + (text[at + count].unicode() - '0');
        ++count;
    }
    if (count == 0) return std::nullopt;
    return n;
}

} // namespace

float zeilenbreiteBerechnen(int boxBreite, int boxHoehe, int zeile1Y, int zoom, int linesPerPage, bool aufZehnerRunden) {
    const double b = boxBreite;
    switch (zoom) {
    case 1: return float(halfEven(b * 0.666));
    case 2: return float(halfEven(b * 0.5));
    case 3: return float(halfEven(b * 0.333));
    case -1: return float(halfEven(b * 1.2));
    case -2: return float(halfEven(b * 1.4));
    case -3: return float(halfEven(b * 1.6));
    case 9: {
        if (boxHoehe <= 0) return float(b);
        const double v = b * (linesPerPage * Zeilenabstand + zeile1Y + 16.15) / boxHoehe;
        return aufZehnerRunden ? float(halfAway(v / 10.0) * 10.0) : float(halfAway(v * 10.0) / 10.0);
    }
    default: return float(b);
    }
}

void Text_ausrichten(StenogrammZeile& line, const clsStenogrammWort& current, const QString& Ausrichtung,
                     float Zeilenbreite, int RandRechtsProzent, int k, int teile) {
    const clsStenogrammWort& last = line.empty() ? current : line.back();
    const float end = last.Xpos + last.Breite;
    const float free = Zeilenbreite - Zeilenbreite / 100.0f * float(RandRechtsProzent) - 2.0f - end;
    if (Ausrichtung == QLatin1String("R")) {
        for (clsStenogrammWort& w : line) w.Xpos += free;
    } else if (Ausrichtung == QLatin1String("M")) {
        for (clsStenogrammWort& w : line) w.Xpos += free / 2.0f;
    } else if (Ausrichtung == QLatin1String("B") && k < teile - 1) {
        const float gap = free / (float(line.size()) - 1.0f + 0.000001f);
        for (size_t j = 1; j < line.size(); ++j) line[j].Xpos += gap * float(j);
    }
}

namespace {

class Layout {
public:
    Layout(const TransferSettings& cfg, const VorlageZeile& v, RunBuffer& b, OutlineCaches& k,
           const std::atomic<bool>& abbruch, const std::function<bool()>& teil)
        : m_cfg(cfg), m_v(v), m_b(b), m_k(k), m_abbruch(abbruch), m_teil(teil), m_L(b.layout),
          m_cache(k.WortKurvenCache), m_reflow(cfg.OutputHtml || cfg.OutputEpub) {}

    Status run() {
        if (!m_b.gepackt) return Status::failure(QStringLiteral("Der zerlegte Text fehlt."));
        start();
        const GepackteKetten& text = *m_b.gepackt;
        // One paragraph unpacked at a time, into the same room.
        KettenAbsatz absatz;
        for (qsizetype i = 0; i < text.absatzAnzahl(); ++i) {
            text.absatz(i, absatz);
            if (!paragraph(absatz)) return success();
            if (m_abbruch.load()) return success();
        }
        return success();
    }

private:
    // ------------------------------------------------------------ frame

    void start() {
        m_boxBreite = int(halfEven(m_v.BoxBreite));
        m_boxHoehe = int(halfEven(m_v.BoxHoehe));
        m_zeile1Y = int(halfEven(m_v.Zeile1Y));
        m_zoom = m_cfg.TransferZoomLevel;
        m_L = LayoutWerte();
        m_L.Zeilenbreite =
            zeilenbreiteBerechnen(m_boxBreite, m_boxHoehe, m_zeile1Y, m_cfg.TransferZoomLevel, m_cfg.LinesPerPage);
        // Every layout starts from the mask's alignment and guide lines, also
        // on the skip path and after a question.
        m_L.TextAlignment = m_cfg.DefaultTextAlignment;
        m_L.GrundlinienZeigen = m_cfg.GrundlinienStandard;
        m_L.HilfslinienZeigen = m_cfg.HilfslinienStandard;
        m_zaehler = 1;
        m_gliedOffen = false;
        m_gliedText.clear();
        m_gliedZahl = -1;
        m_sektionOffen = false;
        m_parallel = 0;
        qw::StenogrammAbsaetze().swap(m_b.StenogrammAbsaetze);
        m_b.StenogrammAbsaetze.reserve(size_t(m_b.gepackt->absatzAnzahl()));
    }

    // The entries gathered in a working vector, moved into one block of
    // their exact number; the working vector keeps its room for the next.
    template <typename V>
    static V genau(V& arbeit) {
        V out(std::make_move_iterator(arbeit.begin()), std::make_move_iterator(arbeit.end()));
        arbeit.clear();
        return out;
    }

    float linkerStart() const { return m_L.Zeilenbreite / 100.0f * float(m_L.RandLinksProzent) + 1.0f; }
    float rechteGrenze() const { return m_L.Zeilenbreite - m_L.Zeilenbreite / 100.0f * float(m_L.RandRechtsProzent); }

    bool paragraph(const KettenAbsatz& parts) {
        m_absatz.clear();
        m_zeile.clear();
        m_x = linkerStart();
        m_ueberlauf = false;
        m_tab = 0;
        const int teile = int(parts.size());
        for (int k = 0; k < teile; ++k) {
            const clsKettenwort& p = parts[size_t(k)];
            if (k == 0) absatzCodes(p);
            m_parallel = p.ParallelNr;
            if (p.Text.contains(QStringLiteral("&&qwlogo"))) m_L.LogoFlag = true;
            if (p.Glied) {
                m_gliedOffen = true;
                m_gliedText = p.GliedText;
                m_gliedZahl = p.GliedZahl;
            }
            tabAnfrage(p.Text);
            if (p.Text != ZeilenumbruchText && !p.Loeschen) wortSetzen(wortEintrag(p), p, k, teile);
            if (!m_teil()) return false;
        }
        if ((m_L.TextAlignment == QLatin1String("R") || m_L.TextAlignment == QLatin1String("M")) && !m_zeile.empty())
            ausrichten(m_zeile.back(), teile - 1, teile);
        m_absatz.push_back(genau(m_zeile));
        m_b.StenogrammAbsaetze.push_back(genau(m_absatz));
        return true;
    }

    void absatzCodes(const clsKettenwort& p) {
        const QString& t = p.Text;
        if (t.contains(QStringLiteral("&&x"))) m_sektionOffen = true;
        ausrichtungsCode(t);
        schalter(t, QStringLiteral("&&lg="), m_L.GrundlinienZeigen, m_cfg.GrundlinienStandard);
        schalter(t, QStringLiteral("&&lh="), m_L.HilfslinienZeigen, m_cfg.HilfslinienStandard);
        if (t.contains(QStringLiteral("&&ll=1"))) m_L.AktuelleLinieL = 1;
        if (t.contains(QStringLiteral("&&ll=0"))) m_L.AktuelleLinieL = 0;
        if (t.contains(QStringLiteral("&&fz1"))) m_L.FooterPageNumbers = true;
        if (t.contains(QStringLiteral("&&fz0"))) m_L.FooterPageNumbers = false;
        if (const qsizetype at = t.indexOf(QStringLiteral("&&fzs=")); at >= 0)
            if (const auto n = digitsAt(t, at + 6, 4)) m_L.FooterPageNumber = *n;
        if (t.contains(QStringLiteral("&&ak=1"))) m_L.AktuelleAbsKontr = true;
        if (t.contains(QStringLiteral("&&ak=0"))) m_L.AktuelleAbsKontr = false;
        if (const qsizetype at = t.indexOf(QStringLiteral("&&rl=")); at >= 0) {
            m_L.RandLinksProzent = digitsAt(t, at + 5, 2).value_or(0);
            if (m_L.RandLinksProzent >= 100 - m_L.RandRechtsProzent) m_L.RandRechtsProzent = 0;
        }
        if (const qsizetype at = t.indexOf(QStringLiteral("&&rr=")); at >= 0) {
            m_L.RandRechtsProzent = digitsAt(t, at + 5, 2).value_or(0);
            if (m_L.RandRechtsProzent >= 100 - m_L.RandLinksProzent) m_L.RandLinksProzent = 0;
        }
        zoomCode(t);
        if (const qsizetype at = t.indexOf(QStringLiteral("&&sw0")); at >= 0)
            m_L.SeitenWechselWert = quint8(digitsAt(t, at + 5, 1).value_or(0));
        if (t.contains(QStringLiteral("&&ns")) && !(m_cfg.OutputEpub && m_sektionOffen)) seitenumbruch(p);
        if (t.contains(QStringLiteral("&&gv"))) verzeichnis(p);
    }

    void ausrichtungsCode(const QString& t) {
        static const QString letters = QStringLiteral("lmrbx_");
        for (qsizetype at = t.indexOf(QStringLiteral("&&a")); at >= 0; at = t.indexOf(QStringLiteral("&&a"), at + 1)) {
            if (at + 3 >= t.size() || !letters.contains(t[at + 3])) continue;
            const QChar c = t[at + 3];
            m_L.TextAlignment = c == QLatin1Char('x') || c == QLatin1Char('_') ? m_cfg.DefaultTextAlignment
                                                                               : QString(c.toUpper());
            return;
        }
    }

    static void schalter(const QString& t, const QString& code, bool& value, bool standard) {
        if (t.contains(code + QLatin1Char('1'))) value = true;
        if (t.contains(code + QLatin1Char('0'))) value = false;
        if (t.contains(code + QLatin1Char('x')) || t.contains(code + QLatin1Char('_'))) value = standard;
    }

    void zoomCode(const QString& t) {
        if (m_cfg.TransferZoomLevel >= 9) return;
        const qsizetype at = t.indexOf(QStringLiteral("&&z"));
        if (at < 0 || at + 3 >= t.size()) return;
        const QChar c = t[at + 3];
        if (c == QLatin1Char('x')) {
            m_zoom = m_cfg.TransferZoomLevel;
        } else if (isDigit(c)) {
            m_zoom = c.unicode() - '0';
        } else if (c == QLatin1Char('-') && at + 4 < t.size() && isDigit(t[at + 4])) {
            m_zoom = -(t[at + 4].unicode() - '0');
        } else {
            return;
        }
        if (m_reflow)
            m_L.Zeilenbreite = zeilenbreiteBerechnen(m_boxBreite, m_boxHoehe, m_zeile1Y, m_zoom, m_cfg.LinesPerPage, true);
    }

    void tabAnfrage(const QString& t) {
        if (m_L.TextAlignment != QLatin1String("L")) {
            m_tab = 0;
            return;
        }
        const qsizetype at = t.indexOf(QStringLiteral("&&t"));
        if (at < 0) return;
        m_tab = -1;
        if (const auto n = digitsAt(t, at + 3, 3)) m_tab = float(*n);
    }

    // ---------------------------------------------------------- entries

    clsStenogrammWort gemeinsam(const clsKettenwort& p) {
        clsStenogrammWort w;
        w.WortID = ++m_zaehler;
        w.Text = p.Text;
        w.Farbe = p.FarbNr;
        w.Fett = p.FettNr;
        w.Zoom = m_zoom;
        w.LinieG = m_L.GrundlinienZeigen;
        w.LinieH = m_L.HilfslinienZeigen;
        w.LinieL = m_L.AktuelleLinieL;
        w.RandL = m_L.RandLinksProzent;
        w.RandR = m_L.RandRechtsProzent;
        w.AbsKontr = m_L.AktuelleAbsKontr;
        w.Ausrichtung = m_L.TextAlignment;
        w.MarginLinks = w.MarginRechts = 0;
        w.SeitenWechsel = m_L.SeitenWechselWert;
        w.FussZ = m_L.FooterPageNumbers;
        w.FussS = m_L.FooterPageNumber;
        m_L.FooterPageNumber = -1;
        w.Sektion = m_sektionOffen;
        m_sektionOffen = false;
        w.Parallel = m_parallel;
        return w;
    }

    clsStenogrammWort wortEintrag(const clsKettenwort& p) {
        clsStenogrammWort w = gemeinsam(p);
        w.NeueSeite = false;
        w.Verzeichnis = 0;
        w.Glied = m_gliedOffen;
        w.GliedText = m_gliedText;
        w.GliedZahl = m_gliedZahl;
        m_gliedOffen = false;
        m_gliedText.clear();
        m_gliedZahl = -1;
        w.StenoStufe = p.Stufe;
        return w;
    }

    void seitenumbruch(const clsKettenwort& p) {
        clsStenogrammWort w = gemeinsam(p);
        w.NeueSeite = true;
        w.Verzeichnis = 0;
        w.Glied = false;
        w.GliedZahl = -1;
        w.StenoStufe = 0;
        w.Xpos = m_x;
        m_zeile.push_back(std::move(w));
        zeileSchliessen();
    }

    void verzeichnis(const clsKettenwort& p) {
        clsStenogrammWort w = gemeinsam(p);
        w.Text = PlatzhalterText;
        w.NeueSeite = false;
        w.Verzeichnis = 1;
        w.Glied = false;
        w.GliedZahl = -1;
        w.StenoStufe = 0;
        w.Xpos = m_x;
        m_zeile.push_back(std::move(w));
    }

    // ------------------------------------------------------------ lines

    void zeileSchliessen() {
        m_absatz.push_back(genau(m_zeile));
        m_x = linkerStart();
        m_ueberlauf = false;
    }

    void ausrichten(const clsStenogrammWort& current, int k, int teile) {
        Text_ausrichten(m_zeile, current, m_L.TextAlignment, m_L.Zeilenbreite, m_L.RandRechtsProzent, k, teile);
    }

    const EinWortType& kurve(const QString& key) const { return eintrag(key).value(); }

    // The one shared copy of a layout key for every entry of this run that
    // uses it. key is the cache's own text: a slot found by the address of
    // its characters that shares them holds its copy, without hashing the text.
    const KurzText& schluessel(const QString& key) {
        KurzText& slot = m_schnell[(quintptr(key.constData()) >> 4) & (SchnellPlaetze - 1)];
        if (slot.constData() == key.constData()) return slot;
        KurzText& k = m_schluessel[key];
        if (k.isEmpty()) k = key;
        slot = k;
        return slot;
    }

    engine::WortKurvenCacheType::const_iterator eintrag(const QString& key) const {
        const auto it = m_cache.constFind(key);
        if (it == m_cache.constEnd())
            throw Failure(QStringLiteral("Für [%1] wurde kein Stenogramm gebaut.").arg(key));
        return it;
    }

    // The next word opens the line: it is empty or holds only a
    // table-of-contents placeholder.
    bool zeilenAnfang() const {
        return m_zeile.empty() || (m_zeile.size() == 1 && m_zeile.front().Verzeichnis == 1);
    }

    // The abbreviation line of the part contains a split point.
    bool trennbar(const clsKettenwort& p) const {
        const auto it = m_k.StenoListeSammlung.constFind(outlineKey(p));
        if (it == m_k.StenoListeSammlung.constEnd()) return false;
        const QString line = it->StenoKuerzel.value(p.StenoNr);
        return line.contains(QLatin1Char('#')) || line.contains(QLatin1Char('='));
    }

    float ueberdeckung(const EinWortType& g) const {
        if (m_zeile.empty() || m_zeile.back().Verzeichnis != 0) return 0;
        const clsStenogrammWort& prev = m_zeile.back();
        const EinWortType& p = kurve(prev.KeyStenogrammListe);
        // In double: the start value is far beyond a float's fractions.
        double ueber = 10000000.0;
        for (int n = MaxHeightStep; n >= MinHeightStep; --n) {
            const float a = margins::A(g, n);
            const float e = margins::E(p, n);
            if (a != 0.0f && e != 0.0f && double(e) + double(a) < ueber) ueber = double(e) + double(a);
        }
        const double x = m_x;
        const double ende = double(prev.Xpos) + double(p.Breite) + double(p.R0E);
        if (ende > x - ueber + double(g.R0A)) ueber -= ende - (x - ueber + double(g.R0A));
        if (p.KPT != 0.0f && g.KPT != 0.0f) {
            const double a = double(prev.Xpos) + double(p.Breite) + double(p.KPT) + double(ParalleltextAbstand);
            const double b = x - ueber - double(g.KPT);
            if (a > b) ueber += b - a;
        }
        return float(ueber);
    }

    void tabAnwenden() {
        if (m_tab > 0) {
            const float stop = m_tab * TabSchritt;
            if (stop > m_x) {
                m_x = stop;
                m_tab = stop;
            } else {
                m_tab = -1;
            }
        }
        if (m_tab == -1) {
            m_x = (std::trunc(m_x / TabSchritt) + 1.0f) * TabSchritt;
            m_tab = m_x;
        }
    }

    // Splits at the longest first half that fits the line; true when the
    // first half closed the line and w is now the second half.
    bool amZeilenendeTrennen(clsStenogrammWort& w, const clsKettenwort& p, int k, int teile) {
        const QString key = w.KeyStenogrammListe;
        const std::optional<int> gewaehlt =
            trennvarianteWaehlen(m_k, key, m_k.Trennvarianten.value(key, 0), m_x, rechteGrenze());
        if (gewaehlt) {
            const int i = *gewaehlt;
            const QString first = key + QStringLiteral("_W") + QString::number(i);
            const QString second = key + QStringLiteral("_R") + QString::number(i);
            const auto f = m_cache.constFind(first);
            const auto r = m_cache.constFind(second);
            w.KeyStenogrammListe = schluessel(f.key());
            w.Breite = f->Breite;
            w.Xpos = m_x;
            m_x += w.Breite;
            m_zeile.push_back(w);
            ausrichten(w, k, teile);
            zeileSchliessen();
            clsStenogrammWort rest = wortEintrag(p);
            rest.KeyStenogrammListe = schluessel(r.key());
            rest.Breite = r->Breite;
            w = std::move(rest);
            return true;
        }
        return false;
    }

    void wortSetzen(clsStenogrammWort w, const clsKettenwort& p, int k, int teile) {
        if (m_zeile.empty()) m_x = linkerStart();
        tabAnwenden();
        const auto found = eintrag(layoutKey(outlineKey(p), p.StenoNr));
        w.KeyStenogrammListe = schluessel(found.key());
        const EinWortType& g = found.value();
        w.Breite = g.Breite;
        const float ueber = ueberdeckung(g);
        const bool getabt = m_tab != 0;
        if (getabt)
            m_tab = 0;
        else
            m_x -= ueber;
        m_x = std::max(m_x, linkerStart());
        // A tab stop beyond the line's end starts a line: after other words
        // the overflow below does it, at the line's start the word stays
        // there instead of being placed outside the page.
        if (getabt && zeilenAnfang() && !m_reflow && m_x >= rechteGrenze()) m_x = linkerStart();
        m_ueberlauf = !m_reflow && m_x + w.Breite > rechteGrenze();
        if (m_ueberlauf && !w.Text.isEmpty() && p.ParallelNr != 1 && trennbar(p) && amZeilenendeTrennen(w, p, k, teile))
            m_ueberlauf = false;

        if (zeilenAnfang()) {
            w.Xpos = m_x;
            m_x = w.Xpos + w.Breite;
            w.MarginLinks = w.MarginRechts = 0;
            m_zeile.push_back(std::move(w));
            // A word wider than the line stands alone on it.
            if (m_ueberlauf) {
                ausrichten(m_zeile.back(), k, teile);
                zeileSchliessen();
            }
            return;
        }
        if (m_ueberlauf) {
            ausrichten(w, k, teile);
            zeileSchliessen();
        } else if (m_reflow) {
            const QString& a = m_L.TextAlignment;
            if (a == QLatin1String("R")) {
                w.MarginLinks = -r1(ueber);
            } else if (a == QLatin1String("M")) {
                w.MarginLinks = -r1(ueber / 2.0f);
                m_zeile.back().MarginRechts = -r1(ueber / 2.0f);
            } else {
                m_zeile.back().MarginRechts = -r1(ueber);
            }
        }
        w.Xpos = m_x;
        m_x += w.Breite;
        m_zeile.push_back(std::move(w));
    }

    const TransferSettings& m_cfg;
    const VorlageZeile& m_v;
    RunBuffer& m_b;
    OutlineCaches& m_k;
    const std::atomic<bool>& m_abbruch;
    const std::function<bool()>& m_teil;
    LayoutWerte& m_L;
    const engine::WortKurvenCacheType& m_cache;
    const bool m_reflow;
    QHash<QString, KurzText> m_schluessel;
    static constexpr size_t SchnellPlaetze = 4096;  // a power of two
    std::vector<KurzText> m_schnell = std::vector<KurzText>(SchnellPlaetze);

    int m_boxBreite = 0, m_boxHoehe = 0, m_zeile1Y = 0;
    int m_zoom = 0;
    qint32 m_zaehler = 1;
    bool m_gliedOffen = false;
    QString m_gliedText;
    qint32 m_gliedZahl = -1;
    bool m_sektionOffen = false;
    quint8 m_parallel = 0;

    StenogrammAbsatz m_absatz;
    StenogrammZeile m_zeile;
    float m_x = 0;
    bool m_ueberlauf = false;
    float m_tab = 0;
};

} // namespace

Status zeilenLayout(const TransferSettings& settings, const VorlageZeile& vorlage, RunBuffer& puffer,
                    OutlineCaches& kurven, const std::atomic<bool>& abbruch, const std::function<bool()>& teil) {
    return Layout(settings, vorlage, puffer, kurven, abbruch, teil).run();
}

Status zeilenLayoutSchritt(const RunPlan& plan, RunBuffer& puffer, OutlineCaches& kurven, RunEnv& env) {
    return zeilenLayout(plan.settings, plan.vorlage, puffer, kurven, env.AbortRequested, [&env] {
        env.progress.countAndShow();
        return !env.aborted();
    });
}

} // namespace qw::transfer
