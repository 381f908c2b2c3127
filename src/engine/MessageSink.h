#pragma once

#include <QString>
#include <QStringList>

namespace qw {
class UiPort;
}

namespace qw::engine {

// Where the engine's messages go: error dialogs through the UI port (which
// reaches the main thread and waits), and a record of what was shown, so
// callers without a window (data build, tests) can see what went wrong.
class MessageSink {
public:
    explicit MessageSink(UiPort* ui = nullptr) : m_ui(ui) {}

    // An error dialog with the given text.
    void error(const QString& text);
    // The error convention: method name, colon, line break, message.
    void methodError(const QString& method, const QString& message);

    // The texts shown since the last clearShown (at most the first 100).
    const QStringList& shown() const { return m_shown; }
    int count() const { return m_count; }
    void clearShown();

    UiPort* ui() const { return m_ui; }

private:
    UiPort* m_ui;
    QStringList m_shown;
    int m_count = 0;
};

} // namespace qw::engine
