#pragma once

#include <QHash>
#include <QString>

#include <charconv>
#include <memory>

namespace qw {

// One character definition: one row of table Kuerzel, fields in column order.
struct NodeKuerzel {
    QString ExportZeichen;
    float Aeng = 0, Anah = 0, Aweit = 0, Aoben = 0, Aunten = 0;
    float Eeng = 0, Enah = 0, Eweit = 0, Eoben = 0, Eunten = 0;
    float Yoben = 0, Yunten = 0;
    QString Bemerkung;
    float Breite = 0;
    qint32 HoeheInStufen = 0;
    bool ImmerAufGrundlinie = false;
    bool ImmerFett = false;
    qint32 HoeheNachfolgerNormal = 0;
    qint32 HoeheNachfolgerMehrstufig = 0;
    bool XA = false;
    bool XE = false;
    float K1StartX = 0, K1StartY = 0;
    QString Kurve1;
    qint32 KPA = 0;
    QString KRA;
    qint32 KPE = 0;
    QString KRE;
    float K2StartX = 0, K2StartY = 0;
    QString Kurve2;
    float K3StartX = 0, K3StartY = 0;
    QString Kurve3;
    float K4StartX = 0, K4StartY = 0;
    QString Kurve4;
    float FettStartX = 0, FettStartY = 0;
    QString FettKurve;
    float K0A = 0, K0E = 0, K1A = 0, K1E = 0, K2A = 0, K2E = 0, K3A = 0, K3E = 0, K4A = 0, K4E = 0;
    float K_1A = 0, K_1E = 0, K_2A = 0, K_2E = 0;
    float PunktX = 0, PunktY = 0;
    QString PunktK;
    float DoppeltX = 0, DoppeltY = 0;
    QString DoppeltK;
    float GrossX = 0, GrossY = 0;
    QString GrossK;
    float AufhebX = 0, AufhebY = 0;
    QString AufhebK;
};

// Key of a definition: "X" + character text + "__#" + system number.
inline QString characterKey(const QString& textteil, int system) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, system).ptr;
    QString key;
    key.reserve(textteil.size() + 4 + qsizetype(end - digits));
    key += QLatin1Char('X');
    key += textteil;
    key += QLatin1StringView("__#");
    key += QLatin1StringView(digits, qsizetype(end - digits));
    return key;
}

// Filled once by the start-up load, then only read.
using CharacterDefinitionCache = QHash<QString, std::shared_ptr<const NodeKuerzel>>;

} // namespace qw
