#pragma once

#include <QString>

namespace qw {

// A text of a record held once per word that takes few distinct values
// (languages, notes, captions, alignments): one pointer into a pool that
// keeps every distinct value for the program's life, none for the empty
// text. Reads as a const QString.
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

} // namespace qw
