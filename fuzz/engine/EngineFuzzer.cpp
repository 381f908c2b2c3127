// Arbitrary abbreviation codes through the outline builder and everything
// that works on its result: PDF path, boundaries, envelope, kerning profile,
// precomputed entries and split variants. The first byte chooses the
// settings, the colour and the bold switch; the rest is the code as UTF-8.
// Now and then the input is read as a precomputed entry instead.
#include "engine/LineEndSplit.h"
#include "engine/OutlineBuilder.h"
#include "engine/PathText.h"
#include "engine/PdfPath.h"
#include "engine/PrecomputedOutline.h"
#include "engine/WordBoundaries.h"
#include "support/FixtureCharacterSet.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace qw;
using namespace qw::engine;

namespace {

bool hasNonFiniteNumber(const QString& path) {
    return path.contains(QLatin1String("nan"), Qt::CaseInsensitive) ||
           path.contains(QLatin1String("inf"), Qt::CaseInsensitive);
}

void check(bool condition) {
    if (!condition) std::abort();
}

// The input as a precomputed entry: reading it must never crash.
void readAsEntry(const QString& entry, quint8 colour, quint8 bold) {
    EinWortType w;
    QString extra;
    MessageSink sink;
    if (!outlineFromEntry(w, entry, QStringLiteral("x"), colour, bold, 0, &extra, sink).ok()) return;
    WortgrenzenFestlegen(w);
    WortWolkeBerechnen(w);
    WortKurvenCacheType halves;
    EinWortType working;
    Worttrennung_aus_Cache_fuer_Zeilenende(QStringLiteral("x"), extra, colour, bold, QStringLiteral("K"), 0, working,
                                           {0, false, KerningVersatzXBerechnen()}, halves, sink);
}

// Written as an entry and read back, a code gives the outline built for colour 0.
void roundTrip(OutlineBuilder& builder, const QString& code, const EinWortType& builtForColourZero) {
    auto entry = precomputedEntry(builder, code);
    if (!entry.ok()) return;
    check((entry->count(QLatin1Char('$')) + 1 - 4) % 8 == 0);
    EinWortType taken;
    MessageSink sink;
    check(outlineFromEntry(taken, entry.value(), code, 0, 0, 0, nullptr, sink).ok());
    check(kurveText(taken) == kurveText(builtForColourZero));
    check(taken.Breite == builtForColourZero.Breite);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CharacterDefinitionCache cache = test::fixtureCharacterCache();
    static OutlineBuilder builder(cache, nullptr);
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const quint8 colour = (choice & 64) ? 255 : quint8(choice % 10);
    const quint8 bold = (choice >> 7) & 1;
    if ((choice & 7) == 7) {
        readAsEntry(input, colour % 10, bold);
        return 0;
    }

    BuilderSettings settings;
    settings.WordsWithoutOutlineMode = choice & 3;
    settings.EllipsisStyle = (choice >> 2) % 3;
    settings.StenogrammKontrolleAktiv = (choice & 16) != 0;
    settings.HandOverMode = (choice & 32) != 0;
    builder.setSettings(settings);

    QString code = input;
    EinWortType w;
    if (!builder.WoerterbuchZuKurve(w, code, colour, bold, (choice & 8) != 0).ok()) return 0;
    const bool clean = builder.messages().count() == 0;

    // A finished outline stays inside the float range and its path is
    // always readable by the other subsystems.
    check(std::isfinite(w.Breite) && !hasNonFiniteNumber(kurveText(w)));
    check(readOutlinePath(kurveText(w)).ok());
    MessageSink sink;
    w.WortFett = bold;
    WortgrenzenFestlegen(w);
    KurvenZuPDF(w, float(choice % 7) * 5.0f, sink);
    WortWolkeBerechnen(w);
    check(readOutlinePath(kurveText(w)).ok());
    KerningGrenzenNeuFestlegen(w, KerningVersatzXBerechnen());

    // The split and the round trip build the code many times over: keep them to short codes.
    const bool shortCode = input.size() < 40;
    if ((choice & 1) && shortCode) {
        WortKurvenCacheType halves;
        const SplitResult r = Worttrennung_fuer_Zeilenende(builder, input, colour, bold, QStringLiteral("K"), 0,
                                                           {0, false, KerningVersatzXBerechnen()}, halves, sink);
        check(r.variants * 2 <= halves.size());
    }
    const bool ownColours = input.contains(QLatin1Char('+')) && input.contains(QLatin1Char('c'), Qt::CaseInsensitive);
    if (clean && !ownColours && (choice & 2) && shortCode) {
        QString again = input;
        EinWortType zero;
        if (builder.WoerterbuchZuKurve(zero, again, 0, 0).ok() && builder.messages().count() == 0)
            roundTrip(builder, input, zero);
    }
    return 0;
}
