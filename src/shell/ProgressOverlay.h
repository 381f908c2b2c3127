#pragma once

#include "common/UiPort.h"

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
    // Mouse presses that the layer swallowed.
    int swallowed() const { return m_swallowed; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent* e) override;

private:
    int m_swallowed = 0;
};

// PanelProgress: the two-bar overlay with its cancel button. While it is
// shown, Esc anywhere in its window presses the button, and no other key
// reaches a control behind it, wherever the keyboard focus went.
class ProgressPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget* parent);

    QProgressBar* ProgressBarTeil;
    QProgressBar* ProgressBarGesamt;
    QLabel* LabelProgressTeil;
    QLabel* LabelProgressGesamt;
    QPushButton* ButtonAbbruch;

    void showState(const ProgressPanelState& state);
    void resetBars();
    // How often the bars were refreshed from a state.
    int refreshes() const { return m_refreshes; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int m_refreshes = 0;
};

} // namespace qw::shell
