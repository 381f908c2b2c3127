#include "transfer/OutlineAssembly.h"

#include "common/Numbers.h"
#include "common/TextWidth.h"
#include "engine/LineEndSplit.h"
#include "engine/Notation.h"
#include "engine/OutlineBuilder.h"
#include "engine/PathText.h"
#include "engine/PdfPath.h"
#include "engine/PrecomputedOutline.h"
#include "engine/WordBoundaries.h"
#include "common/UiPort.h"
#include "common/WorkerPool.h"
#include "transfer/OutlineKey.h"
#include "transfer/TransferRun.h"

#include <QSet>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

namespace qw::transfer {

QString textbreitenText(const QString& key, const std::function<QString(const QString&)>& bereinigen) {
    QString text = key.contains(QStringLiteral("_##")) ? keyWord(key) : QString();
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return bereinigen ? bereinigen(text) : text;
}

Status textbreitenFestlegen(OutlineCaches& s, const TextMeasurer& measurer,
                            const std::function<QString(const QString&)>& bereinigen, RunEnv& env) {
    for (auto it = s.StenoListeSammlung.begin(); it != s.StenoListeSammlung.end(); ++it) {
        env.progress.count();
        it->Textbreite = float(measurer.width(textbreitenText(it.key(), bereinigen), TextbreiteSchriftgroesse));
        if (env.aborted()) return success();
    }
    s.KerningVersatzX = engine::KerningVersatzXBerechnen();
    return success();
}

QString moveCommandsShifted(const QString& path, float d) {
    QString out;
    out.reserve(path.size() + 16);
    bool first = true;
    for (const engine::GroupText& g : engine::OutlinePath(path)) {
        if (!first) out += QLatin1Char('|');
        first = false;
        if (!g.head.isEmpty()) {
            out += g.head;
            if (g.headOnly) continue;
            out += QLatin1Char(' ');
        }
        QStringView data = g.data;
        if (data.startsWith(QLatin1Char('m'))) {
            const qsizetype comma = data.indexOf(QLatin1Char(','));
            const auto x = comma < 0 ? std::nullopt : num::parseDouble(data.mid(1, comma - 1));
            if (x) {
                out += QStringLiteral("m ") + num::fixed(double(float(*x) + d), 2, num::RoundMode::HalfEven);
                data = data.mid(comma);
            }
        }
        out += data;
    }
    return out;
}

void Paralleltext_Stenogramm_verbreitern(EinWortType& Wort, float NeueBreite, bool PfadeVerschieben,
                                         float Strichstaerke, engine::MessageSink& messages) {
    const float d = (NeueBreite - Wort.Breite) / 2.0f;
    if (PfadeVerschieben) {
        // As numbers, the move-to x read from its text, moved and written
        // again with two decimals, halves to even.
        if (Wort.curve && Wort.KurveFett.trimmed().isEmpty()) {
            Wort.curve->mapStartX([d](qint32 x) {
                return qint32(num::roundHalfEven(double(OutlineCurve::value(x) + d) * 100.0));
            });
        } else {
            engine::zahlenAlsText(Wort);
            for (QString* path : {&Wort.Kurve, &Wort.KurveFett}) {
                const QString trimmed = path->trimmed();
                if (trimmed.isEmpty()) continue;
                *path = moveCommandsShifted(trimmed, d);
            }
        }
        engine::KurvenZuPDF(Wort, Strichstaerke, messages);
    }
    for (int step = MinHeightStep; step <= MaxHeightStep; ++step) {
        float& a = margins::A(Wort, step);
        float& e = margins::E(Wort, step);
        if (a != 0.0f) a += d;
        if (e != 0.0f) e += d;
    }
    Wort.KPT = 0.01f;
    Wort.Breite = NeueBreite;
}

void platzhalterGeometrie(EinWortType& w) {
    const float s = engine::SlantStep;
    w.Breite = 0.01f;
    w.K0A = 1;
    w.K1A = 1 + s;
    w.K2A = 1 + 2 * s;
    w.K3A = 1 + 3 * s;
    w.K4A = 1 + 4 * s;
    w.K_1A = 1 - s;
    w.K_2A = 1 - 2 * s;
    w.K0E = -1;
    w.K1E = -1 - s;
    w.K2E = -1 - 2 * s;
    w.K3E = -1 - 3 * s;
    w.K4E = -1 - 4 * s;
    w.K_1E = -1 + s;
    w.K_2E = -1 + 2 * s;
}

namespace {

// A code with the level prefix of an own level 2 or 3 does not match the
// precomputed outline of its row.
bool hatStufenPraefix(const QString& code) {
    return code.startsWith(QStringLiteral("hoch2#")) || code.startsWith(QStringLiteral("hoch3#"));
}

bool hatTrennstelle(const QString& code) { return code.contains(QLatin1Char('#')) || code.contains(QLatin1Char('=')); }

// What one builder has built: outlines, split counts and the splits left
// for later, merged into the session when every builder has ended.
struct Ertrag {
    engine::WortKurvenCacheType kurven;
    QHash<QString, int> trennvarianten;
    QHash<QString, OffeneTrennung> offen;
};

} // namespace

// Builds the split halves left for later with a builder of step 5's settings.
struct TrennBauer {
    std::unique_ptr<engine::OutlineBuilder> builder;
    engine::MessageSink messages;
    engine::SplitSettings split;
};

namespace {

const engine::SplitPoints& punkteVon(OffeneTrennung& o) {
    if (!o.punkte) o.punkte = std::make_shared<const engine::SplitPoints>(o.kuerzel);
    return *o.punkte;
}

// Draws half i of a line left for later, unfinished; nothing when it cannot be drawn.
std::optional<EinWortType> zeichnen(OffeneTrennung& o, int i, bool first) {
    const engine::SplitPoints& punkte = punkteVon(o);
    if (i < 0 || i >= punkte.count()) return std::nullopt;
    TrennBauer& b = *o.bauer;
    EinWortType half;
    if (!engine::Trennhaelfte_zeichnen(*b.builder, first ? punkte.first(i) : punkte.second(i), o.farbe, o.fett,
                                       b.split, half))
        return std::nullopt;
    return half;
}

void ablegen(OutlineCaches& s, OffeneTrennung& o, EinWortType half, int i, bool first) {
    TrennBauer& b = *o.bauer;
    engine::Trennhaelfte_ablegen(std::move(half), o.K, o.n, i, first, b.split, s.WortKurvenCache, b.messages);
}

// The parts of a code as the outline builder cuts it.
int teileZahl(const QString& code) { return int(engine::KuerzelZerlegen(engine::KuerzelNormalisieren(code)).size()); }

// How wide first half i is at least: the width of the whole outline after
// the parts the half shares with it but its last before the hyphen, whose
// options the split may change. 0 when step 5 recorded no widths.
float mindestBreite(const OffeneTrennung& o, const engine::SplitPoints& punkte, int i) {
    if (o.teilBreiten.empty()) return 0;
    // The first half's parts: those before the hyphen, then the hyphen.
    const int geteilt = teileZahl(punkte.first(i)) - 2;
    if (geteilt < 1) return 0;
    return o.teilBreiten[size_t(std::min<int>(geteilt, int(o.teilBreiten.size()))) - 1];
}

} // namespace

void trennhaelfteBauen(OutlineCaches& s, const QString& layoutKey, int i, bool first) {
    const auto it = s.offeneTrennungen.find(layoutKey);
    if (it == s.offeneTrennungen.end()) return;
    OffeneTrennung& o = *it;
    if (s.WortKurvenCache.contains(engine::splitKey(o.K, o.n, i, first))) return;
    if (std::optional<EinWortType> half = zeichnen(o, i, first)) ablegen(s, o, std::move(*half), i, first);
}

std::optional<float> ersteHaelfteBreite(OutlineCaches& s, const QString& layoutKey, int i) {
    const auto built = s.WortKurvenCache.constFind(layoutKey + QStringLiteral("_W") + QString::number(i));
    if (built != s.WortKurvenCache.constEnd()) return built->Breite;
    const auto it = s.offeneTrennungen.find(layoutKey);
    if (it == s.offeneTrennungen.end()) return std::nullopt;
    const std::optional<EinWortType> half = zeichnen(*it, i, true);
    if (!half) return std::nullopt;
    return half->Breite;
}

std::optional<int> trennvarianteWaehlen(OutlineCaches& s, const QString& layoutKey, int m, float x,
                                        float rechteGrenze) {
    auto gebaut = [&](int i, bool first) {
        return s.WortKurvenCache.constFind(layoutKey + (first ? QStringLiteral("_W") : QStringLiteral("_R")) +
                                           QString::number(i));
    };
    const auto offen = s.offeneTrennungen.find(layoutKey);
    if (offen == s.offeneTrennungen.end()) {
        // Built in full: the stored widths.
        for (int i = m - 1; i >= 0; --i) {
            const auto f = gebaut(i, true);
            if (f == s.WortKurvenCache.constEnd() || x + f->Breite > rechteGrenze) continue;
            if (gebaut(i, false) != s.WortKurvenCache.constEnd()) return i;
        }
        return std::nullopt;
    }
    OffeneTrennung& o = *offen;
    const engine::SplitPoints& punkte = punkteVon(o);
    m = std::min(m, punkte.count());
    // The least widths grow with the point: the last point whose half the
    // line can hold by them is the first to draw.
    int lo = 0, hi = m;  // points below lo can, points from hi on cannot
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (x + mindestBreite(o, punkte, mid) > rechteGrenze) hi = mid;
        else lo = mid + 1;
    }
    for (int i = lo - 1; i >= 0; --i) {
        if (const auto f = gebaut(i, true); f != s.WortKurvenCache.constEnd()) {
            if (x + f->Breite > rechteGrenze) continue;
        } else {
            std::optional<EinWortType> first = zeichnen(o, i, true);
            if (!first || x + first->Breite > rechteGrenze) continue;
            ablegen(s, o, std::move(*first), i, true);
        }
        trennhaelfteBauen(s, layoutKey, i, false);
        if (gebaut(i, true) != s.WortKurvenCache.constEnd() && gebaut(i, false) != s.WortKurvenCache.constEnd())
            return i;
    }
    return std::nullopt;
}

