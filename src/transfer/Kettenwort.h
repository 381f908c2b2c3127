#pragma once

#include <QString>

#include <vector>

namespace qw::transfer {

// A text of a part that takes few distinct values (languages, notes, outline
// captions): one pointer into a pool that keeps every distinct value for the
// program's life, none for the empty text. Reads as a const QString.
class TeilText {
public:
    TeilText() = default;
    TeilText(const QString& s) : m_p(aufnehmen(s)) {}
    TeilText& operator=(const QString& s) {
        m_p = aufnehmen(s);
        return *this;
    }

    operator const QString&() const { return str(); }
    const QString& str() const { return m_p ? *m_p : leer(); }
    bool isEmpty() const { return m_p == nullptr; }
    qsizetype size() const { return m_p ? m_p->size() : 0; }
    void clear() { m_p = nullptr; }

    // Equal texts share their pool entry.
    friend bool operator==(const TeilText& a, const TeilText& b) { return a.m_p == b.m_p; }
    friend bool operator==(const TeilText& a, const QString& b) { return a.str() == b; }

private:
    // The pool's entry of a text; none for the empty one. Thread-safe.
    static const QString* aufnehmen(const QString& s);
    static const QString& leer();

    const QString* m_p = nullptr;
};

// One part of the input text after splitting.
struct clsKettenwort {
    // The members are ordered by size, so a part takes no padding: the split
    // text holds one per running word.
    QString Text;
    TeilText Sprache1;         // empty inside literal text
    TeilText Sprache2;
    TeilText Bemerkung;        // note written as [[...]]
    TeilText GliedText;        // caption of the outline point, at most 200 characters
    qint32 AbsatzNr = 0;       // paragraph (input line), from 0
    qint32 WortNr = 0;         // token within the paragraph, shared by its parts
    qint32 StenoNr = 0;        // abbreviation line the part uses
    qint32 Stufe = 0;          // own level from a superscript prefix, 0 = none
    qint32 GliedZahl = -1;     // its level 0..9, -1 = none
    qint32 KI_Nummer = 0;
    qint32 KI_ParamNr = 0;
    bool Loeschen = false;     // not drawn, not looked up (control parts, merged parts)
    bool IsWort = false;       // a run of letters
    quint8 FarbNr = 0;         // colour 0..9
    quint8 FettNr = 0;         // 1 = bold
    quint8 ParallelNr = 0;     // 1 = plain word printed under the outline
    bool Trennung = true;      // may be split at the line end
    bool Glied = false;        // carries an outline point
    bool KI_Variation = false;
};

// One paragraph's parts, indexed densely from 0.
using KettenAbsatz = std::vector<clsKettenwort>;

// The split input text: paragraph index to part index to part.
using Wortketten = std::vector<KettenAbsatz>;

// The text of the line-break part that ends every paragraph but the last.
inline const QString ZeilenumbruchText = QStringLiteral("\r\n");

inline qsizetype teileGesamt(const Wortketten& w) {
    qsizetype n = 0;
    for (const auto& a : w) n += qsizetype(a.size());
    return n;
}

} // namespace qw::transfer
