// The preview driver: order of its steps, the option controls, the flags it
// leaves, the missing template and closed databases.

#include "PreviewKit.h"

#include "preview/StorePreviewServices.h"
#include "store/DataStore.h"

#include <QFileInfo>

using namespace qw;
using namespace qw::test;
using namespace qw::preview;

namespace {

// An engine that records what it was asked and fills a fixed outline; a
// code with "+C" and a digit switches the running colour, "?" stands for a
// character without definition.
struct FakeEngine {
    QStringList calls;
    QList<quint8> coloursSeen;
    std::atomic<bool>* abort = nullptr;

    void install(PreviewServices& s) {
        s.WoerterbuchZuKurve = [this](const QString& code, quint8& farb, quint8&, EinWortType& w) {
            calls << QStringLiteral("build ") + code;
            coloursSeen << farb;
            const qsizetype c = code.indexOf(QStringLiteral("+C"));
            if (c >= 0) farb = quint8(code.mid(c + 2, 1).toInt());
            if (code.contains(QLatin1Char('?'))) {
                if (abort) *abort = true;
                return;  // the record keeps what it held
            }
            w = fixtureOutline();
        };
        s.WortgrenzenFestlegen = [this](EinWortType&) { calls << QStringLiteral("boundaries"); };
    }
};

} // namespace