namespace {

// What step 5 works in: the plan, the outline caches it fills, the run's surroundings.
struct BauUmfeld {
    const RunPlan& plan;
    OutlineCaches& kurven;
    RunEnv& env;
    bool aborted() const { return env.aborted(); }
};

class Assembly {
public:
    Assembly(BauUmfeld& ctx, const KurvenBau& bau, engine::OutlineBuilder& builder, engine::MessageSink& messages,
             Ertrag& ertrag, std::shared_ptr<TrennBauer> spaeter = nullptr)
        : m_ctx(ctx), m_s(ctx.kurven), m_bau(bau), m_builder(builder), m_messages(messages), m_ertrag(ertrag),
          m_spaeter(std::move(spaeter)) {
        engine::BuilderSettings bs;
        bs.WordsWithoutOutlineMode = m_ctx.plan.settings.WordsWithoutOutlineMode;
        bs.EllipsisStyle = m_ctx.plan.settings.EllipsisStyle;
        bs.HandOverMode = m_ctx.plan.handOver;
        m_builder.setSettings(bs);
        m_split.KerningVersatzX = m_s.KerningVersatzX;
    }

    // A builder and the settings for the split halves left for later; they
    // are built while the layout runs and report as it does.
    static std::shared_ptr<TrennBauer> trennBauer(BauUmfeld& ctx, const KurvenBau& bau) {
        auto b = std::make_shared<TrennBauer>(
            TrennBauer{bau.weitererBuilder(&ctx.env.ui), engine::MessageSink(&ctx.env.ui), {}});
        Ertrag unused;
        Assembly settings(ctx, bau, *b->builder, b->messages, unused);
        b->split = settings.m_split;
        return b;
    }

