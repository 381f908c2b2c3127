#include "transfer/TransferRun.h"

#include "common/Constants.h"
#include "common/TextWidth.h"
#include "common/UiPort.h"
#include "common/WorkerPool.h"
#include "transfer/AbbreviationChoice.h"
#include "transfer/TextFiles.h"
#include "transfer/TransferMask.h"
#include "transfer/WriterStages.h"

#include <malloc.h>
#include <memory>

namespace qw::transfer {

namespace {

// Blocks from 256 KiB on are mapped apart and given back when freed, from the
// program's start on. By default the allocator raises that bound after each
// such block freed, so the large buffers of later stages stay in the heap,
// where small long-lived records around them keep the room from going back.
const bool grosseBloeckeApart = mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;

// Whether a part of the split text has something to draw.
bool zeichenbar(const Wortketten& w) {
    for (const auto& absatz : w)
        for (const clsKettenwort& p : absatz)
            if (!p.Loeschen && p.Text != ZeilenumbruchText && !p.Text.trimmed().isEmpty()) return true;
    return false;
}

class Driver {
    using Tun = void (Driver::*)();
    using Wann = bool (Driver::*)() const;
    // One stage of the run: when it runs (null: always), its work, and
    // whether a cancel asked for meanwhile ends the run after it.
    struct Stufe {
        const char* name;
        Wann wann;
        Tun tun;
        bool abbruchDanach;
    };

public:
    Driver(const TransferRunDeps& d, RunProgress& progress)
        : m_d(d), m_s(d.session), m_cfg(d.session.settings), m_b(std::make_shared<RunBuffer>()), m_puffer(*m_b),
          m_env{d.ui, progress, d.session.AbortRequested} {}
    // A run that ends before step 2 needs nothing made ahead.
    ~Driver() { m_vorab.drop(); }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The plan, then the stages in order, each once, until one ends the run.
    void run() {
        // Steps 1 to 5 and the packing of their split text, or the kept
        // results; the template, steps 6 to 9, the writers, the end.
        static const Stufe stufen[] = {
            {"Ergebnisse", &Driver::uebernehmen, &Driver::ergebnisseUebernehmen, false},
            {"Schritt 1", &Driver::neu, &Driver::textZerlegen, true},
            {"Schritt 2", &Driver::neu, &Driver::abkuerzungenWaehlen, true},
            {"Schritt 3", &Driver::neu, &Driver::kettenUndVerbinden, true},
            {"Schritt 4", &Driver::neu, &Driver::textbreiten, true},
            {"Schritt 5", &Driver::neu, &Driver::kurvenBauen, true},
            {"Packen", &Driver::neu, &Driver::textPacken, false},
            {"Vorlage", nullptr, &Driver::vorlagePruefen, false},
            {"Schritt 6", nullptr, &Driver::zeilenLayout, true},
            {"Verwendungen", nullptr, &Driver::verwendungZaehlen, true},
            {"Schritt 7", nullptr, &Driver::stichwortbreiten, true},
            {"Schritt 8", nullptr, &Driver::stenoListeTabelle, true},
            {"Schritt 9", nullptr, &Driver::nummerieren, true},
            {"Dokument", nullptr, &Driver::dokument, false},
            {"SVG", &Driver::svgGewuenscht, &Driver::svg, true},
            {"Vorschau", &Driver::vorschauGewuenscht, &Driver::vorschau, true},
            {"HTML", nullptr, &Driver::html, true},
            {"PDF", nullptr, &Driver::pdf, true},
            {"EPUB", nullptr, &Driver::epub, true},
            {"Ende", nullptr, &Driver::ende, false},
        };
        planen();
        for (const Stufe& st : stufen) {
            if (!laeuft()) break;
            if (st.wann && !(this->*st.wann)()) continue;
            (this->*st.tun)();
            if (st.abbruchDanach && laeuft() && aborted()) beenden(RunEnde::Abgebrochen);
        }
    }

    // Every way out: the panel hidden once, an error shown.
    RunErgebnis abschluss() {
        m_nachschlagen.reset();
        // A shutdown while the run waited for the shell leaves the panel to it.
        if (m_env.beendet) return ergebnis(RunEnde::Abgebrochen);
        const RunEnde ende = m_ende.value_or(RunEnde::Fertig);
        if (m_panel) {
            m_panel = false;
            if (!m_env.onMain([&] { m_d.ui.setProgressPanel(false); })) return ergebnis(ende);
        }
        if (ende == RunEnde::Fehler) m_d.ui.message(methodErrorText(QStringLiteral("TextUebertragen"), m_fehler));
        return ergebnis(ende);
    }

