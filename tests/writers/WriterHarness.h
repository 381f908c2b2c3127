#pragma once

// A writer input record built in code: a scripted UI, a fake measurer, a
// scratch output folder and a small page template.

#include "common/Files.h"
#include "support/doubles/ScriptedUi.h"
#include "common/TextWidth.h"
#include "writers/WriterInput.h"
#include "writers/common/BasicTextCleaner.h"
#include "writers/common/WriterTables.h"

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
    writers::WriterInput in;

    WriterHarness() {
        ui.allowDefaultAnswers(true);
        in.ui = &ui;
        in.measurer = &measurer;
        in.outputFolder = dir.path();
        in.clean = [](const QString& t, int mode) { return writers::basicTextBereinigen(t, mode); };
        const QDateTime now(QDate(2026, 12, 27), QTime(10, 0));
        in.now = [now] { return now; };
        in.globals.FortschrittZeitpunkt = now;
        in.settings.ProgramVersion = QStringLiteral("2026-12-27");
        in.settings.CreatorCaption = QStringLiteral("Quillwerk [2026-12-27]");
        in.settings.CreatorByLine = QStringLiteral("by Quorvald");
        PageTemplate t;
        t.Vorlage = QStringLiteral("A4_1SeiteH");
        t.Prolog = kTestProlog;
        t.Breite = 500;
        t.Hoehe = 900;
        t.BoxBreite = 500;
        t.BoxHoehe = 900;
        t.Zeile1Y = 60;
        t.Stil_Zeichen = QStringLiteral("<style type=\"text/css\"><![CDATA[text{font-size:###FONT-FUSS###pt;}]]></style>");
        in.vorlage = t;
    }

    // An outline "idN" for the key, and its map entry.
    void outline(const QString& key, float width = 20, const QString& kurve = QStringLiteral("m 0.00,47.50 c 5.00,-10.00 10.00,-10.00 15.00,0.00")) {
        TSVGStenoListeEintrag e;
        e.StenoKey = key;
        e.NeueID = int(in.stenoListe.size()) + 1;
        e.BreiteN = width;
        e.BreiteW = width;
        e.Kurve = kurve;
        in.stenoListe.push_back(e);
        in.svgStenoListe = writers::svgStenoListeOf(in.stenoListe);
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
        in.absaetze.push_back(std::move(lines));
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