    // Whether the last entry's build failed (and set the cancel flag).
    bool gescheitertZuletzt() const { return m_gescheitert; }

    Status entry(const QString& K, const clsStenoListe& e) {
        m_gescheitert = false;
        if (e.Anzahl <= 0) return success();
        // An empty code is one empty line: its part is placed as an empty
        // outline, like a code of blanks, and never without one.
        const QStringList& lines = e.StenoKuerzel;
        const QStringList& origins = e.KuerzelWbNr;
        std::optional<KeyMarker> markers;
        for (int n = 0; n < int(lines.size()); ++n) {
            if (m_s.WortKurvenCache.contains(layoutKey(K, n))) continue;
            if (!markers) markers = keyMarkers(K);
            if (!markers)
                return Status::failure(QStringLiteral("Der Schlüssel [%1] hat keine gültigen Kennzeichen.").arg(K));
            const Status st = line(K, *markers, e, lines[n], n < origins.size() ? origins[n] : QString(), n);
            if (!st.ok()) return st;
            if (m_ctx.aborted()) break;
        }
        return success();
    }

private:
    // The precomputed entry of a line, when it is to be read from the cache.
    Result<std::optional<QString>> vorberechnet(const QString& K, const QString& code, const QString& origin) {
        using R = Result<std::optional<QString>>;
        if (!m_bau.vorberechnet || K.startsWith(PlatzhalterText) || !origin.startsWith(QStringLiteral("WB")) ||
            hatStufenPraefix(code))
            return std::optional<QString>();
        const auto nr = num::parseInt(QStringView(origin).mid(3));
        if (!nr || *nr < 0 || *nr > qint64(std::numeric_limits<quint32>::max()))
            return R::failure(QStringLiteral("'%1' ist kein gültiger ganzzahliger Wert.").arg(origin.mid(3)));
        return m_bau.vorberechnet(quint32(*nr));
    }