    // An exception out of a step body: the run ends with its message.
    void fehler(const QString& text) {
        if (m_ende) return;
        m_ende = RunEnde::Fehler;
        m_fehler = text;
    }

private:
    RunErgebnis ergebnis(RunEnde ende) {
        RunErgebnis r{ende, m_puffer.geschriebeneDateien, {}};
        if (m_d.pufferBehalten) r.puffer = m_b;
        return r;
    }
    bool aborted() const { return m_s.AbortRequested.load(); }
    bool laeuft() const { return !m_ende && !m_env.beendet; }
    // The first end stays.
    void beenden(RunEnde ende) {
        if (!m_ende) m_ende = ende;
    }
    // Runs a stage with the arguments its signature names.
    template <typename Fn, typename... Args>
    void laufen(const Fn& fn, Args&&... args) {
        if (!fn || !laeuft()) return;
        const Status s = fn(std::forward<Args>(args)...);
        zurueckgeben();
        if (!s) fehler(s.error());
    }
    int parts() const { return int(m_puffer.teileAnzahl()); }
    // What a stage's threads freed goes back to the system while the next
    // stage begins: on a worker, queued ahead of the next stage's own work.
    void zurueckgeben() {
        m_rueckgabe.wait();
        m_rueckgabe.start([] { malloc_trim(0); });
    }

    // ---- the plan: panel, mask checks, languages, settings, template ----

    void planen() {
        if (!m_env.onMain([&] {
                m_d.mask.setPreviewVisible(false);
                m_d.mask.startCompletionWatch();
                m_d.ui.setProgressPanel(true);
            }))
            return;
        m_panel = true;
        m_env.progress.start();
        m_s.AbortRequested = false;

        if (!stenoSystemGueltig(StenoSystemNr))
            m_d.ui.error(QStringLiteral("Die Variable [StenoSystem] ist nicht gesetzt.\nBitte kontaktieren Sie den "
                                        "Entwickler (siehe Impressum)."));
        TransferMaskState mask;
        if (!m_env.onMain([&] { mask = m_d.mask.state(); })) return;
        if (!linesPerPage(mask)) return;
        perRunResets(mask);
        if (!languages(mask)) return;
        m_s.AbortRequested = false;
        if (!m_env.onMain([&] {
                const QString memo = einzelneSurrogateErsetzen(m_d.mask.state().memo);
                m_d.mask.focusMemo(-1);
                m_plan.text = memo;
                if (memo.isEmpty()) {
                    m_plan.text = QStringLiteral(" ");
                    m_d.mask.setMemoText(m_plan.text);
                }
            }))
            return;

        m_plan.settings = m_cfg;
        m_plan.schritt.woerterOhneKuerzel = m_cfg.WordsWithoutOutlineMode;
        m_plan.schritt.auslassung = m_cfg.EllipsisStyle;
        m_plan.schritt.wortVerbindungen = m_d.lookups.wortVerbindungen();
        m_plan.stufe = m_cfg.UebertragungsStufe;
        m_plan.ergebnisseUebernehmen = m_plan.text == m_s.LetzterText && m_plan.stufe == m_s.LetzteStufe &&
                                       m_plan.schritt == m_s.LetzteEinstellungen && m_s.LetzteWortketten;
        m_plan.handOver = m_s.HandOverMode;
        m_plan.ausgabeOrdner = m_d.ausgabeOrdner;
        auto row = m_d.lookups.vorlage(m_cfg.PageFormat);
        if (!row) {
            m_plan.vorlageFehler = row.error();
        } else if (row.value()) {
            m_plan.vorlage = *row.value();
            m_plan.vorlageGefunden = true;
        }
    }

    bool linesPerPage(const TransferMaskState& mask) {
        if (m_cfg.TransferZoomLevel != ZoomZeilen) return true;
        QString text;
        const auto n = zeilenzahl(mask.zoomZeilen, &text);
        if (!n) {
            fehler(text);
            return false;
        }
        if (*n >= 1 && *n <= 999) {
            m_cfg.LinesPerPage = m_cfg.LetzteGueltigeZeilenzahl = *n;
            return true;
        }
        m_d.ui.information(TextZeilenanzahlUngueltig);
        if (!m_env.onMain([&] { m_d.mask.focusLinesField(); })) return false;
        m_cfg.LinesPerPage = m_cfg.LetzteGueltigeZeilenzahl;
        return true;
    }

