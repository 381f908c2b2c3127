#include "engine/MessageSink.h"

#include "common/UiPort.h"

namespace qw::engine {

void MessageSink::error(const QString& text) {
    ++m_count;
    if (m_shown.size() < 100) m_shown << text;
    if (m_ui) m_ui->error(text);
}

void MessageSink::methodError(const QString& method, const QString& message) {
    error(methodErrorText(method, message));
}

void MessageSink::clearShown() {
    m_shown.clear();
    m_count = 0;
}

} // namespace qw::engine