    Status line(const QString& K, const KeyMarker& m, const clsStenoListe& e, const QString& code,
                const QString& origin, int n) {
        const quint8 c = m.FarbNr;
        const quint8 f = m.FettNr;
        EinWortType w;
        QString AktWort = code;
        QString extra;
        const auto entryText = vorberechnet(K, code, origin);
        if (!entryText.ok()) return Status::failure(entryText.error());
        const bool ausCache = entryText.value().has_value();
        // A line whose halves wait for the layout keeps how wide the outline
        // was after each part, to bound the search for a half that fits.
        const bool spaeterTrennen = m_spaeter && hatTrennstelle(code);
        std::vector<float> teilBreiten;
        if (ausCache) {
            if (!engine::outlineFromEntry(w, *entryText.value(), AktWort, c, f, 0, &extra, m_messages).ok())
                return gescheitert();
        } else {
            m_builder.setPartWidths(spaeterTrennen ? &teilBreiten : nullptr);
            const bool gebaut = m_builder.WoerterbuchZuKurve(w, AktWort, c, f).ok();
            m_builder.setPartWidths(nullptr);
            if (!gebaut) return gescheitert();
        }

        w.Strichstaerke = 0;
        engine::WortgrenzenFestlegen(w);
        AktWort = code;
        if (K == placeholderKey(m)) {
            platzhalterGeometrie(w);
            engine::WortgrenzenFestlegen(w);
        }
        if (!(ausCache && !w.KurvePDF.isEmpty())) {
            w.WortFett = f;
            engine::KurvenZuPDF(w, 0, m_messages);
        }
        if (m.ParallelNr == 1) {
            const float T = e.Textbreite;
            if (T > w.Breite)
                Paralleltext_Stenogramm_verbreitern(w, T, !K.startsWith(PlatzhalterText), 0, m_messages);
            else
                w.KPT = (T - w.Breite) / 2.0f;
        } else {
            engine::WortWolkeBerechnen(w);
        }
        engine::KerningGrenzenNeuFestlegen(w, m_s.KerningVersatzX);
        // Kept for the session: without the room the paths grew into.
        for (QString* text : {&w.Text, &w.Kurve, &w.KurveFett, &w.KurvePDF}) text->squeeze();
        // The halves start from w: it is copied only when the line has any.
        const bool trennbar = hatTrennstelle(AktWort);
        EinWortType kept = trennbar ? w : std::move(w);
        pdfZeichnungAblegen(kept);
        m_ertrag.kurven.insert(layoutKey(K, n), std::move(kept));

        if (trennbar) {
            if (!extra.isEmpty()) {
                EinWortType arbeitswort = w;
                engine::Worttrennung_aus_Cache_fuer_Zeilenende(AktWort, extra, c, f, K, n, arbeitswort, m_split,
                                                               m_ertrag.kurven, m_messages);
                m_ertrag.trennvarianten.insert(layoutKey(K, n), int(extra.count(QLatin1Char('$')) + 1) / 8);
            } else if (spaeterTrennen) {
                auto punkte = std::make_shared<const engine::SplitPoints>(AktWort);
                m_ertrag.trennvarianten.insert(layoutKey(K, n), punkte->count());
                teilBreiten.shrink_to_fit();
                m_ertrag.offen.insert(layoutKey(K, n),
                                      OffeneTrennung{AktWort, K, n, c, f, m_spaeter, std::move(teilBreiten), std::move(punkte)});
            } else {
                engine::Worttrennung_fuer_Zeilenende(m_builder, AktWort, c, f, K, n, m_split, m_ertrag.kurven,
                                                     m_messages);
                m_ertrag.trennvarianten.insert(layoutKey(K, n), engine::SplitPoints(AktWort).count());
            }
        }
        return success();
    }

