#include "transfer/LayoutListing.h"

#include "common/Numbers.h"
#include "transfer/SplitListing.h"

namespace qw::transfer {

QString layoutListing(const qw::StenogrammAbsaetze& absaetze, float zeilenbreite) {
    QString out = QStringLiteral("#Zeilenbreite\t") + num::fixed(double(zeilenbreite), 2, num::RoundMode::HalfEven) +
                  QStringLiteral("\n#Absatz\tZeile\tWort\tXpos\tBreite\tSchluessel\n");
    for (size_t i = 0; i < absaetze.size(); ++i) {
        for (size_t z = 0; z < absaetze[i].size(); ++z) {
            const StenogrammZeile& line = absaetze[i][z];
            for (size_t k = 0; k < line.size(); ++k) {
                const clsStenogrammWort& w = line[k];
                const QString key = w.NeueSeite              ? QStringLiteral("[Seitenumbruch]")
                                    : w.Verzeichnis != 0     ? QStringLiteral("[Verzeichnis]")
                                                             : listingText(w.KeyStenogrammListe);
                out += QStringList{QString::number(i), QString::number(z), QString::number(k),
                                   num::fixed(double(w.Xpos), 2, num::RoundMode::HalfEven),
                                   num::fixed(double(w.Breite), 2, num::RoundMode::HalfEven), key}
                           .join(QLatin1Char('\t'));
                out += QLatin1Char('\n');
            }
        }
    }
    return out;
}

} // namespace qw::transfer
