#pragma once

// The word-search page as the tests reach it: its controls by their names,
// its preview browser, its state and the handlers tests call.

#include "Named.h"

#include "shell/ComboEdit.h"
#include "shell/Icons.h"
#include "shell/MainWindow.h"
#include "shell/OutlineGrid.h"
#include "shell/PreviewView.h"
#include "shell/WordSearchPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

template <>
struct qw::shell::TestAccess<qw::shell::WordSearchPage> {
    using Page = WordSearchPage;
    static PreviewView& preview(Page& p) { return *p.m_preview; }
    static const QString& AuswahlKuerzel(const Page& p) { return p.AuswahlKuerzel; }
    static const QString& SelectedOutlineId(const Page& p) { return p.SelectedOutlineId; }
    static bool KuerzelFehler(const Page& p) { return p.KuerzelFehler; }
    static int zeichnungen(const Page& p) { return p.zeichnungen; }
    static bool untenZugeklappt(const Page& p) { return p.m_untenZu; }
    static bool kontrolleBestanden(const Page& p) { return p.m_checkPassed; }
    static bool auswahlOhneZeilen(const Page& p) { return p.m_auswahlLeer; }
    static void ButtonWortSuchenStartClick(Page& p) { p.ButtonWortSuchenStartClick(); }
    static void MaskeWortSuchen_StenogrammKontrolle(Page& p) { p.MaskeWortSuchen_StenogrammKontrolle(); }
    static void MaskeWortSuchen_RautenLoeschen(Page& p) { p.MaskeWortSuchen_RautenLoeschen(); }
    static void EditStenokuerzelTyping(Page& p) { p.EditStenokuerzelTyping(); }
    static void RadioButtonZoom0DblClick(Page& p) { p.RadioButtonZoom0DblClick(); }
};

namespace qw::test {

QW_CONTROL(shell::WordSearchPage, PanelWortSuchen)
QW_CONTROL(shell::ColorRect, RectangleSuchfeld)
QW_CONTROL(shell::ComboEdit, ComboEditSuchfeld)
QW_CONTROL(QLabel, LabelErgebnisAnzahl)
QW_CONTROL(QToolButton, ButtonWortSuchenStart)
QW_CONTROL(QToolButton, ButtonWortSuchenAbbruch)
QW_CONTROL(QToolButton, ButtonUntenAusblenden)
QW_CONTROL(QTimer, TimerWortSuchen)
QW_CONTROL(QWidget, RectangleStenogramm)
QW_CONTROL(QWidget, LayoutRechts)
QW_CONTROL(QToolButton, ButtonRechtsAusblenden)
QW_CONTROL(QCheckBox, CheckBoxHilfslinien)
QW_CONTROL(QCheckBox, CheckBoxGrundlinien)
QW_CONTROL(QCheckBox, CheckBoxKerning)
QW_CONTROL(QCheckBox, CheckBoxWolke)
QW_CONTROL(QCheckBox, CheckBoxRaster)
QW_CONTROL(QCheckBox, CheckBoxZufall)
QW_CONTROL(QRadioButton, RadioButtonZoom3)
QW_CONTROL(QRadioButton, RadioButtonZoom2)
QW_CONTROL(QRadioButton, RadioButtonZoom1)
QW_CONTROL(QRadioButton, RadioButtonZoom0)
QW_CONTROL(QRadioButton, RadioButtonZoom1m)
QW_CONTROL(QRadioButton, RadioButtonZoom2m)
QW_CONTROL(QRadioButton, RadioButtonZoom3m)
QW_CONTROL(QLabel, LabelRegelKuerzel)
QW_CONTROL(QWidget, GridPanelLayoutWoerterLinksRechts)
QW_CONTROL(QLabel, LabelWoerterLinks)
QW_CONTROL(QLabel, LabelWoerterRechts)
QW_CONTROL(QWidget, LayoutUnten)
QW_CONTROL(QWidget, LayoutUntenAuswahl)
QW_CONTROL(QCheckBox, CheckBoxStufe1)
QW_CONTROL(QCheckBox, CheckBoxStufe2)
QW_CONTROL(QCheckBox, CheckBoxStufe3)
QW_CONTROL(shell::OutlineGrid, StringGridStenokuerzel)
QW_CONTROL(shell::ColorRect, RectangleStenokuerzel)
QW_CONTROL(QLineEdit, EditStenokuerzel)
QW_CONTROL(QToolButton, ButtonStenoKontrolle)
QW_CONTROL(QToolButton, ButtonKuerzelPruefen)
QW_CONTROL(QToolButton, ButtonRautenLoeschen)
QW_CONTROL(QToolButton, ButtonNeuKurztext)
QW_CONTROL(QToolButton, ButtonAuswahlKurztext)
QW_CONTROL(QCheckBox, CheckBoxAuswahlMerken)
QW_CONTROL(QComboBox, ComboEditSprache)
QW_CONTROL(QComboBox, ComboEditLand)
QW_CONTROL(QComboBox, ComboBoxRegion)
QW_CONTROL(QLabel, LabelBemerkung)
QW_CONTROL(QLabel, LabelKuerzelIndex)
QW_CONTROL(QToolButton, ButtonEintragNeu)
QW_CONTROL(QToolButton, ButtonEintragSpeichern)
QW_CONTROL(QToolButton, ButtonEintragLoeschen)

using WordSearchAccess = shell::TestAccess<shell::WordSearchPage>;

// The word preview's browser, of the page or of the window's page.
inline shell::PreviewView* WebBrowserStenogramm(shell::WordSearchPage& p) { return &WordSearchAccess::preview(p); }
inline shell::PreviewView* WebBrowserStenogramm(shell::MainWindow& w) { return WebBrowserStenogramm(*w.wordSearchPage()); }

inline QString AuswahlKuerzel(const shell::WordSearchPage& p) { return WordSearchAccess::AuswahlKuerzel(p); }
inline QString SelectedOutlineId(const shell::WordSearchPage& p) { return WordSearchAccess::SelectedOutlineId(p); }
inline bool KuerzelFehler(const shell::WordSearchPage& p) { return WordSearchAccess::KuerzelFehler(p); }
// The preview's drawings so far.
inline int zeichnungen(const shell::WordSearchPage& p) { return WordSearchAccess::zeichnungen(p); }
inline bool untenZugeklappt(const shell::WordSearchPage& p) { return WordSearchAccess::untenZugeklappt(p); }
// The last check passed and the field has not changed since.
inline bool kontrolleBestanden(const shell::WordSearchPage& p) { return WordSearchAccess::kontrolleBestanden(p); }
// A choice whose list stayed empty, answered as an unknown word.
inline bool auswahlOhneZeilen(const shell::WordSearchPage& p) { return WordSearchAccess::auswahlOhneZeilen(p); }

inline void ButtonWortSuchenStartClick(shell::WordSearchPage& p) { WordSearchAccess::ButtonWortSuchenStartClick(p); }
inline void MaskeWortSuchen_StenogrammKontrolle(shell::WordSearchPage& p) {
    WordSearchAccess::MaskeWortSuchen_StenogrammKontrolle(p);
}
inline void MaskeWortSuchen_RautenLoeschen(shell::WordSearchPage& p) { WordSearchAccess::MaskeWortSuchen_RautenLoeschen(p); }
inline void EditStenokuerzelTyping(shell::WordSearchPage& p) { WordSearchAccess::EditStenokuerzelTyping(p); }
inline void RadioButtonZoom0DblClick(shell::WordSearchPage& p) { WordSearchAccess::RadioButtonZoom0DblClick(p); }

} // namespace qw::test
