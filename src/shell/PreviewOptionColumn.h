#pragma once

#include "preview/PreviewOptions.h"
#include "wordsearch/KeyCommands.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QRadioButton;
class QToolButton;

namespace qw::shell {

// LayoutRechts: the word-search page's column of view options, six check
// boxes that switch parts of the word preview on and off and the zoom
// group, under the toggle that collapses the column. The preview reads the
// states at every drawing.
class PreviewOptionColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int OptionenBreit = 132;
    static constexpr int OptionenSchmal = 20;

    explicit PreviewOptionColumn(QWidget* parent);

    preview::PreviewControls controls() const;
    // Only a column at its full width collapses to its toggle; any other width opens it.
    void einAusblenden();
    bool zugeklappt() const;
    // The key commands on the options (toggles and zoom steps); false for
    // a command that is none of them.
    bool runKeyAction(wordsearch::KeyAction action);
    // The random variation: switched off and hidden in a hand-over, shown
    // (still disabled) otherwise.
    void zufallVerbergen();
    void zufallZeigen();

signals:
    // An option changed: a zoom button names its handler, a check box none.
    void optionChanged(const QString& handler);
    void toggleClicked();
    void zoom0DoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void zoomStep(bool up);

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
    QButtonGroup* m_zoomGroup;
};

} // namespace qw::shell
