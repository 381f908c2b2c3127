/*
 * Exercises the update check from its date arithmetic up to a real main window. Pure functions are
 * fed states and descriptor texts directly, while fetches run against small TCP servers on
 * loopback ports, some answering and some deliberately stuck. The server runs in the test's
 * thread, so a fetch called from there gets its answer while its own event loop is running. Pages
 * must be put on the server before the fetch that needs them, and the request list is cleared
 * where earlier traffic would blur a comparison. The window tests prepare a program folder and its
 * settings first, then watch the task slots, the footer and the settings file.
 */
#include "common/Constants.h"
#include "support/doubles/ScriptedUi.h"
#include "common/Settings.h"
#include "shell/MainWindow.h"
#include "shell/UpdateCheck.h"
#include "support/FixtureDatabases.h"
#include "support/Wait.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace qw::shell {
namespace {

// A plain HTTP server on loopback, answering from a table of paths. It runs
// in the test's thread: the fetch's own event loop serves it.
class LoopbackServer : public QObject {
public:
    LoopbackServer() {
        // Without a port argument the system picks a free one, so several servers can live side by
        // side.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // drained.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                // With the socket as context object, the connection goes away together with the
                // socket the lambda points to.
                connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
                // Sockets belong to the server and would otherwise pile up until it dies.
                // deleteLater is needed because the socket is still emitting its signal here.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // The port is known only once the constructor has listened, so addresses, including those
    // written into descriptors as redirects, are built from the running server.
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // A second put for the same path replaces the body. Paths without an entry answer 404, which
    // the tests use for addresses that are gone.
    void put(const QString& path, const QByteArray& body) { m_files[path] = body; }
    // Method and path of each complete request in order of arrival, for example "GET /a.ini";
    // requests answered with 404 are listed too.
    QStringList requests;

private:
    // Collects bytes per socket until the header is complete, records the request, sends one reply
    // and closes. Only the first line of the request is evaluated.
    void serve(QTcpSocket* s) {
        // This reference points into the map and becomes invalid with the remove below, so method
        // and path are copied out before that.
        QByteArray& buf = m_pending[s];
        buf += s->readAll();
        // readyRead may deliver just part of the header. The blank line marks its end; until then
        // the bytes stay in m_pending for the next call.
        if (!buf.contains("\r\n\r\n")) return;
        // "GET /a.ini HTTP/1.1" splits into three parts. value() instead of an index yields an
        // empty array when a part is lacking.
        const QList<QByteArray> first = buf.left(buf.indexOf("\r\n")).split(' ');
        const QString path = QString::fromLatin1(first.value(1));
        requests << QString::fromLatin1(first.value(0)) + QLatin1Char(' ') + path;
        m_pending.remove(s);
        QByteArray reply;
        if (m_files.contains(path)) {
            const QByteArray body = m_files.value(path);
            reply = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body;
        } else {
            reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        s->write(reply);
        // disconnectFromHost closes only after the buffered reply has been written, so the body is
        // not cut off.
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    QMap<QString, QByteArray> m_files;
    QMap<QTcpSocket*, QByteArray> m_pending;
};

// Loopback serves plain HTTP, so the tests allow it explicitly.
UpdateFetchOptions loopback() {
    // Starts from the defaults, so a test changes just the fields it is about. Five seconds is
    // ample for loopback; tests of the time limit set their own value.
    UpdateFetchOptions o;
    o.httpsOnly = false;
    o.timeoutMs = 5000;
    return o;
}

// Builds a descriptor with CRLF line ends. An empty redirect ends the chain at this descriptor,
// and the default manual date is no valid date, so it leads to no manual note.
QByteArray descriptor(const QString& redirect, const QString& program, const QString& dictionary,
                      const QString& manual = QStringLiteral("0000-00-00")) {
    // The Win64 date is fixed and the program argument goes to Linux64, the section whose value
    // the tests expect. The four texts are inserted in one arg() call, so a percent sign inside
    // one of them is not taken for a placeholder.
    return QStringLiteral("[Pfad_INI]\r\nQuelle=%1\r\n[Win64]\r\nVersion=2099-01-01\r\n[Linux64]\r\nVersion=%2\r\n"
                          "[Woerterbuch]\r\nVersion=%3\r\nUmfang=45678\r\n[Handbuch]\r\nVersion=%4\r\n")
        .arg(redirect, program, dictionary, manual)
        .toUtf8();
}

TEST(UpdateCheck, IntervalRuleWithAnInjectedClock) {
    // A fixed day makes the limits exact: intervals 1 to 4 stand for 1, 7, 14 and 28 days.
    const QDate today(2026, 12, 27);
    struct Case {
        int interval;
        QString zuletzt;
        bool look;
    };
    // Each interval is tried one day before its limit and on it: for interval 2, 2026-12-21 is 6
    // days back and gives no look, 2026-12-20 is 7 days back and gives one. An unreadable last
    // date counts as due, but interval 0 and the unknown 5 never look, even with no earlier check.
    const Case cases[] = {
        {0, "0000-00-00", false}, {0, "2020-01-01", false}, {1, "0000-00-00", true},  {1, "2026-12-27", false},
        {1, "2026-12-26", true},  {2, "2026-12-21", false}, {2, "2026-12-20", true},  {3, "2026-12-14", false},
        {3, "2026-12-13", true},  {4, "2026-11-30", false}, {4, "2026-11-29", true},  {4, "kaputt", true},
        {5, "0000-00-00", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shouldLookOnline(c.interval, c.zuletzt, today), c.look) << c.interval << " " << c.zuletzt.toStdString();
}

TEST(UpdateCheck, DescriptorRedirectsAreFollowedAndBounded) {
    LoopbackServer server;
    server.put("/a.ini", descriptor(server.url("/b.ini"), "2026-01-01", "2026-01-01"));
    // The end of the chain carries a different program date, which shows below that its values win
    // over those of the first descriptor.
    server.put("/b.ini", descriptor(QString(), "2030-05-05", "2026-01-01"));
    // The counter is set anew by each call: it reads 2 after this chain and 1 after the next, not
    // 3.
    int fetches = 0;
    auto d = fetchDescriptor(server.url("/a.ini"), loopback(), &fetches);
    ASSERT_TRUE(d);
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(d->value("Linux64", "Version", QString()), QStringLiteral("2030-05-05"));

    // A descriptor naming its own address ends the chain.
    server.put("/self.ini", descriptor(server.url("/self.ini"), "2031-01-01", "2026-01-01"));
    // The address is marked as visited before its redirect is considered, so the descriptor itself
    // is still returned after a single fetch.
    d = fetchDescriptor(server.url("/self.ini"), loopback(), &fetches);
    ASSERT_TRUE(d);
    EXPECT_EQ(fetches, 1);

    // A cycle: each address is fetched once.
    server.put("/x.ini", descriptor(server.url("/y.ini"), "2032-01-01", "2026-01-01"));
    server.put("/y.ini", descriptor(server.url("/x.ini"), "2033-01-01", "2026-01-01"));
    // Drops the requests of the chains above, so the list compared below holds this cycle alone.
    server.requests.clear();
    d = fetchDescriptor(server.url("/x.ini"), loopback(), &fetches);
    ASSERT_TRUE(d);
    EXPECT_EQ(fetches, 2);
    // y points back to x, which was already fetched, so y is the last descriptor read and its date
    // is the result.
    EXPECT_EQ(d->value("Linux64", "Version", QString()), QStringLiteral("2033-01-01"));
    EXPECT_EQ(server.requests, (QStringList{"GET /x.ini", "GET /y.ini"}));

    // A redirect to an address that gives nothing: no descriptor at all.
    server.put("/lost.ini", descriptor(server.url("/fehlt.ini"), "2034-01-01", "2026-01-01"));
    d = fetchDescriptor(server.url("/lost.ini"), loopback(), &fetches);
    EXPECT_FALSE(d);
    // The failed attempt counts as a fetch. The first descriptor was read but is not used as a
    // substitute.
    EXPECT_EQ(fetches, 2);

    // A long chain stops after five descriptors with the last one fetched.
    for (int i = 1; i <= 8; ++i)
        server.put(QStringLiteral("/c%1.ini").arg(i),
                   descriptor(server.url(QStringLiteral("/c%1.ini").arg(i + 1)), QStringLiteral("204%1-01-01").arg(i),
                              "2026-01-01"));
    // c1 leads to c2 and so on up to c8. The fifth fetch reads c5 with 2045-01-01; its redirect to
    // c6 is no longer followed.
    d = fetchDescriptor(server.url("/c1.ini"), loopback(), &fetches);
    ASSERT_TRUE(d);
    EXPECT_EQ(fetches, 5);
    EXPECT_EQ(d->value("Linux64", "Version", QString()), QStringLiteral("2045-01-01"));
}

TEST(UpdateCheck, SizeCapHttpsRuleAndMissingFiles) {
    LoopbackServer server;
    // The cap lies between these two sizes: 64 KiB exactly is accepted, 65 KiB is refused. The
    // content does not matter, since fetchDescriptorBytes hands over raw bytes without judging
    // them as a descriptor.
    server.put("/big.ini", QByteArray(65 * 1024, 'x'));
    server.put("/ok.ini", QByteArray(64 * 1024, 'x'));
    EXPECT_FALSE(fetchDescriptorBytes(server.url("/big.ini"), loopback()));
    EXPECT_TRUE(fetchDescriptorBytes(server.url("/ok.ini"), loopback()));
    EXPECT_FALSE(fetchDescriptorBytes(server.url("/fehlt.ini"), loopback()));
    // Without the test's switch a plain http address is not even asked.
    server.requests.clear();
    EXPECT_FALSE(fetchDescriptorBytes(server.url("/ok.ini"), UpdateFetchOptions{}));
    // Allowing plain HTTP does not open other schemes: a file address is refused even with
    // httpsOnly off.
    EXPECT_FALSE(fetchDescriptorBytes(QStringLiteral("file:///etc/passwd"), loopback()));
    EXPECT_TRUE(server.requests.isEmpty());

    // A server that never answers ends at the timeout.
    QTcpServer silent;
    // The system completes the connection for a listening socket, so the client connects and sends
    // but nobody reads or replies.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    UpdateFetchOptions shortWait = loopback();
    shortWait.timeoutMs = 300;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(fetchDescriptorBytes(QStringLiteral("http://127.0.0.1:%1/qw_update.ini").arg(silent.serverPort()),
                                      shortWait));
    // The bound is ten times the 300 ms limit, leaving room for a busy machine while still
    // exposing a fetch that ignores shortWait.
    EXPECT_LT(clock.elapsed(), 3000);

    // A server that trickles its answer, a byte well within the silence
    // limit, ends at the timeout as well.
    QTcpServer trickle;
    ASSERT_TRUE(trickle.listen(QHostAddress::LocalHost));
    QTimer drip;
    QList<QTcpSocket*> clients;
    QObject::connect(&trickle, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* c = trickle.nextPendingConnection()) {
            // The header promises 1000 bytes, so the client keeps waiting for the rest after each
            // single byte.
            c->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n");
            clients << c;
        }
    });
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (QTcpSocket* c : clients) c->write("x");
    });
    // A byte every 50 ms never leaves 300 ms of silence. A limit on silence alone would let the
    // answer run for 1000 times 50 ms, or 50 seconds; the limit has to cover the whole fetch.
    drip.start(50);
    clock.restart();
    EXPECT_FALSE(fetchDescriptorBytes(QStringLiteral("http://127.0.0.1:%1/qw_update.ini").arg(trickle.serverPort()),
                                      shortWait));
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(UpdateCheck, NoteTexts) {
    UpdateState s;
    s.today = QDate(2026, 12, 27);
    s.programVersion = QStringLiteral("2026-12-27");
    s.installedDictionaryVersion = QStringLiteral("2026-01-31");
    // The state is captured by reference, so each later change to s applies to the next
    // evaluation.
    auto eval = [&](const QByteArray& d) { return evaluateDescriptor(IniFile::fromBytes(d), s); };

    UpdateNotes n = eval(descriptor({}, "2027-01-05", "2027-02-01"));
    EXPECT_EQ(n.programm, QStringLiteral("2027-01-05 (Linux64)"));
    EXPECT_EQ(n.woerterbuch, QStringLiteral("2027-02-01 (45678 Einträge)"));
    EXPECT_FALSE(n.aktuell);

    // Versions equal to the installed ones are not new. With no earlier hint date in the state,
    // the "current" note is given at once.
    n = eval(descriptor({}, "2026-12-27", "2026-01-31"));
    EXPECT_TRUE(n.aktuell);
    EXPECT_TRUE(n.programm.isEmpty() && n.woerterbuch.isEmpty());
    // The "current" note is repeated only after ten days: the hint date suppresses it at 9 days
    // and lets it through at 10.
    s.hinweis = QStringLiteral("2026-12-18");  // 9 days ago
    EXPECT_FALSE(eval(descriptor({}, "2026-12-27", "2026-01-31")).aktuell);
    s.hinweis = QStringLiteral("2026-12-17");  // 10 days ago
    EXPECT_TRUE(eval(descriptor({}, "2026-12-27", "2026-01-31")).aktuell);
    // Older or invalid versions give no note.
    EXPECT_FALSE(eval(descriptor({}, "2025-01-01", "2026-13-01")).any());

    // The manual: January and June markers, a May descriptor: the installed June version is newer.
    QTemporaryDir dir;
    // The installed manual has no version inside; it is read from marker names beside it. The
    // ending is optional, a marker without a valid date is skipped, and the latest date wins, here
    // 2026-06-02.
    for (const char* name : {"handbuch.htm", "__Stand__2026-01-10.txt", "__Stand__2026-06-02", "__Stand__kaputt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    s.offlineManualPath = dir.filePath("handbuch.htm");
    EXPECT_EQ(installedManualVersion(s.offlineManualPath), QStringLiteral("2026-06-02"));
    EXPECT_TRUE(eval(descriptor({}, "2026-12-27", "2026-01-31", "2026-05-01")).handbuch.isEmpty());
    EXPECT_EQ(eval(descriptor({}, "2026-12-27", "2026-01-31", "2026-07-01")).handbuch, QStringLiteral("2026-07-01"));
    // A folder without markers gives no installed version, so there is nothing to compare and no
    // note, however new the descriptor's manual is.
    QTemporaryDir bare;
    s.offlineManualPath = bare.filePath("handbuch.htm");
    EXPECT_TRUE(eval(descriptor({}, "2026-12-27", "2026-01-31", "2027-07-01")).handbuch.isEmpty());
}

// Each note of the footer with its two texts.
TEST(UpdateCheck, FooterNoteTexts) {
    QWidget footer;
    footer.setObjectName(QStringLiteral("LayoutHauptmenueFuss"));
    const char* names[] = {"LayoutHauptmenueVersion", "LayoutHauptmenueWbVersion", "LayoutHauptmenueAktuell",
                           "LayoutHauptmenueOfflineHB", "LayoutHauptmenueAenderungen"};
    for (const char* name : names) {
        auto* note = new QWidget(&footer);
        note->setObjectName(QLatin1String(name));
        // Hidden explicitly, so a visible note afterwards can only come from showUpdateNotes.
        note->hide();
    }
    footer.hide();
    ScriptedUi ui;
    UpdateNotes n;
    n.programm = QStringLiteral("2027-01-05 (Linux64)");
    n.woerterbuch = QStringLiteral("2027-02-01 (45678 Einträge)");
    // Set by hand next to the new versions, so one call covers the text of each note.
    n.aktuell = true;
    n.handbuch = QStringLiteral("2027-03-01");
    showUpdateNotes(&footer, n, ui);
    // Yields an empty list for a missing or hidden note, so an empty result means "not shown".
    auto texts = [&](const char* name) {
        QStringList t;
        auto* note = footer.findChild<QWidget*>(QLatin1String(name));
        // The footer is never put on screen, so isVisible would be false throughout. isVisibleTo
        // asks whether the note would appear if the footer did.
        if (!note || !note->isVisibleTo(&footer)) return t;
        for (auto* l : note->findChildren<QLabel*>()) t << l->text();
        return t;
    };
    EXPECT_FALSE(footer.isHidden());
    EXPECT_EQ(texts("LayoutHauptmenueVersion"), (QStringList{"Neue Programmversion", "2027-01-05 (Linux64)"}));
    EXPECT_EQ(texts("LayoutHauptmenueWbVersion"),
              (QStringList{"Neues Hauptwörterbuch", "2027-02-01 (45678 Einträge)"}));
    EXPECT_EQ(texts("LayoutHauptmenueAktuell"),
              (QStringList{"Programm & Wörterbuch", "Sie haben die aktuelle Version."}));
    EXPECT_EQ(texts("LayoutHauptmenueOfflineHB"), (QStringList{"Neues Offline-Handbuch", "2027-03-01"}));
    // "Letzte Änderungen" is never shown.
    EXPECT_TRUE(texts("LayoutHauptmenueAenderungen").isEmpty());
}

// The whole check: notes shown and dates written only when a descriptor was read.
struct CheckRun {
    ScriptedUi ui;
    QTemporaryDir dir;
    QString ini() const { return dir.filePath("Quillwerk.ini"); }
    // One entry per call of the host's show function, so an empty list proves that it was not
    // called.
    QList<UpdateNotes> shown;
    // Runs one check with host functions that record or write, then returns the raw settings file.
    // Empty bytes mean that no file was created. The state is passed by value, so a run cannot
    // change the caller's copy.
    QByteArray run(UpdateState s, const QString& url) {
        SettingsWriter writer(ini(), ui);
        UpdateCheckHost host{ui, [this](const UpdateNotes& n) { shown << n; },
                             [&writer](const QString& key, const QDate& d) {
                                 writer.IniDateiSchreiben_Datum(QStringLiteral("Update"), key, d);
                             },
                             [] { return QStringLiteral("2026-01-31"); }};
        // The check is finished when this returns: the host functions refer to the local writer,
        // and the file is read directly afterwards.
        UpdatePruefung(s, host, url, loopback());
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST(UpdateCheck, DatesAreWrittenOnlyAfterADescriptor) {
    UpdateState s;
    s.today = QDate(2026, 12, 27);
    // A daily interval and no last date: the check is due in each block that keeps this setting.
    s.interval = 1;
    s.programVersion = QStringLiteral("2026-12-27");
    {
        // Server down: nothing shown, nothing written, no message.
        CheckRun r;
        // Listening briefly yields a port that was free a moment ago; after close() nobody accepts
        // there and the connection is refused.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/qw_update.ini").arg(closed.serverPort());
        closed.close();
        EXPECT_TRUE(r.run(s, url).isEmpty());
        EXPECT_TRUE(r.shown.isEmpty());
        EXPECT_TRUE(r.ui.dialogTexts().isEmpty());
    }
    {
        LoopbackServer server;
        server.put("/qw_update.ini", descriptor({}, "2026-12-27", "2026-01-31"));
        CheckRun r;
        const QByteArray ini = r.run(s, server.url("/qw_update.ini"));
        // Both dates appear because the "current" note was shown. Zuletzt records the look itself
        // and Hinweis the note, which starts the ten-day pause.
        EXPECT_EQ(ini, QByteArray("[Update]\r\nHinweis=2026-12-27\r\nZuletzt=2026-12-27\r\n"));
        ASSERT_EQ(r.shown.size(), 1);
        EXPECT_TRUE(r.shown[0].aktuell);
    }
    {
        // The descriptor sends the check on to an address that is gone: no
        // descriptor was read, so nothing is shown or written.
        LoopbackServer server;
        server.put("/qw_update.ini", descriptor(server.url("/weg.ini"), "2026-12-27", "2026-01-31"));
        CheckRun r;
        EXPECT_TRUE(r.run(s, server.url("/qw_update.ini")).isEmpty());
        EXPECT_TRUE(r.shown.isEmpty());
        EXPECT_EQ(server.requests, (QStringList{"GET /qw_update.ini", "GET /weg.ini"}));
    }
    {
        // Interval "Nie": no request, but a missing manual is still reported.
        LoopbackServer server;
        server.put("/qw_update.ini", descriptor({}, "2030-12-27", "2026-01-31"));
        CheckRun r;
        // Changes the state shared by the blocks, which is harmless only because this block is the
        // last.
        s.interval = 0;
        // The folder does not exist either, so the file cannot be found. The message is expected
        // although the interval rules out any request.
        s.offlineManualPath = r.dir.filePath("fehlt/handbuch.htm");
        EXPECT_TRUE(r.run(s, server.url("/qw_update.ini")).isEmpty());
        EXPECT_TRUE(server.requests.isEmpty());
        EXPECT_EQ(r.ui.dialogTexts(),
                  QStringList{QStringLiteral("Das in den Einstellungen angegebene Offline-Handbuch wurde nicht gefunden.")});
    }
}

// A window on the program folder whose update check asks the loopback server.
AppContext windowContext(const QString& folder, ScriptedUi& dialogs, const LoopbackServer& server) {
    // The context keeps a pointer to the dialogs, so they must outlive the window built from it.
    // The folder is passed with its trailing slash.
    AppContext ctx;
    ctx.programFolder = folder;
    ctx.dialogs = &dialogs;
    ctx.previewFactory = recordingPreviewFactory();
    ctx.updateStartUrl = server.url("/qw_update.ini");
    ctx.updateHttpsOnly = false;
    return ctx;
}

// Shows the window and runs until the start-up load and the check have ended.
bool startAndCheck(MainWindow& w) {
    w.show();
    // The wait gives up after 20 seconds; the return value then tells the caller that the check
    // did not finish.
    test::waitUntil([&] { return w.tasks().slot(shell::TaskSlot::StartupLoad).isFinished() && w.tasks().slot(shell::TaskSlot::UpdateCheck).isFinished(); }, 20000);
    // Delivers events still queued when the tasks ended, before the caller looks at the footer.
    QCoreApplication::processEvents();
    return w.tasks().slot(shell::TaskSlot::UpdateCheck).isFinished();
}

// Without a manual of its own the window compares the bundled one beside the
// program: its version mark is its build date. No manual anywhere is no warning.
TEST(UpdateCheck, TheBundledManualIsComparedWhenNoneIsSet) {
    for (const bool bundled : {true, false}) {
        SCOPED_TRACE(bundled ? "bundled manual" : "no manual");
        LoopbackServer server;
        // Offers the running program version and no valid dictionary date, so the manual is the
        // only thing that can be new: 2099-03-01 against the marker 2020-05-01.
        server.put("/qw_update.ini", descriptor({}, ProgramVersion, "0000-00-00", "2099-03-01"));
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        ASSERT_TRUE(test::copyBundledDatabases(folder).ok());
        for (const char* name : {"Quillwerk.ini", "handbuch.htm", "__Stand__2020-05-01"}) {
            if (!bundled && QByteArray(name) != "Quillwerk.ini") continue;
            QFile f(folder + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            if (QByteArray(name) == "Quillwerk.ini") f.write("[Update]\r\nIntervall=1\r\n");
        }
        ScriptedUi dialogs;
        dialogs.allowDefaultAnswers(true);
        // Declared last and therefore destroyed first, while the folder, the server and the
        // dialogs it uses still exist.
        MainWindow w(windowContext(folder, dialogs, server));
        ASSERT_TRUE(startAndCheck(w));
        // The path is the same in both rounds, whether or not the file exists there.
        EXPECT_EQ(w.manualFile(), folder + QStringLiteral("handbuch.htm"));
        auto* footer = w.findChild<QWidget*>(QStringLiteral("LayoutHauptmenueFuss"));
        auto* manual = w.findChild<QWidget*>(QStringLiteral("LayoutHauptmenueOfflineHB"));
        ASSERT_TRUE(footer && manual);
        EXPECT_EQ(manual->isVisibleTo(footer), bundled);
        if (bundled) {
            QStringList texts;
            for (auto* l : manual->findChildren<QLabel*>()) texts << l->text();
            EXPECT_EQ(texts, (QStringList{"Neues Offline-Handbuch", "2099-03-01"}));
        }
        EXPECT_TRUE(dialogs.dialogTexts().filter(QStringLiteral("Offline-Handbuch")).isEmpty()) << dialogs.dialogTexts().join(QLatin1Char('|')).toStdString();
    }
}
// A program folder whose settings ask for a daily check, and the context of
// a window that fetches from url over plain HTTP.
struct CheckingWindow {
    // Members are initialised before this body in the order of their declaration, so folder can
    // already be built from dir. The settings file is closed when the constructor ends, which puts
    // its content on disk before a window reads it.
    explicit CheckingWindow(const QString& url) {
        QFile ini(folder + QStringLiteral("Quillwerk.ini"));
        // ASSERT macros cannot be used in a constructor, so the outcome of the set-up goes into
        // ready for the test to assert.
        ready = test::copyBundledDatabases(folder).ok() && ini.open(QIODevice::WriteOnly) &&
                ini.write("[Update]\r\nIntervall=1\r\n") > 0;
        dialogs.allowDefaultAnswers(true);
        ctx.programFolder = folder;
        // Points to this object's own member, so the object must stay in place and outlive the
        // window.
        ctx.dialogs = &dialogs;
        ctx.previewFactory = recordingPreviewFactory();
        ctx.updateStartUrl = url;
        ctx.updateHttpsOnly = false;
    }
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    ScriptedUi dialogs;
    AppContext ctx;
    bool ready = false;
};

// The window runs the check in slot 6 and shows the notes in the main menu's footer.
TEST(UpdateCheck, WindowShowsTheFooterNotes) {
    LoopbackServer server;
    server.put("/qw_update.ini", descriptor({}, "2099-01-01", "2099-02-01"));
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(test::copyBundledDatabases(folder).ok());
    {
        // The inner scope closes the file, so the buffered line is written before the window reads
        // its settings.
        QFile ini(folder + QStringLiteral("Quillwerk.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Update]\r\nIntervall=1\r\n");
    }
    ScriptedUi dialogs;
    dialogs.allowDefaultAnswers(true);
    MainWindow w(windowContext(folder, dialogs, server));
    ASSERT_TRUE(startAndCheck(w));
    EXPECT_EQ(server.requests, QStringList{QStringLiteral("GET /qw_update.ini")});
    auto* footer = w.findChild<QWidget*>(QStringLiteral("LayoutHauptmenueFuss"));
    auto* program = w.findChild<QWidget*>(QStringLiteral("LayoutHauptmenueVersion"));
    auto* dictionary = w.findChild<QWidget*>(QStringLiteral("LayoutHauptmenueWbVersion"));
    auto* current = w.findChild<QWidget*>(QStringLiteral("LayoutHauptmenueAktuell"));
    ASSERT_TRUE(footer && program && dictionary && current);
    EXPECT_TRUE(footer->isVisibleTo(&w));
    EXPECT_TRUE(program->isVisibleTo(footer));
    EXPECT_TRUE(dictionary->isVisibleTo(footer));
    // New versions were found, so the note about being current must stay away.
    EXPECT_FALSE(current->isVisibleTo(footer));
    QStringList texts;
    for (auto* l : program->findChildren<QLabel*>()) texts << l->text();
    EXPECT_EQ(texts, (QStringList{"Neue Programmversion", "2099-01-01 (Linux64)"}));
    QFile ini(folder + QStringLiteral("Quillwerk.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The interval line survives and only Zuletzt is added. Hinweis is absent because the
    // "current" note was not shown, unlike in the check with equal versions above.
    EXPECT_EQ(ini.readAll(), QByteArray("[Update]\r\nIntervall=1\r\nZuletzt=") +
                                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + "\r\n");
    // A note opens the maker's page.
    program->findChild<QPushButton*>()->click();
    ASSERT_FALSE(dialogs.events(QStringLiteral("openWithDesktop")).empty());
}

// A server that takes the request and never answers: the fetch ends when
// its slot is cancelled, so closing the window waits for nothing.
TEST(UpdateCheck, AHungServerDoesNotHoldTheClose) {
    QTcpServer hung;
    ASSERT_TRUE(hung.listen(QHostAddress::LocalHost));
    CheckingWindow c(QStringLiteral("http://127.0.0.1:%1/qw_update.ini").arg(hung.serverPort()));
    ASSERT_TRUE(c.ready);
    const QString& folder = c.folder;
    // Longer than the fetch's own time limit: a close that waits for the fetch shows.
    c.ctx.shutdownWaitMs = 20000;
    // Held by pointer so that the destruction can be triggered and timed at a chosen point.
    auto w = std::make_unique<MainWindow>(c.ctx);
    w->show();
    // A pending connection shows that the fetch has reached the server. It is never taken from the
    // queue, so the condition stays true while start-up finishes.
    test::waitUntil([&] { return w->tasks().slot(shell::TaskSlot::StartupLoad).isFinished() && hung.hasPendingConnections(); }, 20000);
    ASSERT_TRUE(hung.hasPendingConnections());
    // Guards the test's meaning: if the check had already ended, the close would be quick for the
    // wrong reason.
    ASSERT_FALSE(w->tasks().slot(shell::TaskSlot::UpdateCheck).isFinished());
    QElapsedTimer clock;
    clock.start();
    w.reset();
    EXPECT_LT(clock.elapsed(), 2000);
    // Nothing was read: no date is written.
    QFile ini(folder + QStringLiteral("Quillwerk.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), QByteArray("[Update]\r\nIntervall=1\r\n"));
}

// A cancel request ends a fetch that waits for an answer.
TEST(UpdateCheck, TheFetchStopsWhenCancelled) {
    QTcpServer hung;
    ASSERT_TRUE(hung.listen(QHostAddress::LocalHost));
    std::atomic<bool> cancel{false};
    UpdateFetchOptions o = loopback();
    // Far beyond the 2000 ms checked below, so the time limit cannot be what ends the fetch.
    o.timeoutMs = 30000;
    o.cancelled = [&] { return cancel.load(); };
    // The test's thread is inside fetchDescriptor when this falls due, so the timer fires through
    // the event loop the fetch runs.
    QTimer::singleShot(300, [&] { cancel = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(fetchDescriptor(QStringLiteral("http://127.0.0.1:%1/qw_update.ini").arg(hung.serverPort()), o));
    // The lower bound shows that the fetch was really waiting and did not fail at once; 250
    // instead of 300 allows for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 2000);
}

} // namespace
} // namespace qw::shell
