/*
 * Supplies the tables behind the transfer page's pop-ups and zoom buttons and turns the state of
 * its controls into the settings a run reads. Values arrive by two paths: a handler stores one
 * value when its control changes, and the mask reader copies most of them in one go. The mask
 * reader does not touch title, author and preview flag, so these depend on their handlers. Both
 * paths share the page-format lookup and the parsing of the line count, which keeps their results
 * alike.
 */
#include "transfer/TransferSettings.h"

#include "common/GermanText.h"
#include "common/Numbers.h"
#include "common/UiPort.h"

#include <climits>

namespace qw::transfer {

// The row's position is the pop-up index that PopupBoxFormat_MTUEChange looks up, so a row added
// in the middle shifts the meaning of those after it. Index 3, for example, gives "A5_1SeiteQ" and
// "quer".
const std::array<Seitenformat, 18> Seitenformate = {{
    {QStringLiteral("A4 Hochformat"), QStringLiteral("A4_1SeiteH"), QStringLiteral("hoch")},
    {QStringLiteral("A4 Querformat"), QStringLiteral("A4_1SeiteQ"), QStringLiteral("quer")},
    {QStringLiteral("A5 Hochformat"), QStringLiteral("A5_1SeiteH"), QStringLiteral("hoch")},
    {QStringLiteral("A5 Querformat"), QStringLiteral("A5_1SeiteQ"), QStringLiteral("quer")},
    {QStringLiteral("A6 Hochformat"), QStringLiteral("A6_1SeiteH"), QStringLiteral("hoch")},
    {QStringLiteral("A6 Querformat"), QStringLiteral("A6_1SeiteQ"), QStringLiteral("quer")},
    {QStringLiteral("A7 Hochformat"), QStringLiteral("A7_1SeiteH"), QStringLiteral("hoch")},
    {QStringLiteral("A7 Querformat"), QStringLiteral("A7_1SeiteQ"), QStringLiteral("quer")},
    {QStringLiteral("tolino shine 3 (H)"), QStringLiteral("tolino_shine3H"), QStringLiteral("hoch")},
    // A landscape item whose key ends in "H": used as listed.
    {QStringLiteral("1/2 von 16:9 A4quer"), QStringLiteral("Halb_16zu9A4querH"), QStringLiteral("quer")},
    {QStringLiteral("16:9 (ca. A4 hoch)"), QStringLiteral("A4_16zu9H"), QStringLiteral("hoch")},
    {QStringLiteral("16:9 (ca. A4 quer)"), QStringLiteral("A4_16zu9Q"), QStringLiteral("quer")},
    {QStringLiteral("16:9 (ca. A5 hoch)"), QStringLiteral("A5_16zu9H"), QStringLiteral("hoch")},
    {QStringLiteral("16:9 (ca. A5 quer)"), QStringLiteral("A5_16zu9Q"), QStringLiteral("quer")},
    {QStringLiteral("16:9 (ca. A6 hoch)"), QStringLiteral("A6_16zu9H"), QStringLiteral("hoch")},
    {QStringLiteral("16:9 (ca. A6 quer)"), QStringLiteral("A6_16zu9Q"), QStringLiteral("quer")},
    {QStringLiteral("16:9 (ca. A7 hoch)"), QStringLiteral("A7_16zu9H"), QStringLiteral("hoch")},
    {QStringLiteral("16:9 (ca. A7 quer)"), QStringLiteral("A7_16zu9Q"), QStringLiteral("quer")},
}};

// The index is stored as WordsWithoutOutlineMode, and the handler tests for 3 as a bare number, so
// the order of these items must stay.
const QStringList WoerterOhneKuerzelTexte = {
    QStringLiteral("Kürzel immer erfragen (empfohlen)"), QStringLiteral("Wörter immer übergehen"),
    QStringLiteral("Von Wort zu Wort entscheiden"), QStringLiteral("Automatisches Stenogramm")};

const QStringList AuslassungsZeichenTexte = {QStringLiteral("…"), QStringLiteral("[_]"), QStringLiteral("><")};

const QStringList StenoStufenTexte = {QStringLiteral("Stufe 1 (Verkehrsschrift)"), QStringLiteral("Stufe 2 (Eilschrift)"),
                                      QStringLiteral("Stufe 3 (Redeschrift)")};

// Here the value counts, not the position. ZoomZeilen (9) lies outside the steps -3 to 3, so it
// cannot be mistaken for one.
const std::array<ZoomKnopf, 8> ZoomKnoepfe = {{
    {QStringLiteral("+++"), 3},
    {QStringLiteral("++"), 2},
    {QStringLiteral("+"), 1},
    {QStringLiteral("0"), 0},
    {QStringLiteral("-"), -1},
    {QStringLiteral("- -"), -2},
    {QStringLiteral("- - -"), -3},
    {QStringLiteral("Zeilen"), ZoomZeilen},
}};

const QString TextAutomatischesStenogrammWarnung = QStringLiteral(
    "EXPERIMENTELLE Funktion!\n"
    "Die automatisch erstellten Stenogramme werden unter Zuhilfenahme vorhandener Wörter \"erraten\". Es wird nicht "
    "geprüft, ob sie den Systemregeln entsprechen! \n\n"
    "Die automatisch erstellten Stenogramme werden NICHT im Wörterbuch gespeichert und werden zur Zeit NICHT im Text "
    "gekennzeichnet. Sie sind nur für die aktuelle Sitzung gültig und können über den Papierkorb-Button aus dem "
    "Zwischenspeicher (Sitzungs-Cache) entfernt werden.");

// The range test comes before the cast, so a number too large for int is refused with the same
// message as a text that is no number. Zero and negative numbers pass; the limit of 1 to 999 is
// left to the callers. On success fehler stays untouched.
std::optional<int> zeilenzahl(const QString& text, QString* fehler) {
    const auto v = num::parseInt(text);
    if (v && *v >= INT_MIN && *v <= INT_MAX) return int(*v);
    if (fehler) *fehler = QStringLiteral("\"%1\" ist keine gültige Ganzzahl.").arg(text);
    return std::nullopt;
}

// "deu - German" gives "deu". Nothing is trimmed, so a leading blank counts as one of the three
// characters.
QString sprachCode(const QString& feldText) { return text::lower(QStringView(feldText).left(3)); }

// The values are stored one after the other, so a bad line count does not undo what came before
// it: guide lines, base lines and zoom level are then already new, while alignment, level, page
// format and both pop-up values keep their former state.
void TransferSettings::MaskeTextUebertragen_auslesen(const TransferMaskState& m, UiPort& ui) {
    const bool ok = guarded(ui, QStringLiteral("MaskeTextUebertragen_auslesen"), [&] {
        HilfslinienStandard = m.hilfslinien;
        GrundlinienStandard = m.grundlinien;
        // With no zoom button checked, both the zoom level and the line count stay as they were.
        if (m.zoom) {
            TransferZoomLevel = *m.zoom;
            if (*m.zoom == ZoomZeilen) {
                QString fehler;
                const auto n = zeilenzahl(m.zoomZeilen, &fehler);
                if (!n) throw Failure(fehler);
                LinesPerPage = *n;
            } else {
                // An ordinary zoom step clears the count, so none is left over from an earlier
                // "Zeilen" choice.
                LinesPerPage = 0;
            }
        }
        // A "B" is not taken over here and the setting keeps its present value, whereas
        // TextAusrichtungChange stores "B" like the other letters.
        if (m.ausrichtung && *m.ausrichtung != QLatin1Char('B')) DefaultTextAlignment = *m.ausrichtung;
        UebertragungsStufe = m.stenoStufe;
        PopupBoxFormat_MTUEChange(m.formatIndex);
    });
    if (!ok) return;
    WordsWithoutOutlineMode = quint8(m.woerterOhneKuerzelIndex);
    EllipsisStyle = quint8(m.auslassungsZeichenIndex);
}

void TransferSettings::EditTitel_MTUETyping(const QString& text) { DocumentTitle = text::trimBlanks(text); }
void TransferSettings::EditAutor_MTUETyping(const QString& text) { Author = text::trimBlanks(text); }

// An index outside the table, such as -1 for no selection, keeps the present format. Key and
// orientation come from the same row, so they always change together.
void TransferSettings::PopupBoxFormat_MTUEChange(int index) {
    if (index < 0 || index >= int(Seitenformate.size())) return;
    PageFormat = Seitenformate[size_t(index)].PageFormat;
    PageOrientation = Seitenformate[size_t(index)].PageOrientation;
}

// Choosing item 3 also switches the omission sign to item 1, "[_]". The setting is changed here
// already; the returned 1 only lets the caller bring the other pop-up into line. Every other index
// returns empty.
std::optional<int> TransferSettings::PopupBoxWoerterOhneKuerzel_MTUEChange(int index, UiPort& ui) {
    WordsWithoutOutlineMode = quint8(index);
    if (index != 3) return std::nullopt;
    PopupBoxAuslassungsZeichen_MTUEChange(1);
    ui.warning(TextAutomatischesStenogrammWarnung);
    return 1;
}

void TransferSettings::PopupBoxAuslassungsZeichen_MTUEChange(int index) { EllipsisStyle = quint8(index); }

void TransferSettings::TextAusrichtungChange(QChar a) { DefaultTextAlignment = a; }

// Choosing "Zeilen" leaves LinesPerPage alone, because no text is at hand to parse; the mask
// reader fills it in later.
void TransferSettings::ZoomStufe_MTUE_Uebernehmen(std::optional<int> zoom) {
    if (!zoom) return;
    TransferZoomLevel = *zoom;
    if (*zoom != ZoomZeilen) LinesPerPage = 0;
}

void TransferSettings::CheckBoxGrundlinien_MTUEChange(bool c) { GrundlinienStandard = c; }
void TransferSettings::CheckBoxHilfslinien_MTUEChange(bool c) { HilfslinienStandard = c; }
void TransferSettings::CheckBoxSvgVorschau_MTUEChange(bool c) { SvgVorschau = c; }
void TransferSettings::TrackBarStenoStufe_MTUEChange(int v) { UebertragungsStufe = v; }

// Each flag is assigned anew from the comparison, so at most one is on afterwards, and Vorschau,
// which matches none, turns all four off.
void TransferSettings::setzeAusgabe(Ausgabe a) {
    OutputSvg = a == Ausgabe::Svg;
    OutputPdf = a == Ausgabe::Pdf;
    OutputEpub = a == Ausgabe::Epub;
    OutputHtml = a == Ausgabe::Html;
}

// Judges the typed text only and stores nothing; the count reaches the settings through the mask
// reader.
ZeilenEingabe EditZoomZeilen_MTUETyping(const QString& text, UiPort& ui) {
    ZeilenEingabe out;
    // Tested before parsing, so that clearing the field brings up no error message.
    if (text::trimBlanks(text).isEmpty()) {
        out.neuerText = QStringLiteral("1");
        return out;
    }
    QString fehler;
    const auto n = zeilenzahl(text, &fehler);
    if (!n) {
        showMethodError(ui, QStringLiteral("EditZoomZeilen_MTUETyping"), fehler);
        return out;
    }
    // 1 and 999 pass, 0 and 1000 are refused. The refused text stays in the field and is only
    // selected, ready to be typed over.
    if (*n <= 0 || *n >= 1000) {
        ui.information(TextZeilenanzahlUngueltig);
        out.auswaehlen = true;
    }
    return out;
}

} // namespace qw::transfer
