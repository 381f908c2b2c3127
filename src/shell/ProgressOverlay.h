#pragma once

#include "common/UiPort.h"
#include "shell/TestAccess.h"

#include <QWidget>

#include <atomic>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qw::shell {

// PanelHintergrund: the dimming layer over the whole window. While shown it
// takes every mouse event, and the keys while it holds the focus, so
// nothing behind it can be operated.
class DimmingLayer : public QWidget {
    Q_OBJECT
public:
    explicit DimmingLayer(QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    friend struct TestAccess<DimmingLayer>;
    int m_swallowed = 0;  // mouse presses the layer took
};

// PanelProgress: the two-bar overlay with its cancel button. While it is
// shown, Esc anywhere in its window presses the button, and no other key
// reaches a control behind it, wherever the keyboard focus went.
class ProgressPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget* parent);

    void showState(const ProgressPanelState& state);
    void resetBars();

signals:
    // The cancel button, clicked or pressed by Esc.
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend struct TestAccess<ProgressPanel>;
    QProgressBar* ProgressBarTeil;
    QProgressBar* ProgressBarGesamt;
    QLabel* LabelProgressTeil;
    QLabel* LabelProgressGesamt;
    QPushButton* ButtonAbbruch;
    int m_refreshes = 0;  // how often the bars were refreshed from a state
};

// The window's progress displays (PanelHintergrund, ProgressBar,
// PanelProgress): the single bar across the top of the content, for the
// start-up and cache loaders, and the two-bar overlay with its cancel
// button, for the transfer and the import, each over the dimming layer.
class ProgressOverlays : public QObject {
    Q_OBJECT
public:
    // The layer and the overlay lie over window, the bar over content.
    ProgressOverlays(QWidget* window, QWidget* content);

    void SetProgressBar(bool Sichtbar);
    void SetProgressPanel(bool Sichtbar);
    void setBarRange(int maximum);
    void setBarValue(int value);
    void showPanelState(const ProgressPanelState& state);

    // The layer over the whole window, the overlay in its centre, the bar
    // across the top of the content.
    void place();
    // The containers the page switch hides with the pages.
    QWidget* dimmingLayer() const { return m_layer; }
    QWidget* panel() const { return m_panel; }
    // The layer behind an overlay of the window, and away again.
    void dim();
    void undim();
    // After a page switch: the bar in front of the page, hidden.
    void hideBar();
    // The two-bar overlay is up; shown again over the page shown meanwhile.
    bool panelUp() const;
    void keepPanelUp();
    // While an overlay is up the keyboard stays on it.
    bool holdsKeyboard();

signals:
    void cancelClicked();

private:
    QWidget* m_window;
    QWidget* m_content;
    DimmingLayer* m_layer;
    ProgressPanel* m_panel;
    QProgressBar* m_bar;
};

} // namespace qw::shell
