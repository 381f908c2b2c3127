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
                      WordSearchEditingHost host);

    // The transfer page's language fields are checked when they are left.
    void watchTransferLanguages(QComboBox* sprache1, QComboBox* sprache2);

    void MaskeWortSuchen_StenokuerzelNeu_Vorbereitung();
    void MaskeWortSuchen_StenokuerzelAendern_Vorbereitung();
    // The save once the note panel has its note: number (0 for none) and text.
    void MaskeWortSuchen_StenokuerzelSpeichern(quint32 noteNumber, const QString& note);
    void MaskeWortSuchen_StenokuerzelLoeschen();
    void ComboEditLandChange();

    wordsearch::FilterFlags flags;
    wordsearch::EntryMode mode = wordsearch::EntryMode::New;
    QTimer* TimerWortSuchen;
    QTimer* TimerSpracheSuchen;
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
    void comboEnter(QComboBox* box, wordsearch::ComboField field);
    void comboLeft(QComboBox* box, wordsearch::ComboField field);
    void startListFilter(QComboBox* box, wordsearch::FilterKind kind, const QString& text);
    QStringList fullLanguageList() const;
    wordsearch::ComboField fieldOf(QObject* o) const;
    QComboBox* comboOf(QObject* o, bool& popup) const;
    void watchCombo(QComboBox* box);

    UiPort& m_ui;
    SettingsValues& m_settings;
    WordSearchPage& m_page;
    NotePanel& m_notes;
    WordSearchEditingHost m_host;
    ComboEdit* m_suchfeld = nullptr;
    QComboBox* m_sprache1 = nullptr;
    QComboBox* m_sprache2 = nullptr;
    // A language or country request that met a running filter.
    std::function<void()> m_pendingListRequest;
    // Held as plain objects: events reach the filter while a box is being
    // destroyed, when it is no combo box any more.
    std::vector<std::pair<QPointer<QObject>, QPointer<QObject>>> m_combos;
    bool m_checking = false;  // a refusal on leaving a field is being shown
};

} // namespace qw::shell
