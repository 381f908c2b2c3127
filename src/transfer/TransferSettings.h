#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace qw {
class UiPort;
}

namespace qw::transfer {

// One entry of the page-format pop-up: item text, template key, orientation.
struct Seitenformat {
    QString text;
    QString PageFormat;
    QString PageOrientation;
};
extern const std::array<Seitenformat, 18> Seitenformate;

// Items of the two pop-ups and the level slider, in index order.
extern const QStringList WoerterOhneKuerzelTexte;
extern const QStringList AuslassungsZeichenTexte;
extern const QStringList StenoStufenTexte;

// Zoom radio buttons, in the order the mask reader tests them, with their
// values; 9 is "Zeilen" (a number of lines per page).
struct ZoomKnopf {
    QString text;
    int wert;
};
extern const std::array<ZoomKnopf, 8> ZoomKnoepfe;
constexpr int ZoomZeilen = 9;

inline const QString TextZeilenanzahlUngueltig = QStringLiteral("Bitte geben Sie eine Zeilenanzahl von 1 bis 999 ein.");
extern const QString TextAutomatischesStenogrammWarnung;

// Values of the transfer page's controls as the shell shows them.
struct TransferMaskState {
    bool hilfslinien = false;               // CheckBoxHilfslinien_MTUE
    bool grundlinien = true;                // CheckBoxGrundlinien_MTUE
    std::optional<int> zoom = 0;            // checked zoom radio button's value; none checked: empty
    QString zoomZeilen = QStringLiteral("10");  // EditZoomZeilen_MTUE
    std::optional<QChar> ausrichtung = QLatin1Char('L');  // checked alignment: L, M, R, B
    int stenoStufe = 1;                     // TrackBarStenoStufe_MTUE
    int formatIndex = 0;                    // PopupBoxFormat_MTUE
    int woerterOhneKuerzelIndex = 0;        // PopupBoxWoerterOhneKuerzel_MTUE
    int auslassungsZeichenIndex = 0;        // PopupBoxAuslassungsZeichen_MTUE
    QString titel;                          // EditTitel_MTUE
    QString autor;                          // EditAutor_MTUE
    bool svgVorschau = true;                // CheckBoxSvgVorschau_MTUE
    QString sprache1 = QStringLiteral("deu - German");  // ComboEditSprache1_MTUE
    QString sprache2 = QStringLiteral("deu - German");  // ComboEditSprache2_MTUE
    QString memo;                           // MemoKurztext_MTUE
};

// The program-wide transfer settings. The change handlers of the mask store
// a value as soon as its control changes, and the mask reader copies the
// whole mask before every run; the run and the writers read these values,
// never the controls.
struct TransferSettings {
    int UebertragungsStufe = 1;
    int TransferZoomLevel = 0;
    int LinesPerPage = 0;
    // The last line count that passed the run's check; the run falls back to
    // it when the lines field holds a value outside 1 to 999.
    int LetzteGueltigeZeilenzahl = 10;
    // The mask's alignment and guide lines; a paragraph code changes them
    // for the paragraphs after it only in the layout's own values.
    QString DefaultTextAlignment = QStringLiteral("L");
    bool GrundlinienStandard = true;
    bool HilfslinienStandard = false;
    QString PageFormat = QStringLiteral("A4_1SeiteH");
    QString PageOrientation = QStringLiteral("hoch");
    quint8 WordsWithoutOutlineMode = 0;  // 0 ask, 1 skip, 2 decide word by word, 3 automatic outline
    quint8 EllipsisStyle = 0;            // 0 "…", 1 "[_]", 2 "><"
    QString DocumentTitle;
    QString Author;
    bool SvgVorschau = true;
    // Formats requested by the output buttons; each writer clears its own.
    bool OutputSvg = false;
    bool OutputPdf = false;
    bool OutputEpub = false;
    bool OutputHtml = false;

    // Copies the mask into the settings before a run. A lines text that is
    // no number shows "MaskeTextUebertragen_auslesen:" and its message and
    // leaves the two pop-up values unread.
    void MaskeTextUebertragen_auslesen(const TransferMaskState& mask, UiPort& ui);

    // Change handlers of the mask's controls.
    void EditTitel_MTUETyping(const QString& text);
    void EditAutor_MTUETyping(const QString& text);
    void PopupBoxFormat_MTUEChange(int index);
    // Returns the omission-sign item the pop-up must now show, when it changes.
    std::optional<int> PopupBoxWoerterOhneKuerzel_MTUEChange(int index, UiPort& ui);
    void PopupBoxAuslassungsZeichen_MTUEChange(int index);
    void TextAusrichtungChange(QChar ausrichtung);  // the four alignment radio buttons, when checked
    void ZoomStufe_MTUE_Uebernehmen(std::optional<int> zoom);
    void CheckBoxGrundlinien_MTUEChange(bool checked);
    void CheckBoxHilfslinien_MTUEChange(bool checked);
    void CheckBoxSvgVorschau_MTUEChange(bool checked);
    void TrackBarStenoStufe_MTUEChange(int value);

    // Sets the flag of one output button (or none for the preview button).
    enum class Ausgabe { Vorschau, Svg, Pdf, Epub, Html };
    void setzeAusgabe(Ausgabe a);
};

// The settings steps 1 to 5 read besides text and level: a run whose
// values differ from those of the last completed run splits anew.
struct SchrittEinstellungen {
    QString sprache1, sprache2;
    quint8 woerterOhneKuerzel = 0;
    quint8 auslassung = 0;
    int wortVerbindungen = 5;  // the longest word chain
    bool operator==(const SchrittEinstellungen&) const = default;
    // Whether outlines chosen and built under these settings hold under
    // o: the chain length only decides which keys a text uses.
    bool selbeKurven(const SchrittEinstellungen& o) const {
        return sprache1 == o.sprache1 && sprache2 == o.sprache2 && woerterOhneKuerzel == o.woerterOhneKuerzel &&
               auslassung == o.auslassung;
    }
};

// What the lines field does after the user typed into it.
struct ZeilenEingabe {
    std::optional<QString> neuerText;  // the field's new text
    bool auswaehlen = false;           // select the field's text (caret 0, length 999)
};
// The lines field's typing handler: an empty text becomes "1"; a value
// outside 1 to 999 is refused with the information; a text that is no
// number shows "EditZoomZeilen_MTUETyping:" and its message.
ZeilenEingabe EditZoomZeilen_MTUETyping(const QString& text, UiPort& ui);

// The integer value of a lines text, or an error text for a text that is
// no number.
std::optional<int> zeilenzahl(const QString& text, QString* fehler = nullptr);

// The first three characters of a language field, lower-cased.
QString sprachCode(const QString& feldText);

} // namespace qw::transfer
