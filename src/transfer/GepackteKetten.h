#pragma once

#include "common/KurzText.h"
#include "transfer/Kettenwort.h"

#include <cstdint>
#include <vector>

namespace qw::transfer {

// The split text as the layout reads it and the session keeps it for the
// next run, once the steps that change it are done: the distinct texts of
// the parts once each as they are (so the layout's entries still share
// them), and per part a few bytes: the number of its text, the most
// frequent first, and what of its other fields differs from the part before
// it in its paragraph. A few bytes a part instead of 48. Paragraphs unpack
// one at a time.
class GepackteKetten {
public:
    GepackteKetten() = default;
    // Packs w paragraph by paragraph, each paragraph freed once packed; w
    // is left empty.
    explicit GepackteKetten(Wortketten&& w);

    qsizetype absatzAnzahl() const { return qsizetype(m_anfang.size()) - 1; }
    qsizetype teileAnzahl() const { return qsizetype(m_anfang.back().teil); }
    qsizetype teile(qsizetype absatz) const {
        return qsizetype(m_anfang[size_t(absatz) + 1].teil - m_anfang[size_t(absatz)].teil);
    }
    // Paragraph i unpacked into out, whose room is kept for the next.
    void absatz(qsizetype i, KettenAbsatz& out) const;
    // The whole text unpacked.
    Wortketten entpacken() const;
    // The bytes the packed form holds, without the texts it shares.
    qsizetype belegt() const;

private:
    struct Anfang {
        std::uint64_t byte = 0;
        std::uint32_t teil = 0;
    };
    // Where each paragraph begins, and one past the last.
    std::vector<Anfang> m_anfang{Anfang{}};
    std::vector<KurzText> m_texte;  // the distinct texts, the most frequent first
    std::vector<std::uint8_t> m_bytes;
};

} // namespace qw::transfer
