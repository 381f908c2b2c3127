/*
 * Checks how choices in the transfer dialog end up in TransferSettings. A TransferMaskState is
 * filled like the dialog and read in one pass by MaskeTextUebertragen_auslesen, while the change
 * handlers take single values. ScriptedUi records the messages, so a test can compare both the
 * stored values and what was shown.
 */
#include "support/doubles/ScriptedUi.h"
#include "support/QtPrinters.h"
#include "transfer/TransferSettings.h"

#include <gtest/gtest.h>

using namespace qw;
using namespace qw::transfer;

namespace {

// Settings and mask carry their defaults separately, and the two have to agree: zoom 0 on both
// sides, and the text "10" beside the number 10 as last valid line count.
TEST(TransferSettings, Defaults) {
    const TransferSettings s;
    const TransferMaskState m;
    EXPECT_EQ(s.UebertragungsStufe, 1);
    EXPECT_EQ(s.TransferZoomLevel, 0);
    EXPECT_EQ(m.zoom, 0);
    EXPECT_EQ(m.zoomZeilen, QStringLiteral("10"));
    EXPECT_EQ(s.LetzteGueltigeZeilenzahl, 10);
        EXPECT_EQ(s.DefaultTextAlignment, QStringLiteral("L"));
    EXPECT_TRUE(s.GrundlinienStandard);
    EXPECT_FALSE(s.HilfslinienStandard);
    EXPECT_EQ(s.PageFormat, QStringLiteral("A4_1SeiteH"));
    EXPECT_EQ(s.PageOrientation, QStringLiteral("hoch"));
    EXPECT_EQ(s.WordsWithoutOutlineMode, 0);
    EXPECT_EQ(s.EllipsisStyle, 0);
    EXPECT_TRUE(s.DocumentTitle.isEmpty() && s.Author.isEmpty());
    EXPECT_TRUE(s.SvgVorschau);
    EXPECT_EQ(m.sprache1, QStringLiteral("deu - German"));
    EXPECT_EQ(m.sprache2, QStringLiteral("deu - German"));
    EXPECT_EQ(WoerterOhneKuerzelTexte.size(), 4);
    EXPECT_EQ(AuslassungsZeichenTexte, (QStringList{QStringLiteral("…"), QStringLiteral("[_]"), QStringLiteral("><")}));
    EXPECT_EQ(StenoStufenTexte[1], QStringLiteral("Stufe 2 (Eilschrift)"));
}

TEST(TransferSettings, PageFormats) {
    // Stops the test on another table size, because the lookups below go up to index 17 and
    // Seitenformate[8] is read directly.
    ASSERT_EQ(Seitenformate.size(), 18u);
    struct Case {
        int index;
        const char* key;
        const char* orientation;
    };
    // Covers both ends of the table. The key at index 9 ends in H yet expects quer, so the
    // orientation can't be derived from the key's last letter.
    const Case cases[] = {{0, "A4_1SeiteH", "hoch"},    {1, "A4_1SeiteQ", "quer"},  {7, "A7_1SeiteQ", "quer"},
                          {8, "tolino_shine3H", "hoch"}, {9, "Halb_16zu9A4querH", "quer"}, {10, "A4_16zu9H", "hoch"},
                          {17, "A7_16zu9Q", "quer"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TransferSettings s;
        s.PopupBoxFormat_MTUEChange(c.index);
        EXPECT_EQ(s.PageFormat, QString::fromLatin1(c.key));
        EXPECT_EQ(s.PageOrientation, QString::fromLatin1(c.orientation));
    }
    EXPECT_EQ(Seitenformate[8].text, QStringLiteral("tolino shine 3 (H)"));
    TransferSettings s;
    // Index 3 selects A5_1SeiteQ. 18 lies one past the end and -1 before the start; both are
    // ignored, so that format stays.
    s.PopupBoxFormat_MTUEChange(3);
    s.PopupBoxFormat_MTUEChange(18);
    s.PopupBoxFormat_MTUEChange(-1);
    EXPECT_EQ(s.PageFormat, QStringLiteral("A5_1SeiteQ"));
}

TEST(TransferSettings, MaskReader) {
    struct Case {
        const char* name;
        TransferMaskState mask;
        int zoom, lines;
        const char* alignment;
    };
    auto mask = [](std::optional<int> zoom, QString lines, std::optional<QChar> align) {
        TransferMaskState m;
        m.zoom = zoom;
        m.zoomZeilen = lines;
        m.ausrichtung = align;
        return m;
    };
    // The rows start from zoom 2, 7 lines and alignment B, set in the loop. Zoom 1 resets the
    // lines to 0 although the field says 25; ZoomZeilen is stored as 9 and takes the 25; an empty
    // zoom leaves 2 and 7 alone. There is no range check here, so 1000 is stored without a
    // message.
    const Case cases[] = {
        {"zoom + ignores the lines field", mask(1, QStringLiteral("25"), QLatin1Char('M')), 1, 0, "M"},
        {"zoom Zeilen takes the lines field", mask(ZoomZeilen, QStringLiteral("25"), QLatin1Char('R')), 9, 25, "R"},
        {"the reader stores a value the run will refuse", mask(ZoomZeilen, QStringLiteral("1000"), QLatin1Char('L')), 9,
         1000, "L"},
        {"no zoom checked keeps both", mask(std::nullopt, QStringLiteral("25"), QLatin1Char('L')), 2, 7, "L"},
        {"Blocksatz keeps what its handler stored", mask(0, QStringLiteral("25"), QLatin1Char('B')), 0, 0, "B"},
        {"no alignment checked", mask(0, QStringLiteral("25"), std::nullopt), 0, 0, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        TransferSettings s;
        s.TransferZoomLevel = 2;
        s.LinesPerPage = 7;
        s.TextAusrichtungChange(QLatin1Char('B'));
        TransferMaskState m = c.mask;
        // These values differ from the defaults and are the same for each row, so the checks below
        // show that they are read whatever zoom or alignment is set.
        m.hilfslinien = true;
        m.grundlinien = false;
        m.stenoStufe = 3;
        m.formatIndex = 8;
        m.woerterOhneKuerzelIndex = 2;
        m.auslassungsZeichenIndex = 1;
        s.MaskeTextUebertragen_auslesen(m, ui);
        EXPECT_TRUE(ui.dialogTexts().isEmpty());
        EXPECT_EQ(s.TransferZoomLevel, c.zoom);
        EXPECT_EQ(s.LinesPerPage, c.lines);
        EXPECT_EQ(s.DefaultTextAlignment, QString::fromLatin1(c.alignment));
        EXPECT_TRUE(s.HilfslinienStandard);
        EXPECT_FALSE(s.GrundlinienStandard);
        EXPECT_EQ(s.UebertragungsStufe, 3);
        EXPECT_EQ(s.PageFormat, QStringLiteral("tolino_shine3H"));
        EXPECT_EQ(s.WordsWithoutOutlineMode, 2);
        EXPECT_EQ(s.EllipsisStyle, 1);
    }
}

// The reader works in order and stops at the text it can't convert. The zoom is already stored by
// then, so the settings stay partly updated.
TEST(TransferSettings, MaskReaderWithLinesThatAreNoNumber) {
    ScriptedUi ui;
    TransferSettings s;
    TransferMaskState m;
    m.zoom = ZoomZeilen;
    m.zoomZeilen = QStringLiteral("zehn");
    // Both values differ from the defaults 1 and 0; otherwise a skipped field would look like one
    // that was read.
    m.stenoStufe = 2;
    m.woerterOhneKuerzelIndex = 1;
    s.MaskeTextUebertragen_auslesen(m, ui);
    EXPECT_EQ(ui.dialogTexts(), QStringList{QStringLiteral("MaskeTextUebertragen_auslesen:\n\"zehn\" ist keine gültige Ganzzahl.")});
    EXPECT_EQ(s.TransferZoomLevel, 9);
    EXPECT_EQ(s.UebertragungsStufe, 1);       // not read after the failure
    EXPECT_EQ(s.WordsWithoutOutlineMode, 0);  // pop-ups not read
}

TEST(TransferSettings, ChangeHandlers) {
    ScriptedUi ui;
    TransferSettings s;
    // The control character \x01 is cut off along with the outer whitespace, which
    // QString::trimmed alone would not do. The blank inside the title stays.
    s.EditTitel_MTUETyping(QStringLiteral("\t Mein Titel \x01"));
    s.EditAutor_MTUETyping(QStringLiteral("  A. Autor\r\n"));
    EXPECT_EQ(s.DocumentTitle, QStringLiteral("Mein Titel"));
    EXPECT_EQ(s.Author, QStringLiteral("A. Autor"));

    // Mode 3 also switches the ellipsis style to 1 and returns that index; mode 1 returns nothing.
    // Style 2 is set in between so that the second choice of mode 3 has something to overwrite.
    EXPECT_EQ(s.PopupBoxWoerterOhneKuerzel_MTUEChange(3, ui), 1);
    EXPECT_EQ(s.WordsWithoutOutlineMode, 3);
    EXPECT_EQ(s.EllipsisStyle, 1);
    EXPECT_EQ(s.PopupBoxWoerterOhneKuerzel_MTUEChange(1, ui), std::nullopt);
    s.PopupBoxAuslassungsZeichen_MTUEChange(2);
    EXPECT_EQ(s.PopupBoxWoerterOhneKuerzel_MTUEChange(3, ui), 1);
    EXPECT_EQ(s.EllipsisStyle, 1);
    const auto warnings = ui.events(QStringLiteral("warning"));
    ASSERT_EQ(warnings.size(), 2u);  // once per choice
    EXPECT_TRUE(warnings[0].text.startsWith(QStringLiteral("EXPERIMENTELLE Funktion!\nDie automatisch")));
    EXPECT_TRUE(warnings[0].text.contains(QStringLiteral("\"erraten\". Es wird nicht geprüft, ob sie den Systemregeln "
                                                         "entsprechen! \n\nDie automatisch")));
    EXPECT_TRUE(warnings[0].text.endsWith(QStringLiteral("(Sitzungs-Cache) entfernt werden.")));

    // Choosing ZoomZeilen again must not lose the 30 lines set meanwhile. Zoom -2 resets the lines
    // to 0, and an empty choice keeps the zoom level.
    s.ZoomStufe_MTUE_Uebernehmen(ZoomZeilen);
    s.LinesPerPage = 30;
    s.ZoomStufe_MTUE_Uebernehmen(ZoomZeilen);
    EXPECT_EQ(s.LinesPerPage, 30);
    s.ZoomStufe_MTUE_Uebernehmen(-2);
    EXPECT_EQ(s.TransferZoomLevel, -2);
    EXPECT_EQ(s.LinesPerPage, 0);
    s.ZoomStufe_MTUE_Uebernehmen(std::nullopt);
    EXPECT_EQ(s.TransferZoomLevel, -2);

    // Pdf goes first so that the preview has a set flag to clear. The preview itself is expressed
    // by all four flags being off.
    s.setzeAusgabe(TransferSettings::Ausgabe::Pdf);
    EXPECT_TRUE(s.OutputPdf && !s.OutputSvg && !s.OutputHtml && !s.OutputEpub);
    s.setzeAusgabe(TransferSettings::Ausgabe::Vorschau);
    EXPECT_FALSE(s.OutputPdf || s.OutputSvg || s.OutputHtml || s.OutputEpub);
}

TEST(TransferSettings, LinesFieldTyping) {
    struct Case {
        QString text;
        std::optional<QString> newText;
        bool select;
        QString dialog;
    };
    const QString info = TextZeilenanzahlUngueltig;
    // Whole numbers from 1 to 999 pass silently, and blank input becomes 1. A number outside that
    // range keeps its text but is selected and explained, while text that is no number brings just
    // the conversion message.
    const Case cases[] = {
        {QString(), QStringLiteral("1"), false, QString()},
        {QStringLiteral("  "), QStringLiteral("1"), false, QString()},
        {QStringLiteral("999"), std::nullopt, false, QString()},
        {QStringLiteral("1"), std::nullopt, false, QString()},
        {QStringLiteral("1000"), std::nullopt, true, info},
        {QStringLiteral("0"), std::nullopt, true, info},
        {QStringLiteral("-5"), std::nullopt, true, info},
        {QStringLiteral("x1"), std::nullopt, false,
         QStringLiteral("EditZoomZeilen_MTUETyping:\n\"x1\" ist keine gültige Ganzzahl.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ScriptedUi ui;
        const auto r = EditZoomZeilen_MTUETyping(c.text, ui);
        EXPECT_EQ(r.neuerText, c.newText);
        EXPECT_EQ(r.auswaehlen, c.select);
        // An empty dialog text stands for no dialog at all, which is an empty list and not a list
        // with one empty string.
        EXPECT_EQ(ui.dialogTexts(), c.dialog.isEmpty() ? QStringList() : QStringList{c.dialog});
    }
}

// The code comes back in lower case without the language name, and the lower-casing also covers
// letters outside ASCII.
TEST(TransferSettingsLocale, LanguageCode) {
    EXPECT_EQ(sprachCode(QStringLiteral("DEU - German")), QStringLiteral("deu"));
    EXPECT_EQ(sprachCode(QStringLiteral("de")), QStringLiteral("de"));
    EXPECT_EQ(sprachCode(QStringLiteral("ÄSX")), QStringLiteral("äsx"));
}

} // namespace
