#include "transfer/TransferRun.h"

#include "common/Constants.h"
#include "common/UiPort.h"
#include "transfer/TextFiles.h"
#include "transfer/TransferMask.h"

namespace qw::transfer {

TransferData::~TransferData() = default;

namespace {

// Thrown when the shell shuts down while the run waits for the main thread.
struct ShutdownStop {};

// Leaves the step sequence with an outcome.
struct Stop {
    RunErgebnis ergebnis;
};

// Whether a part of the split text has something to draw.
bool zeichenbar(const Wortketten& w) {
    for (const auto& absatz : w)
        for (const clsKettenwort& p : absatz)
            if (!p.Loeschen && p.Text != ZeilenumbruchText && !p.Text.trimmed().isEmpty()) return true;
    return false;
}

[[noreturn]] void stop(RunEnde ende, QString missing = QString()) { throw Stop{RunErgebnis{ende, std::move(missing)}}; }

class Driver {
public:
    Driver(const TransferRunDeps& d, RunProgress& progress)
        : m_d(d), m_s(d.session), m_cfg(d.session.settings),
          m_ctx{d.session, d.session.settings, d.ui, d.mask, d.data, progress, d.ausgabeOrdner, {}, {}, -1, {}} {}

    RunContext& context() { return m_ctx; }

    void run() {
        start();
        checks();
        if (skipFirstSteps()) {
            m_ctx.progress.skipFirstSteps();
        } else {
            firstSteps();
        }
        pageTemplate();
        layoutAndTable();
        writers();
        end();
    }

private:
    bool aborted() const { return m_s.AbortRequested.load(); }
    void stopIfAborted() const {
        if (aborted()) stop(RunEnde::Abgebrochen);
    }

    void runStage(const StageFn& fn, const char* name) {
        if (!fn) stop(RunEnde::SchrittFehlt, QString::fromLatin1(name));
        const Status s = fn(m_ctx);
        if (!s) throw Failure(s.error());
    }

    void require(const StageFn& fn, const char* name) const {
        if (!fn) stop(RunEnde::SchrittFehlt, QString::fromLatin1(name));
    }

    int parts() const { return int(teileGesamt(m_s.wortketten)); }

    void start() {
        m_ctx.onMain([&] {
            m_d.mask.setPreviewVisible(false);
            m_d.mask.startCompletionWatch();
            m_d.ui.setProgressPanel(true);
        });
        m_overlay = true;
        m_ctx.progress.start();
        m_s.AbortRequested = false;
        m_s.fehlendeAusgaben.clear();
    }

    void checks() {
        if (!stenoSystemGueltig(StenoSystemNr))
            m_d.ui.error(QStringLiteral("Die Variable [StenoSystem] ist nicht gesetzt.\nBitte kontaktieren Sie den "
                                        "Entwickler (siehe Impressum)."));
        TransferMaskState mask;
        m_ctx.onMain([&] { mask = m_d.mask.state(); });
        linesPerPage(mask);
        perRunResets(mask);
        languages(mask);
        m_s.AbortRequested = false;
        m_ctx.onMain([&] {
            const QString memo = einzelneSurrogateErsetzen(m_d.mask.state().memo);
            m_d.mask.focusMemo(-1);
            m_s.UebertragungsText = memo;
            if (memo.isEmpty()) {
                m_s.UebertragungsText = QStringLiteral(" ");
                m_d.mask.setMemoText(m_s.UebertragungsText);
            }
        });
    }

    void linesPerPage(const TransferMaskState& mask) {
        if (m_cfg.TransferZoomLevel != ZoomZeilen) return;
        QString fehler;
        const auto n = zeilenzahl(mask.zoomZeilen, &fehler);
        if (!n) throw Failure(fehler);
        if (*n >= 1 && *n <= 999) {
            m_cfg.LinesPerPage = m_cfg.LetzteGueltigeZeilenzahl = *n;
            return;
        }
        m_d.ui.information(TextZeilenanzahlUngueltig);
        m_ctx.onMain([&] { m_d.mask.focusLinesField(); });
        m_cfg.LinesPerPage = m_cfg.LetzteGueltigeZeilenzahl;
    }

    void perRunResets(const TransferMaskState& mask) {
        SplitZustand& z = m_s.split;
        z.KiVariation = false;
        m_s.KiVariationGesichert = false;
        z.KiNummer = z.KiNummerLetzte = 0;
        m_s.KiParameterSaetze = 0;
        m_s.KiLetzterSatz = -1;
        z.LiteralModus = false;
        z.TrennungErlaubt = true;
        m_cfg.WordsWithoutOutlineMode = quint8(mask.woerterOhneKuerzelIndex);
        m_cfg.EllipsisStyle = quint8(mask.auslassungsZeichenIndex);
    }

