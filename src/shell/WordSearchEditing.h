#pragma once

#include "common/UiPort.h"
#include "shell/TaskSlots.h"
#include "wordsearch/ComboEditRules.h"
#include "wordsearch/EntryEditing.h"
#include "wordsearch/KeyCommands.h"
#include "wordsearch/ListFilters.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QTimer;

namespace qw {
struct SettingsValues;
namespace store {
class DataStore;
}
} // namespace qw

namespace qw::shell {

class ComboEdit;
class LanguageFields;
class NotePanel;
class WordSearchPage;

struct WordSearchEditingHost {
    std::function<store::DataStore*()> dataStore;
    TaskSlots* tasks = nullptr;
    std::function<bool()> handOverMode;
    std::function<void(bool weiter)> MaskeWortSuchen_FremdaufrufBeenden;
    // Ends the question with the code as its answer; the transfer runs again.
    std::function<void(const QString& kuerzel)> answerQuestion;
    // Shows the note panel over the word-search page, and the page again.
    std::function<void()> showNotePanel;
    std::function<void()> hideNotePanel;
};

// The dictionary maintenance of the word-search page: the entry buttons,
// the note panel's save, the key commands of the search and abbreviation
// fields, the type-ahead lists and the language and country fields; also
// the language check of the transfer page's two language fields.
class WordSearchEditing : public QObject {
    Q_OBJECT
public:
    WordSearchEditing(QObject* parent, UiPort& ui, SettingsValues& settings, WordSearchPage& page, NotePanel& notes,
                      LanguageFields& lists, WordSearchEditingHost host);

    void MaskeWortSuchen_StenokuerzelNeu_Vorbereitung();
    void MaskeWortSuchen_StenokuerzelAendern_Vorbereitung();
    // The save once the note panel has its note: number (0 for none) and text.
    void MaskeWortSuchen_StenokuerzelSpeichern(quint32 noteNumber, const QString& note);
    void MaskeWortSuchen_StenokuerzelLoeschen();
    void ComboEditLandChange();

    wordsearch::EntryMode mode = wordsearch::EntryMode::New;
    QTimer* TimerWortSuchen;
    QLabel* LabelErgebnisAnzahl;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    wordsearch::EntryMask mask() const;
    void focus(wordsearch::FocusTarget target);
    bool keyDown(wordsearch::KeyField field, QKeyEvent* e);
    void runKeyAction(wordsearch::KeyAction a);
    void wordListRequest();
    void headwordStep(bool next);
    void zoomStep(bool up);
    void gridStep(bool down);

    UiPort& m_ui;
    SettingsValues& m_settings;
    WordSearchPage& m_page;
    NotePanel& m_notes;
    LanguageFields& m_lists;
    WordSearchEditingHost m_host;
    ComboEdit* m_suchfeld = nullptr;
};

} // namespace qw::shell
