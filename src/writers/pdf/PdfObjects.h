#pragma once

#include "common/LayoutTypes.h"
#include "common/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qw::writers {

// The objects of one PDF file, numbered densely from 0 in creation order.
class PdfObjektTabelle {
public:
    // A new object with the next number; returns the number.
    int neu(const QString& art, QByteArray inhalt = {}) {
        clsPdfObject o;
        o.Nummer = int(m_objekte.size());
        o.Art = art;
        o.Inhalt = std::move(inhalt);
        m_objekte.push_back(std::move(o));
        return m_objekte.back().Nummer;
    }
    int naechsteNummer() const { return int(m_objekte.size()); }
    clsPdfObject& operator[](int nummer) { return m_objekte[size_t(nummer)]; }
    const clsPdfObject& operator[](int nummer) const { return m_objekte[size_t(nummer)]; }
    int size() const { return int(m_objekte.size()); }
    std::vector<clsPdfObject>& objekte() { return m_objekte; }
    const std::vector<clsPdfObject>& objekte() const { return m_objekte; }

private:
    std::vector<clsPdfObject> m_objekte;
};

// Compresses a stream's bytes; none when the compression failed.
using PdfKompressor = std::function<std::optional<QByteArray>(QByteArrayView)>;

// A stream's data as it goes into the file: compressed when asked and
// possible, else the bytes themselves.
struct PdfStromDaten {
    QByteArray daten;
    bool komprimiert = false;

    // "/Length n" and, for compressed data, "/Filter/FlateDecode".
    QByteArray laengeUndFilter() const {
        QByteArray t = "/Length " + QByteArray::number(daten.size());
        if (komprimiert) t += "/Filter/FlateDecode";
        return t;
    }
};

inline PdfStromDaten pdfStromDaten(QByteArray roh, bool komprimieren, const PdfKompressor& kompressor) {
    if (komprimieren && kompressor) {
        if (auto z = kompressor(QByteArrayView(roh))) return {std::move(*z), true};
    }
    return {std::move(roh), false};
}

} // namespace qw::writers
