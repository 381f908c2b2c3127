#include "transfer/GepackteKetten.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace qw::transfer {

namespace {

// The first byte of a part: its flags and which numbers follow.
enum : std::uint8_t {
    KopfWort = 1,
    KopfLoeschen = 2,
    KopfTrennung = 4,
    KopfWortNrNaechste = 8,  // WortNr one more than the part before
    KopfWortNrZahl = 16,     // the difference to the part before's WortNr follows
    KopfStenoNr = 32,        // StenoNr follows; else 0
    KopfSelten = 64,         // a byte of the changed fields below follows, then their values
};
// The number of the part's text comes first after the head byte.

// The fields that mostly repeat the part before, in groups.
enum : std::uint8_t {
    SeltenSprache1 = 1,
    SeltenSprache2 = 2,
    SeltenBemerkung = 4,
    SeltenGliedText = 8,
    SeltenKi = 16,       // KI_Nummer, KI_ParamNr, KI_Variation
    SeltenGlied = 32,    // Glied, Stufe, GliedZahl
    SeltenSchrift = 64,  // FarbNr, FettNr, ParallelNr
};

std::uint32_t zickzack(std::int32_t v) { return (std::uint32_t(v) << 1) ^ std::uint32_t(v >> 31); }
std::int32_t vonZickzack(std::uint32_t v) { return std::int32_t(v >> 1) ^ -std::int32_t(v & 1); }

// Seven bits a byte, low bits first; the high bit says that more follow.
void zahlSchreiben(std::vector<std::uint8_t>& b, std::uint32_t v) {
    while (v >= 0x80) {
        b.push_back(std::uint8_t(v | 0x80));
        v >>= 7;
    }
    b.push_back(std::uint8_t(v));
}

struct Leser {
    const std::uint8_t* p;
    std::uint8_t byte() { return *p++; }
    std::uint32_t zahl() {
        std::uint32_t v = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t b = *p++;
            v |= std::uint32_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
    }
};

void teilPacken(const clsKettenwort& p, std::uint32_t textNr, const clsKettenwort& vor, std::vector<std::uint8_t>& b) {
    std::uint8_t kopf = 0;
    if (p.IsWort) kopf |= KopfWort;
    if (p.Loeschen) kopf |= KopfLoeschen;
    if (p.Trennung) kopf |= KopfTrennung;
    const std::uint32_t wortNrDiff = std::uint32_t(p.WortNr) - std::uint32_t(vor.WortNr);
    if (wortNrDiff == 1) kopf |= KopfWortNrNaechste;
    else if (wortNrDiff != 0) kopf |= KopfWortNrZahl;
    if (p.StenoNr != 0) kopf |= KopfStenoNr;
    std::uint8_t selten = 0;
    if (p.Sprache1 != vor.Sprache1) selten |= SeltenSprache1;
    if (p.Sprache2 != vor.Sprache2) selten |= SeltenSprache2;
    if (p.Bemerkung != vor.Bemerkung) selten |= SeltenBemerkung;
    if (p.GliedText != vor.GliedText) selten |= SeltenGliedText;
    if (p.KI_Nummer != vor.KI_Nummer || p.KI_ParamNr != vor.KI_ParamNr || p.KI_Variation != vor.KI_Variation)
        selten |= SeltenKi;
    if (p.Glied != vor.Glied || p.Stufe != vor.Stufe || p.GliedZahl != vor.GliedZahl) selten |= SeltenGlied;
    if (p.FarbNr != vor.FarbNr || p.FettNr != vor.FettNr || p.ParallelNr != vor.ParallelNr) selten |= SeltenSchrift;
    if (selten) kopf |= KopfSelten;

    b.push_back(kopf);
    zahlSchreiben(b, textNr);
    if (kopf & KopfWortNrZahl) zahlSchreiben(b, zickzack(std::int32_t(wortNrDiff)));
    if (kopf & KopfStenoNr) zahlSchreiben(b, zickzack(p.StenoNr));
    if (!selten) return;
    b.push_back(selten);
    if (selten & SeltenSprache1) zahlSchreiben(b, p.Sprache1.nummer());
    if (selten & SeltenSprache2) zahlSchreiben(b, p.Sprache2.nummer());
    if (selten & SeltenBemerkung) zahlSchreiben(b, p.Bemerkung.nummer());
    if (selten & SeltenGliedText) zahlSchreiben(b, p.GliedText.nummer());
    if (selten & SeltenKi) {
        zahlSchreiben(b, zickzack(p.KI_Nummer));
        zahlSchreiben(b, zickzack(p.KI_ParamNr));
        b.push_back(p.KI_Variation);
    }
    if (selten & SeltenGlied) {
        b.push_back(p.Glied);
        b.push_back(std::uint8_t(p.Stufe));
        b.push_back(std::uint8_t(p.GliedZahl));
    }
    if (selten & SeltenSchrift) {
        b.push_back(p.FarbNr);
        b.push_back(p.FettNr);
        b.push_back(p.ParallelNr);
    }
}

// The fields of the part after vor but its text, read from l into p, which
// holds vor's; the number of its text into textNr.
void teilEntpacken(Leser& l, clsKettenwort& p, std::uint32_t& textNr) {
    const std::uint8_t kopf = l.byte();
    textNr = l.zahl();
    p.IsWort = kopf & KopfWort;
    p.Loeschen = kopf & KopfLoeschen;
    p.Trennung = kopf & KopfTrennung;
    if (kopf & KopfWortNrNaechste) p.WortNr = std::int32_t(std::uint32_t(p.WortNr) + 1);
    else if (kopf & KopfWortNrZahl) p.WortNr = std::int32_t(std::uint32_t(p.WortNr) + std::uint32_t(vonZickzack(l.zahl())));
    p.StenoNr = kopf & KopfStenoNr ? vonZickzack(l.zahl()) : 0;
    if (!(kopf & KopfSelten)) return;
    const std::uint8_t selten = l.byte();
    if (selten & SeltenSprache1) p.Sprache1 = TeilText::ausNummer(l.zahl());
    if (selten & SeltenSprache2) p.Sprache2 = TeilText::ausNummer(l.zahl());
    if (selten & SeltenBemerkung) p.Bemerkung = TeilText::ausNummer(l.zahl());
    if (selten & SeltenGliedText) p.GliedText = TeilText::ausNummer(l.zahl());
    if (selten & SeltenKi) {
        p.KI_Nummer = vonZickzack(l.zahl());
        p.KI_ParamNr = qint16(vonZickzack(l.zahl()));
        p.KI_Variation = l.byte() != 0;
    }
    if (selten & SeltenGlied) {
        p.Glied = l.byte() != 0;
        p.Stufe = qint8(l.byte());
        p.GliedZahl = qint8(l.byte());
    }
    if (selten & SeltenSchrift) {
        p.FarbNr = l.byte();
        p.FettNr = l.byte();
        p.ParallelNr = l.byte();
    }
}

} // namespace

