#include "writers/pdf/ZCompress.h"

#include "writers/common/Ansi.h"

#include <zlib.h>

#include <algorithm>

namespace qw::writers {
namespace {

constexpr qsizetype kPiece = 1 << 20;

int zlibLevel(ZKompression level) {
    switch (level) {
    case ZKompression::Keine: return 0;
    case ZKompression::Schnell: return 1;
    case ZKompression::Standard: return Z_DEFAULT_COMPRESSION;
    case ZKompression::Maximal: return 9;
    }
    return Z_DEFAULT_COMPRESSION;
}

QString zlibError(int code, const z_stream& z) {
    const QString what = z.msg ? QString::fromLatin1(z.msg) : QStringLiteral("Fehler %1").arg(code);
    return QStringLiteral("zlib: ") + what;
}

// A compressor kept per thread and reset between streams: a new one for
// every small stream costs more than the compression itself. A reset gives
// the same output as a new one.
struct Deflater {
    z_stream z{};
    int level = 0;
    bool ready = false;
    ~Deflater() { end(); }
    void end() {
        if (ready) deflateEnd(&z);
        ready = false;
    }
};

} // namespace

Result<QByteArray> ZCompressString(QByteArrayView bytes, ZKompression level) {
    thread_local Deflater d;
    z_stream& z = d.z;
    int rc = Z_OK;
    if (d.ready && d.level == zlibLevel(level)) {
        rc = deflateReset(&z);
    } else {
        d.end();
        z = z_stream{};
        rc = deflateInit2(&z, zlibLevel(level), Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        d.ready = rc == Z_OK;
        d.level = zlibLevel(level);
    }
    if (rc != Z_OK) {
        const QString error = zlibError(rc, z);
        d.end();
        return Result<QByteArray>::failure(error);
    }
    QByteArray out;
    out.reserve(qsizetype(deflateBound(&z, uLong(std::min<qsizetype>(bytes.size(), kPiece)))) +
                bytes.size() / 2);
    char buffer[64 * 1024];
    qsizetype at = 0;
    int flush = Z_NO_FLUSH;
    do {
        const qsizetype piece = std::min(kPiece, bytes.size() - at);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
        z.avail_in = uInt(piece);
        at += piece;
        flush = at >= bytes.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) {
                const QString error = zlibError(rc, z);
                d.end();
                return Result<QByteArray>::failure(error);
            }
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    if (rc != Z_STREAM_END) {
        const QString error = zlibError(rc, z);
        d.end();
        return Result<QByteArray>::failure(error);
    }
    return out;
}

Result<QByteArray> ZCompressString(const QString& text, ZKompression level) {
    return ZCompressString(QByteArrayView(windows1252(text)), level);
}

} // namespace qw::writers
