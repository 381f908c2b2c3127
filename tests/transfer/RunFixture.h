#pragma once

// Fakes for the transfer run: a UI that also logs the mask's calls, a data
// store with languages and templates, and steps that log themselves.

#include "support/doubles/ScriptedUi.h"
#include "transfer/OutlineKey.h"
#include "transfer/TransferMask.h"
#include "transfer/TransferRun.h"

#include <QSet>

#include <map>

namespace qw::transfer::test {

class LoggingUi : public ScriptedUi {
public:
    void note(const QString& kind, const QString& text) { record(kind, text); }
    // Kinds and texts, without the progress pushes between labels.
    QStringList log() const {
        QStringList out;
        for (const auto& e : events()) {
            if (e.kind == QStringLiteral("updateProgressPanel")) {
                const QString label = e.text.section(QStringLiteral(" | "), 0, 0);
                if (!out.isEmpty() && out.last().startsWith(QStringLiteral("label ") + label)) continue;
                out << QStringLiteral("label ") + label;
            } else {
                out << e.kind + QLatin1Char(' ') + e.text;
            }
        }
        return out;
    }
    QStringList labels() const {
        QStringList out;
        for (const QString& l : log())
            if (l.startsWith(QStringLiteral("label "))) out << l.mid(6);
        return out;
    }
    int count(const QString& entry) const { return int(log().count(entry)); }
};

class FakeData : public TransferData {
public:
    QSet<QString> sprachen{QStringLiteral("deu"), QStringLiteral("eng"), QStringLiteral("zxx")};
    std::map<QString, VorlageZeile> vorlagen{
        {QStringLiteral("A4_1SeiteH"), VorlageZeile{QStringLiteral("A4_1SeiteH"), 541, 800, 40}}};
    int verbindungen = 5;
    bool istSprache(const QString& code) override { return sprachen.contains(code); }
    int wortVerbindungen() override { return verbindungen; }
    Result<std::optional<VorlageZeile>> vorlage(const QString& key) override {
        const auto it = vorlagen.find(key);
        if (it == vorlagen.end()) return std::optional<VorlageZeile>();
        return std::optional<VorlageZeile>(it->second);
    }
};

// Steps that log "stage NAME" and do the least the run relies on: step 2
// lists every part's key, step 5 an outline per key, the writers clear
// their flags. Any step can be replaced.
inline TransferStages fakeStages(LoggingUi& ui, std::map<QString, StageFn> replace = {}) {
    auto logged = [&ui, replace](const QString& name, StageFn body) -> StageFn {
        const auto it = replace.find(name);
        StageFn fn = it != replace.end() ? it->second : std::move(body);
        if (!fn) return {};
        return [&ui, name, fn](RunContext& ctx) {
            ui.note(QStringLiteral("stage"), name);
            return fn(ctx);
        };
    };
    auto nothing = [](RunContext&) { return success(); };
    TransferStages s;
    s.abkuerzungenWaehlen = logged(QStringLiteral("2"), [](RunContext& ctx) {
        for (const auto& a : ctx.session.wortketten)
            for (const auto& p : a) {
                if (p.Loeschen || p.Text == ZeilenumbruchText) continue;
                ctx.session.StenoListeSammlung[outlineKey(p)].StenoKuerzel = {QStringLiteral("X")};
                ctx.progress.countAndShow();
            }
        return success();
    });
    s.kettenUndVerbinden = logged(QStringLiteral("3"), nothing);
    s.textbreiten = logged(QStringLiteral("4"), nothing);
    s.kurvenBauen = logged(QStringLiteral("5"), [](RunContext& ctx) {
        for (auto it = ctx.session.StenoListeSammlung.cbegin(); it != ctx.session.StenoListeSammlung.cend(); ++it)
            if (!ctx.session.WortKurvenCache.contains(layoutKey(it.key(), 0)))
                ctx.session.WortKurvenCache.insert(layoutKey(it.key(), 0), EinWortType());
        return success();
    });
    s.zeilenLayout = logged(QStringLiteral("6"), nothing);
    s.verwendungZaehlen = logged(QStringLiteral("counts"), nothing);
    s.verwendeteStenogramme = [](const RunContext& ctx) { return int(ctx.session.WortKurvenCache.size()); };
    s.stichwortbreiten = logged(QStringLiteral("7"), nothing);
    s.stenoListeTabelle = logged(QStringLiteral("8"), nothing);
    s.tabellenZeilen = [](const RunContext& ctx) { return int(ctx.session.WortKurvenCache.size()); };
    s.nummerieren = logged(QStringLiteral("9"), nothing);
    s.svgSchreiben = logged(QStringLiteral("svg"), [](RunContext& ctx) { ctx.settings.OutputSvg = false; return success(); });
    s.htmlSchreiben = logged(QStringLiteral("html"), [](RunContext& ctx) { ctx.settings.OutputHtml = false; return success(); });
    s.pdfSchreiben = logged(QStringLiteral("pdf"), [](RunContext& ctx) { ctx.settings.OutputPdf = false; return success(); });
    s.epubSchreiben = logged(QStringLiteral("epub"), [](RunContext& ctx) { ctx.settings.OutputEpub = false; return success(); });
    return s;
}

// A session, mask, UI and data wired together; runs on the calling thread.
struct RunFixture {
    RunFixture() {
        mask.onCall([this](const QString& call, const QString& arg) { ui.note(QStringLiteral("mask.") + call, arg); });
        mask.editState().memo = QStringLiteral("Ein Haus, ein Baum.\r\nZweite Zeile");
        ui.allowDefaultAnswers(true);
    }
    RunErgebnis run() {
        return TextUebertragen(TransferRunDeps{session, ui, mask, data, stages, [this] { return now; }, QString()});
    }
    // A run as an output button starts it: flag, answers emptied, mask read.
    RunErgebnis press(TransferSettings::Ausgabe a) {
        session.settings.setzeAusgabe(a);
        session.FremdAufrufAntworten.clear();
        session.settings.MaskeTextUebertragen_auslesen(mask.state(), ui);
        return run();
    }

    std::atomic<bool> abort{false};
    TransferSession session{abort};
    LoggingUi ui;
    StaticTransferMask mask;
    FakeData data;
    TransferStages stages = fakeStages(ui);
    qint64 now = 0;
};

} // namespace qw::transfer::test
