#pragma once

#include "common/UiPort.h"
#include "preview/PreviewOptions.h"
#include "shell/PreviewView.h"
#include "shell/TestAccess.h"
#include "wordsearch/EntryEditing.h"
#include "wordsearch/KeyCommands.h"
#include "wordsearch/WordSearch.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QTimer;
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
class ComboEdit;
class LanguageFields;
class NotePanel;
class OutlineGrid;
class PreviewOptionColumn;
class QuestionHandOver;
class StoreAccess;
class TaskSlots;

// What the word-search page needs of the window and the core.
struct WordSearchPageHost {
    // The store with its word preview and the preview's outline engine; null
    // while none is built in.
    std::function<StoreAccess*()> store;
    // The outline engine of the preview: the transfer's handling of words
    // without outline, the omission sign, and whether a typed code is checked.
    std::function<void(bool kontrolle)> previewModes;
    // The rule writer's code for a word; none without a rule writer.
    std::function<QString(const QString& wort)> regelKuerzel;
    // The transfer page's two languages, as their boxes show them.
    std::function<QString()> transferSprache1;
    std::function<QString()> transferSprache2;
    std::function<bool()> lightTheme;
    // The common cancel request.
    std::function<std::atomic<bool>&()> AbortRequested;
    // The note panel over the page, and the page again.
    std::function<void()> showNotePanel;
    std::function<void()> hideNotePanel;
    // The manual the sign overview's button opens.
    std::function<QString()> manualFile;
};

// PanelWortSuchen: the word search with its outline grid, the abbreviation
// field and its control outline, the view options, the answers to the
// transfer's questions and the editing of the user dictionary's entries.
// The search, the checks and the writes are in the core (wordsearch/); the
// page shows them. Its handlers, named as in the mask, are spread over
// three files: the page and its switch (WordSearchPage.cpp), the search and
// the abbreviation field (WordSearchMask.cpp), and the entries, the keys
// and the lists (WordSearchEditing.cpp).
class WordSearchPage : public QWidget {
    Q_OBJECT
public:
    WordSearchPage(QWidget* parent, UiPort& ui, SettingsValues& settings, const QString& settingsFilePath,
                   const PreviewViewFactory& previewFactory, TaskSlots& tasks, LanguageFields& languageFields,
                   NotePanel& notes, QuestionHandOver& questions, WordSearchPageHost host);
    ~WordSearchPage() override;

    // The page switch's part of the page (normal or hand-over mode); the
    // hand-over runs the search for the asked word.
    void zeigen();
    // The language and country lists once the start-up load has filled them.
    void listenUebernehmen();
    // The store's country list, with the preset country shown.
    void laenderUebernehmen(const QStringList& items, int index, const QString& text);
    // The regions of the settings' country into the region box, with the one
    // at index chosen; a choice of the settings' region, taken where the page
    // shows the settings' country land.
    void regionenUebernehmen(const QStringList& items, int index);
    void regionWaehlen(const QString& land, int index);
    // The states of the option controls, which the preview reads at every drawing.
    preview::PreviewControls controls() const;
    // The width of the preview area (RectangleStenogramm): while the page is
    // hidden, the width it gets when it is shown.
    float RectangleStenogrammBreite() const;
    // The preview browser: the page of the theme, reloaded; a page to show;
    // hidden and shown again.
    void vorschauLaden();
    void showPreviewFile(const QUrl& file);
    void hidePreview();
    void showPreview();
    // The header colour of the pending question in the given theme.
    uint frageFarbe(bool light) const;
    void focusSearchField();
    // The cancel button; Esc does the same.
    void ButtonWortSuchenAbbruchClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend struct TestAccess<WordSearchPage>;

    static constexpr int UntenZugeklappt = 55;

    // Construction (WordSearchPage.cpp).
    void build(const PreviewViewFactory& previewFactory);
    QWidget* buildBottom();
    void connectHandlers();
    void fieldFocus(QObject* field, QEvent* e);

    // The search and the outline grid (WordSearchMask.cpp).
    void ButtonWortSuchenStartClick();
    void MaskeWortSuchen_StichwortSuchen();
    void MaskeWortSuchen_StatusSichern();
    void StringGridStenokuerzelSelectCell(int row);
    void StringGridStenokuerzel_StenogrammErstellen(int row);
    void sizeCodeColumn();
    // The abbreviation field and its control outline.
    void MaskeWortSuchen_StenogrammKontrolle();
    void MaskeWortSuchen_StenokuerzelBereinigen();
    void MaskeWortSuchen_RautenLoeschen();
    void EditStenokuerzelTyping();
    // The choice of the hand-over: the selected row's code, or the checked
    // code of the field when the word has no outline to choose.
    void ButtonAuswahlKurztextClick();
    // Collapses the bottom area to its index line, or opens it again; the
    // option column to its toggle.
    void LayoutUntenEinAusblenden();
    void LayoutRechtsEinAusblenden();
    // A view option changed: the field's code is drawn again.
    void optionChanged();
    void RadioButtonZoom0DblClick();

