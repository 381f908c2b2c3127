#pragma once

#include "writers/WriterDocument.h"

#include <QElapsedTimer>
#include <QString>

namespace qw::writers {

// The part and overall bars of the two-bar progress panel, as a writer
// drives them: steps set the label and restart the part bar, pushes refresh
// the bars at most every 0.2 seconds.
class WriterProgress {
public:
    explicit WriterProgress(WriterInput& in) : m_in(in) { m_sinceCheck.start(); }

    // Label, ProgressTeilWert 0, ProgressGesamtWert + 1; the bars are shown
    // at once with the current ProgressTeilMax.
    void step(const QString& label);
    void add(int n) { m_in.globals.ProgressTeilWert += n; }
    // Refreshes the bars when 0.2 seconds have passed since the last push.
    void push();

private:
    void show();
    WriterInput& m_in;
    QString m_label;
    QElapsedTimer m_sinceCheck;  // spares reading the clock for every word
};

} // namespace qw::writers
