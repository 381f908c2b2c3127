#include "writers/common/WriterProgress.h"

#include "common/UiPort.h"

namespace qw::writers {

void WriterProgress::step(const QString& label) {
    auto& g = m_in.globals;
    m_label = label;
    g.ProgressTeilWert = 0;
    g.ProgressGesamtWert += 1;
    show();
}

void WriterProgress::push() {
    if (m_sinceCheck.elapsed() < 200) return;
    m_sinceCheck.restart();
    auto& g = m_in.globals;
    const QDateTime now = m_in.currentTime();
    if (g.FortschrittZeitpunkt.isValid() && g.FortschrittZeitpunkt.msecsTo(now) < 200) return;
    g.FortschrittZeitpunkt = now;
    show();
}

void WriterProgress::show() {
    if (!m_in.ui) return;
    const auto& g = m_in.globals;
    ProgressPanelState s;
    s.label = m_label;
    s.partValue = g.ProgressTeilWert;
    s.partMax = g.ProgressTeilMax;
    s.totalValue = g.ProgressGesamtWert;
    if (g.ProgressTeilMax > 0) s.totalValue += double(g.ProgressTeilWert) / g.ProgressTeilMax;
    s.totalMax = g.ProgressGesamtMax;
    m_in.ui->updateProgressPanel(s);
}

} // namespace qw::writers