    void perRunResets(const TransferMaskState& mask) {
        SplitZustand& z = m_puffer.split;
        z.KiVariation = false;
        m_puffer.KiVariationGesichert = false;
        z.KiNummer = z.KiNummerLetzte = 0;
        z.LiteralModus = false;
        z.TrennungErlaubt = true;
        m_cfg.WordsWithoutOutlineMode = quint8(mask.woerterOhneKuerzelIndex);
        m_cfg.EllipsisStyle = quint8(mask.auslassungsZeichenIndex);
    }

    bool languages(const TransferMaskState& mask) {
        m_plan.schritt.sprache1 = sprachCode(mask.sprache1);
        m_plan.schritt.sprache2 = sprachCode(mask.sprache2);
        const struct {
            const QString& code;
            int field;
            const char* text;
        } checks[] = {
            {m_plan.schritt.sprache1, 1, "Bitte geben Sie bei Erstsprache eine gültige Sprache ein."},
            {m_plan.schritt.sprache2, 2, "Bitte geben Sie bei Zweitsprache eine gültige Sprache ein."},
        };
        for (const auto& c : checks) {
            if (m_d.lookups.istSprache(c.code)) continue;
            m_d.ui.information(QString::fromUtf8(c.text));
            if (m_env.onMain([&] { m_d.mask.focusLanguage(c.field); })) beenden(RunEnde::SpracheUngueltig);
            return false;
        }
        return m_env.onMain([&] { m_d.mask.setWordSearchLanguage(m_plan.schritt.sprache1); });
    }

    // ---- when the stages run ----

    bool neu() const { return !m_plan.ergebnisseUebernehmen; }
    bool uebernehmen() const { return m_plan.ergebnisseUebernehmen; }
    // The preview shows pages: the flowing lines of an HTML or EPUB run
    // leave it as it was.
    bool svgGewuenscht() const {
        return m_plan.settings.OutputSvg || (m_plan.settings.SvgVorschau && !m_plan.fliessend());
    }
    bool vorschauGewuenscht() const { return m_plan.settings.SvgVorschau; }

    // ---- steps 1 to 5, or the kept results ----

    void ergebnisseUebernehmen() {
        // The packed split text of the last completed run, shared with the session.
        m_puffer.gepackt = m_s.LetzteWortketten;
        m_env.progress.skipFirstSteps();
    }

    void textZerlegen() {
        regelnVorbereiten();
        // The split text is replaced now: until this run reaches its end the
        // kept results belong to no completed text, so none may skip to them.
        m_s.LetzterText.clear();
        m_s.LetzteWortketten.reset();
        SplitZustand& z = m_puffer.split;
        z.AktuelleFarbNr = 0;
        z.AktuelleFettNr = 0;

        const QStringList lines = memoZeilen(m_plan.text);
        m_puffer.AbsatzAnzahl = int(lines.size()) - 1;
        m_env.progress.beginStep(1, int(lines.size()));
        m_puffer.wortketten() = zerlegen(lines, true);
        if (aborted()) return beenden(RunEnde::Abgebrochen);
        // A text with nothing to draw (control codes, empty lines) gives the
        // empty text's page.
        if (!zeichenbar(m_puffer.wortketten())) leererText();
    }

    Wortketten zerlegen(const QStringList& lines, bool fortschritt) {
        SplitUmgebung env;
        env.ui = &m_d.ui;
        env.abbruch = &m_s.AbortRequested;
        if (fortschritt) env.absatzFertig = [this] { m_env.progress.countAndShow(); };
        return TextZerlegen(lines, m_plan.schritt.sprache1, m_plan.schritt.sprache2, m_puffer.split, env);
    }

    // The split text of the empty text: one blank.
    void leererText() {
        m_puffer.wortketten() = zerlegen(memoZeilen(QStringLiteral(" ")), false);
        m_puffer.AbsatzAnzahl = int(m_puffer.wortketten().size()) - 1;
    }

    // The rule writer of automatic outlines reads its tables from the main
    // dictionary: made on a worker while step 1 splits the text, which
    // leaves it alone; step 2 waits for it.
    void regelnVorbereiten() {
        if (m_plan.settings.WordsWithoutOutlineMode != AutomatischesStenogramm || m_s.automatischeRegeln) return;
        m_vorab.start([this] { kurven().regelnBereitstellen(m_d.lookups); });
    }

