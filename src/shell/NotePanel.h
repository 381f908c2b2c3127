#pragma once

#include "common/UiPort.h"
#include "shell/TaskSlots.h"
#include "wordsearch/ListFilters.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QTableView;
class QTimer;
class QToolButton;

namespace qw::store {
class DataStore;
}

namespace qw::shell {

class ColorRect;
class NoteListModel;

struct NotePanelHost {
    std::function<store::DataStore*()> dataStore;
    wordsearch::FilterFlags* flags = nullptr;
    TaskSlots* tasks = nullptr;
    // A note was chosen (0 and empty for none): the panel closes and the entry is saved.
    std::function<void(quint32 noteNumber, const QString& note)> chosen;
};

// PanelKommentar: a note for the entry being saved, typed anew, picked from
// the user dictionary's notes, or none. It covers the content area; its
// 640 by 400 frame lies in the centre.
class NotePanel : public QWidget {
    Q_OBJECT
public:
    NotePanel(QWidget* parent, UiPort& ui, NotePanelHost host);

    void setChosen(std::function<void(quint32 noteNumber, const QString& note)> chosen) { m_host.chosen = std::move(chosen); }
    void setFilterFlags(wordsearch::FilterFlags* flags) { m_host.flags = flags; }

    // The note of the row being changed (0 for a new entry or a row without
    // one): taking no note then asks before the link goes.
    void setBisherigeNotiz(quint32 nr, const QString& text) {
        m_bisherigeNr = nr;
        m_bisherigeNotiz = text;
    }

    // The panel's start as it is shown: empty, with the stored notes listed.
    void PanelKommentarZeigen();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void EditKommentarTyping();
    void MaskeWortSuchen_KommentarSuchen();
    void KommentarNeuUebernehmen();
    void KommentarBisherUebernehmen();
    void KommentarOhneUebernehmen();
    void StringGridKommentarSelectCell(int row);
    void notesFound(QVector<QPair<quint32, QString>> notes);
    void setShadow(ColorRect* r, bool on);
    void PanelKommentarVerbergen();
    // A choice with nothing typed and nothing chosen: what the user can do.
    void nichtsGewaehlt();

    UiPort& m_ui;
    NotePanelHost m_host;
    NoteListModel* m_notes;
    bool m_refilling = false;
    quint32 m_bisherigeNr = 0;
    QString m_bisherigeNotiz;
    // The note chosen: its number (0 for none) and text.
    quint32 NoteNumber = 0;
    QString AktuelleNotiz;

    QWidget* Frame;
    QLabel* LabelKommentarTitel;
    ColorRect* RectangleKommentar;
    QLineEdit* EditKommentar;
    QToolButton* ButtonKommentarNeu;
    ColorRect* RectangleKommentarBisher;
    QTableView* StringGridKommentar;
    QToolButton* ButtonKommentarBisher;
    QToolButton* ButtonKommentarOhne;
    QTimer* TimerKommentarSuchen;
};

} // namespace qw::shell