    void languages(const TransferMaskState& mask) {
        m_ctx.sprache1 = sprachCode(mask.sprache1);
        m_ctx.sprache2 = sprachCode(mask.sprache2);
        const struct {
            const QString& code;
            int field;
            const char* text;
        } checks[] = {
            {m_ctx.sprache1, 1, "Bitte geben Sie bei Erstsprache eine gültige Sprache ein."},
            {m_ctx.sprache2, 2, "Bitte geben Sie bei Zweitsprache eine gültige Sprache ein."},
        };
        for (const auto& c : checks) {
            if (m_d.data.istSprache(c.code)) continue;
            m_d.ui.information(QString::fromUtf8(c.text));
            m_ctx.onMain([&] { m_d.mask.focusLanguage(c.field); });
            stop(RunEnde::SpracheUngueltig);
        }
        m_ctx.onMain([&] { m_d.mask.setWordSearchLanguage(m_ctx.sprache1); });
    }

    TransferSession::SchrittEinstellungen schrittEinstellungen() const {
        return {m_ctx.sprache1, m_ctx.sprache2, m_cfg.WordsWithoutOutlineMode, m_cfg.EllipsisStyle};
    }

    bool skipFirstSteps() const {
        return m_s.UebertragungsText == m_s.LetzterText && m_cfg.UebertragungsStufe == m_s.LetzteStufe &&
               schrittEinstellungen() == m_s.LetzteEinstellungen;
    }

    void firstSteps() {
        // The split text is replaced now: until this run reaches its end the
        // kept results belong to no completed text, so none may skip to them.
        m_s.LetzterText.clear();
        SplitZustand& z = m_s.split;
        z.AktuelleFarbNr = 0;
        z.AktuelleFettNr = 0;
        m_cfg.TextAlignment = m_cfg.DefaultTextAlignment;

        const QStringList lines = memoZeilen(m_s.UebertragungsText);
        m_ctx.AbsatzAnzahl = int(lines.size()) - 1;
        m_ctx.progress.beginStep(1, int(lines.size()));
        m_s.wortketten.clear();
        SplitUmgebung env;
        env.ui = &m_d.ui;
        env.abbruch = &m_s.AbortRequested;
        env.absatzFertig = [this] { m_ctx.progress.countAndShow(); };
        m_s.wortketten = TextZerlegen(lines, m_ctx.sprache1, m_ctx.sprache2, z, env);
        stopIfAborted();
        // A text with nothing to draw (control codes, empty lines) gives the
        // empty text's page.
        if (!zeichenbar(m_s.wortketten)) {
            m_s.wortketten = TextZerlegen(memoZeilen(QStringLiteral(" ")), m_ctx.sprache1, m_ctx.sprache2, z, env);
            m_ctx.AbsatzAnzahl = int(m_s.wortketten.size()) - 1;
            stopIfAborted();
        }

        const TransferStages& st = m_d.stages;
        {
            const std::shared_ptr<void> lookups = st.nachschlagen ? st.nachschlagen() : nullptr;
            require(st.abkuerzungenWaehlen, "Schritt 2");
            m_ctx.progress.beginStep(2, parts());
            outlineCachesForTheLevel();
            runStage(st.abkuerzungenWaehlen, "Schritt 2");
            stopIfAborted();

            require(st.kettenUndVerbinden, "Schritt 3");
            m_ctx.progress.beginStep(3, 2 * parts());
            runStage(st.kettenUndVerbinden, "Schritt 3");
            stopIfAborted();
        }

        require(st.textbreiten, "Schritt 4");
        m_ctx.progress.beginStep(4, int(m_s.StenoListeSammlung.size()));
        runStage(st.textbreiten, "Schritt 4");
        stopIfAborted();

        require(st.kurvenBauen, "Schritt 5");
        m_ctx.progress.beginStep(5, int(m_s.StenoListeSammlung.size()));
        runStage(st.kurvenBauen, "Schritt 5");
        stopIfAborted();
    }

    // The outline list and the built outlines hold one level, that of the
    // run that last filled them; another level (or another language or
    // handling of words without an abbreviation) starts both afresh. Both go
    // together, so a run ended before its outlines leaves no outlines of
    // another level behind.
    void outlineCachesForTheLevel() {
        if (m_s.CacheStufe == m_cfg.UebertragungsStufe && m_s.CacheEinstellungen == schrittEinstellungen()) return;
        m_s.StenoListeSammlung.clear();
        m_s.WortKurvenCache.clear();
        m_s.Trennvarianten.clear();
        m_s.offeneTrennungen.clear();
        m_s.CacheStufe = m_cfg.UebertragungsStufe;
        m_s.CacheEinstellungen = schrittEinstellungen();
    }

    void pageTemplate() {
        auto row = m_d.data.vorlage(m_cfg.PageFormat);
        if (!row) throw Failure(row.error());
        if (!row.value()) {
            m_d.ui.message(QStringLiteral("Die Vorlage [%1] konnte nicht gefunden werden.").arg(m_cfg.PageFormat));
            stop(RunEnde::OhneVorlage);
        }
        m_ctx.vorlage = *row.value();
    }