TEST(PreviewControls, ZoomButtonsAreTestedInTheirOrder) {
    const struct {
        const char* name;
        PreviewControls controls;
        int expected;
    } cases[] = {
        {"start states", PreviewControls{}, 0},
        {"only +++", [] { PreviewControls c; c.RadioButtonZoom0 = false; c.RadioButtonZoom3 = true; return c; }(), 3},
        {"- - - only", [] { PreviewControls c; c.RadioButtonZoom0 = false; c.RadioButtonZoom3m = true; return c; }(), -3},
        {"0 wins over +++", [] { PreviewControls c; c.RadioButtonZoom3 = true; return c; }(), 0},
        {"+ wins over -", [] { PreviewControls c; c.RadioButtonZoom0 = false; c.RadioButtonZoom1 = true; c.RadioButtonZoom1m = true; return c; }(), 1},
        {"none keeps the level", [] { PreviewControls c; c.RadioButtonZoom0 = false; return c; }(), -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewOptions o;
        o.WortZoomStufe = -2;
        readControls(c.controls, o);
        EXPECT_EQ(o.WortZoomStufe, c.expected);
    }
    PreviewControls boxes;
    boxes.CheckBoxHilfslinien = true;
    boxes.CheckBoxGrundlinien = false;
    boxes.CheckBoxRaster = true;
    boxes.CheckBoxZufall = true;
    PreviewOptions o;
    readControls(boxes, o);
    EXPECT_TRUE(o.HilfslinienZeigen && !o.GrundlinienZeigen && o.RasterZeigen && !o.KerningZeigen && !o.WolkeZeigen &&
                o.KiVariation);
}

TEST(WordPreview, BuildsThenReadsTheControlsThenWritesBothPages) {
    ScriptedUi ui;
    PreviewFolder folder;
    PreviewServices s = folder.services();
    FakeEngine engine;
    engine.install(s);
    s.controls = [&] {
        engine.calls << QStringLiteral("controls");
        PreviewControls c;
        c.CheckBoxZufall = true;
        return c;
    };
    WordPreview preview(ui, folder.path(), s);
    preview.WortketteBilden(QStringLiteral("t#k"));
    EXPECT_EQ(engine.calls, (QStringList{QStringLiteral("build t#k"), QStringLiteral("boundaries"), QStringLiteral("controls")}));
    EXPECT_TRUE(preview.options.KiVariation);
    EXPECT_TRUE(ui.dialogTexts().isEmpty());
    for (const QString& file : {folder.lightFile(), folder.darkFile()}) {
        const QByteArray bytes = fileBytes(file);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html>\r\n"));
        EXPECT_TRUE(bytes.endsWith("</svg>\r\n    </div>\r\n  </body>\r\n</html>\r\n"));
        EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n"));  // no bare line feeds
    }
    // "+ Zufall" changes nothing in the page.
    const QByteArray withRandom = fileBytes(folder.lightFile());
    s.controls = [] { return PreviewControls{}; };
    WordPreview again(ui, folder.path(), s);
    again.WortketteBilden(QStringLiteral("t#k"));
    EXPECT_EQ(fileBytes(folder.lightFile()), withRandom);
}

TEST(WordPreview, UnknownCharacterGivesGuideLinesWithoutOutlineAndLeavesTheCancelFlag) {
    ScriptedUi ui;
    PreviewFolder folder;
    std::atomic<bool> abort{true};
    PreviewServices s = folder.services();
    s.AbortRequested = &abort;
    FakeEngine engine;
    engine.abort = &abort;
    engine.install(s);
    PreviewControls c;
    c.CheckBoxHilfslinien = true;
    c.CheckBoxKerning = true;
    s.controls = [c] { return c; };
    WordPreview preview(ui, folder.path(), s);

    preview.WortketteBilden(QStringLiteral("t"));
    EXPECT_FALSE(abort.load());  // cleared at the start, not set by a good build
    preview.WortketteBilden(QStringLiteral("t#?"));
    EXPECT_TRUE(abort.load());
    const QStringList lines = pageLines(folder.lightFile());
    EXPECT_TRUE(lines.contains(QStringLiteral("<path d=\"\" />")));  // no outline
    EXPECT_EQ(countContaining(lines, QStringLiteral("xlink:href=\"#Lg\"")), 3);
    EXPECT_EQ(countContaining(lines, QStringLiteral("xlink:href=\"#Ld\"")), 1);
    EXPECT_EQ(countContaining(lines, QStringLiteral("fill:#00ff00;stroke:#00ff00;")), 34);
}

TEST(WordPreview, RunningColourCarriesOverToTheNextPreview) {
    ScriptedUi ui;
    PreviewFolder folder;
    PreviewServices s = folder.services();
    quint8 farb = 0;
    s.AktuelleFarbNr = &farb;
    FakeEngine engine;
    engine.install(s);
    WordPreview preview(ui, folder.path(), s);
    preview.WortketteBilden(QStringLiteral("+C3t"));
    preview.WortketteBilden(QStringLiteral("k"));
    EXPECT_EQ(engine.coloursSeen, (QList<quint8>{0, 3}));
    EXPECT_EQ(farb, 3);
}

TEST(WordPreview, MissingTemplateShowsTheMessageAndLeavesThePages) {
    ScriptedUi ui;
    PreviewFolder folder(templateInsert(fixtureTemplate(), QStringLiteral("Uebungstext_alt")));
    QFile light(folder.lightFile()), dark(folder.darkFile());
    ASSERT_TRUE(light.open(QIODevice::WriteOnly) && dark.open(QIODevice::WriteOnly));
    light.write("old light");
    dark.write("old dark");
    light.close();
    dark.close();
    const QDateTime stamp = QFileInfo(folder.lightFile()).lastModified();

    PreviewServices s = folder.services();
    FakeEngine engine;
    engine.install(s);
    WordPreview preview(ui, folder.path(), s);
    preview.WortketteBilden(QStringLiteral("t"));
    EXPECT_EQ(ui.dialogTexts(), QStringList{QStringLiteral("Die Vorlage [Uebungstext] konnte nicht gefunden werden.")});
    EXPECT_EQ(ui.kinds(), QStringList{QStringLiteral("message")});
    EXPECT_EQ(fileBytes(folder.lightFile()), QByteArray("old light"));
    EXPECT_EQ(fileBytes(folder.darkFile()), QByteArray("old dark"));
    EXPECT_EQ(QFileInfo(folder.lightFile()).lastModified(), stamp);
}

TEST(WordPreview, ClosedDatabasesGiveNoPagesAndNoMessage) {
    ScriptedUi ui;
    PreviewFolder folder;
    folder.setOpen(false);
    PreviewServices s = folder.services();
    FakeEngine engine;
    engine.install(s);
    WordPreview preview(ui, folder.path(), s);
    preview.WortketteBilden(QStringLiteral("t"));
    EXPECT_TRUE(ui.events().empty());
    EXPECT_FALSE(QFileInfo::exists(folder.lightFile()));
    EXPECT_FALSE(QFileInfo::exists(folder.darkFile()));
}

TEST(WordPreview, TemplateQueryFailureIsShownUnderTheWritersName) {
    ScriptedUi ui;
    PreviewFolder folder(QStringLiteral("DROP TABLE Vorlagen;"));
    PreviewServices s = folder.services();
    WordPreview preview(ui, folder.path(), s);
    preview.GrafikErstellen(fixtureOutline());
    ASSERT_EQ(ui.dialogTexts().size(), 1);
    EXPECT_TRUE(ui.dialogTexts()[0].startsWith(QStringLiteral("GrafikErstellen:\n"))) << ui.dialogTexts()[0].toStdString();
    EXPECT_EQ(ui.kinds(), QStringList{QStringLiteral("error")});
}

TEST(WordPreview, UnwritableFolderIsShownUnderTheWritersName) {
    ScriptedUi ui;
    PreviewFolder folder;
    PreviewServices s = folder.services();
    WordPreview preview(ui, folder.path() + QStringLiteral("missing/"), s);
    preview.GrafikErstellen(fixtureOutline());
    ASSERT_EQ(ui.dialogTexts().size(), 1);
    EXPECT_TRUE(ui.dialogTexts()[0].startsWith(QStringLiteral("GrafikErstellen:\n")));
}

TEST(WordPreview, ReadsAreaWidthCalibrationAndFooterSizeAtEveryDrawing) {
    ScriptedUi ui;
    PreviewFolder folder;
    PreviewServices s = folder.services();
    float width = 300;
    int footer = 8;
    s.previewAreaWidth = [&] { return width; };
    s.Zoom0Calibration = [] { return 400.0f; };
    s.FussSchriftgroesse = [&] { return footer; };
    FakeEngine engine;
    engine.install(s);
    PreviewControls c;
    c.RadioButtonZoom0 = false;
    c.RadioButtonZoom1 = true;
    s.controls = [c] { return c; };
    WordPreview preview(ui, folder.path(), s);
    preview.WortketteBilden(QStringLiteral("t"));
    EXPECT_EQ(countContaining(pageLines(folder.lightFile()), QStringLiteral("<use x=\"100.00\" y=\"25.00\"")), 1);
    EXPECT_EQ(countContaining(pageLines(folder.lightFile()), QStringLiteral("font-size:8pt;")), 1);
    width = 600;
    footer = 11;
    preview.WortketteBilden(QStringLiteral("t"));
    EXPECT_EQ(countContaining(pageLines(folder.lightFile()), QStringLiteral("<use x=\"206.25\" y=\"25.00\"")), 1);
    EXPECT_EQ(countContaining(pageLines(folder.darkFile()), QStringLiteral("font-size:11pt;")), 1);
}

TEST(WordPreview, StartUpLoadDrawsTheFirstPreview) {
    // The bundled data files with the store's start-up load; the hook draws ".P".
    QTemporaryDir dir;
    ASSERT_TRUE(copyBundledDatabases(dir.path()).ok());
    {
        auto db = store::Database::open(dir.filePath(QStringLiteral("Stenografie_Daten.db3")));
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db.value()->exec(QStringLiteral("DELETE FROM Vorlagen WHERE Vorlage = 'Uebungstext';") +
                                     templateInsert(fixtureTemplate())).ok());
    }
    ScriptedUi ui;
    ui.allowDefaultAnswers(true);
    SettingsValues settings;
    store::DataStore data(ui, settings, dir.path());
    PreviewServices s;
    useDataStore(s, data);
    QStringList built;
    s.WoerterbuchZuKurve = [&](const QString& code, quint8&, quint8&, EinWortType&) { built << code; };
    WordPreview preview(ui, dir.path(), s);
    preview.ArbeitsText = QStringLiteral("Haus");
    struct DrawsThePreview : store::StoreObserver {
        WordPreview& preview;
        explicit DrawsThePreview(WordPreview& p) : preview(p) {}
        void WortketteBilden(const QString& code) override { preview.startupPreview(code); }
    } observer(preview);
    data.setObserver(&observer);
    data.startStartupLoad();
    data.waitForTasks();
    EXPECT_EQ(built, QStringList{QStringLiteral(".P")});
    EXPECT_EQ(preview.ArbeitsText, QStringLiteral(" "));
    const QStringList lines = pageLines(dir.filePath(PreviewFileName));
    EXPECT_EQ(countContaining(lines, QStringLiteral("<title> </title>")), 2);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(PreviewFileNameDark)));
}