    // The entries, the keys and the lists (WordSearchEditing.cpp).
    void MaskeWortSuchen_StenokuerzelNeu_Vorbereitung();
    void MaskeWortSuchen_StenokuerzelAendern_Vorbereitung();
    // The save once the note panel has its note: number (0 for none) and text.
    void MaskeWortSuchen_StenokuerzelSpeichern(quint32 noteNumber, const QString& note);
    void MaskeWortSuchen_StenokuerzelLoeschen();
    void ComboEditLandChange();
    wordsearch::EntryMask mask() const;
    void focus(wordsearch::FocusTarget target);
    bool keyDown(wordsearch::KeyField field, QKeyEvent* e);
    void runKeyAction(wordsearch::KeyAction a);
    void headwordStep(bool next);
    // The word-list filter for the search field's text (the start button's
    // request), and the reset of the list and its counter when the page
    // shows a question or the first page after one.
    void WortlisteEingrenzen();
    void wordListRequest();
    void WortlisteZuruecksetzen();
    void suchfeldGetippt(const QString& text);

    // Helpers.
    bool handOver() const;
    bool chooseMode() const;
    // The field is locked: a choice among listed outlines.
    bool feldGesperrt() const { return chooseMode() && !m_auswahlLeer; }
    // Runs body and puts the abbreviation field's mark back as it was.
    template <typename Body>
    void keepingMark(Body&& body) {
        const uint mark = fieldMark();
        body();
        setFieldMark(mark);
    }
    uint fieldMark() const;
    void setFieldMark(uint mark);
    void zeichnen(const QString& code);
    void vorschlagZeichnen(const QString& vorschlag, const QString& wort);
    void suchfeldGeaendert();
    void setStufenKaesten(const wordsearch::Stufen& s);
    void setEntryButtons(bool neu, bool speichern, bool loeschen);
    QStringList sprachListe() const;
    StoreAccess* store() const;
    store::DataStore* dataStore() const;
    preview::WordPreview* wordPreview() const;

    UiPort& m_ui;
    SettingsValues& m_settings;
    QString m_settingsFilePath;
    TaskSlots& m_tasks;
    LanguageFields& m_languageFields;
    NotePanel& m_notes;
    QuestionHandOver& m_questions;
    WordSearchPageHost m_host;
    std::unique_ptr<PreviewView> m_preview;

    // State of the search, the grid and the field.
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
    // The headword whose rows the grid lists (the search text); empty while
    // the grid is empty.
    QString GitterStichwort;
    // The note number of the row loaded last; 0 for none.
    quint32 GeladeneNotizNr = 0;
    // The coming save: a new entry or a change of the loaded row.
    wordsearch::EntryMode m_mode = wordsearch::EntryMode::New;
    // The drawings of the preview, counted.
    int zeichnungen = 0;
    bool m_searching = false;
    // The last check passed and the field has not changed since: what
    // saving the field's code waits for.
    bool m_checkPassed = false;
    bool m_untenZu = false;
    // A choice whose list stayed empty is answered as an unknown word: with
    // the field's checked code.
    bool m_auswahlLeer = false;
    bool m_nachFrage = false;  // the page shows what a question left

    // Controls, by their component names.
    ColorRect* RectangleSuchfeld;
    ComboEdit* ComboEditSuchfeld;
    QLabel* LabelErgebnisAnzahl;
    QToolButton* ButtonWortSuchenStart;
    QToolButton* ButtonWortSuchenAbbruch;
    QLabel* LabelStartposition;
    QToolButton* ButtonUntenAusblenden;
    QTimer* TimerWortSuchen;
    QWidget* RectangleStenogramm;
    PreviewOptionColumn* LayoutRechts;
    QLabel* LabelRegelKuerzel;
    QWidget* GridPanelLayoutWoerterLinksRechts;
    QLabel* LabelWoerterLinks;
    QLabel* LabelWoerterRechts;
    QWidget* LayoutUnten;
    QWidget* LayoutUntenAuswahl;
    QGroupBox* GroupBoxStufe;
    QCheckBox* CheckBoxStufe1;
    QCheckBox* CheckBoxStufe2;
    QCheckBox* CheckBoxStufe3;
    OutlineGrid* StringGridStenokuerzel;
    ColorRect* RectangleStenokuerzel;
    QLineEdit* EditStenokuerzel;
    QToolButton* ButtonStenoKontrolle;
    QToolButton* ButtonKuerzelPruefen;
    QToolButton* ButtonRautenLoeschen;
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
};

} // namespace qw::shell
