#pragma once

// Raw Deflate data of a file that is handed over in pieces while it is
// written, as the container stores it: one stream at level 9 with zlib's
// largest memory level, so the bytes are those of compressing the whole at
// once. With a worker of the pool the compression runs beside the writing.

#include "common/Result.h"
#include "common/WorkerPool.h"

#include <QByteArray>
#include <QByteArrayView>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace qw::writers::epub {

struct DeflatedData {
    QByteArray data;      // raw Deflate data
    quint32 crc = 0;      // CRC-32 of the bytes
    quint64 size = 0;     // bytes before compression
};

class DeflateStream {
public:
    // threads <= 1: compressed on the caller's thread; otherwise by one
    // worker of the pool at a time while the caller goes on.
    explicit DeflateStream(int threads, int level = 9);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    void add(QByteArrayView bytes);
    // The whole stream; the first error of zlib otherwise.
    Result<DeflatedData> finish();

private:
    struct Zlib;
    void hand(QByteArray chunk, bool last);
    void work();

    const bool m_beside;
    std::unique_ptr<Zlib> m_z;
    QByteArray m_pending;
    quint32 m_crc = 0;
    quint64 m_size = 0;
    bool m_finished = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;  // a chunk taken
    std::deque<std::pair<QByteArray, bool>> m_queue;  // chunk, last
    bool m_working = false;  // a worker is given the queue; under the lock
    PoolTasks m_tasks;       // last: ends first
};

// The whole bytes at once.
Result<DeflatedData> deflateAll(QByteArrayView bytes, int threads = 1);

} // namespace qw::writers::epub
