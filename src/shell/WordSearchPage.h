#pragma once

#include "common/UiPort.h"
#include "preview/PreviewOptions.h"
#include "shell/PreviewView.h"
#include "transfer/Questions.h"
#include "wordsearch/WordSearch.h"

#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace qw {
struct SettingsValues;
namespace store {
class DataStore;
}
namespace preview {
class WordPreview;
}
} // namespace qw

namespace qw::shell {

class ColorRect;
class OutlineGrid;

// What the word-search page needs of the window and the core.
struct WordSearchPageHost {
    // The store and the word preview; null while none is built in.
    std::function<store::DataStore*()> dataStore;
    std::function<preview::WordPreview*()> wordPreview;
    // The outline engine of the preview: the transfer's handling of words
    // without outline, the omission sign, and whether a typed code is checked.
    std::function<void(bool kontrolle)> previewModes;
    // Whether the last preview failed on the code (the engine's error flag).
    std::function<bool()> KuerzelFehler;
    // Whether the preview engine draws a code without an error (tried quietly).
    std::function<bool(const QString& code)> kuerzelZeichenbar;
    // The pending question of the transfer; none outside a hand-over.
    std::function<bool()> handOverMode;
    std::function<transfer::FrageAnzeige()> frageAnzeige;
    // The transfer page's two languages, as their boxes show them.
    std::function<QString()> transferSprache1;
    std::function<QString()> transferSprache2;
    // The answer to the question: stored, then the transfer runs again.
    std::function<void(const QString& kuerzel, bool auswahlMerken)> ButtonAuswahlKurztextClick;
    // Ends the hand-over, with or without a new run.
    std::function<void(bool weiter)> MaskeWortSuchen_FremdaufrufBeenden;
    std::function<bool()> lightTheme;
    // The common cancel request.
    std::function<std::atomic<bool>&()> AbortRequested;
};

// PanelWortSuchen: the word search with its outline grid, the abbreviation
// field and its control outline, the view options and the hand-over of the
// transfer's questions. The search and the checks are in the core
// (wordsearch/WordSearch); the page shows them.
class WordSearchPage : public QWidget {
    Q_OBJECT
public:
    WordSearchPage(QWidget* parent, UiPort& ui, SettingsValues& settings, const QString& settingsFilePath,
                   const PreviewViewFactory& previewFactory, WordSearchPageHost host);
    ~WordSearchPage() override;

    PreviewView& preview() { return *m_preview; }

    // The page switch's part of the page (normal or hand-over mode); the
    // hand-over runs the search for the asked word.
    void zeigen();
    // The language and country lists once the start-up load has filled them.
    void listenUebernehmen();
    // The states of the option controls, which the preview reads at every drawing.
    preview::PreviewControls controls() const;
    // Loads the theme's preview page into the browser.
    void vorschauLaden();
    // The header colour of the pending question in the given theme.
    uint frageFarbe(bool light) const;
    // The regions of the settings' country into the region box, with the one
    // at index chosen; a choice of the settings' region, taken where the page
    // shows the settings' country land.
    void regionenUebernehmen(const QStringList& items, int index);
    void regionWaehlen(const QString& land, int index);

    // Search.
    void ButtonWortSuchenStartClick();
    void MaskeWortSuchen_StichwortSuchen();
    void ButtonWortSuchenAbbruchClick();
    void MaskeWortSuchen_StatusSichern();
    // Grid.
    void StringGridStenokuerzelSelectCell(int row);
    void StringGridStenokuerzel_StenogrammErstellen(int row);
    // Abbreviation field.
    void MaskeWortSuchen_StenogrammKontrolle();
    void MaskeWortSuchen_StenokuerzelBereinigen();
    void MaskeWortSuchen_RautenLoeschen();
    void EditStenokuerzelTyping();
    // The last check passed and the field has not changed since: what
    // saving the field's code waits for.
    bool kontrolleBestanden() const { return m_checkPassed; }
    // Choice of the hand-over: the selected row's code, or the checked
    // code of the field when the word has no outline to choose.
    void ButtonAuswahlKurztextClick();
    // Collapses the bottom area to its index line, or opens it again.
    void LayoutUntenEinAusblenden();
    bool untenZugeklappt() const { return m_untenZu; }
    static constexpr int UntenZugeklappt = 55;
    // Collapses the option column to its toggle, or opens it again.
    void LayoutRechtsEinAusblenden();
    static constexpr int OptionenBreit = 132;
    static constexpr int OptionenSchmal = 20;
    // Options.
    void optionChanged();
    void RadioButtonZoom0DblClick();

    // Program-wide state of the page.
    int WortSucheStufe = 3;
    bool StufeBeachten = false;
    wordsearch::Stufen Status{true, false, false};
    QString AuswahlKuerzel;
    QString AktuelleNotiz = QStringLiteral("...");
    QString SelectedOutlineId;
    QString ZuletztGespeicherteKuerzelId;
    quint32 WortSucheNrWB = 0;
    quint32 WortSucheNrCust = 0;
    bool KuerzelFehler = false;
    bool StenogrammKontrolleAktiv = false;
    int StenokuerzelSelStart = 0;
    // Saving entries is not built yet: the passed check enables the save
    // buttons only when it is.
    bool EintragSpeichernMoeglich = false;
    // Counts the preview drawings, for tests.
    int zeichnungen = 0;

