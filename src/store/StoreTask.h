#pragma once

#include <QFuture>
#include <QtConcurrent/QtConcurrent>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace qw::store {

// Qt's thread pool and futures order a task after its start and a waiter
// after the task's end through futexes and atomics inside Qt, which
// ThreadSanitizer cannot see. These marks state that order for it; in
// other builds they are nothing.
inline void taskOrderRelease(const void* key) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(key));
#else
    (void)key;
#endif
}

inline void taskOrderAcquire(const void* key) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(key));
#else
    (void)key;
#endif
}

// Runs fn on the thread pool; a waiter that calls taskOrderAcquire(key)
// after the task has ended sees everything fn did.
template <typename Fn>
QFuture<void> runStoreTask(const void* key, Fn fn) {
    taskOrderRelease(key);
    return QtConcurrent::run([key, fn = std::move(fn)] {
        taskOrderAcquire(key);
        fn();
        taskOrderRelease(key);
    });
}

} // namespace qw::store
