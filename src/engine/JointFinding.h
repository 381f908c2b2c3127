#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringView>

#include <array>
#include <vector>

// Choosing where a connecting stroke leaves the partial word and where it
// enters the next part.
namespace qw::engine {

struct Punkt {
    float x = 0;
    float y = 0;
};

constexpr int MaxJointPoints = 20;

// Elements 1 to 20 are used; element 0 stays unused so the indexes read as
// the joint numbers do.
using PunkteFeld = std::array<Punkt, MaxJointPoints + 1>;

// The on-curve points of the last stroke group of a path, newest first, at
// most 20. stored receives how many were stored. A text that cannot be read
// fails; the points stored before stay.
Status KoordinatenEndpunkte(QStringView kurve, PunkteFeld& EndPunkte, int* stored = nullptr);

// KoordinatenEndpunkte for a path that grows and is cut back at its end
// between reads, as a word's partial path is while its parts are joined:
// the last group is read on from the last segment end that the path still
// has unchanged, so each read costs what changed. Gives what
// KoordinatenEndpunkte gives.
class EndpunkteLeser {
public:
    Status lesen(QStringView kurve, PunkteFeld& EndPunkte, int* stored = nullptr);

private:
    struct Ende {
        qsizetype at;  // where the text after the segment's end begins, blanks skipped
        Punkt p;
    };
    QString m_gruppe;  // the last group as last read
    qsizetype m_body = -1;
    Punkt m_start;
    std::vector<Ende> m_enden;
    Status m_status;
};

// Element 1 must hold the part's start point; fills elements 2 to
// StartAnzahl with the ends of the first segments of Kurve1. stored
// receives the highest element filled (1 when none).
Status KoordinatenAnfangspunkte(QStringView kurve1, PunkteFeld& AnfangsPunkte, int StartAnzahl,
                                int* stored = nullptr);

// Direction from point 1 to point 2 in degrees, 0 to 360.
float Winkel(float x1, float y1, float x2, float y2);

// The pair of 1-based element numbers the connecting stroke runs through.
void VerbindungErmitteln(int& EndIndex, int& StartIndex, const PunkteFeld& EndPunkte,
                         const PunkteFeld& AnfangsPunkte, int EndAnzahl, int StartAnzahl,
                         const QString& EndSinn, const QString& StartSinn);

} // namespace qw::engine
