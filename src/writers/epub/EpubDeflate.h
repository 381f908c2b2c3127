#pragma once

// Raw Deflate data of a file that is handed over in pieces while it is
// written, as the container stores it. The bytes are cut into blocks of
// 1 MiB; each block is compressed with the 32 KiB before it as dictionary
// and ends on a byte boundary, so blocks are compressed on several threads
// and their outputs, put together in order, are one Deflate stream.

#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qw::writers::epub {

struct DeflatedData {
    QByteArray data;      // raw Deflate data
    quint32 crc = 0;      // CRC-32 of the bytes
    quint64 size = 0;     // bytes before compression
};

class DeflateStream {
public:
    // threads <= 1: every block is compressed on the caller's thread.
    explicit DeflateStream(int threads, int level = 9);
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    void add(QByteArrayView bytes);
    // The whole stream; the first error of zlib otherwise.
    Result<DeflatedData> finish();

private:
    struct Block {
        QByteArray dictionary;
        QByteArray input;
        bool last = false;
    };
    void submit(bool last);
    static Result<QByteArray> compress(const Block& b, int level);
    void work();

    const int m_level;
    QByteArray m_pending;
    QByteArray m_lastTail;  // the last 32 KiB handed over: the next block's dictionary
    quint32 m_crc = 0;
    quint64 m_size = 0;
    size_t m_submitted = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;   // a block to do, or the end
    std::condition_variable m_done;   // a block done
    std::deque<std::pair<size_t, std::shared_ptr<Block>>> m_queue;
    std::map<size_t, QByteArray> m_results;
    QByteArray m_out;
    size_t m_collected = 0;
    QString m_error;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

// The whole bytes at once, on the caller's thread.
Result<DeflatedData> deflateAll(QByteArrayView bytes, int threads = 1);

} // namespace qw::writers::epub