    // The builder has shown why; nothing is stored for the line and the run
    // ends after the current entry.
    Status gescheitert() {
        m_gescheitert = true;
        m_ctx.env.AbortRequested = true;
        return success();
    }

    BauUmfeld& m_ctx;
    OutlineCaches& m_s;
    const KurvenBau& m_bau;
    engine::OutlineBuilder& m_builder;
    engine::MessageSink& m_messages;
    Ertrag& m_ertrag;
    std::shared_ptr<TrennBauer> m_spaeter;
    engine::SplitSettings m_split;
    bool m_gescheitert = false;
};

void uebernehmen(OutlineCaches& s, Ertrag& e) {
    s.WortKurvenCache.reserve(s.WortKurvenCache.size() + e.kurven.size());
    for (auto it = e.kurven.begin(); it != e.kurven.end(); ++it) s.WortKurvenCache.insert(it.key(), std::move(*it));
    for (auto it = e.trennvarianten.cbegin(); it != e.trennvarianten.cend(); ++it)
        s.Trennvarianten.insert(it.key(), *it);
    for (auto it = e.offen.cbegin(); it != e.offen.cend(); ++it) s.offeneTrennungen.insert(it.key(), *it);
    e = Ertrag();
}

using Schluessel = std::vector<std::pair<QString, clsStenoListe>>;

// The entries in the order of their first use in the text, then the rest.
Schluessel inTextfolge(const OutlineCaches& s, const Wortketten& text) {
    Schluessel keys;
    keys.reserve(size_t(s.StenoListeSammlung.size()));
    QSet<QString> gesehen;
    gesehen.reserve(s.StenoListeSammlung.size());
    for (const KettenAbsatz& absatz : text)
        for (const clsKettenwort& p : absatz) {
            if (p.Loeschen || p.Text == ZeilenumbruchText) continue;
            QString K = outlineKey(p);
            const auto it = s.StenoListeSammlung.constFind(K);
            if (it == s.StenoListeSammlung.constEnd()) continue;
            // Seen before when the set does not grow.
            const qsizetype seen = gesehen.size();
            gesehen.insert(K);
            if (gesehen.size() == seen) continue;
            keys.emplace_back(std::move(K), it.value());
        }
    for (auto it = s.StenoListeSammlung.cbegin(); it != s.StenoListeSammlung.cend(); ++it)
        if (!gesehen.contains(it.key())) keys.emplace_back(it.key(), it.value());
    return keys;
}

// The dialogs of one building thread, held back under the number of the
// entry being built; everything else goes to the run's port.
class HaltePort final : public UiPort {
public:
    struct Meldung {
        size_t eintrag;
        int art;  // 0 information, 1 warning, 2 error, 3 message
        QString text;
    };
    explicit HaltePort(UiPort& ui) : m_ui(ui) {}
    void eintrag(size_t i) { m_eintrag = i; }
    std::vector<Meldung>& meldungen() { return m_meldungen; }

