#pragma once

#include "common/UiPort.h"

#include <QElapsedTimer>

namespace qw::store {

// The single progress bar of a loader: its range at the start and its value
// at most every 0.2 seconds (measured from the last push).
class ProgressPusher {
public:
    explicit ProgressPusher(UiPort& ui) : m_ui(ui) {}

    void start(int maximum) {
        m_ui.setProgressRange(maximum);
        m_FortschrittZeitpunkt.start();
    }

    void rowDone(int done) {
        if (m_FortschrittZeitpunkt.isValid() && m_FortschrittZeitpunkt.elapsed() >= 200) {
            m_ui.setProgressValue(done);
            m_FortschrittZeitpunkt.restart();
        }
    }

private:
    UiPort& m_ui;
    QElapsedTimer m_FortschrittZeitpunkt;
};

} // namespace qw::store
