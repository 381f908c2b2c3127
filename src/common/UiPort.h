#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace qw {

// The pages of the main window, numbered as the start-page setting counts them.
enum class Page { MainMenu = 0, Transfer = 1, WordSearch = 2, Dictionaries = 3, Settings = 4, Imprint = 5 };

// An open-file or save-file dialog. Filters are written as Qt name filters
// ("Steno-Daten (Stenografie_Daten.db3)", "Alle Dateien (*)").
struct FileDialogRequest {
    QString title;
    QStringList filters;
    QString directory;
    QString fileName;
};

// What the two-bar progress panel shows.
struct ProgressPanelState {
    QString label;        // step label ("Schritt 1: ...")
    int partValue = 0;
    int partMax = 0;
    double totalValue = 0;
    double totalMax = 0;
};

// The one way the core reaches the user. Every call may come from any
// thread; the shell shows dialogs on the main thread and the calling task
// waits for the answer. Tests use a scripted, recording implementation.
class UiPort {
public:
    virtual ~UiPort();

    // Message boxes with OK.
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // A plain message box without an icon.
    virtual void message(const QString& text) = 0;
    // OK/Cancel with Cancel as default; true for OK.
    virtual bool confirmOkCancel(const QString& text) = 0;
    // Yes/No with No as default; true for Yes.
    virtual bool askYesNo(const QString& text) = 0;

    // The chosen existing file, or an empty text when the user cancelled.
    virtual QString openFile(const FileDialogRequest& request) = 0;
    // The chosen target file (overwriting confirmed), or an empty text.
    virtual QString saveFile(const FileDialogRequest& request) = 0;

    // The single progress bar over the dimmed window.
    virtual void setProgressBar(bool visible) = 0;
    virtual void setProgressRange(int maximum) = 0;
    virtual void setProgressValue(int value) = 0;

    // The two-bar progress panel with its cancel button.
    virtual void setProgressPanel(bool visible) = 0;
    virtual void updateProgressPanel(const ProgressPanelState& state) = 0;

    // Asks the main window to show a page.
    virtual void showPage(Page page) = 0;

    // Opens a file or web address with the desktop's associated program.
    virtual void openWithDesktop(const QString& fileOrUrl) = 0;

    // Runs fn on the main thread and waits for it; at once when already on
    // the main thread. Once shutdown has begun it returns without running fn.
    virtual void runOnMain(const std::function<void()>& fn) = 0;
    virtual bool isMainThread() const = 0;
    virtual bool shuttingDown() const = 0;

    // Yes/No with Yes as default; true for Yes. A port without a dialog of
    // its own for it asks as askYesNo does.
    virtual bool askYesNoDefaultYes(const QString& text) { return askYesNo(text); }
};

// The text of the error convention: the method's name, a colon, a line
// break and the message.
QString methodErrorText(const QString& method, const QString& message);

// What a statement says when another program holds the database locked
// past the wait (only the user dictionary is written by other programs).
inline const QString DatabaseLockedMessage =
    QStringLiteral("Ein anderes Programm ändert gerade das Benutzerwörterbuch. Bitte versuchen Sie es in einem "
                   "Moment noch einmal.");

// Shows the error convention's message box. The lock message stands alone,
// and once: the same lock met again within a few seconds of the last such
// box shows nothing more.
void showMethodError(UiPort& ui, const QString& method, const QString& message);

// Runs body inside the error convention: an exception ends the method and
// is shown with the method's name; the program runs on. Returns whether the
// body ran to its end.
template <typename Body>
bool guarded(UiPort& ui, const QString& method, Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        showMethodError(ui, method, QString::fromUtf8(e.what()));
    } catch (...) {
        showMethodError(ui, method, QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

// An error with a user-readable message, for use inside guarded bodies.
class Failure : public std::exception {
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const char* what() const noexcept override { return m_utf8.constData(); }
    const QString& message() const { return m_message; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// How many database statement locks the calling thread holds. A call that
// waits for the main thread while holding one could deadlock.
int heldDatabaseLocks();
void noteDatabaseLock(int delta);

} // namespace qw
