#pragma once

#include <QString>

#include <cstdint>

namespace qw {

// A text of a record held once per word that takes few distinct values
// (languages, notes, captions, alignments): the number of its entry in a
// pool that keeps every distinct value for the program's life, 0 for the
// empty text. Four bytes; reads as a const QString.
class TeilText {
public:
    TeilText() = default;
    TeilText(const QString& s) : m_nr(aufnehmen(s)) {}
    TeilText& operator=(const QString& s) {
        m_nr = aufnehmen(s);
        return *this;
    }

    operator const QString&() const { return str(); }
    const QString& str() const { return m_nr ? eintrag(m_nr) : leer(); }
    bool isEmpty() const { return m_nr == 0; }
    qsizetype size() const { return str().size(); }
    void clear() { m_nr = 0; }
    // The pool's number, and the text of a number handed out before: for
    // tables that store the number packed.
    std::uint32_t nummer() const { return m_nr; }
    static TeilText ausNummer(std::uint32_t nr) {
        TeilText t;
        t.m_nr = nr;
        return t;
    }

    // Equal texts share their pool entry.
    friend bool operator==(const TeilText& a, const TeilText& b) { return a.m_nr == b.m_nr; }
    friend bool operator==(const TeilText& a, const QString& b) { return a.str() == b; }

private:
    // The pool's number of a text; 0 for the empty one. Thread-safe.
    static std::uint32_t aufnehmen(const QString& s);
    // The text of a number handed out by aufnehmen; safe from any thread
    // that got the number.
    static const QString& eintrag(std::uint32_t nr);
    static const QString& leer();

    std::uint32_t m_nr = 0;
};

} // namespace qw