    void information(const QString& text) override { halten(0, text); }
    void warning(const QString& text) override { halten(1, text); }
    void error(const QString& text) override { halten(2, text); }
    void message(const QString& text) override { halten(3, text); }
    bool confirmOkCancel(const QString& text) override { return m_ui.confirmOkCancel(text); }
    bool askYesNo(const QString& text) override { return m_ui.askYesNo(text); }
    bool askYesNoDefaultYes(const QString& text) override { return m_ui.askYesNoDefaultYes(text); }
    QString openFile(const FileDialogRequest& r) override { return m_ui.openFile(r); }
    QString saveFile(const FileDialogRequest& r) override { return m_ui.saveFile(r); }
    void setProgressBar(bool visible) override { m_ui.setProgressBar(visible); }
    void setProgressRange(int maximum) override { m_ui.setProgressRange(maximum); }
    void setProgressValue(int value) override { m_ui.setProgressValue(value); }
    void setProgressPanel(bool visible) override { m_ui.setProgressPanel(visible); }
    void updateProgressPanel(const ProgressPanelState& state) override { m_ui.updateProgressPanel(state); }
    void showPage(Page page) override { m_ui.showPage(page); }
    void openWithDesktop(const QString& fileOrUrl) override { m_ui.openWithDesktop(fileOrUrl); }
    void runOnMain(const std::function<void()>& fn) override { m_ui.runOnMain(fn); }
    bool isMainThread() const override { return m_ui.isMainThread(); }
    bool shuttingDown() const override { return m_ui.shuttingDown(); }

private:
    void halten(int art, const QString& text) { m_meldungen.push_back(Meldung{m_eintrag, art, text}); }

    UiPort& m_ui;
    size_t m_eintrag = 0;
    std::vector<Meldung> m_meldungen;
};

// Shows what the threads held back: the messages of the entries up to the
// first that failed (all when none did), in the entries' order, each
// distinct text once.
void zeigen(UiPort& ui, std::vector<std::unique_ptr<HaltePort>>& ports, size_t gescheitertBei) {
    std::vector<HaltePort::Meldung> alle;
    for (auto& p : ports)
        for (HaltePort::Meldung& m : p->meldungen())
            if (m.eintrag <= gescheitertBei) alle.push_back(std::move(m));
    std::stable_sort(alle.begin(), alle.end(), [](const auto& a, const auto& b) { return a.eintrag < b.eintrag; });
    QSet<QString> gezeigt;
    for (const HaltePort::Meldung& m : alle) {
        if (gezeigt.contains(m.text)) continue;
        gezeigt.insert(m.text);
        switch (m.art) {
        case 0: ui.information(m.text); break;
        case 1: ui.warning(m.text); break;
        case 2: ui.error(m.text); break;
        default: ui.message(m.text); break;
        }
    }
}

Status nacheinander(BauUmfeld& ctx, KurvenBau& bau, const Schluessel& keys) {
    Ertrag ertrag;
    // With a builder of its own the messages are held back as on several threads.
    std::vector<std::unique_ptr<HaltePort>> ports;
    std::unique_ptr<engine::OutlineBuilder> eigener;
    std::unique_ptr<engine::MessageSink> sink;
    if (bau.weitererBuilder) {
        ports.push_back(std::make_unique<HaltePort>(ctx.env.ui));
        eigener = bau.weitererBuilder(ports[0].get());
        sink = std::make_unique<engine::MessageSink>(ports[0].get());
    }
    Assembly a(ctx, bau, eigener ? *eigener : bau.builder, sink ? *sink : bau.messages, ertrag,
               bau.weitererBuilder ? Assembly::trennBauer(ctx, bau) : nullptr);
    Status result = success();
    size_t gescheitertBei = keys.size();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!ports.empty()) ports[0]->eintrag(i);
        result = a.entry(keys[i].first, keys[i].second);
        if (a.gescheitertZuletzt()) gescheitertBei = i;
        if (!result.ok()) break;
        ctx.env.progress.countAndShow();
        if (ctx.aborted()) break;
    }
    uebernehmen(ctx.kurven, ertrag);
    zeigen(ctx.env.ui, ports, gescheitertBei);
    return result;
}

