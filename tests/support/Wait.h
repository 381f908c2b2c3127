#pragma once

// The one way tests and the screenshot tool wait for the program: they serve
// its events until a condition holds. Wait on what the check needs, never
// for a fixed time.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace qw::test {

// Serves events until cond holds, at most ms; whether it holds at the end.
// The loop keeps the events flowing all the while (the embedded browser
// draws only while they do), with a short rest between passes.
inline bool waitUntil(const std::function<bool()>& cond, int ms = 5000) {
    const QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return cond();
}

// What look gives once two looks a tenth of a second apart agree, at most ms
// (the last look when they never do): a picture that has stopped changing.
template <typename T>
T waitSettled(const std::function<T()>& look, int ms = 3000) {
    T last = look();
    T now = last;
    QElapsedTimer since;
    since.start();
    waitUntil([&] {
        if (since.elapsed() < 100) return false;
        now = look();
        const bool same = now == last;
        last = now;
        since.restart();
        return same;
    }, ms);
    return now;
}

} // namespace qw::test

// In a GoogleTest test: serves events until the condition holds, at most
// five seconds; a failed check that names the condition when it does not.
#define QW_WAIT_FOR(cond) ASSERT_TRUE(::qw::test::waitUntil([&] { return bool(cond); })) << "waited for: " #cond
