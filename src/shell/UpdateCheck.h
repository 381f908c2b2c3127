#pragma once

#include "common/IniFile.h"
#include "common/UiPort.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qw::shell {

// The descriptor's first address, a setting of the build.
QString updateStartUrl();

// Whether the check looks online: never for interval 0; for 1 to 4 when it
// never looked, or when today is at least 1, 7, 14 or 28 days after the last look.
bool shouldLookOnline(int interval, const QString& zuletzt, const QDate& today);

struct UpdateFetchOptions {
    // Only a test serving on loopback turns this off.
    bool httpsOnly = true;
    int timeoutMs = 10000;
    qint64 maxBytes = 64 * 1024;
    int maxDescriptors = 5;
    // Asked while a fetch waits; true ends it as a failed one.
    std::function<bool()> cancelled;
};

// One plain GET into memory; empty when nothing usable arrived (no network,
// an HTTP error, a refused address, a body over the cap, the timeout, which
// counts from the request).
std::optional<QByteArray> fetchDescriptorBytes(const QString& url, const UpdateFetchOptions& options);

// The descriptor, following the addresses it names in [Pfad_INI] Quelle: at
// most maxDescriptors fetches, never one address twice; the last descriptor
// fetched is used. Empty when any fetch of the chain failed.
std::optional<IniFile> fetchDescriptor(const QString& startUrl, const UpdateFetchOptions& options,
                                       int* fetches = nullptr);

// What the check compares against.
struct UpdateState {
    QDate today;
    int interval = 0;
    QString zuletzt = QStringLiteral("0000-00-00");
    QString hinweis = QStringLiteral("0000-00-00");
    QString programVersion;
    QString installedDictionaryVersion;
    QString offlineManualPath;
};

// The notes of the main menu's footer; an empty text is a note not shown.
struct UpdateNotes {
    QString programm;     // "2027-01-05 (Linux64)"
    QString woerterbuch;  // "2027-01-05 (45678 Einträge)"
    bool aktuell = false;
    QString handbuch;     // the descriptor's manual version
    bool any() const { return !programm.isEmpty() || !woerterbuch.isEmpty() || aktuell || !handbuch.isEmpty(); }
};

// The installed manual's version: the newest valid date of the plain files
// named "__Stand__YYYY-MM-DD..." in the manual file's folder; "0000-00-00"
// without one.
QString installedManualVersion(const QString& manualPath);

UpdateNotes evaluateDescriptor(const IniFile& descriptor, const UpdateState& state);

// The window's side of the check; every call runs on the main thread.
struct UpdateCheckHost {
    UiPort& ui;
    std::function<void(const UpdateNotes&)> showNotes;
    std::function<void(const QString& key, const QDate& date)> writeUpdateDate;  // section "Update"
    // Waits until the start-up load knows the installed dictionary's version.
    std::function<QString()> installedDictionaryVersion;
};

// The check of one program start (task slot 6).
void UpdatePruefung(UpdateState state, const UpdateCheckHost& host, const QString& startUrl,
                    const UpdateFetchOptions& options = {});

// Fills and shows the notes in the footer of the main menu (the note
// layouts are found by their names under it).
void showUpdateNotes(QWidget* footer, const UpdateNotes& notes, UiPort& ui);

} // namespace qw::shell