// The keys shared out one at a time in their order; the first failure in
// that order is the step's.
Status nebeneinander(BauUmfeld& ctx, KurvenBau& bau, const Schluessel& keys, int threads) {
    std::vector<std::unique_ptr<HaltePort>> ports;
    std::vector<std::unique_ptr<engine::OutlineBuilder>> builders;
    std::vector<std::unique_ptr<engine::MessageSink>> sinks;
    builders.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t) {
        ports.push_back(std::make_unique<HaltePort>(ctx.env.ui));
        builders.push_back(bau.weitererBuilder(ports.back().get()));
        sinks.push_back(std::make_unique<engine::MessageSink>(ports.back().get()));
    }
    std::vector<Ertrag> ertraege(static_cast<size_t>(threads));

    std::atomic<size_t> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::mutex failureMutex;
    size_t failureAt = keys.size();
    size_t gescheitertBei = keys.size();
    Status failure = success();

    const std::shared_ptr<TrennBauer> spaeter = Assembly::trennBauer(ctx, bau);
    int shown = 0;
    auto work = [&](int t) {
        Assembly a(ctx, bau, *builders[size_t(t)], *sinks[size_t(t)], ertraege[size_t(t)], spaeter);
        for (;;) {
            if (stop.load() || ctx.aborted()) return;
            const size_t i = next.fetch_add(1);
            if (i >= keys.size()) return;
            ports[size_t(t)]->eintrag(i);
            const Status st = a.entry(keys[i].first, keys[i].second);
            if (a.gescheitertZuletzt()) {
                std::lock_guard lock(failureMutex);
                gescheitertBei = std::min(gescheitertBei, i);
            }
            if (!st.ok()) {
                std::lock_guard lock(failureMutex);
                if (i < failureAt) {
                    failureAt = i;
                    failure = st;
                }
                stop = true;
                return;
            }
            done.fetch_add(1);
            // The progress as the builders get on, from this thread only.
            if (t == 0)
                for (const int now = done.load(); shown < now; ++shown) ctx.env.progress.countAndShow();
        }
    };
    {
        // Builder 0 on this thread, the others on workers of the pool.
        PoolTasks helfer;
        for (int t = 1; t < threads; ++t) helfer.start([&work, t] { work(t); });
        work(0);
        helfer.wait();
    }
    for (int now = done.load(); shown < now; ++shown) ctx.env.progress.countAndShow();
    for (Ertrag& e : ertraege) uebernehmen(ctx.kurven, e);
    zeigen(ctx.env.ui, ports, std::min(gescheitertBei, failureAt));
    return failure;
}

} // namespace

int kurvenBauThreads() { return WorkerPool::shared().threads(); }

Status kurvenBauen(const RunPlan& plan, const RunBuffer& puffer, OutlineCaches& kurven, RunEnv& env, KurvenBau& bau) {
    BauUmfeld ctx{plan, kurven, env};
    kurven.StenoListeSammlung.squeeze();
    kurven.WortKurvenCache.squeeze();
    const Schluessel keys = inTextfolge(kurven, puffer.wortketten());
    const qsizetype n = qsizetype(keys.size());
    // Below a few dozen keys a thread costs more than it saves.
    const int threads = bau.weitererBuilder ? int(std::min<qsizetype>(bau.threads, n / 32)) : 1;
    if (threads <= 1) return nacheinander(ctx, bau, keys);
    return nebeneinander(ctx, bau, keys, threads);
}

} // namespace qw::transfer
