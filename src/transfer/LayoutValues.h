#pragma once

#include <QString>

namespace qw::transfer {

// The program-wide values of the layout: set at the start of every layout,
// changed by the paragraph codes, read and partly changed by the writers.
struct LayoutWerte {
    float Zeilenbreite = 0;          // line width in outline units
    bool LogoFlag = false;           // some part holds "&&qwlogo"
    bool FooterPageNumbers = false;  // "&&fz1" / "&&fz0"
    qint32 FooterPageNumber = 1;     // handed to the next placed entry; -1 once taken
    quint8 SeitenWechselWert = 255;  // 255 paged; n continuous ("&&sw0")
    qint32 RandLinksProzent = 0;     // margins in percent of the line width
    qint32 RandRechtsProzent = 0;
    qint32 AktuelleLinieL = 1;       // "&&ll=1" / "&&ll=0"
    bool AktuelleAbsKontr = false;   // "&&ak=1" / "&&ak=0"
    qint32 FussSchriftgroesse = 8;   // footer font size, set by the writers
    // The alignment and guide lines of the paragraph being laid out: the
    // mask's at the start, changed by paragraph codes.
    QString TextAlignment = QStringLiteral("L");
    bool GrundlinienZeigen = true;
    bool HilfslinienZeigen = false;
};

} // namespace qw::transfer
