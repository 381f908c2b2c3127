#include "writers/epub/EpubDeflate.h"

#include <zlib.h>

#include <algorithm>

namespace qw::writers::epub {
namespace {

constexpr qsizetype kChunk = 256 * 1024;
constexpr size_t kChunksAhead = 4;

QString zlibError(int code, const z_stream& z) {
    return QStringLiteral("zlib: ") + (z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("Fehler %1").arg(code));
}

} // namespace

// The compressor and what it made; touched by one thread at a time.
struct DeflateStream::Zlib {
    z_stream z{};
    bool ready = false;
    QByteArray out;
    QString error;

    explicit Zlib(int level) {
        const int rc = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
        ready = rc == Z_OK;
        if (!ready) error = zlibError(rc, z);
    }
    ~Zlib() {
        if (ready) deflateEnd(&z);
    }
    void feed(QByteArrayView bytes, bool last) {
        if (!error.isEmpty()) return;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z.avail_in = uInt(bytes.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        for (;;) {
            const qsizetype room = std::max<qsizetype>(qsizetype(deflateBound(&z, z.avail_in)), 64 * 1024);
            const qsizetype at = out.size();
            out.resize(at + room);
            z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
            z.avail_out = uInt(room);
            const int rc = deflate(&z, flush);
            out.resize(out.size() - qsizetype(z.avail_out));
            if (rc == Z_STREAM_END) return;
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                error = zlibError(rc, z);
                return;
            }
            if (!last && z.avail_in == 0) return;
        }
    }
};

DeflateStream::DeflateStream(int threads, int level) : m_z(std::make_unique<Zlib>(level)), m_beside(threads > 1) {
    m_pending.reserve(kChunk);
}

DeflateStream::~DeflateStream() {
    {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
    }
    m_tasks.wait();
}

// The chunks one after the other, while there are any.
void DeflateStream::work() {
    for (;;) {
        std::pair<QByteArray, bool> job;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                m_working = false;
                return;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_changed.notify_all();
        m_z->feed(job.first, job.second);
    }
}

void DeflateStream::hand(QByteArray chunk, bool last) {
    if (!m_beside) {
        m_z->feed(chunk, last);
        return;
    }
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.size() < kChunksAhead) break;
        }
        // No worker has taken the queue yet: it is compressed here.
        if (m_tasks.runWaiting()) continue;
        // A worker has it and takes the next chunk soon.
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_queue.size() < kChunksAhead; });
        break;
    }
    bool start = false;
    {
        std::lock_guard lock(m_mutex);
        m_queue.emplace_back(std::move(chunk), last);
        start = !m_working;
        m_working = true;
    }
    if (start) m_tasks.start([this] { work(); });
}

void DeflateStream::add(QByteArrayView bytes) {
    m_crc = quint32(crc32_z(m_crc, reinterpret_cast<const Bytef*>(bytes.data()), size_t(bytes.size())));
    m_size += quint64(bytes.size());
    m_pending.append(bytes.data(), bytes.size());
    if (m_pending.size() >= kChunk) {
        hand(std::move(m_pending), false);
        m_pending = QByteArray();
        m_pending.reserve(kChunk);
    }
}

Result<DeflatedData> DeflateStream::finish() {
    if (m_finished) return Result<DeflatedData>::failure(QStringLiteral("zlib: stream already finished"));
    m_finished = true;
    hand(std::move(m_pending), true);
    m_pending = QByteArray();
    m_tasks.wait();  // the worker ends after the last chunk
    if (!m_z->error.isEmpty()) return Result<DeflatedData>::failure(m_z->error);
    DeflatedData d;
    // A book keeps every entry until its container is written: without the
    // room its buffer grew into.
    m_z->out.squeeze();
    d.data = std::move(m_z->out);
    d.crc = m_crc;
    d.size = m_size;
    return d;
}

Result<DeflatedData> deflateAll(QByteArrayView bytes, int threads) {
    DeflateStream s(threads);
    s.add(bytes);
    return s.finish();
}

} // namespace qw::writers::epub
