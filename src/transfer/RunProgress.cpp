#include "transfer/RunProgress.h"

#include "common/UiPort.h"

#include <chrono>

namespace qw::transfer {

namespace {
constexpr qint64 PushIntervalMs = 200;
constexpr float OverallSteps = 8;
} // namespace

qint64 steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

RunProgress::RunProgress(UiPort& ui, std::function<qint64()> clockMs)
    : m_ui(ui), m_clock(clockMs ? std::move(clockMs) : steadyMilliseconds) {}

void RunProgress::start() {
    m_zeitpunkt = m_clock();
    m_teilWert = 0;
    m_teilMax = 0;
    m_gesamtWert = 0;
    m_gesamtMax = OverallSteps;
}

void RunProgress::beginStep(int step, int maximum) {
    m_teilMax = std::max(0, maximum);
    m_teilWert = 0;
    if (step <= 2) {
        m_gesamtWert = 0;
        m_gesamtMax = OverallSteps;
    } else {
        m_gesamtWert += 1;
    }
    m_label = QStringLiteral("Schritt %1:").arg(step);
    show(m_gesamtWert);
}

void RunProgress::skipFirstSteps() { m_gesamtWert = 3; }

void RunProgress::countAndShow() {
    ++m_teilWert;
    const qint64 now = m_clock();
    if (now - m_zeitpunkt < PushIntervalMs) return;
    m_zeitpunkt = now;
    show(m_teilMax == 0 ? double(m_gesamtWert) : double(m_gesamtWert) + double(m_teilWert) / double(m_teilMax));
}

void RunProgress::show(double total) {
    m_ui.updateProgressPanel(ProgressPanelState{m_label, m_teilWert, m_teilMax, total, double(m_gesamtMax)});
}

} // namespace qw::transfer
