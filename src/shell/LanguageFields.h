#pragma once

#include "common/UiPort.h"
#include "shell/TaskSlots.h"
#include "shell/TestAccess.h"
#include "wordsearch/ComboEditRules.h"
#include "wordsearch/ListFilters.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QComboBox;
class QTimer;

namespace qw {
struct SettingsValues;
namespace store {
class DataStore;
}
} // namespace qw

namespace qw::shell {

// The language and country combo edits of the pages (ComboEditSprache,
// ComboEditLand, ComboEditSprache1_MTUE, ComboEditSprache2_MTUE) and the
// type-ahead filters that fill their lists: Enter filters the field's list,
// the list preselects the typed code when it opens and leaves the code when
// it closes, and leaving the field checks the code. The busy and stop flags
// here are shared by every list filter of the window, the word list and
// the notes among them.
class LanguageFields : public QObject {
    Q_OBJECT
public:
    LanguageFields(QObject* parent, UiPort& ui, SettingsValues& settings, TaskSlots& tasks,
                   std::function<store::DataStore*()> dataStore);

    // What a page does once a pick has closed the list of one of its fields:
    // the country field refills the regions, and a picked code may send the
    // focus on.
    struct Field {
        wordsearch::ComboField kind;
        std::function<void()> countryChanged;
        std::function<void()> focusOnAfterPick;
    };
    // A field of the page that owns box, handled from now on.
    void watch(QComboBox* box, Field field);

    wordsearch::FilterFlags& flags() { return m_flags; }
    // The language list of the setting: all languages, or the main ones.
    QStringList fullLanguageList() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend struct TestAccess<LanguageFields>;
    struct Watched {
        QPointer<QObject> box;
        QPointer<QObject> popup;
        Field field;
    };
    const Watched* watchedOf(QObject* o, bool& popup) const;
    void comboEnter(QComboBox* box, wordsearch::ComboField kind);
    void comboLeft(QComboBox* box, wordsearch::ComboField kind);
    void startListFilter(QComboBox* box, wordsearch::ComboField kind, const QString& text);
    void listClosed(QComboBox* box, const Field& field);

    UiPort& m_ui;
    SettingsValues& m_settings;
    TaskSlots& m_tasks;
    std::function<store::DataStore*()> m_dataStore;
    wordsearch::FilterFlags m_flags;
    // Retries a language or country request that met a running filter.
    QTimer* TimerSpracheSuchen;
    std::function<void()> m_pendingListRequest;
    // Held as plain objects: events reach the filter while a box is being
    // destroyed, when it is no combo box any more.
    std::vector<Watched> m_watched;
    bool m_checking = false;  // a refusal on leaving a field is being shown
};

} // namespace qw::shell