TEST(WordPreview, BundledTemplateGivesBothThemes) {
    QTemporaryDir dir;
    ASSERT_TRUE(copyBundledDatabases(dir.path()).ok());
    auto db = store::Database::open(dir.filePath(QStringLiteral("Stenografie_Daten.db3")));
    ASSERT_TRUE(db.ok());
    ScriptedUi ui;
    PreviewServices s;
    s.withDatabase = [&](const std::function<void(store::Database&)>& body) {
        body(*db.value());
        return true;
    };
    s.WoerterbuchZuKurve = [](const QString&, quint8&, quint8&, EinWortType& w) { w = fixtureOutline(); };
    WordPreview preview(ui, dir.path(), s);
    preview.WortketteBilden(QStringLiteral("t#k"));
    ASSERT_TRUE(ui.dialogTexts().isEmpty()) << ui.dialogTexts().join(QLatin1Char('|')).toStdString();
    const QByteArray light = fileBytes(preview.Dateiname()), dark = fileBytes(preview.Dateiname_DARK());
    EXPECT_TRUE(light.contains("background-color:none;"));
    EXPECT_TRUE(dark.contains("background-color:#4d4d4d;"));
    EXPECT_TRUE(light.contains("path{fill:none;stroke:#000000;"));
    EXPECT_TRUE(dark.contains("path{fill:none;stroke:#dedede;"));
    EXPECT_FALSE(light.contains("###")) << "a placeholder was left in the page";
    for (const QString& file : {preview.Dateiname(), preview.Dateiname_DARK()}) {
        QByteArray err;
        EXPECT_EQ(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")}, svgElement(file),
                          nullptr, &err),
                  0)
            << err.toStdString();
    }
}
