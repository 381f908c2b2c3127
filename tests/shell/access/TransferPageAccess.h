#pragma once

// The transfer page as the tests reach it: its controls by their names, its
// preview browser and the handlers tests call.

#include "Named.h"

#include "shell/PreviewView.h"
#include "shell/TransferPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

template <>
struct qw::shell::TestAccess<qw::shell::TransferPage> {
    static PreviewView& preview(TransferPage& p) { return *p.m_preview; }
    static void startOutput(TransferPage& p, transfer::TransferSettings::Ausgabe a, const QString& handler) {
        p.startOutput(a, handler);
    }
    static void CacheLeeren(TransferPage& p) { p.CacheLeeren(); }
    static void LayoutRechtsEinAusblenden_MTUE(TransferPage& p) { p.LayoutRechtsEinAusblenden_MTUE(); }
};

namespace qw::test {

QW_CONTROL(shell::TransferPage, PanelTextUebertragen)
QW_CONTROL(QTextEdit, MemoKurztext_MTUE)
QW_CONTROL(QToolButton, CornerButtonKurzText_MTUE)
QW_CONTROL(QToolButton, CornerButtonLangText_MTUE)
QW_CONTROL(QToolButton, CornerButtonLangTextReload)
QW_CONTROL(QToolButton, ButtonHilfeKuerzelListe_MTUE)
QW_CONTROL(QToolButton, ButtonHilfeDateiFormate_MTUE)
QW_CONTROL(QToolButton, ButtonArbeitsCacheLeeren_MTUE)
QW_CONTROL(QToolButton, ButtonRechtsAusblenden_MTUE)
QW_CONTROL(QPushButton, ButtonSVG_MTUE)
QW_CONTROL(QPushButton, ButtonHTML_MTUE)
QW_CONTROL(QPushButton, ButtonEPUB_MTUE)
QW_CONTROL(QPushButton, ButtonPDF_MTUE)
QW_CONTROL(QPushButton, ButtonUebertragen_MTUE)
QW_CONTROL(QSlider, TrackBarStenoStufe_MTUE)
QW_CONTROL(QLabel, LabelStenoStufe_MTUE)
QW_CONTROL(QRadioButton, RadioButtonZoom3_MTUE)
QW_CONTROL(QRadioButton, RadioButtonZoom2_MTUE)
QW_CONTROL(QRadioButton, RadioButtonZoom1_MTUE)
QW_CONTROL(QRadioButton, RadioButtonZoom0_MTUE)
QW_CONTROL(QRadioButton, RadioButtonZoom1m_MTUE)
QW_CONTROL(QRadioButton, RadioButtonZoom2m_MTUE)
QW_CONTROL(QRadioButton, RadioButtonZoom3m_MTUE)
QW_CONTROL(QRadioButton, RadioButtonZoomZeilen_MTUE)
QW_CONTROL(QLineEdit, EditZoomZeilen_MTUE)
QW_CONTROL(QRadioButton, RadioButtonTextLinksbuendig_MTUE)
QW_CONTROL(QRadioButton, RadioButtonTextMittig_MTUE)
QW_CONTROL(QRadioButton, RadioButtonTextRechtsbuendig_MTUE)
QW_CONTROL(QRadioButton, RadioButtonTextBlocksatz_MTUE)
QW_CONTROL(QComboBox, PopupBoxFormat_MTUE)
QW_CONTROL(QCheckBox, CheckBoxGrundlinien_MTUE)
QW_CONTROL(QCheckBox, CheckBoxHilfslinien_MTUE)
QW_CONTROL(QComboBox, PopupBoxWoerterOhneKuerzel_MTUE)
QW_CONTROL(QComboBox, PopupBoxAuslassungsZeichen_MTUE)
QW_CONTROL(QLineEdit, EditTitel_MTUE)
QW_CONTROL(QLineEdit, EditAutor_MTUE)
QW_CONTROL(QComboBox, ComboEditSprache1_MTUE)
QW_CONTROL(QComboBox, ComboEditSprache2_MTUE)
QW_CONTROL(QCheckBox, CheckBoxSvgVorschau_MTUE)
QW_CONTROL(QCheckBox, CheckBoxUntertitel_MTUE)
QW_CONTROL(QCheckBox, CheckBox4_MTUE)
QW_CONTROL(QCheckBox, CheckBox5_MTUE)
QW_CONTROL(QWidget, LayoutRechts_MTUE)
QW_CONTROL(QTimer, TimerWortSuchenFremdaufruf)

// The transfer page's preview browser.
inline shell::PreviewView& transferPreview(shell::TransferPage& p) { return shell::TestAccess<shell::TransferPage>::preview(p); }
inline void startOutput(shell::TransferPage& p, transfer::TransferSettings::Ausgabe a, const QString& handler) {
    shell::TestAccess<shell::TransferPage>::startOutput(p, a, handler);
}
inline void CacheLeeren(shell::TransferPage& p) { shell::TestAccess<shell::TransferPage>::CacheLeeren(p); }
inline void LayoutRechtsEinAusblenden_MTUE(shell::TransferPage& p) {
    shell::TestAccess<shell::TransferPage>::LayoutRechtsEinAusblenden_MTUE(p);
}

} // namespace qw::test
