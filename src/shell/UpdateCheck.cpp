#include "shell/UpdateCheck.h"

#include "common/Constants.h"
#include "common/Settings.h"
#include "shell/Links.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#ifndef QW_UPDATE_START_URL
#define QW_UPDATE_START_URL "https://quillwerk.invalid/qw_update.ini"
#endif

namespace qw::shell {

namespace {

const QString Never = QStringLiteral("0000-00-00");

bool validDate(const QString& text) { return normalisedDate(text) != Never; }

QDate dateOf(const QString& text) { return QDate::fromString(normalisedDate(text), QStringLiteral("yyyy-MM-dd")); }

} // namespace

QString updateStartUrl() { return QStringLiteral(QW_UPDATE_START_URL); }

bool shouldLookOnline(int interval, const QString& zuletzt, const QDate& today) {
    static const int days[] = {0, 1, 7, 14, 28};
    if (interval < 1 || interval > 4) return false;
    if (!validDate(zuletzt)) return true;
    return today >= dateOf(zuletzt).addDays(days[interval]);
}

std::optional<QByteArray> fetchDescriptorBytes(const QString& url, const UpdateFetchOptions& options) {
    const QUrl u(url);
    if (!u.isValid() || u.host().isEmpty()) return std::nullopt;
    const QString scheme = u.scheme().toLower();
    if (scheme != QLatin1String("https") && (options.httpsOnly || scheme != QLatin1String("http"))) return std::nullopt;

    QNetworkAccessManager manager;
    QNetworkRequest request(u);
    request.setTransferTimeout(options.timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(options.maxDescriptors);
    QNetworkReply* reply = manager.get(request);
    QByteArray body;
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > options.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > options.maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&](const QUrl& to) {
        if (options.httpsOnly && to.scheme().toLower() != QLatin1String("https")) reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer timeout only counts silence; a server that trickles ends here.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(options.timeoutMs);
    // A cancel (the window closes) ends the wait at once.
    bool cancelled = false;
    QTimer poll;
    if (options.cancelled) {
        QObject::connect(&poll, &QTimer::timeout, reply, [&] {
            if (!options.cancelled()) return;
            cancelled = true;
            reply->abort();
        });
        poll.start(20);
    }
    if (!reply->isFinished() && !(options.cancelled && options.cancelled())) loop.exec();
    if (!reply->isFinished()) {
        cancelled = true;
        reply->abort();
    }
    poll.stop();
    deadline.stop();
    if (!tooLarge) body += reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError && !tooLarge && !cancelled && body.size() <= options.maxBytes;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    if (!ok || (status != 0 && status != 200)) return std::nullopt;
    return body;
}

std::optional<IniFile> fetchDescriptor(const QString& startUrl, const UpdateFetchOptions& options, int* fetches) {
    std::optional<IniFile> last;
    QSet<QString> visited;
    QString url = startUrl;
    int count = 0;
    while (count < options.maxDescriptors && !visited.contains(url)) {
        if (options.cancelled && options.cancelled()) {
            last.reset();
            break;
        }
        visited.insert(url);
        ++count;
        const auto bytes = fetchDescriptorBytes(url, options);
        // A descriptor that sends us on to an address that gives nothing is
        // no descriptor read.
        if (!bytes) {
            last.reset();
            break;
        }
        last = IniFile::fromBytes(*bytes);
        const QString next = last->value(QStringLiteral("Pfad_INI"), QStringLiteral("Quelle"), QString()).trimmed();
        if (next.isEmpty() || next == url) break;
        url = next;
    }
    if (fetches) *fetches = count;
    return last;
}

QString installedManualVersion(const QString& manualPath) {
    const QString prefix = QStringLiteral("__Stand__");
    QString best = Never;
    const QDir dir = QFileInfo(manualPath).absoluteDir();
    const auto files = dir.entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& f : files) {
        if (!f.fileName().startsWith(prefix, Qt::CaseSensitive) || f.isSymLink()) continue;
        const QString date = f.fileName().mid(prefix.size(), 10);
        if (date.size() == 10 && validDate(date) && date > best) best = date;
    }
    return best;
}

UpdateNotes evaluateDescriptor(const IniFile& d, const UpdateState& s) {
    UpdateNotes n;
    const QString program = d.value(PlatformName, QStringLiteral("Version"), Never).left(10);
    const QString dictionary = d.value(QStringLiteral("Woerterbuch"), QStringLiteral("Version"), Never).left(10);
    const QString umfangText = d.value(QStringLiteral("Woerterbuch"), QStringLiteral("Umfang"), QStringLiteral("999999"));
    bool umfangOk = false;
    const qint64 umfang = umfangText.trimmed().toLongLong(&umfangOk);
    const QString manual = d.value(QStringLiteral("Handbuch"), QStringLiteral("Version"), Never);

    if (validDate(program) && program > s.programVersion)
        n.programm = program + QStringLiteral(" (") + PlatformName + QStringLiteral(")");
    if (validDate(dictionary) && dictionary > s.installedDictionaryVersion)
        n.woerterbuch = dictionary + QStringLiteral(" (") + QString::number(umfangOk ? umfang : 999999) +
                        QStringLiteral(" Einträge)");
    if (program == s.programVersion && dictionary == s.installedDictionaryVersion) {
        if (s.hinweis == Never)
            n.aktuell = true;
        else if (validDate(s.hinweis) && s.today >= dateOf(s.hinweis).addDays(10))
            n.aktuell = true;
    }
    if (!s.offlineManualPath.trimmed().isEmpty()) {
        const QString installed = installedManualVersion(s.offlineManualPath);
        if (installed != Never && manual > installed) n.handbuch = manual;
    }
    return n;
}

void UpdatePruefung(UpdateState state, const UpdateCheckHost& host, const QString& startUrl,
                    const UpdateFetchOptions& options) {
    if (!state.offlineManualPath.isEmpty() && !QFileInfo::exists(state.offlineManualPath))
        host.ui.warning(QStringLiteral("Das in den Einstellungen angegebene Offline-Handbuch wurde nicht gefunden."));
    if (!shouldLookOnline(state.interval, state.zuletzt, state.today)) return;
    // Without a descriptor (no network, no answer) the check stays silent and writes no date.
    const auto descriptor = fetchDescriptor(startUrl, options);
    if (!descriptor) return;
    if (host.installedDictionaryVersion) state.installedDictionaryVersion = host.installedDictionaryVersion();
    if (options.cancelled && options.cancelled()) return;
    const UpdateNotes notes = evaluateDescriptor(*descriptor, state);
    const QDate today = state.today;
    host.ui.runOnMain([&] {
        if (host.showNotes && notes.any()) host.showNotes(notes);
        if (!host.writeUpdateDate) return;
        if (notes.aktuell) host.writeUpdateDate(QStringLiteral("Hinweis"), today);
        host.writeUpdateDate(QStringLiteral("Zuletzt"), today);
    });
}

void showUpdateNotes(QWidget* footer, const UpdateNotes& notes, UiPort& ui) {
    if (!footer) return;
    const QUrl start(updateStartUrl());
    const QString page = start.scheme() + QStringLiteral("://") + start.host() + QLatin1Char('/');
    auto show = [&](const char* name, const QString& first, const QString& second, const QString& hint) {
        auto* note = footer->findChild<QWidget*>(QLatin1String(name));
        if (!note) return;
        if (!note->layout()) {
            // A button over the whole note, with its two labels.
            auto* v = new QVBoxLayout(note);
            v->setContentsMargins(0, 0, 0, 0);
            auto* button = new QPushButton(note);
            button->setObjectName(QStringLiteral("Button") + QString::fromLatin1(name).mid(6));
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            auto* inner = new QVBoxLayout(button);
            inner->setContentsMargins(12, 6, 12, 6);
            auto* l1 = new QLabel(first, button);
            l1->setTextFormat(Qt::PlainText);
            QFont bold = l1->font();
            bold.setBold(true);
            l1->setFont(bold);
            auto* l2 = new QLabel(button);
            l2->setTextFormat(Qt::PlainText);
            l2->setObjectName(QStringLiteral("zweite"));
            inner->addWidget(l1);
            inner->addWidget(l2);
            button->setMinimumHeight(56);
            v->addWidget(button);
            button->setToolTip(hint);
            const QString target = page + DownloadSeite;
            QObject::connect(button, &QPushButton::clicked, note, [&ui, target] { ui.openWithDesktop(target); });
        }
        if (auto* l2 = note->findChild<QLabel*>(QStringLiteral("zweite"))) l2->setText(second);
        note->show();
        footer->show();
    };
    if (!notes.programm.isEmpty())
        show("LayoutHauptmenueVersion", QStringLiteral("Neue Programmversion"), notes.programm,
             QStringLiteral("Neue Programmversion herunterladen > Online..."));
    if (!notes.woerterbuch.isEmpty())
        show("LayoutHauptmenueWbVersion", QStringLiteral("Neues Hauptwörterbuch"), notes.woerterbuch,
             QStringLiteral("Hauptwörterbuch herunterladen > Online..."));
    if (notes.aktuell)
        show("LayoutHauptmenueAktuell", QStringLiteral("Programm & Wörterbuch"),
             QStringLiteral("Sie haben die aktuelle Version."), QStringLiteral("Versionen prüfen > Online..."));
    if (!notes.handbuch.isEmpty())
        show("LayoutHauptmenueOfflineHB", QStringLiteral("Neues Offline-Handbuch"), notes.handbuch,
             QStringLiteral("Offline-Handbuch herunterladen > Online..."));
}

} // namespace qw::shell