GepackteKetten::GepackteKetten(Wortketten&& w) {
    // The distinct texts (by their shared copy) in the order of first use,
    // how often each is used, and each part's text by that order.
    struct Verwendung {
        const KurzText* text;
        std::uint32_t anzahl;
    };
    std::vector<Verwendung> verwendet;
    std::vector<std::uint32_t> erstNr(size_t(teileGesamt(w)));
    {
        QHash<const void*, std::uint32_t> nummer;
        size_t t = 0;
        for (const KettenAbsatz& absatz : w)
            for (const clsKettenwort& p : absatz) {
                auto it = nummer.find(p.Text.kopie());
                if (it == nummer.end()) {
                    it = nummer.insert(p.Text.kopie(), std::uint32_t(verwendet.size()));
                    verwendet.push_back(Verwendung{&p.Text, 0});
                }
                ++verwendet[*it].anzahl;
                erstNr[t++] = *it;
            }
    }
    // Numbered by frequency, ties in the order of first use.
    std::vector<std::uint32_t> folge(verwendet.size());
    std::iota(folge.begin(), folge.end(), 0u);
    std::stable_sort(folge.begin(), folge.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return verwendet[a].anzahl > verwendet[b].anzahl; });
    std::vector<std::uint32_t> rang(verwendet.size());
    m_texte.reserve(folge.size());
    for (const std::uint32_t i : folge) {
        rang[i] = std::uint32_t(m_texte.size());
        m_texte.push_back(*verwendet[i].text);
    }
    verwendet = {};
    folge = {};

    const clsKettenwort standard;
    std::uint32_t teile = 0;
    m_anfang.reserve(w.size() + 1);
    m_bytes.reserve(4 * erstNr.size());
    for (KettenAbsatz& absatz : w) {
        // Each paragraph starts from a part with every field at its default,
        // so it unpacks alone.
        const clsKettenwort* vor = &standard;
        for (const clsKettenwort& p : absatz) {
            teilPacken(p, rang[erstNr[teile++]], *vor, m_bytes);
            vor = &p;
        }
        KettenAbsatz().swap(absatz);
        m_anfang.push_back(Anfang{m_bytes.size(), teile});
    }
    Wortketten().swap(w);
    m_bytes.shrink_to_fit();
}

void GepackteKetten::absatz(qsizetype i, KettenAbsatz& out) const {
    const Anfang& a = m_anfang[size_t(i)];
    const std::uint32_t ende = m_anfang[size_t(i) + 1].teil;
    out.clear();
    out.reserve(ende - a.teil);
    Leser l{m_bytes.data() + a.byte};
    clsKettenwort p;
    std::uint32_t textNr = 0;
    for (std::uint32_t t = a.teil; t < ende; ++t) {
        teilEntpacken(l, p, textNr);
        out.push_back(p);
        out.back().Text = m_texte[textNr];
    }
}

Wortketten GepackteKetten::entpacken() const {
    Wortketten w(static_cast<size_t>(absatzAnzahl()));
    for (qsizetype i = 0; i < absatzAnzahl(); ++i) absatz(i, w[size_t(i)]);
    return w;
}

qsizetype GepackteKetten::belegt() const {
    return qsizetype(m_anfang.capacity() * sizeof(Anfang) + m_texte.capacity() * sizeof(KurzText) +
                     m_bytes.capacity());
}

} // namespace qw::transfer
