#pragma once

#include <QString>
#include <QStringView>

#include <atomic>
#include <utility>

namespace qw {

// A text held once per record of a large table whose records mostly repeat
// a few thousand texts (the parts of a split text): one pointer to a shared
// copy, none for the empty text. Copies share the copy; records that are
// given the same KurzText share it too. Reads as a const QString.
class KurzText {
public:
    KurzText() = default;
    KurzText(const QString& s) : m_k(s.isEmpty() ? nullptr : new Knoten{{1}, s}) {}
    KurzText(const KurzText& o) noexcept : m_k(o.m_k) {
        if (m_k) m_k->ref.fetch_add(1, std::memory_order_relaxed);
    }
    KurzText(KurzText&& o) noexcept : m_k(std::exchange(o.m_k, nullptr)) {}
    KurzText& operator=(const KurzText& o) noexcept {
        KurzText(o).swap(*this);
        return *this;
    }
    KurzText& operator=(KurzText&& o) noexcept {
        KurzText(std::move(o)).swap(*this);
        return *this;
    }
    KurzText& operator=(const QString& s) { return *this = KurzText(s); }
    // A new copy for this record alone; the records that shared the old one keep it.
    KurzText& operator+=(const QString& s) { return *this = str() + s; }
    ~KurzText() {
        if (m_k && m_k->ref.fetch_sub(1, std::memory_order_acq_rel) == 1) delete m_k;
    }
    void swap(KurzText& o) noexcept { std::swap(m_k, o.m_k); }

    operator const QString&() const { return str(); }
    const QString& str() const { return m_k ? m_k->text : leer(); }

    bool isEmpty() const { return !m_k; }
    // The same for texts that share one copy: for tables that key records by it.
    const void* kopie() const { return m_k; }
    qsizetype size() const { return str().size(); }
    qsizetype length() const { return str().size(); }
    const QChar* constData() const { return str().constData(); }
    QChar at(qsizetype i) const { return str().at(i); }
    QChar operator[](qsizetype i) const { return str()[i]; }
    QChar front() const { return str().front(); }
    QChar back() const { return str().back(); }
    template <typename... A> bool contains(A&&... a) const { return str().contains(std::forward<A>(a)...); }
    template <typename... A> bool startsWith(A&&... a) const { return str().startsWith(std::forward<A>(a)...); }
    template <typename... A> bool endsWith(A&&... a) const { return str().endsWith(std::forward<A>(a)...); }
    template <typename... A> qsizetype indexOf(A&&... a) const { return str().indexOf(std::forward<A>(a)...); }
    template <typename... A> qsizetype count(A&&... a) const { return str().count(std::forward<A>(a)...); }
    template <typename... A> QString mid(A&&... a) const { return str().mid(std::forward<A>(a)...); }
    QString left(qsizetype n) const { return str().left(n); }
    QString right(qsizetype n) const { return str().right(n); }
    QString trimmed() const { return str().trimmed(); }
    QString toLower() const { return str().toLower(); }
    std::string toStdString() const { return str().toStdString(); }
    QByteArray toUtf8() const { return str().toUtf8(); }

    friend bool operator==(const KurzText& a, const KurzText& b) { return a.m_k == b.m_k || a.str() == b.str(); }
    friend bool operator==(const KurzText& a, const QString& b) { return a.str() == b; }
    friend bool operator==(const KurzText& a, QStringView b) { return QStringView(a.str()) == b; }
    friend bool operator==(const KurzText& a, QLatin1StringView b) { return a.str() == b; }
    friend bool operator==(const KurzText& a, const char16_t* b) { return QStringView(a.str()) == QStringView(b); }

private:
    struct Knoten {
        std::atomic<int> ref;
        QString text;
    };
    static const QString& leer() {
        static const QString text;
        return text;
    }

    Knoten* m_k = nullptr;
};

} // namespace qw
