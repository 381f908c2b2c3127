/*
 * Stands in for the transfer page without widgets: a mutex guards the held state, and actions are
 * passed to an optional hook as a name and a text argument. Only setMemoText both changes the
 * state and reports; setState and state() stay silent, and the other calls just report.
 */
#include "transfer/TransferMask.h"

namespace qw::transfer {

TransferMask::~TransferMask() = default;

// Runs the hook on the calling thread. m_hook is read without the mutex, so set it before other
// threads use the mask.
void StaticTransferMask::note(const QString& call, const QString& arg) {
    if (m_hook) m_hook(call, arg);
}

void StaticTransferMask::setState(const TransferMaskState& s) {
    std::lock_guard l(m_mutex);
    m_state = s;
}

TransferMaskState StaticTransferMask::state() const {
    std::lock_guard l(m_mutex);
    return m_state;
}

void StaticTransferMask::setMemoText(const QString& text) {
    {
        // The lock ends before note(), because a hook that calls state() would otherwise lock the
        // same non-recursive mutex again.
        std::lock_guard l(m_mutex);
        m_state.memo = text;
    }
    note(QStringLiteral("setMemoText"), text);
}

void StaticTransferMask::focusMemo(int caret) { note(QStringLiteral("focusMemo"), QString::number(caret)); }
void StaticTransferMask::focusLanguage(int which) { note(QStringLiteral("focusLanguage"), QString::number(which)); }
void StaticTransferMask::focusLinesField() { note(QStringLiteral("focusLinesField")); }

void StaticTransferMask::setWordSearchLanguage(const QString& code) { note(QStringLiteral("setWordSearchLanguage"), code); }

void StaticTransferMask::setPreviewVisible(bool visible) {
    note(QStringLiteral("setPreviewVisible"), visible ? QStringLiteral("true") : QStringLiteral("false"));
}

void StaticTransferMask::reloadPreview() { note(QStringLiteral("reloadPreview")); }
void StaticTransferMask::startCompletionWatch() { note(QStringLiteral("startCompletionWatch")); }

// Flags 1, 0, 1, 0 arrive as "text=1 datei=0 neuLaden=1/0".
void StaticTransferMask::setFileButtons(const TextdateiKnoepfe& b) {
    note(QStringLiteral("setFileButtons"),
         QStringLiteral("text=%1 datei=%2 neuLaden=%3/%4")
             .arg(int(b.kurzTextGedrueckt))
             .arg(int(b.langTextGedrueckt))
             .arg(int(b.neuLadenAktiv))
             .arg(int(b.neuLadenGedrueckt)));
}

} // namespace qw::transfer
