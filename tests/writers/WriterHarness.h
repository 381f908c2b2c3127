#pragma once

// A writers' document built in code, with a scripted UI, a fake measurer, a
// scratch output folder and a small page template, and a writer's view of it
// whose values the writers start from and hand on.

#include "common/Files.h"
#include "support/doubles/ScriptedUi.h"
#include "common/TextWidth.h"
#include "support/doubles/WriterFixture.h"
#include "writers/WriterDocument.h"
#include "writers/common/BasicTextCleaner.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace qw::test {

// Every character is half an em wide.
class HalfEmMeasurer final : public TextMeasurer {
public:
    double width(const QString& text, double size) const override { return 0.5 * size * double(text.size()); }
};

inline const QString kTestProlog = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\"");

struct WriterHarness {
    ScriptedUi ui;
    HalfEmMeasurer measurer;
    QTemporaryDir dir;
    std::atomic<bool> abbruch{false};  // the run's cancel flag
    writers::WriterDocument doc;
    // For the parts of a writer tested alone; its values are those the
    // writers run on start from, and run() leaves there what they hand on.
    writers::WriterInput in{doc, writers::WriterGlobals{}};

    WriterHarness() {
        ui.allowDefaultAnswers(true);
        doc.ui = &ui;
        doc.measurer = &measurer;
        doc.outputFolder = dir.path();
        doc.abortRequested = &abbruch;
        doc.clean = [](const QString& t, int mode) { return writers::basicTextBereinigen(t, mode); };
        const QDateTime now(QDate(2026, 12, 27), QTime(10, 0));
        doc.now = [now] { return now; };
        in.globals.FortschrittZeitpunkt = now;
        doc.settings.ProgramVersion = QStringLiteral("2026-12-27");
        doc.settings.CreatorCaption = QStringLiteral("Quillwerk [2026-12-27]");
        doc.settings.CreatorByLine = QStringLiteral("by Quorvald");
        PageTemplate t;
        t.Vorlage = QStringLiteral("A4_1SeiteH");
        t.Prolog = kTestProlog;
        t.Breite = 500;
        t.Hoehe = 900;
        t.BoxBreite = 500;
        t.BoxHoehe = 900;
        t.Zeile1Y = 60;
        t.Stil_Zeichen = QStringLiteral("<style type=\"text/css\"><![CDATA[text{font-size:###FONT-FUSS###pt;}]]></style>");
        doc.vorlage = t;
    }

    // Runs a writer on the document as the transfer does: with the values,
    // which then hold what it hands on; the outlines take its PDF ids.
    template <typename W>
    writers::WriterOutcome run(W&& writer) {
        writers::WriterOutcome o = writer(std::as_const(doc), std::as_const(in.globals));
        in.globals = o.werte;
        for (auto id = o.pdfIds.constBegin(); id != o.pdfIds.constEnd(); ++id) doc.pdfIdSetzen(id.key(), id.value());
        return o;
    }
    // The same for a writer named (an overloaded name picks its plain form).
    writers::WriterOutcome run(writers::Writer writer) { return run<writers::Writer>(std::move(writer)); }

    // Whether the run stops after the writer: it gave up, or the run was cancelled.
    bool aborted(const writers::WriterOutcome& o) const { return o.aufgegeben || abbruch.load(); }

    // An outline "idN" for the key, and its map entry.
    void outline(const QString& key, float width = 20, const QString& kurve = QStringLiteral("m 0.00,47.50 c 5.00,-10.00 10.00,-10.00 15.00,0.00")) {
        TSVGStenoListeEintrag e;
        e.StenoKey = key;
        e.NeueID = int(doc.stenoListe.size()) + 1;
        e.BreiteN = width;
        e.BreiteW = width;
        e.Kurve = kurve;
        doc.stenoListe.push_back(e);
        doc.schluesselLesen();
    }

    // A fixture's document and values in place of the harness's own; the UI
    // port, the output folder and the cancel flag stay the harness's.
    void take(writers::WriterFixture fx) {
        doc = std::move(fx.doc);
        in.globals = std::move(fx.globals);
        doc.ui = &ui;
        doc.outputFolder = dir.path();
        doc.abortRequested = &abbruch;
    }

    // Keys that no longer find the rows: the rows are kept, the outlines by
    // key are those of no rows.
    void keysEmptied() {
        std::vector<TSVGStenoListeEintrag> rows = std::move(doc.stenoListe);
        doc.stenoListe.clear();
        doc.schluesselLesen();
        doc.stenoListe = std::move(rows);
    }

    static clsStenogrammWort word(const QString& key, float x = 1, float width = 20) {
        clsStenogrammWort w;
        w.KeyStenogrammListe = key;
        w.Text = key.left(key.indexOf(QStringLiteral("_##")));
        w.Xpos = x;
        w.Breite = width;
        return w;
    }
    static clsStenogrammWort pageBreak(const QString& code = QStringLiteral("&&ns")) {
        clsStenogrammWort w;
        w.NeueSeite = true;
        w.Text = code;
        return w;
    }
    static clsStenogrammWort placeholder() {
        clsStenogrammWort w;
        w.Verzeichnis = 1;
        w.Text = QString(QChar(0x00FF));
        return w;
    }

    // A paragraph of the given lines.
    void paragraph(std::vector<StenogrammZeile> lines) {
        if (lines.empty()) lines.emplace_back();
        doc.absaetze.push_back(std::move(lines));
    }

    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QByteArray bytes(const QString& name) const {
        auto b = files::readAll(file(name));
        return b.ok() ? b.value() : QByteArray();
    }
};

inline int countOf(const QString& text, const QString& pattern) {
    return int(text.count(QRegularExpression(pattern)));
}

} // namespace qw::test
