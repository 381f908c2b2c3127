#include "writers/epub/EpubIdentifier.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace qw::writers {

QString UUID_Make() {
    QByteArray bytes(16, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    bytes[6] = char((quint8(bytes[6]) & 0x0F) | 0x40);  // version 4
    bytes[8] = char((quint8(bytes[8]) & 0x3F) | 0x80);  // RFC 4122 variant
    const QString hex = QString::fromLatin1(bytes.toHex());
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-') +
           hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

} // namespace qw::writers