    void abkuerzungenWaehlen() {
        m_vorab.wait();
        // Held through steps 2 and 3.
        m_nachschlagen = m_d.lookups.nachschlageBereich();
        m_env.progress.beginStep(2, parts());
        outlineCachesForTheLevel();
        laufen(m_d.stages.abkuerzungenWaehlen, m_plan, m_puffer, kurven(), fragen(), m_d.lookups, m_env);
        // Step 2 may drop every word (no outline chosen, words skipped
        // without an omission sign): such a text is written as the empty text.
        if (laeuft() && !aborted() && !zeichenbar(m_puffer.wortketten())) {
            leererText();
            laufen(m_d.stages.abkuerzungenWaehlen, m_plan, m_puffer, kurven(), fragen(), m_d.lookups, m_env);
        }
    }

    void kettenUndVerbinden() {
        m_env.progress.beginStep(3, 2 * parts());
        laufen(m_d.stages.kettenUndVerbinden, m_plan, m_puffer, kurven(), m_d.lookups, m_env);
        m_nachschlagen.reset();
    }

    void textbreiten() {
        m_env.progress.beginStep(4, int(m_s.StenoListeSammlung.size()));
        laufen(m_d.stages.textbreiten, kurven(), m_d.lookups, m_env);
    }

    void kurvenBauen() {
        m_env.progress.beginStep(5, int(m_s.StenoListeSammlung.size()));
        laufen(m_d.stages.kurvenBauen, m_plan, std::as_const(m_puffer), kurven(), m_d.lookups, m_env);
    }

    // No step after 5 changes the split text: from here on the run reads
    // it packed, one paragraph at a time.
    void textPacken() { m_puffer.textPacken(); }

    OutlineCaches& kurven() { return m_s; }
    QuestionState& fragen() { return m_s; }

    // The outline list and the built outlines hold one level, that of the
    // run that last filled them; another level (or another language or
    // handling of words without an abbreviation) starts both afresh. Both go
    // together, so a run ended before its outlines leaves no outlines of
    // another level behind.
    void outlineCachesForTheLevel() {
        if (m_s.CacheStufe == m_plan.stufe && m_s.CacheEinstellungen.selbeKurven(m_plan.schritt)) return;
        m_s.neuFuer(m_plan.stufe, m_plan.schritt);
    }

    // ---- the template, steps 6 to 9 ----

    void vorlagePruefen() {
        if (!m_plan.vorlageFehler.isEmpty()) return fehler(m_plan.vorlageFehler);
        if (m_plan.vorlageGefunden) return;
        m_d.ui.message(QStringLiteral("Die Vorlage [%1] konnte nicht gefunden werden.").arg(m_plan.settings.PageFormat));
        beenden(RunEnde::OhneVorlage);
    }

    void zeilenLayout() {
        m_env.progress.beginStep(6, parts());
        laufen(m_d.stages.zeilenLayout, m_plan, m_puffer, kurven(), m_env);
    }

    void verwendungZaehlen() {
        laufen(m_d.stages.verwendungZaehlen, m_puffer, m_env);
        m_verwendet = m_d.stages.verwendeteStenogramme ? m_d.stages.verwendeteStenogramme(m_puffer) : 0;
    }

    void stichwortbreiten() {
        m_env.progress.beginStep(7, m_verwendet);
        laufen(m_d.stages.stichwortbreiten, m_puffer, m_d.lookups, m_env);
    }

    void stenoListeTabelle() {
        m_env.progress.beginStep(8, m_verwendet);
        laufen(m_d.stages.stenoListeTabelle, m_plan, m_puffer, std::as_const(kurven()), m_d.lookups, m_env);
    }

    void nummerieren() {
        m_env.progress.beginStep(9, m_d.stages.tabellenZeilen ? m_d.stages.tabellenZeilen(m_puffer) : 0);
        laufen(m_d.stages.nummerieren, m_plan, m_puffer, m_env);
    }

    // ---- the writers and the end ----

    // The writers' one document, and the values they hand on.
    void dokument() { dokumentBauen(m_plan, m_puffer, m_d.lookups, m_env, arialMeasurer()); }

