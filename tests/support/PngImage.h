#pragma once

// Reads the PNG files the renderers write (8 bits per sample, not
// interlaced), without Qt Gui: size and pixels, to tell a blank picture
// from one with content.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace qw::test {

struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 0;                // 1 gray, 2 gray+alpha, 3 RGB, 4 RGBA
    std::vector<unsigned char> rows;  // width * channels bytes per row, unfiltered

    const unsigned char* pixel(int x, int y) const { return &rows[size_t((y * width + x) * channels)]; }

    // Whether any pixel differs from the top-left one.
    bool hasContent() const {
        if (width == 0 || height == 0) return false;
        const unsigned char* first = pixel(0, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    if (pixel(x, y)[c] != first[c]) return true;
        return false;
    }

    static std::optional<PngImage> load(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray b = f.readAll();
        if (b.size() < 33 || !b.startsWith("\x89PNG\r\n\x1a\n")) return std::nullopt;
        auto u32 = [&](qsizetype at) {
            const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
            return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        };
        PngImage img;
        QByteArray idat;
        int depth = 0, colour = -1, interlace = 0;
        for (qsizetype at = 8; at + 8 <= b.size();) {
            const quint32 len = u32(at);
            const QByteArray type = b.mid(at + 4, 4);
            if (at + 12 + qsizetype(len) > b.size()) return std::nullopt;
            const QByteArray data = b.mid(at + 8, len);
            if (type == "IHDR" && len >= 13) {
                img.width = int(u32(at + 8));
                img.height = int(u32(at + 12));
                depth = static_cast<unsigned char>(data[8]);
                colour = static_cast<unsigned char>(data[9]);
                interlace = static_cast<unsigned char>(data[12]);
            } else if (type == "IDAT") {
                idat += data;
            } else if (type == "IEND") {
                break;
            }
            at += 12 + qsizetype(len);
        }
        switch (colour) {
        case 0: img.channels = 1; break;
        case 2: img.channels = 3; break;
        case 4: img.channels = 2; break;
        case 6: img.channels = 4; break;
        default: return std::nullopt;
        }
        if (depth != 8 || interlace != 0 || img.width <= 0 || img.height <= 0) return std::nullopt;
        const size_t stride = size_t(img.width) * size_t(img.channels);
        std::vector<unsigned char> raw((stride + 1) * size_t(img.height));
        uLongf rawLen = uLongf(raw.size());
        if (uncompress(raw.data(), &rawLen, reinterpret_cast<const Bytef*>(idat.constData()), uLong(idat.size())) != Z_OK ||
            rawLen != raw.size())
            return std::nullopt;
        img.rows.assign(stride * size_t(img.height), 0);
        const size_t bpp = size_t(img.channels);
        for (int y = 0; y < img.height; ++y) {
            const unsigned char filter = raw[size_t(y) * (stride + 1)];
            const unsigned char* in = &raw[size_t(y) * (stride + 1) + 1];
            unsigned char* out = &img.rows[size_t(y) * stride];
            const unsigned char* up = y > 0 ? &img.rows[size_t(y - 1) * stride] : nullptr;
            for (size_t i = 0; i < stride; ++i) {
                const int a = i >= bpp ? out[i - bpp] : 0;
                const int c0 = up ? up[i] : 0;
                const int c = (up && i >= bpp) ? up[i - bpp] : 0;
                int v = in[i];
                switch (filter) {
                case 0: break;
                case 1: v += a; break;
                case 2: v += c0; break;
                case 3: v += (a + c0) / 2; break;
                case 4: {
                    const int p = a + c0 - c;
                    const int pa = std::abs(p - a), pb = std::abs(p - c0), pc = std::abs(p - c);
                    v += (pa <= pb && pa <= pc) ? a : (pb <= pc ? c0 : c);
                    break;
                }
                default: return std::nullopt;
                }
                out[i] = static_cast<unsigned char>(v);
            }
        }
        return img;
    }
};

} // namespace qw::test
