#pragma once

#include <QString>

#include <functional>

namespace qw {
class UiPort;
}

namespace qw::transfer {

// The two bars of the transfer's progress panel: the step bar counts the
// items of the current step, the overall bar runs from 0 to 8 over the
// nine steps (steps 1 and 2 share the first eighth).
class RunProgress {
public:
    // The clock gives milliseconds from any fixed start.
    RunProgress(UiPort& ui, std::function<qint64()> clockMs);

    // Run start: the overall bar's maximum is 8, both values 0.
    void start();
    // The label step "Schritt n:" with the step's maximum (a negative one
    // counts as 0); shows the values at once.
    void beginStep(int step, int maximum);
    // The skip path starts the overall bar where step 5 would have left it.
    void skipFirstSteps();
    // One counted item; the throttled form shows the bars when at least
    // 0.2 seconds have passed since they were last shown.
    void count() { ++m_teilWert; }
    void countAndShow();

    int teilWert() const { return m_teilWert; }
    float gesamtWert() const { return m_gesamtWert; }
    float gesamtMax() const { return m_gesamtMax; }
    const QString& label() const { return m_label; }

private:
    void show(double total);

    UiPort& m_ui;
    std::function<qint64()> m_clock;
    QString m_label;
    int m_teilWert = 0;
    int m_teilMax = 0;
    float m_gesamtWert = 0;
    float m_gesamtMax = 8;
    qint64 m_zeitpunkt = 0;
};

// A steady clock in milliseconds.
qint64 steadyMilliseconds();

} // namespace qw::transfer