    // Each writer on the document with the values the writers before it
    // left; its outcome applied, and what it hands on also put into the
    // settings, for the runs after it.
    void schreiben(bool gewuenscht, const TransferStages::Schreiber& fn, const QString& ausgabe) {
        if (!gewuenscht || !fn || !laeuft()) return;
        writers::WriterGlobals werte = m_puffer.werte;
        werte.ProgressGesamtWert = m_env.progress.gesamtWert();
        werte.ProgressGesamtMax = m_env.progress.gesamtMax();
        const writers::WriterOutcome outcome = fn(m_puffer.dokument, werte);
        zurueckgeben();
        const Status s = ergebnisUebernehmen(m_puffer, m_env, outcome, ausgabe);
        const writers::WriterGlobals& w = m_puffer.werte;
        m_cfg.DocumentTitle = w.DocumentTitle;
        m_cfg.Author = w.Author;
        m_cfg.OutputSvg = w.OutputSvg != 0;
        m_cfg.OutputHtml = w.OutputHtml != 0;
        m_cfg.OutputPdf = w.OutputPdf != 0;
        m_cfg.OutputEpub = w.OutputEpub != 0;
        if (!s) fehler(s.error());
    }
    // A writer that gave up fails the run there; a cancel stops the writers
    // after it and the end of the run, whether or not they were asked for.
    void svg() { schreiben(true, m_d.stages.svgSchreiben, QStringLiteral("SVG")); }
    void vorschau() {
        m_env.onMain([&] {
            m_d.mask.setPreviewVisible(true);
            m_d.mask.reloadPreview();
            m_d.ui.showPage(Page::Transfer);
        });
    }
    void html() { schreiben(m_plan.settings.OutputHtml, m_d.stages.htmlSchreiben, QStringLiteral("HTML")); }
    void pdf() { schreiben(m_plan.settings.OutputPdf, m_d.stages.pdfSchreiben, QStringLiteral("PDF")); }
    void epub() { schreiben(m_plan.settings.OutputEpub, m_d.stages.epubSchreiben, QStringLiteral("EPUB")); }

    void ende() {
        // An output asked for and not written fails the run.
        if (!m_puffer.fehlendeAusgaben.isEmpty()) return fehler(nichtGeschriebenText(m_puffer.fehlendeAusgaben));
        m_s.LetzterText = m_plan.text;
        m_s.LetzteStufe = m_plan.stufe;
        m_s.LetzteEinstellungen = m_plan.schritt;
        m_s.LetzteWortketten = m_puffer.gepackt;
        m_env.onMain([&] { m_d.mask.focusMemo(0); });
    }

    const TransferRunDeps& m_d;
    TransferSession& m_s;
    TransferSettings& m_cfg;  // the session's: the checks and the writers change some
    RunPlan m_plan;
    std::shared_ptr<RunBuffer> m_b;
    RunBuffer& m_puffer;
    RunEnv m_env;
    std::optional<RunEnde> m_ende;  // empty while the run goes on
    QString m_fehler;
    bool m_panel = false;             // the progress panel is shown
    std::shared_ptr<void> m_nachschlagen;  // the dictionaries' look-up scope of steps 2 and 3
    int m_verwendet = 0;              // outlines placed by the layout
    PoolTasks m_vorab;                // work for later stages; dropped when the run ends
    PoolTasks m_rueckgabe;            // the memory given back after a stage
};

} // namespace

bool RunEnv::onMain(const std::function<void()>& fn) {
    if (!beendet && !ui.shuttingDown()) {
        ui.runOnMain(fn);
        if (!ui.shuttingDown()) return true;
    }
    beendet = true;
    AbortRequested = true;
    return false;
}

bool stenoSystemGueltig(int nr) { return nr >= 1 && nr <= 3; }

QString nichtGeschriebenText(const QStringList& ausgaben) {
    return QStringLiteral("Nicht geschrieben: %1").arg(ausgaben.join(QStringLiteral(", ")));
}

RunErgebnis TextUebertragen(const TransferRunDeps& deps) {
    RunProgress progress(deps.ui, deps.clockMs);
    Driver driver(deps, progress);
    // An error a step body throws ends the run as its failures do.
    try {
        driver.run();
    } catch (const std::exception& e) {
        driver.fehler(QString::fromUtf8(e.what()));
    } catch (...) {
        driver.fehler(QStringLiteral("Unbekannter Fehler"));
    }
    return driver.abschluss();
}

} // namespace qw::transfer
