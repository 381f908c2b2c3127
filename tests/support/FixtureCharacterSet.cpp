#include "support/FixtureCharacterSet.h"

#include "common/Constants.h"


namespace qw::test {
namespace {

NodeKuerzel sign(float breite, int height, float startX, float startY, const char* kurve1, int kpa = 1,
                 const char* kra = "R", int kpe = 1, const char* kre = "R") {
    NodeKuerzel d;
    d.Breite = breite;
    d.HoeheInStufen = height;
    d.K1StartX = startX;
    d.K1StartY = startY;
    d.Kurve1 = QString::fromUtf8(kurve1);
    d.KPA = kpa;
    d.KRA = QString::fromUtf8(kra);
    d.KPE = kpe;
    d.KRE = QString::fromUtf8(kre);
    return d;
}

} // namespace

FixtureDefinitions fixtureDefinitions() {
    FixtureDefinitions out;

    NodeKuerzel point = sign(0.02f, 0, 0.01f, 0, "0,0 0,0 0,0");
    point.K_1A = point.K0A = point.K1A = 0.01f;
    point.K_1E = point.K0E = point.K1E = 0.01f;
    out.emplace_back(QStringLiteral(".P"), point);

    out.emplace_back(QStringLiteral(".Px"), sign(0, 0, 0, 0, "0,0 0,0 0,0"));

    NodeKuerzel t = sign(4.0867f, 2, 3.5867f, -9.5f, "-1.0289,3.1667 -2.0578,6.3333 -3.0867,9.5");
    t.K0A = 0.5f, t.K1A = 2.0434f, t.K2A = 3.5867f;
    t.K0E = 3.5867f, t.K1E = 2.0433f, t.K2E = 0.5f;
    t.Enah = 1.0f;
    t.FettStartX = 2.9694f, t.FettStartY = -7.6f;
    t.FettKurve = QStringLiteral("-0.2369,2.0236 -0.8543,3.9236 -1.852,5.7 0.2369,-2.0236 0.8543,-3.9236 1.852,-5.7");
    out.emplace_back(QStringLiteral("t"), t);

    NodeKuerzel d = sign(2.5434f, 1, 2.0434f, -4.75f, "-0.5145,1.5833 -1.0289,3.1667 -1.5434,4.75");
    d.K0A = 0.5f, d.K1A = 2.0434f;
    d.K0E = 2.0434f, d.K1E = 0.5f;
    d.Anah = 1.0f, d.Eweit = 3.0f;
    d.FettStartX = 1.7347f, d.FettStartY = -3.8f;
    d.FettKurve = QStringLiteral("0.0717,1.0736 -0.237,2.0236 -0.926,2.85 -0.0717,-1.0736 0.237,-2.0236 0.926,-2.85");
    out.emplace_back(QStringLiteral("d"), d);

    NodeKuerzel k = sign(7.1735f, 4, 6.6735f, -19.0f, "-2.0578,6.3333 -4.1157,12.6667 -6.1735,19");
    k.K0A = 0.5f, k.K1A = 2.0434f, k.K2A = 3.5867f, k.K3A = 5.1301f, k.K4A = 6.6735f;
    k.K0E = 6.6735f, k.K1E = 5.1301f, k.K2E = 3.5868f, k.K3E = 2.0434f, k.K4E = 0.5f;
    k.Anah = 1.0f, k.Enah = 1.0f;
    out.emplace_back(QStringLiteral("k"), k);

    NodeKuerzel ber = sign(4.0867f, 2, 3.5867f, -9.5f,
                           "-0.6859,2.1111 -1.3719,4.2222 -2.0578,6.3333 -0.5145,1.5833 -0.2,3.1667 0.9711,3.1667", 1,
                           "R", 2, "L");
    ber.K0A = 1.3f, ber.K1A = 2.0434f, ber.K2A = 3.5867f;
    ber.K0E = 1.5867f, ber.K1E = 2.0433f, ber.K2E = 0.5f;
    ber.Anah = 1.0f, ber.Enah = 1.0f;
    out.emplace_back(QStringLiteral("ber"), ber);

    NodeKuerzel nd = sign(2.5434f, 1, 2.0434f, -4.75f,
                          "-0.2,0.8 -0.6,1.6 -0.9434,2.375 -0.343,0.775 -0.5,1.6 -0.6,2.375", 2, "R");
    nd.K0A = 0.5f, nd.K1A = 2.0434f;
    nd.K0E = 2.0434f, nd.K1E = 0.5f;
    nd.Anah = 1.0f;
    out.emplace_back(QStringLiteral("nd"), nd);

    NodeKuerzel rund = sign(5.0f, 1, 2.5f, -4.0f,
                            "-1.1046,0 -2,0.8954 -2,2 0,1.1046 0.8954,2 2,2 1.1046,0 2,-0.8954 2,-2 "
                            "0,-1.1046 -0.8954,-2 -2,-2",
                            3, "L", 3, "L");
    rund.K0A = 0.5f, rund.K0E = 0.5f, rund.K1A = 0.54f, rund.K1E = 0.54f;
    rund.Anah = 0.5f, rund.Enah = 0.5f;
    out.emplace_back(QStringLiteral("rund"), rund);

    NodeKuerzel leer = sign(1.0f, 0, 0, 0, "<SKIP>");
    leer.K0A = 0.3f, leer.K0E = 0.2f;
    leer.Aeng = 0.475f;
    out.emplace_back(QStringLiteral("leer"), leer);

    NodeKuerzel hyphen = sign(3.0f, 0, 0.5f, -1.5f, "0.6667,-0.2 1.3333,-0.4 2,-0.6");
    hyphen.ImmerAufGrundlinie = true;
    hyphen.K2StartX = 0.5f, hyphen.K2StartY = -0.3f;
    hyphen.Kurve2 = QStringLiteral("0.6667,-0.2 1.3333,-0.4 2,-0.6");
    hyphen.K0A = 0.5f, hyphen.K0E = 0.5f;
    out.emplace_back(QStringLiteral("&t"), hyphen);

    NodeKuerzel comma = sign(1.3f, 0, 0.8f, -0.3f, "0.1,0.6 -0.1,1.2 -0.4,1.8");
    comma.ImmerAufGrundlinie = true;
    comma.K0A = 0.4f, comma.K0E = 0.45f;
    out.emplace_back(QStringLiteral("&komma"), comma);

    NodeKuerzel dots = sign(3.3f, 0, 0.5f, 0, "0.1,0 0.2,0 0.3,0");
    dots.ImmerAufGrundlinie = true;
    dots.K2StartX = 1.5f, dots.Kurve2 = QStringLiteral("0.1,0 0.2,0 0.3,0");
    dots.K3StartX = 2.5f, dots.Kurve3 = QStringLiteral("0.1,0 0.2,0 0.3,0");
    dots.K0A = 0.5f, dots.K0E = 0.5f;
    out.emplace_back(QStringLiteral("&p3"), dots);

    NodeKuerzel gap = sign(4.0f, 1, 1.0f, -4.75f,
                           "-0.1667,0 -0.3333,0 -0.5,0 0,1.5833 0,3.1667 0,4.75 0.1667,0 0.3333,0 0.5,0");
    gap.ImmerAufGrundlinie = true;
    gap.K2StartX = 1.5f, gap.Kurve2 = QStringLiteral("0.3333,0 0.6667,0 1,0");
    gap.K3StartX = 3.0f, gap.K3StartY = -4.75f;
    gap.Kurve3 = QStringLiteral("0.1667,0 0.3333,0 0.5,0 0,1.5833 0,3.1667 0,4.75 -0.1667,0 -0.3333,0 -0.5,0");
    gap.K0A = 0.5f, gap.K0E = 0.5f, gap.K1A = 0.5f, gap.K1E = 0.5f;
    out.emplace_back(QStringLiteral("&fz"), gap);

    NodeKuerzel angles = sign(3.5f, 1, 0.5f, -3.5f,
                              "0.3333,0.5833 0.6667,1.1667 1,1.75 -0.3333,0.5833 -0.6667,1.1667 -1,1.75");
    angles.ImmerAufGrundlinie = true;
    angles.K2StartX = 3.0f, angles.K2StartY = -3.5f;
    angles.Kurve2 = QStringLiteral("-0.3333,0.5833 -0.6667,1.1667 -1,1.75 0.3333,0.5833 0.6667,1.1667 1,1.75");
    angles.K0A = 0.5f, angles.K0E = 0.5f;
    out.emplace_back(QStringLiteral(".Py"), angles);

    out.emplace_back(QStringLiteral("Haken"), sign(0, 0, 0, 0, "-0.2,0.5 0.6,0.7 1,0.1", 1, "R", 1, "L"));
    out.emplace_back(QStringLiteral("Schlaufe2"),
                     sign(0, 0, 0, 0, "0.5,0.5 1.2,-0.2 0.6,-0.6 -0.6,-0.4 -0.6,0.5 0.2,0.9"));

    for (auto& [name, def] : out) def.ExportZeichen = name;
    return out;
}

CharacterDefinitionCache fixtureCharacterCache() {
    CharacterDefinitionCache cache;
    for (const auto& [name, def] : fixtureDefinitions())
        cache.insert(characterKey(name, StenoSystemNr), std::make_shared<const NodeKuerzel>(def));
    return cache;
}

} // namespace qw::test
