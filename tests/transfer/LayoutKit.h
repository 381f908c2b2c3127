#pragma once

// The layout on scripted outlines: a memo text is split as a run splits
// it, every drawn part gets an entry with one code line, and every entry an
// outline made by a script (width and kerning profile chosen by the test).

#include "common/EinWortType.h"
#include "transfer/LineLayout.h"
#include "transfer/OutlineKey.h"
#include "transfer/TextSplitter.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferSession.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <initializer_list>
#include <map>

namespace qw::transfer::test {

// One height step of a scripted profile: left and right margin (0 = no ink).
struct Stufe {
    int step;
    float A;
    float E;
};

// An outline of the given width and profile; boundaries at the base step
// as given (R0E is measured from the right edge).
inline EinWortType skript(float breite, std::initializer_list<Stufe> profil, float r0a = 0, float r0e = 0,
                          float kpt = 0) {
    EinWortType w;
    w.Breite = breite;
    for (const Stufe& s : profil) {
        margins::A(w, s.step) = s.A;
        margins::E(w, s.step) = s.E;
    }
    w.R0A = r0a;
    w.R0E = r0e;
    w.KPT = kpt;
    return w;
}

// Ten units per character, one unit of margin at the base step on both
// sides: neighbours overlap by 2, the boundaries never hold them apart.
inline EinWortType standardKurve(const QString& text) {
    return skript(10.0f * float(text.size()), {{0, 1, 1}}, 1, -1);
}

struct LayoutKit {
    std::atomic<bool> abort{false};
    TransferSession session{abort};
    RunBuffer puffer;
    TransferSettings& cfg = session.settings;
    VorlageZeile vorlage{QStringLiteral("Test"), 500, 800, 40};
    // The outline of a part's text; the code line of its entry.
    std::function<EinWortType(const QString& text)> kurve = standardKurve;
    std::function<QString(const QString& text)> code = [](const QString&) { return QStringLiteral("x"); };
    int teile = 0;

    // Splits the memo, lists every drawn part and builds its outline.
    void text(const QString& memo) {
        SplitZustand z;
        puffer.wortketten() = TextZerlegen(memoZeilen(memo), QStringLiteral("deu"), QStringLiteral("deu"), z, {});
        for (const KettenAbsatz& a : puffer.wortketten())
            for (const clsKettenwort& p : a) {
                if (p.Loeschen || p.Text == ZeilenumbruchText) continue;
                const QString key = outlineKey(p);
                clsStenoListe& e = session.StenoListeSammlung[key];
                e.StenoKuerzel = {code(p.Text)};
                ++e.Anzahl;
                if (!session.WortKurvenCache.contains(layoutKey(key, 0)))
                    session.WortKurvenCache.insert(layoutKey(key, 0), kurve(p.Text));
            }
        puffer.textPacken();
    }

    // Split variants of one word's line 0: the widths of the first halves
    // (the second halves are 30 wide).
    void varianten(const QString& word, std::initializer_list<float> ersteHaelften, quint8 parallel = 0) {
        KeyMarker m;
        m.ParallelNr = parallel;
        const QString key = layoutKey(outlineKey(word, m), 0);
        int i = 0;
        for (float w : ersteHaelften) {
            session.WortKurvenCache.insert(key + QStringLiteral("_W") + QString::number(i), skript(w, {{0, 1, 1}}, 1, -1));
            session.WortKurvenCache.insert(key + QStringLiteral("_R") + QString::number(i), skript(30, {{0, 1, 1}}, 1, -1));
            ++i;
        }
        session.Trennvarianten.insert(key, i);
    }

    Status layout() {
        teile = 0;
        return zeilenLayout(cfg, vorlage, puffer, session, abort, [this] {
            ++teile;
            return !abort.load();
        });
    }

    const qw::StenogrammAbsaetze& absaetze() const { return puffer.StenogrammAbsaetze; }
    const StenogrammZeile& zeile(size_t absatz, size_t z) const { return puffer.StenogrammAbsaetze.at(absatz).at(z); }

    // One line as "text@x" items.
    QString beschreibung(size_t absatz, size_t z) const {
        QStringList out;
        for (const clsStenogrammWort& w : zeile(absatz, z))
            out << w.Text + QLatin1Char('@') + QString::number(double(w.Xpos), 'g', 6);
        return out.join(QLatin1Char(' '));
    }
    // The lines of a paragraph, "|" between lines.
    QString zeilen(size_t absatz) const {
        QStringList out;
        for (size_t z = 0; z < puffer.StenogrammAbsaetze.at(absatz).size(); ++z) out << beschreibung(absatz, z);
        return out.join(QStringLiteral(" | "));
    }
};

} // namespace qw::transfer::test
