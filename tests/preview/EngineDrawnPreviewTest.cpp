// The preview with the real outline builder on the fixture character set.

#include "PreviewKit.h"

#include "engine/OutlineBuilder.h"
#include "preview/EnginePreviewServices.h"
#include "support/FixtureCharacterSet.h"
#include "common/Numbers.h"

using namespace qw;
using namespace qw::test;
using namespace qw::preview;

namespace {

// Draws words through WordPreview with a real OutlineBuilder and compares the written pages with
// what a second builder makes of the same code. EngineRig ties the preview and its builder to the
// same cancel and error flags and keeps the running colour number between calls. A test calls
// WortketteBilden, then reads the pages from the folder and the dialogs recorded by the scripted
// interface.
struct EngineRig {
    ScriptedUi ui;
    PreviewFolder folder;
    CharacterDefinitionCache cache = fixtureCharacterCache();
    std::atomic<bool> KuerzelFehler{false}, KuerzelFehlerUebergabe{false}, AbortRequested{false};
    // Members are initialised in the order they are declared, so the cache, the interface and the
    // flags must stand above the builder that is given them.
    engine::OutlineBuilder builder{cache, &ui, engine::BuilderFlags{&KuerzelFehler, &KuerzelFehlerUebergabe, &AbortRequested}};
    quint8 AktuelleFarbNr = 0, AktuelleFettNr = 0;
    // Declared last and so destroyed first, while the flags and numbers it was given pointers to
    // still exist.
    std::unique_ptr<WordPreview> preview;

    EngineRig() {
        PreviewServices s = folder.services();
        useOutlineBuilder(s, builder);
        s.AbortRequested = &AbortRequested;
        s.KuerzelFehlerUebergabe = &KuerzelFehlerUebergabe;
        s.AktuelleFarbNr = &AktuelleFarbNr;
        s.AktuelleFettNr = &AktuelleFettNr;
        PreviewControls c;
        c.CheckBoxHilfslinien = true;
        c.CheckBoxKerning = true;
        // Captures a copy, because the local variable is gone when the preview asks for the
        // controls.
        s.controls = [c] { return c; };
        preview = std::make_unique<WordPreview>(ui, folder.path(), s);
    }

    // The outline a separate builder makes of the code.
    EinWortType built(const QString& code, quint8 colour = 0) {
        // Has no interface and no flags, so it can neither add a dialog to the rig nor change its
        // state.
        engine::OutlineBuilder other(cache, nullptr);
        EinWortType w;
        QString k = code;
        // A fatal assertion cannot be used in a function that returns a value; on failure the
        // outline is returned as it stands.
        EXPECT_TRUE(other.WoerterbuchZuKurve(w, k, colour, 0).ok());
        return w;
    }
};

} // namespace

TEST(EngineDrawnPreview, PagesCarryTheBuiltOutline) {
    for (const char* code : {"t", "t#3au", "k=3t", "rund t", ".P"}) {
        SCOPED_TRACE(code);
        // A new rig for each code, so that no colour or flag carries over from the code before.
        EngineRig rig;
        rig.preview->WortketteBilden(QString::fromLatin1(code));
        EXPECT_TRUE(rig.ui.dialogTexts().isEmpty()) << rig.ui.dialogTexts().join(QLatin1Char('|')).toStdString();
        const EinWortType w = rig.built(QString::fromLatin1(code));
        // Two empty outlines would also match, so the comparison below means something just when
        // this one holds text.
        ASSERT_FALSE(kurveText(w).isEmpty());
        for (const QString& file : {rig.folder.lightFile(), rig.folder.darkFile()}) {
            const QStringList lines = pageLines(file);
            EXPECT_TRUE(lines.contains(outlinePathLine(kurveText(w))));
            // The kerning marks follow the built margins: step 0's left mark is K0A long.
            EXPECT_GT(countContaining(lines, QStringLiteral(" h ") + num::fixed(double(w.K0A), 2, num::RoundMode::HalfAwayOn15Digits) +
                                                 QStringLiteral("\" />")),
                      0);
            QByteArray err, png;
            // Exit code 0 shows that a renderer outside the program can read the drawing too.
            EXPECT_EQ(runTool(QStringLiteral("rsvg-convert"), {QStringLiteral("--format=png")}, svgElement(file), &png, &err), 0)
                << err.toStdString();
        }
    }
}

TEST(EngineDrawnPreview, UnknownCharacterShowsTheEngineDialogOnceAndDrawsNoOutline) {
    EngineRig rig;
    // "t" alone can be drawn, but the unknown "zz" must leave the whole word without an outline.
    rig.preview->WortketteBilden(QStringLiteral("t#zz"));
    ASSERT_EQ(rig.ui.dialogTexts().size(), 1);
    EXPECT_TRUE(rig.ui.dialogTexts()[0].startsWith(QStringLiteral("Das Kürzel [zz] gibt es nicht.\n\n[")))
        << rig.ui.dialogTexts()[0].toStdString();
    EXPECT_TRUE(rig.AbortRequested.load());
    EXPECT_TRUE(rig.KuerzelFehler.load());
    const QStringList lines = pageLines(rig.folder.lightFile());
    // The page is still written, with an empty path in place of the outline.
    EXPECT_TRUE(lines.contains(QStringLiteral("<path d=\"\" />")));
    EXPECT_EQ(countContaining(lines, QStringLiteral("xlink:href=\"#Lg\"")), 3);
    EXPECT_EQ(countContaining(lines, QStringLiteral("fill:#00ff00;stroke:#00ff00;")), 34);

    // The next good code clears the cancel flag again.
    rig.ui.clear();
    // The same rig on purpose: its cancel flag is still set from the failed code.
    rig.preview->WortketteBilden(QStringLiteral("t"));
    EXPECT_FALSE(rig.AbortRequested.load());
    EXPECT_TRUE(rig.ui.dialogTexts().isEmpty());
}

TEST(EngineDrawnPreview, ColourSwitchStaysForTheNextPreview) {
    EngineRig rig;
    rig.preview->WortketteBilden(QStringLiteral("t=+C3d"));
    EXPECT_EQ(rig.AktuelleFarbNr, 3);
    // This code names no colour, so its colour can come just from the number the first call left
    // behind.
    rig.preview->WortketteBilden(QStringLiteral("t d"));
    // Built in the running colour 3: every group is headed "idb".
    const EinWortType w = rig.built(QStringLiteral("t d"), 3);
    EXPECT_TRUE(kurveText(w).startsWith(QStringLiteral("idb ")));
    EXPECT_TRUE(pageLines(rig.folder.lightFile()).contains(outlinePathLine(kurveText(w))));
    EXPECT_EQ(countContaining(pageLines(rig.folder.lightFile()), QStringLiteral("<path id=\"b\" d=")), 1);
}