    void layoutAndTable() {
        const TransferStages& st = m_d.stages;
        require(st.zeilenLayout, "Schritt 6");
        // Every layout starts from the mask's alignment and guide lines, also
        // on the skip path and after a question.
        m_cfg.TextAlignment = m_cfg.DefaultTextAlignment;
        m_cfg.GrundlinienZeigen = m_cfg.GrundlinienStandard;
        m_cfg.HilfslinienZeigen = m_cfg.HilfslinienStandard;
        m_ctx.progress.beginStep(6, parts());
        runStage(st.zeilenLayout, "Schritt 6");
        stopIfAborted();

        runStage(st.verwendungZaehlen, "Verwendungen");
        stopIfAborted();
        const int used = st.verwendeteStenogramme ? st.verwendeteStenogramme(m_ctx) : 0;
        require(st.stichwortbreiten, "Schritt 7");
        m_ctx.progress.beginStep(7, used);
        runStage(st.stichwortbreiten, "Schritt 7");
        stopIfAborted();

        require(st.stenoListeTabelle, "Schritt 8");
        m_ctx.progress.beginStep(8, used);
        runStage(st.stenoListeTabelle, "Schritt 8");
        stopIfAborted();

        require(st.nummerieren, "Schritt 9");
        m_ctx.progress.beginStep(9, st.tabellenZeilen ? st.tabellenZeilen(m_ctx) : 0);
        runStage(st.nummerieren, "Schritt 9");
    }

    void writers() {
        const TransferStages& st = m_d.stages;
        if (m_cfg.SvgVorschau || m_cfg.OutputSvg) {
            stopIfAborted();
            runStage(st.svgSchreiben, "SVG");
        }
        if (m_cfg.SvgVorschau) {
            stopIfAborted();
            m_ctx.onMain([&] {
                m_d.mask.setPreviewVisible(true);
                m_d.mask.reloadPreview();
                m_d.ui.showPage(Page::Transfer);
            });
        }
        const struct {
            bool requested;
            const StageFn& fn;
            const char* name;
        } later[] = {
            {m_cfg.OutputHtml, st.htmlSchreiben, "HTML"},
            {m_cfg.OutputPdf, st.pdfSchreiben, "PDF"},
            {m_cfg.OutputEpub, st.epubSchreiben, "EPUB"},
        };
        // A writer that gave up stops the writers after it and the end of
        // the run, whether or not they were asked for.
        for (const auto& w : later) {
            stopIfAborted();
            if (w.requested) runStage(w.fn, w.name);
        }
        stopIfAborted();
    }

    void end() {
        if (m_d.stages.tabelleEntfernen) runStage(m_d.stages.tabelleEntfernen, "Tabelle");
        // An output asked for and not written fails the run.
        if (!m_s.fehlendeAusgaben.isEmpty())
            throw Failure(QStringLiteral("Nicht geschrieben: %1").arg(m_s.fehlendeAusgaben.join(QStringLiteral(", "))));
        m_s.LetzterText = m_s.UebertragungsText;
        m_s.LetzteStufe = m_cfg.UebertragungsStufe;
        m_s.LetzteEinstellungen = schrittEinstellungen();
        m_ctx.onMain([&] { m_d.mask.focusMemo(0); });
    }

public:
    void hideOverlay() {
        if (!m_overlay) return;
        m_overlay = false;
        m_ctx.onMain([&] { m_d.ui.setProgressPanel(false); });
    }

private:
    const TransferRunDeps& m_d;
    TransferSession& m_s;
    TransferSettings& m_cfg;
    RunContext m_ctx;
    bool m_overlay = false;
};

} // namespace

void RunContext::onMain(const std::function<void()>& fn) const {
    if (ui.shuttingDown()) throw ShutdownStop{};
    ui.runOnMain(fn);
    if (ui.shuttingDown()) throw ShutdownStop{};
}

bool stenoSystemGueltig(int nr) { return nr >= 1 && nr <= 3; }

RunErgebnis TextUebertragen(const TransferRunDeps& deps) {
    RunProgress progress(deps.ui, deps.clockMs);
    Driver driver(deps, progress);
    RunErgebnis result{RunEnde::Fertig, {}};
    QString error;
    try {
        driver.run();
    } catch (const Stop& s) {
        result = s.ergebnis;
    } catch (const ShutdownStop&) {
        deps.session.AbortRequested = true;
        return RunErgebnis{RunEnde::Abgebrochen, {}};
    } catch (const std::exception& e) {
        result = RunErgebnis{RunEnde::Fehler, {}};
        error = QString::fromUtf8(e.what());
    } catch (...) {
        result = RunErgebnis{RunEnde::Fehler, {}};
        error = QStringLiteral("Unbekannter Fehler");
    }
    try {
        driver.hideOverlay();
    } catch (const ShutdownStop&) {
        return result;
    }
    if (result.ende == RunEnde::Fehler) deps.ui.message(methodErrorText(QStringLiteral("TextUebertragen"), error));
    return result;
}

} // namespace qw::transfer
