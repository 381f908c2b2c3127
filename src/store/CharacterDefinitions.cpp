#include "store/CharacterDefinitions.h"

#include "common/Numbers.h"

#include <cmath>
#include <limits>
#include <variant>

namespace qw::store {
namespace {

using FloatField = float NodeKuerzel::*;
using IntField = qint32 NodeKuerzel::*;
using BoolField = bool NodeKuerzel::*;
using TextField = QString NodeKuerzel::*;

struct RequiredText {
    TextField field;
};

struct Column {
    const char* name;
    std::variant<FloatField, IntField, BoolField, TextField, RequiredText> field;
};

#define QW_COL(name) Column{#name, &NodeKuerzel::name}
#define QW_REQUIRED_TEXT(name) Column{#name, RequiredText{&NodeKuerzel::name}}

const std::vector<Column>& columns() {
    static const std::vector<Column> cols = {
        QW_COL(ExportZeichen),
        QW_COL(Aeng), QW_COL(Anah), QW_COL(Aweit), QW_COL(Aoben), QW_COL(Aunten),
        QW_COL(Eeng), QW_COL(Enah), QW_COL(Eweit), QW_COL(Eoben), QW_COL(Eunten),
        QW_COL(Yoben), QW_COL(Yunten),
        QW_COL(Bemerkung), QW_COL(Breite), QW_COL(HoeheInStufen),
        QW_COL(ImmerAufGrundlinie), QW_COL(ImmerFett),
        QW_COL(HoeheNachfolgerNormal), QW_COL(HoeheNachfolgerMehrstufig),
        QW_COL(XA), QW_COL(XE),
        QW_COL(K1StartX), QW_COL(K1StartY), QW_COL(Kurve1),
        QW_COL(KPA), QW_REQUIRED_TEXT(KRA), QW_COL(KPE), QW_REQUIRED_TEXT(KRE),
        QW_COL(K2StartX), QW_COL(K2StartY), QW_COL(Kurve2),
        QW_COL(K3StartX), QW_COL(K3StartY), QW_COL(Kurve3),
        QW_COL(K4StartX), QW_COL(K4StartY), QW_COL(Kurve4),
        QW_COL(FettStartX), QW_COL(FettStartY), QW_COL(FettKurve),
        QW_COL(K0A), QW_COL(K0E), QW_COL(K1A), QW_COL(K1E), QW_COL(K2A), QW_COL(K2E),
        QW_COL(K3A), QW_COL(K3E), QW_COL(K4A), QW_COL(K4E),
        QW_COL(K_1A), QW_COL(K_1E), QW_COL(K_2A), QW_COL(K_2E),
        QW_COL(PunktX), QW_COL(PunktY), QW_COL(PunktK),
        QW_COL(DoppeltX), QW_COL(DoppeltY), QW_COL(DoppeltK),
        QW_COL(GrossX), QW_COL(GrossY), QW_COL(GrossK),
        QW_COL(AufhebX), QW_COL(AufhebY), QW_COL(AufhebK),
    };
    return cols;
}

#undef QW_COL
#undef QW_REQUIRED_TEXT

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The value as SQLite shows it as text.
QString asText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double: return num::sqliteReal(v.toDouble());
    case QMetaType::LongLong: return QString::number(v.toLongLong());
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

std::optional<float> asFloat(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!(std::abs(d) <= double(std::numeric_limits<float>::max()))) return std::nullopt;
        return float(d);
    }
    case QMetaType::LongLong: return float(v.toLongLong());
    default: return num::parseFloat(asText(v));
    }
}

std::optional<qint64> asWhole(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (d != std::floor(d) || std::abs(d) > 9.0e15) return std::nullopt;
        return qint64(d);
    }
    default: return num::parseInt(asText(v));
    }
}

std::optional<qint32> asInt32(const QVariant& v) {
    const auto w = asWhole(v);
    if (!w || *w < std::numeric_limits<qint32>::min() || *w > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*w);
}

// -1/0 as stored; any whole number other than 0 is true, and so is the text "true".
std::optional<bool> asTruth(const QVariant& v) {
    if (const auto w = asWhole(v)) return *w != 0;
    const QString t = asText(v).trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

QString columnError(const char* name, const QString& why) {
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(name), why);
}

} // namespace

const QStringList& kuerzelColumnNames() {
    static const QStringList names = [] {
        QStringList n;
        for (const Column& c : columns()) n << QString::fromLatin1(c.name);
        return n;
    }();
    return names;
}

QString kuerzelRowKey(const KuerzelRow& row) {
    const QString text = isNull(row.Textteil) ? QString() : asText(row.Textteil);
    const QString system = isNull(row.lfd_Nr_System) ? QString() : asText(row.lfd_Nr_System);
    const auto number = asWhole(row.lfd_Nr_System);
    return QStringLiteral("X") + text + QStringLiteral("__#") + (number ? QString::number(*number) : system);
}

Result<NodeKuerzel> nodeKuerzelFromRow(const KuerzelRow& row) {
    using R = Result<NodeKuerzel>;
    if (isNull(row.Textteil)) return R::failure(QStringLiteral("Textteil: NULL"));
    if (isNull(row.lfd_Nr_System)) return R::failure(QStringLiteral("lfd_Nr_System: NULL"));
    if (!asInt32(row.lfd_Nr_System)) return R::failure(QStringLiteral("lfd_Nr_System: no whole number"));
    const auto& cols = columns();
    if (row.values.size() != cols.size()) return R::failure(QStringLiteral("wrong number of columns"));

    NodeKuerzel k;
    for (size_t i = 0; i < cols.size(); ++i) {
        const Column& c = cols[i];
        const QVariant& v = row.values[i];
        if (auto* f = std::get_if<FloatField>(&c.field)) {
            if (isNull(v)) continue;  // stays 0
            const auto x = asFloat(v);
            if (!x) return R::failure(columnError(c.name, QStringLiteral("no number: ") + asText(v)));
            k.*(*f) = *x;
        } else if (auto* n = std::get_if<IntField>(&c.field)) {
            if (isNull(v)) return R::failure(columnError(c.name, QStringLiteral("NULL")));
            const auto x = asInt32(v);
            if (!x) return R::failure(columnError(c.name, QStringLiteral("no whole number: ") + asText(v)));
            k.*(*n) = *x;
        } else if (auto* b = std::get_if<BoolField>(&c.field)) {
            if (isNull(v)) return R::failure(columnError(c.name, QStringLiteral("NULL")));
            const auto x = asTruth(v);
            if (!x) return R::failure(columnError(c.name, QStringLiteral("no truth value: ") + asText(v)));
            k.*(*b) = *x;
        } else if (auto* t = std::get_if<TextField>(&c.field)) {
            if (!isNull(v)) k.*(*t) = asText(v);
        } else if (auto* rt = std::get_if<RequiredText>(&c.field)) {
            if (isNull(v)) return R::failure(columnError(c.name, QStringLiteral("NULL")));
            k.*(rt->field) = asText(v);
        }
    }
    return k;
}

} // namespace qw::store
