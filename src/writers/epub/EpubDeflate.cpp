#include "writers/epub/EpubDeflate.h"

#include <zlib.h>

#include <algorithm>

namespace qw::writers::epub {
namespace {

constexpr qsizetype kBlock = 1 << 20;
constexpr qsizetype kWindow = 32 * 1024;

QString zlibError(int code, const z_stream& z) {
    return QStringLiteral("zlib: ") + (z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("Fehler %1").arg(code));
}

} // namespace

DeflateStream::DeflateStream(int threads, int level) : m_level(level) {
    m_pending.reserve(kBlock);
    for (int t = 1; t < threads; ++t) m_threads.emplace_back([this] { work(); });
}

DeflateStream::~DeflateStream() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

Result<QByteArray> DeflateStream::compress(const Block& b, int level) {
    z_stream z{};
    int rc = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) return Result<QByteArray>::failure(zlibError(rc, z));
    if (!b.dictionary.isEmpty()) {
        rc = deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(b.dictionary.constData()), uInt(b.dictionary.size()));
        if (rc != Z_OK) {
            const QString e = zlibError(rc, z);
            deflateEnd(&z);
            return Result<QByteArray>::failure(e);
        }
    }
    QByteArray out(qsizetype(deflateBound(&z, uLong(b.input.size()))) + 16, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.input.constData()));
    z.avail_in = uInt(b.input.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int flush = b.last ? Z_FINISH : Z_SYNC_FLUSH;
    rc = deflate(&z, flush);
    const bool done = b.last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0 && z.avail_out > 0);
    if (!done) {
        const QString e = zlibError(rc, z);
        deflateEnd(&z);
        return Result<QByteArray>::failure(e);
    }
    out.resize(out.size() - qsizetype(z.avail_out));
    deflateEnd(&z);
    return out;
}

void DeflateStream::work() {
    for (;;) {
        std::pair<size_t, std::shared_ptr<Block>> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            if (m_queue.empty()) return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        auto r = compress(*job.second, m_level);
        {
            std::lock_guard lock(m_mutex);
            if (!r.ok()) {
                if (m_error.isEmpty()) m_error = r.error();
                m_results[job.first] = QByteArray();
            } else {
                m_results[job.first] = std::move(r).value();
            }
        }
        m_done.notify_all();
    }
}

void DeflateStream::submit(bool last) {
    auto block = std::make_shared<Block>();
    block->input = std::move(m_pending);
    block->last = last;
    m_pending = QByteArray();
    m_pending.reserve(kBlock);
    const size_t index = m_submitted++;
    if (m_threads.empty()) {
        // On the caller's thread; the dictionary is the tail of the block before.
        static_cast<void>(index);
        block->dictionary = m_lastTail;
        auto r = compress(*block, m_level);
        if (!r.ok()) {
            if (m_error.isEmpty()) m_error = r.error();
        } else {
            m_out += r.value();
        }
        m_lastTail = block->input.right(kWindow);
        ++m_collected;
        return;
    }
    block->dictionary = m_lastTail;
    m_lastTail = block->input.right(kWindow);
    std::unique_lock lock(m_mutex);
    // Keep the blocks in flight bounded: wait while too many are ahead.
    const size_t ahead = 2 * m_threads.size() + 2;
    for (;;) {
        while (!m_results.empty() && m_results.begin()->first == m_collected) {
            m_out += m_results.begin()->second;
            m_results.erase(m_results.begin());
            ++m_collected;
        }
        if (index - m_collected < ahead) break;
        m_done.wait(lock);
    }
    m_queue.emplace_back(index, std::move(block));
    lock.unlock();
    m_wake.notify_one();
}

void DeflateStream::add(QByteArrayView bytes) {
    m_crc = quint32(crc32_z(m_crc, reinterpret_cast<const Bytef*>(bytes.data()), size_t(bytes.size())));
    m_size += quint64(bytes.size());
    while (!bytes.isEmpty()) {
        const qsizetype take = std::min(bytes.size(), kBlock - m_pending.size());
        m_pending.append(bytes.data(), take);
        bytes = bytes.sliced(take);
        if (m_pending.size() == kBlock) submit(false);
    }
}

Result<DeflatedData> DeflateStream::finish() {
    submit(true);
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            while (!m_results.empty() && m_results.begin()->first == m_collected) {
                m_out += m_results.begin()->second;
                m_results.erase(m_results.begin());
                ++m_collected;
            }
            if (m_collected == m_submitted) break;
            m_done.wait(lock);
        }
    }
    if (!m_error.isEmpty()) return Result<DeflatedData>::failure(m_error);
    DeflatedData d;
    d.data = std::move(m_out);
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