    // Controls, by their component names.
    ColorRect* RectangleSuchfeld;
    QLineEdit* ComboEditSuchfeld;
    QToolButton* ButtonWortSuchenStart;
    QToolButton* ButtonWortSuchenAbbruch;
    QLabel* LabelStartposition;
    QWidget* RectangleStenogramm;
    QWidget* LayoutRechts;
    QToolButton* ButtonRechtsAusblenden;
    QWidget* VertScrollBoxRechtsOptionen;
    QWidget* LayoutRechtsOptionen;
    QCheckBox* CheckBoxHilfslinien;
    QCheckBox* CheckBoxGrundlinien;
    QCheckBox* CheckBoxKerning;
    QCheckBox* CheckBoxWolke;
    QCheckBox* CheckBoxRaster;
    QCheckBox* CheckBoxZufall;
    QGroupBox* GroupBoxZoom;
    QRadioButton* RadioButtonZoom3;
    QRadioButton* RadioButtonZoom2;
    QRadioButton* RadioButtonZoom1;
    QRadioButton* RadioButtonZoom0;
    QRadioButton* RadioButtonZoom1m;
    QRadioButton* RadioButtonZoom2m;
    QRadioButton* RadioButtonZoom3m;
    QWidget* GridPanelLayoutWoerterLinksRechts;
    QLabel* LabelWoerterLinks;
    QLabel* LabelWoerterRechts;
    QToolButton* ButtonUntenAusblenden;
    QWidget* LayoutUnten;
    QWidget* LayoutUntenAuswahl;
    QGroupBox* GroupBoxStufe;
    QCheckBox* CheckBoxStufe1;
    QCheckBox* CheckBoxStufe2;
    QCheckBox* CheckBoxStufe3;
    OutlineGrid* StringGridStenokuerzel;
    QLabel* LabelStenokuerzel;
    ColorRect* RectangleStenokuerzel;
    QLineEdit* EditStenokuerzel;
    QToolButton* ButtonStenoKontrolle;
    QToolButton* ButtonKuerzelPruefen;
    QToolButton* ButtonRautenLoeschen;
    QToolButton* ButtonHilfeZeichenUebersicht;  // opens the sign overview of the manual
    QToolButton* ButtonNeuKurztext;
    QToolButton* ButtonAuswahlKurztext;
    QCheckBox* CheckBoxAuswahlMerken;
    QComboBox* ComboEditSprache;
    QComboBox* ComboEditLand;
    QComboBox* ComboBoxRegion;
    QLabel* LabelBemerkung;
    QLabel* LabelKuerzelIndex;
    QToolButton* ButtonEintragNeu;
    QToolButton* ButtonEintragSpeichern;
    QToolButton* ButtonEintragLoeschen;
    // The rule writer's code for the search text, beside the proposal; empty
    // and hidden until a rule writer is wired in.
    QLabel* LabelRegelKuerzel;
    std::function<QString(const QString& wort)> regelKuerzel;
    // Refills ComboBoxRegion for the country of ComboEditLand.
    std::function<void()> ComboEditLandChange;
    // The word-list filter for the search field's text (the start button's
    // request), and the reset of the list's counter when the page shows a
    // question or the first page after one.
    std::function<void()> WortlisteEingrenzen;
    std::function<void()> WortlisteZuruecksetzen;
    // The headword whose rows the grid lists (the search text); empty while
    // the grid is empty.
    QString GitterStichwort;
    // The note number of the row loaded last; 0 for none.
    quint32 GeladeneNotizNr = 0;
    // A choice whose list stayed empty is answered as an unknown word: with
    // the field's checked code.
    bool auswahlOhneZeilen() const { return m_auswahlLeer; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build(const PreviewViewFactory& previewFactory);
    QWidget* buildOptionColumn();
    QWidget* buildBottom();
    void connectHandlers();
    void zeichnen(const QString& code);
    void setStufenKaesten(const wordsearch::Stufen& s);
    void setEntryButtons(bool neu, bool speichern, bool loeschen);
    void sizeCodeColumn();
    QStringList sprachListe() const;
    bool handOver() const;
    bool chooseMode() const;
    // The field is locked: a choice among listed outlines.
    bool feldGesperrt() const { return chooseMode() && !m_auswahlLeer; }
    void vorschlagZeichnen(const QString& vorschlag, const QString& wort);
    void suchfeldGeaendert();
    template <typename Body>
    void keepingMark(Body&& body);

    UiPort& m_ui;
    SettingsValues& m_settings;
    QString m_settingsFilePath;
    WordSearchPageHost m_host;
    std::unique_ptr<PreviewView> m_preview;
    QButtonGroup* m_zoomGroup = nullptr;
    bool m_searching = false;
    bool m_checkPassed = false;
    bool m_untenZu = false;
    bool m_auswahlLeer = false;
    bool m_nachFrage = false;  // the page shows what a question left
};

} // namespace qw::shell
