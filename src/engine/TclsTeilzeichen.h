#pragma once

#include <QString>

#include <map>

namespace qw::engine {

// One part of an abbreviation code while an outline is built: what the
// parser read from its token, then the copied character data and the
// placement.
struct TclsTeilzeichen {
    bool VerbLinks = false;            // joined to the previous part
    QString Vokal;                     // two characters or empty
    QString KzText;                    // character-definition name
    QString HakenSchlaufe;             // hook and loop letters
    quint8 Grundfarbe = 0;             // running colour when parsed
    quint8 Farbe = 0;                  // the part's own colour
    bool Punkt = false, Doppelt = false, Gross = false, Aufheb = false;
    bool AbstrichFett = false;
    QString Nebenstellung = QStringLiteral("E");  // "E", "N" or "W"
    int AktStufe = 0;
    int StufeAenderung = 0;
    bool ImmerAufGrundlinie = false;
    float Breite = 0;
    int HoeheInStufen = 0;
    int HoeheNachfolgerNormal = 0;
    int HoeheNachfolgerMehrstufig = 0;
    float StartX0Neu = 0, StartY0Neu = 0;
    float StartX1 = 0, StartY1 = 0;
    QString Kurve1;
    int KPA = 0;
    QString KRA;
    int KPE = 0;
    QString KRE;
    float StartX2 = 0, StartY2 = 0;
    QString Kurve2;
    float StartX3 = 0, StartY3 = 0;
    QString Kurve3;
    float StartX4 = 0, StartY4 = 0;
    QString Kurve4;
    float StartXPunkt = 0, StartYPunkt = 0;
    QString KurvePunkt;
    float StartXDoppelt = 0, StartYDoppelt = 0;
    QString KurveDoppelt;
    float StartXGross = 0, StartYGross = 0;
    QString KurveGross;
    float StartXAufheb = 0, StartYAufheb = 0;
    QString KurveAufheb;
    float StartXFett = 0, StartYFett = 0;
    QString KurveFett;
    float K0A = 0, K0E = 0, K1A = 0, K1E = 0, K2A = 0, K2E = 0, K3A = 0, K3E = 0, K4A = 0, K4E = 0;
    float K5A = 0, K5E = 0, K6A = 0, K6E = 0, K7A = 0, K7E = 0, K8A = 0, K8E = 0, K9A = 0, K9E = 0;
    float K10A = 0, K10E = 0;
    float K_1A = 0, K_1E = 0, K_2A = 0, K_2E = 0, K_3A = 0, K_3E = 0, K_4A = 0, K_4E = 0;
    float K_5A = 0, K_5E = 0, K_6A = 0, K_6E = 0;
    float Aeng = 0, Anah = 0, Aweit = 0, Aoben = 0, Aunten = 0;
    float Eeng = 0, Enah = 0, Eweit = 0, Eoben = 0, Eunten = 0;
    float Yoben = 0, Yunten = 0;
    float ManKorrLageHorizontal = 0, ManKorrLageVertikal = 0;
    float ManKorrPunktLinksHorizontal = 0, ManKorrPunktLinksVertikal = 0;
    float ManKorrPunktRechtsHorizontal = 0, ManKorrPunktRechtsVertikal = 0;
};

// The part list of one build, by part index.
using PartList = std::map<int, TclsTeilzeichen>;

} // namespace qw::engine
