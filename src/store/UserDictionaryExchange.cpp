#include "store/UserDictionaryExchange.h"

#include "common/Constants.h"
#include "common/Files.h"
#include "common/GermanText.h"
#include "store/ReferenceLists.h"
#include "store/RowReading.h"

#include <QBuffer>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTime>

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace qw::store {

namespace {

const QByteArray Bom("\xEF\xBB\xBF");
const QByteArray CrLf("\r\n");

enum class Kind { Integer, Text };
struct Member {
    const char* letter;
    const char* column;
    Kind kind;
};

const std::vector<Member>& versionMembers() {
    static const std::vector<Member> m{{"A", "lfd_Nr", Kind::Integer}, {"B", "DatenbankVersion", Kind::Text}};
    return m;
}
const std::vector<Member>& noteMembers() {
    static const std::vector<Member> m{{"A", "lfd_Nr", Kind::Integer}, {"B", "Notiz", Kind::Text}};
    return m;
}
const std::vector<Member>& headwordMembers() {
    static const std::vector<Member> m{{"A", "lfd_Nr", Kind::Integer},
                                       {"B", "Neu", Kind::Integer},
                                       {"C", "Laenge", Kind::Integer},
                                       {"D", "Wort", Kind::Text}};
    return m;
}
const std::vector<Member>& rowMembers() {
    static const std::vector<Member> m{
        {"A", "lfd_Nr", Kind::Integer},       {"B", "lfd_Nr_WB", Kind::Integer},  {"C", "lfd_Nr_Notiz", Kind::Integer},
        {"D", "lfd_Nr_System", Kind::Integer}, {"E", "Stufe1", Kind::Integer},     {"F", "Stufe2", Kind::Integer},
        {"G", "Stufe3", Kind::Integer},        {"H", "Kuerzel", Kind::Text},       {"I", "Sprache", Kind::Text},
        {"J", "Land", Kind::Text},             {"K", "Region", Kind::Text},        {"L", "Engine", Kind::Text},
        {"M", "KzID", Kind::Text},             {"N", "Aenderung", Kind::Text},     {"O", "StandardWB", Kind::Text}};
    return m;
}

const std::vector<Member>& membersOf(ExchangeTable t) {
    switch (t) {
    case ExchangeTable::Version: return versionMembers();
    case ExchangeTable::Notes: return noteMembers();
    case ExchangeTable::Headwords: return headwordMembers();
    case ExchangeTable::Rows: break;
    }
    return rowMembers();
}

const char* keyOf(ExchangeTable t) {
    switch (t) {
    case ExchangeTable::Version: return "cuWBVersion";
    case ExchangeTable::Notes: return "cuWBNotizen";
    case ExchangeTable::Headwords: return "cuWB";
    case ExchangeTable::Rows: break;
    }
    return "cuWBKuerzel";
}

// ------------------------------------------------------------------ export

// The statement of a table, its columns named by their members.
QString selectOf(const char* table, const std::vector<Member>& members, const char* order) {
    QStringList cols;
    for (const Member& m : members) cols << QStringLiteral("%1 AS %2").arg(QLatin1String(m.column), QLatin1String(m.letter));
    QString sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  QLatin1String(table);
    if (order && *order) sql += QStringLiteral(" ORDER BY ") + QLatin1String(order);
    return sql;
}

// Compact JSON into a sink, in pieces of about a mebibyte.
class JsonOut {
public:
    explicit JsonOut(const std::function<bool(QByteArrayView)>& sink) : m_sink(sink) { m_buf.reserve(kChunk + 4096); }

    void raw(QByteArrayView bytes) {
        m_buf.append(bytes.data(), bytes.size());
        if (m_buf.size() >= kChunk) flush();
    }
    void integer(qint64 n) { raw(QByteArray::number(n)); }
    // A JSON string: only the quotation mark, the backslash and the control
    // characters are escaped; everything else stays UTF-8.
    void string(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        m_buf.append('"');
        const char* p = utf8.constData();
        const char* const end = p + utf8.size();
        while (p < end) {
            const char* q = p;
            while (q < end && uchar(*q) >= 0x20 && *q != '"' && *q != '\\') ++q;
            m_buf.append(p, q - p);
            if (q == end) break;
            const uchar c = uchar(*q);
            p = q + 1;
            m_buf.append('\\');
            switch (c) {
            case '"': m_buf.append('"'); break;
            case '\\': m_buf.append('\\'); break;
            case '\b': m_buf.append('b'); break;
            case '\f': m_buf.append('f'); break;
            case '\n': m_buf.append('n'); break;
            case '\r': m_buf.append('r'); break;
            case '\t': m_buf.append('t'); break;
            default: {
                static const char hex[] = "0123456789abcdef";
                m_buf.append("u00");
                m_buf.append(hex[c >> 4]);
                m_buf.append(hex[c & 0xF]);
            }
            }
        }
        m_buf.append('"');
        if (m_buf.size() >= kChunk) flush();
    }
    bool flush() {
        if (m_ok && !m_buf.isEmpty()) m_ok = m_sink(m_buf);
        m_buf.resize(0);
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    const std::function<bool(QByteArrayView)>& m_sink;
    QByteArray m_buf;
    bool m_ok = true;
};

struct ExportCancelled {};
struct SinkFailed {};

// ------------------------------------------------------------------ reading

QString refusedVersion(const QString& fileName, const QString& version) {
    return QStringLiteral("Bei der Datei [%1] scheint es sich nicht um ein Benutzerwörterbuch zu handeln oder es hat "
                          "die falsche Version.\n[%2]")
        .arg(fileName, version);
}

// A fault of the JSON text itself, at a byte offset.
struct SyntaxFault {
    qint64 offset;
    QString what;
};
// A fault of one member's value, named by the record around it.
struct MemberFault {
    QString what;
    bool tooLong = false;  // else an escape that gives no character
};
// The whole document is refused with this text.
struct Refused {
    QString text;
};
struct ReadCancelled {};

// A member name shown in a message: short and printable.
QString shownName(const QString& name) {
    QString s = name.left(32);
    for (QChar& c : s)
        if (c.unicode() < 0x20) c = QLatin1Char('?');
    return name.size() > 32 ? s + QStringLiteral("...") : s;
}

} // namespace

// The values of one record, by member.
struct RecordSlots {
    bool present[15] = {};
    qint64 integer[15] = {};
    QString text[15];
    void clear() {
        for (int i = 0; i < 15; ++i) {
            present[i] = false;
            integer[i] = 0;
            text[i].clear();
        }
    }
};

// A forward JSON reader over a device, a buffer at a time.
struct ExchangeReader::Parser {
    static constexpr int kDepth = 64;

    QIODevice* dev = nullptr;
    QByteArray buf = QByteArray(1 << 20, Qt::Uninitialized);
    qint64 base = 0;  // offset of buf[0]
    int pos = 0;
    int len = 0;
    qint64 total = 0;
    ExchangeProgress progress;
    QByteArray scratch;  // a string's UTF-8 while it is read
    QString fileName;

    void seek(qint64 offset) {
        if (!dev->seek(offset)) throw SyntaxFault{offset, QStringLiteral("die Datei lässt sich nicht erneut lesen")};
        base = offset;
        pos = len = 0;
    }
    bool refill() {
        base += len;
        pos = 0;
        len = 0;
        const qint64 n = dev->read(buf.data(), buf.size());
        if (n < 0) throw SyntaxFault{base, QStringLiteral("Lesefehler: %1").arg(dev->errorString())};
        len = int(n);
        if (progress && !progress(base + len, total)) throw ReadCancelled{};
        return len > 0;
    }
    int peek() {
        if (pos == len && !refill()) return -1;
        return uchar(buf[pos]);
    }
    int get() {
        const int c = peek();
        if (c >= 0) ++pos;
        return c;
    }
    qint64 offset() const { return base + pos; }

    [[noreturn]] void syntax(const QString& what) const { throw SyntaxFault{offset(), what}; }
    [[noreturn]] void unexpected() {
        if (peek() < 0) syntax(QStringLiteral("das Dokument endet vorzeitig"));
        syntax(QStringLiteral("unerwartetes Zeichen"));
    }

    void ws() {
        for (;;) {
            if (pos == len && !refill()) return;
            const char c = buf[pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++pos;
        }
    }
    void expect(char c) {
        if (peek() != uchar(c)) unexpected();
        ++pos;
    }

    static void appendUtf8(QByteArray* out, uint cp) {
        if (cp < 0x80) {
            out->append(char(cp));
        } else if (cp < 0x800) {
            out->append(char(0xC0 | (cp >> 6)));
            out->append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->append(char(0xE0 | (cp >> 12)));
            out->append(char(0x80 | ((cp >> 6) & 0x3F)));
            out->append(char(0x80 | (cp & 0x3F)));
        } else {
            out->append(char(0xF0 | (cp >> 18)));
            out->append(char(0x80 | ((cp >> 12) & 0x3F)));
            out->append(char(0x80 | ((cp >> 6) & 0x3F)));
            out->append(char(0x80 | (cp & 0x3F)));
        }
    }

    uint hex4() {
        uint v = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = get();
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) syntax(QStringLiteral("ungültige \\u-Folge"));
            v = v * 16 + uint(d);
        }
        return v;
    }

    // The rest of a string after its opening quotation mark, as UTF-8 into
    // out (at most limit UTF-16 units), or skipped when out is null.
    void string(QByteArray* out, qsizetype limit) {
        qsizetype units = 0;
        auto grow = [&](qsizetype n) {
            units += n;
            if (out && units > limit) throw MemberFault{QStringLiteral("ist länger als %1 Zeichen").arg(limit), true};
        };
        for (;;) {
            if (pos == len && !refill()) syntax(QStringLiteral("das Dokument endet in einem Text"));
            const char* p = buf.constData() + pos;
            const char* const e = buf.constData() + len;
            const char* q = p;
            while (q < e) {
                const uchar c = uchar(*q);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++q;
            }
            if (q > p) {
                grow(q - p);
                if (out) out->append(p, q - p);
                pos += int(q - p);
                continue;
            }
            const uchar c = uchar(buf[pos]);
            if (c == '"') {
                ++pos;
                return;
            }
            if (c < 0x20) syntax(QStringLiteral("ein Steuerzeichen steht unmaskiert in einem Text"));
            if (c == '\\') {
                ++pos;
                escape(out, grow);
                continue;
            }
            utf8Sequence(out, grow);
        }
    }

    template <typename Grow>
    void escape(QByteArray* out, Grow& grow) {
        const int c = get();
        char plain = 0;
        switch (c) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': break;
        default: syntax(QStringLiteral("ungültige Escape-Folge"));
        }
        if (c != 'u') {
            grow(1);
            if (out) out->append(plain);
            return;
        }
        uint cp = hex4();
        auto lone = [&](uint unit) {
            throw MemberFault{QStringLiteral("enthält ein einzelnes Ersatzzeichen (\\u%1), das kein Zeichen ergibt")
                                  .arg(unit, 4, 16, QLatin1Char('0'))};
        };
        if (cp >= 0xDC00 && cp <= 0xDFFF) lone(cp);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (peek() != '\\') lone(cp);
            ++pos;
            if (get() != 'u') lone(cp);
            const uint low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) lone(cp);
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            grow(2);
        } else {
            grow(1);
        }
        if (out) appendUtf8(out, cp);
    }

    template <typename Grow>
    void utf8Sequence(QByteArray* out, Grow& grow) {
        const uchar c0 = uchar(get());
        int need = 0;
        uchar lo = 0x80, hi = 0xBF;
        if (c0 >= 0xC2 && c0 <= 0xDF) need = 1;
        else if (c0 == 0xE0) { need = 2; lo = 0xA0; }
        else if (c0 == 0xED) { need = 2; hi = 0x9F; }
        else if (c0 >= 0xE1 && c0 <= 0xEF) need = 2;
        else if (c0 == 0xF0) { need = 3; lo = 0x90; }
        else if (c0 >= 0xF1 && c0 <= 0xF3) need = 3;
        else if (c0 == 0xF4) { need = 3; hi = 0x8F; }
        else syntax(QStringLiteral("ungültige UTF-8-Folge"));
        char bytes[4] = {char(c0), 0, 0, 0};
        for (int i = 1; i <= need; ++i) {
            const int c = get();
            if (c < (i == 1 ? lo : 0x80) || c > (i == 1 ? hi : 0xBF)) syntax(QStringLiteral("ungültige UTF-8-Folge"));
            bytes[i] = char(c);
        }
        grow(need == 3 ? 2 : 1);
        if (out) out->append(bytes, need + 1);
    }

    struct Number {
        bool whole = false;
        qint64 value = 0;
    };
    Number number() {
        char digits[40];
        int n = 0;
        bool overlong = false;
        bool fraction = false;
        auto take = [&] {
            const int c = get();
            if (n < 39) digits[n++] = char(c);
            else overlong = true;
        };
        auto isDigit = [&] {
            const int c = peek();
            return c >= '0' && c <= '9';
        };
        if (peek() == '-') take();
        if (peek() == '0') take();
        else if (isDigit()) while (isDigit()) take();
        else unexpected();
        if (peek() == '.') {
            fraction = true;
            take();
            if (!isDigit()) unexpected();
            while (isDigit()) take();
        }
        if (peek() == 'e' || peek() == 'E') {
            fraction = true;
            take();
            if (peek() == '+' || peek() == '-') take();
            if (!isDigit()) unexpected();
            while (isDigit()) take();
        }
        digits[n] = 0;
        Number out;
        if (overlong) return out;
        double d = 0;
        if (!fraction) {
            errno = 0;
            const long long v = std::strtoll(digits, nullptr, 10);
            if (errno == ERANGE) return out;
            d = double(v);
            out.value = v;
        } else {
            d = std::strtod(digits, nullptr);
            out.value = qint64(std::isfinite(d) && std::abs(d) <= 9.0e15 ? d : 0);
        }
        out.whole = std::isfinite(d) && d == std::floor(d) && std::abs(d) <= 9.0e15;
        return out;
    }

    void literal(const char* word) {
        for (const char* p = word; *p; ++p)
            if (get() != uchar(*p)) syntax(QStringLiteral("unerwartetes Zeichen"));
    }

    // Any value, checked and dropped.
    void skipValue(int depth) {
        ws();
        const int c = peek();
        if (c == '"') {
            ++pos;
            string(nullptr, 0);
        } else if (c == '{' || c == '[') {
            if (depth >= kDepth) syntax(QStringLiteral("zu tief verschachtelt"));
            ++pos;
            const char close = c == '{' ? '}' : ']';
            ws();
            if (peek() == uchar(close)) {
                ++pos;
                return;
            }
            for (;;) {
                if (c == '{') {
                    ws();
                    expect('"');
                    string(nullptr, 0);
                    ws();
                    expect(':');
                }
                skipValue(depth + 1);
                ws();
                const int d = get();
                if (d == ',') continue;
                if (d == uchar(close)) return;
                --pos;
                unexpected();
            }
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            number();
        } else if (c == 't') {
            literal("true");
        } else if (c == 'f') {
            literal("false");
        } else if (c == 'n') {
            literal("null");
        } else {
            unexpected();
        }
    }

    [[noreturn]] void badRecord(ExchangeTable t, qint64 index, const QString& what) const {
        throw Refused{QStringLiteral("Die Datei [%1] ist kein gültiges Benutzerwörterbuch: In \"%2\", Eintrag %3, %4.")
                          .arg(fileName, QLatin1String(keyOf(t)))
                          .arg(index + 1)
                          .arg(what)};
    }

    // One record of table t into s; every member is checked.
    void record(ExchangeTable t, qint64 index, RecordSlots& s) {
        const std::vector<Member>& members = membersOf(t);
        ws();
        if (peek() != '{') {
            if (peek() < 0) unexpected();
            badRecord(t, index, QStringLiteral("ist der Eintrag kein Objekt"));
        }
        ++pos;
        s.clear();
        quint32 letters = 0;
        QSet<QString> others;
        ws();
        if (peek() == '}') {
            ++pos;
            return;
        }
        for (;;) {
            ws();
            expect('"');
            scratch.resize(0);
            try {
                string(&scratch, MaxExchangeTextLength);
            } catch (const MemberFault& f) {
                badRecord(t, index, f.tooLong ? QStringLiteral("ist ein Feldname länger als %1 Zeichen").arg(MaxExchangeTextLength)
                                              : QStringLiteral("ein Feldname %1").arg(f.what));
            }
            int slot = -1;
            if (scratch.size() == 1 && scratch[0] >= 'A' && scratch[0] <= 'Z') {
                const int i = scratch[0] - 'A';
                if (letters & (1u << i))
                    badRecord(t, index, QStringLiteral("kommt das Feld \"%1\" mehrfach vor").arg(QLatin1Char(scratch[0])));
                letters |= 1u << i;
                if (i < int(members.size())) slot = i;
            } else {
                const QString name = QString::fromUtf8(scratch);
                if (others.contains(name))
                    badRecord(t, index, QStringLiteral("kommt das Feld \"%1\" mehrfach vor").arg(shownName(name)));
                others.insert(name);
            }
            ws();
            expect(':');
            ws();
            if (slot < 0) {
                skipValue(1);
            } else {
                const Member& m = members[size_t(slot)];
                auto field = [&] { return QStringLiteral("ist das Feld \"%1\" ").arg(QLatin1String(m.letter)); };
                const int c = peek();
                if (c == 'n') {
                    literal("null");
                } else if (m.kind == Kind::Integer) {
                    if (c != '-' && (c < '0' || c > '9')) {
                        if (c < 0) unexpected();
                        badRecord(t, index, field() + QStringLiteral("keine ganze Zahl"));
                    }
                    const Number num = number();
                    if (!num.whole) badRecord(t, index, field() + QStringLiteral("keine ganze Zahl"));
                    s.present[slot] = true;
                    s.integer[slot] = num.value;
                } else {
                    if (c != '"') {
                        if (c < 0) unexpected();
                        badRecord(t, index, field() + QStringLiteral("kein Text"));
                    }
                    ++pos;
                    scratch.resize(0);
                    try {
                        string(&scratch, MaxExchangeTextLength);
                    } catch (const MemberFault& f) {
                        badRecord(t, index, QStringLiteral("das Feld \"%1\" %2").arg(QLatin1String(m.letter), f.what));
                    }
                    s.present[slot] = true;
                    s.text[slot] = QString::fromUtf8(scratch);
                }
            }
            ws();
            const int d = get();
            if (d == ',') continue;
            if (d == '}') break;
            if (d >= 0) --pos;
            unexpected();
        }
        if (t == ExchangeTable::Rows && s.present[13] && !exchangeStamp(s.text[13]))
            badRecord(t, index, QStringLiteral("ist das Feld \"N\" kein Datum mit Uhrzeit (JJJJ-MM-TT hh:mm:ss)"));
    }

    // After a record: true when another follows.
    bool afterRecord() {
        ws();
        const int d = get();
        if (d == ',') return true;
        if (d == ']') return false;
        if (d >= 0) --pos;
        unexpected();
    }
};

ExchangeReader::ExchangeReader(std::unique_ptr<QIODevice> device, QString fileName)
    : m_device(std::move(device)), m_parser(std::make_unique<Parser>()), m_fileName(std::move(fileName)) {
    m_parser->dev = m_device.get();
    m_parser->fileName = m_fileName;
    m_parser->total = m_device->size();
}

ExchangeReader::~ExchangeReader() = default;

Result<std::unique_ptr<ExchangeReader>> ExchangeReader::open(std::unique_ptr<QIODevice> device, const QString& fileName,
                                                             const ExchangeProgress& progress) {
    using R = Result<std::unique_ptr<ExchangeReader>>;
    std::unique_ptr<ExchangeReader> reader(new ExchangeReader(std::move(device), fileName));
    Parser& p = *reader->m_parser;
    p.progress = progress;
    bool seen[4] = {false, false, false, false};
    try {
        p.seek(0);
        p.peek();
        if (p.len >= 3 && QByteArrayView(p.buf.constData(), 3) == QByteArrayView(Bom)) p.pos = 3;
        p.ws();
        if (p.peek() != '{') {
            // Some other JSON value: no dictionary.
            p.skipValue(0);
            p.ws();
            if (p.peek() >= 0) p.syntax(QStringLiteral("nach dem Ende des Dokuments folgt noch Text"));
            return R::failure(refusedVersion(fileName, QString()));
        }
        ++p.pos;
        QSet<QString> keys;
        p.ws();
        if (p.peek() == '}') {
            ++p.pos;
        } else {
            for (;;) {
                p.ws();
                p.expect('"');
                p.scratch.resize(0);
                try {
                    p.string(&p.scratch, MaxExchangeTextLength);
                } catch (const MemberFault& f) {
                    p.syntax(QStringLiteral("ein Schlüssel %1").arg(f.what));
                }
                const QString key = QString::fromUtf8(p.scratch);
                if (keys.contains(key))
                    return R::failure(QStringLiteral("Die Datei [%1] enthält den Schlüssel \"%2\" mehrfach und wird "
                                                     "nicht eingelesen.")
                                          .arg(fileName, shownName(key)));
                keys.insert(key);
                p.ws();
                p.expect(':');
                p.ws();
                int table = -1;
                for (int t = 0; t < 4; ++t)
                    if (key == QLatin1String(keyOf(ExchangeTable(t)))) table = t;
                if (table < 0) {
                    p.skipValue(1);
                } else {
                    if (p.peek() != '[') {
                        if (p.peek() < 0) p.unexpected();
                        return R::failure(refusedVersion(fileName, reader->m_version));
                    }
                    seen[table] = true;
                    reader->m_start[table] = p.offset();
                    ++p.pos;
                    p.ws();
                    qint64 index = 0;
                    RecordSlots rec;
                    if (p.peek() == ']') {
                        ++p.pos;
                    } else {
                        do {
                            p.record(ExchangeTable(table), index, rec);
                            if (table == int(ExchangeTable::Version) && index == 0 && rec.present[1])
                                reader->m_version = rec.text[1].left(64);
                            ++index;
                        } while (p.afterRecord());
                    }
                    reader->m_count[table] = index;
                    // A wrong version is refused before the rest is read.
                    if (table == int(ExchangeTable::Version) && reader->m_version != UserDictionaryVersion)
                        return R::failure(refusedVersion(fileName, reader->m_version));
                }
                p.ws();
                const int d = p.get();
                if (d == ',') continue;
                if (d == '}') break;
                if (d >= 0) --p.pos;
                p.unexpected();
            }
        }
        p.ws();
        if (p.peek() >= 0) p.syntax(QStringLiteral("nach dem Ende des Dokuments folgt noch Text"));
    } catch (const SyntaxFault& f) {
        return R::failure(QStringLiteral("Die Datei [%1] ist kein gültiges JSON-Dokument (%2 bei Byte %3).")
                              .arg(fileName, f.what)
                              .arg(f.offset));
    } catch (const MemberFault& f) {
        // A text outside the records' fields: a value skipped unread.
        return R::failure(QStringLiteral("Die Datei [%1] ist kein gültiges Benutzerwörterbuch: Ein Text %2 (bei Byte %3).")
                              .arg(fileName, f.what)
                              .arg(p.offset()));
    } catch (const Refused& r) {
        return R::failure(r.text);
    } catch (const ReadCancelled&) {
        return R::failure(ExchangeCancelled);
    }
    p.progress = {};
    for (const bool s : seen)
        if (!s) return R::failure(refusedVersion(fileName, reader->m_version));
    if (reader->m_version != UserDictionaryVersion) return R::failure(refusedVersion(fileName, reader->m_version));
    return R(std::move(reader));
}

void ExchangeReader::rewind(ExchangeTable t) {
    m_table = t;
    m_index = 0;
    m_atEnd = true;
    Parser& p = *m_parser;
    try {
        p.seek(m_start[int(t)]);
        p.expect('[');
        p.ws();
        if (p.peek() == ']') ++p.pos;
        else m_atEnd = false;
    } catch (const SyntaxFault& f) {
        throw Failure(QStringLiteral("Die Datei [%1] hat sich beim Einlesen geändert (%2 bei Byte %3).")
                          .arg(m_fileName, f.what)
                          .arg(f.offset));
    }
}

namespace {

// Reads one record through the parser, a changed file as a failure.
template <typename Fill>
bool nextRecord(ExchangeReader::Parser& p, ExchangeTable t, qint64& index, bool& atEnd, const QString& fileName,
                Fill fill) {
    if (atEnd) return false;
    thread_local RecordSlots rec;
    try {
        p.record(t, index, rec);
        atEnd = !p.afterRecord();
    } catch (const SyntaxFault& f) {
        throw Failure(QStringLiteral("Die Datei [%1] hat sich beim Einlesen geändert (%2 bei Byte %3).")
                          .arg(fileName, f.what)
                          .arg(f.offset));
    } catch (const MemberFault& f) {
        throw Failure(QStringLiteral("Die Datei [%1] hat sich beim Einlesen geändert (ein Text %2 bei Byte %3).")
                          .arg(fileName, f.what)
                          .arg(p.offset()));
    } catch (const Refused& r) {
        throw Failure(r.text);
    }
    ++index;
    fill(rec);
    return true;
}

} // namespace

bool ExchangeReader::next(ExchangeNote& note) {
    return nextRecord(*m_parser, ExchangeTable::Notes, m_index, m_atEnd, m_fileName, [&](RecordSlots& s) {
        note.nr = s.integer[0];
        note.text = std::move(s.text[1]);
    });
}

bool ExchangeReader::next(ExchangeHeadword& headword) {
    return nextRecord(*m_parser, ExchangeTable::Headwords, m_index, m_atEnd, m_fileName, [&](RecordSlots& s) {
        headword.nr = s.integer[0];
        headword.word = std::move(s.text[3]);
    });
}

bool ExchangeReader::next(ExchangeRow& row) {
    return nextRecord(*m_parser, ExchangeTable::Rows, m_index, m_atEnd, m_fileName, [&](RecordSlots& s) {
        row.nr = s.integer[0];
        row.headword = s.integer[1];
        row.note = s.integer[2];
        row.system = s.integer[3];
        row.stufe1 = s.integer[4];
        row.stufe2 = s.integer[5];
        row.stufe3 = s.integer[6];
        row.kuerzel = std::move(s.text[7]);
        row.sprache = std::move(s.text[8]);
        row.land = std::move(s.text[9]);
        row.region = std::move(s.text[10]);
        row.engine = std::move(s.text[11]);
        row.hasKzId = s.present[12];
        row.kzId = std::move(s.text[12]);
        row.hasAenderung = s.present[13];
        row.aenderung = std::move(s.text[13]);
        row.standardWb = std::move(s.text[14]);
    });
}

Result<std::unique_ptr<ExchangeReader>> readExchangeDocument(const QByteArray& bytes, const QString& fileName) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return ExchangeReader::open(std::move(buffer), fileName, {});
}

Result<std::unique_ptr<ExchangeReader>> readExchangeFile(const QString& path, const ExchangeProgress& progress) {
    const QString name = QFileInfo(path).fileName();
    auto file = std::make_unique<QFile>();
    const Status opened = files::openPlainFile(*file, path);
    if (!opened.ok())
        return Result<std::unique_ptr<ExchangeReader>>::failure(
            QStringLiteral("Die Datei [%1] kann nicht gelesen werden: %2").arg(name, opened.error()));
    return ExchangeReader::open(std::move(file), name, progress);
}

// ------------------------------------------------------------------ export

Status writeUserDictionaryJson(Database& db, const std::function<bool(QByteArrayView)>& sink,
                               const ExchangeProgress& progress) {
    struct Part {
        ExchangeTable table;
        const char* order;
    };
    const Part parts[] = {{ExchangeTable::Version, ""},
                          {ExchangeTable::Notes, "lfd_Nr"},
                          {ExchangeTable::Headwords, "Wort"},
                          {ExchangeTable::Rows, "lfd_Nr_WB, lfd_Nr"}};
    JsonOut out(sink);
    try {
        qint64 total = 0;
        if (progress) {
            for (const Part& p : parts) {
                Statement st = db.prepare(QStringLiteral("SELECT count(*) AS n FROM ") + QLatin1String(keyOf(p.table)));
                if (st.step()) total += st.int64("n");
                if (!st.succeeded()) return Status::failure(st.error());
            }
            if (!progress(0, total)) throw ExportCancelled{};
        }
        qint64 done = 0;
        out.raw(Bom);
        bool first = true;
        for (const Part& p : parts) {
            const std::vector<Member>& members = membersOf(p.table);
            out.raw(first ? "{\"" : ",\"");
            out.raw(keyOf(p.table));
            out.raw("\":[");
            first = false;
            Statement st = db.prepare(selectOf(keyOf(p.table), members, p.order));
            bool firstRecord = true;
            while (st.step()) {
                out.raw(firstRecord ? "{" : ",{");
                firstRecord = false;
                bool firstMember = true;
                for (int c = 0; c < int(members.size()); ++c) {
                    const Member& m = members[size_t(c)];
                    if (st.isNull(c)) continue;
                    out.raw(firstMember ? "\"" : ",\"");
                    firstMember = false;
                    out.raw(m.letter);
                    out.raw("\":");
                    if (m.kind == Kind::Text) {
                        out.string(st.text(c));
                    } else {
                        const QVariant v = st.value(c);
                        out.integer(v.typeId() == QMetaType::LongLong ? v.toLongLong() : wholeNumber(st, m.letter));
                    }
                }
                out.raw("}");
                if (!out.ok()) throw SinkFailed{};
                ++done;
                if (progress && (done & 1023) == 0 && !progress(done, total)) throw ExportCancelled{};
            }
            if (!st.succeeded()) return Status::failure(st.error());
            out.raw("]");
            out.raw(CrLf);
        }
        out.raw("}");
        out.raw(CrLf);
        if (!out.flush()) throw SinkFailed{};
        if (progress) progress(total, total);
    } catch (const Failure& f) {
        return Status::failure(f.message());
    } catch (const ExportCancelled&) {
        return Status::failure(ExchangeCancelled);
    } catch (const SinkFailed&) {
        return Status::failure(QStringLiteral("Die Ausgabe nimmt keine Daten mehr an."));
    }
    return success();
}

Result<QByteArray> userDictionaryJson(Database& db) {
    QByteArray bytes;
    const Status s = writeUserDictionaryJson(db, [&bytes](QByteArrayView b) {
        bytes.append(b.data(), b.size());
        return true;
    });
    if (!s.ok()) return Result<QByteArray>::failure(s.error());
    return bytes;
}

Status exportUserDictionary(Database& db, const QString& path, const ExchangeProgress& progress) {
    const QString name = QFileInfo(path).fileName();
    auto cannotWrite = [&](const QString& why) {
        return Status::failure(QStringLiteral("Die Datei [%1] konnte nicht geschrieben werden: %2 Die bisherige Datei "
                                              "bleibt unverändert.")
                                   .arg(name, why));
    };
    files::ReplacingFile file(path);
    if (!file.open()) return cannotWrite(file.errorString());
    const Status written =
        writeUserDictionaryJson(db, [&file](QByteArrayView b) { return file.write(b); }, progress);
    if (!written.ok()) {
        const QString why = file.errorString();
        file.cancel();
        if (!why.isEmpty()) return cannotWrite(why);
        return written;
    }
    const Status committed = file.commit();
    if (!committed.ok()) return cannotWrite(committed.error());
    return success();
}

// ------------------------------------------------------------------ checks

std::optional<qint64> exchangeStamp(const QString& text) {
    if (text.size() < 19) return std::nullopt;
    auto digits = [&](int from, int count) -> std::optional<int> {
        int n = 0;
        for (int i = from - 1; i < from - 1 + count; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
            n = n * 10 + (c.unicode() - '0');
        }
        return n;
    };
    const auto y = digits(1, 4), mo = digits(6, 2), d = digits(9, 2), h = digits(12, 2), mi = digits(15, 2),
               s = digits(18, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    const QDate date(*y, *mo, *d);
    const QTime time(*h, *mi, *s);
    if (*y < 1 || !date.isValid() || !time.isValid()) return std::nullopt;
    return date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
}

namespace {

bool hasControl(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

bool blankAtEnds(const QString& s) { return !s.isEmpty() && (s.front().unicode() <= 0x20 || s.back().unicode() <= 0x20); }

} // namespace

std::optional<QString> exchangeHeadwordFault(const QString& word) {
    if (text::trimBlanks(word).isEmpty()) return QStringLiteral("das Stichwort ist leer");
    if (hasControl(word)) return QStringLiteral("das Stichwort enthält einen Zeilenumbruch oder ein Steuerzeichen");
    if (blankAtEnds(word)) return QStringLiteral("das Stichwort beginnt oder endet mit einem Leerzeichen");
    return std::nullopt;
}

std::optional<QString> exchangeRowFault(const ExchangeRow& r, const ReferenceLists* lists) {
    if (text::trimBlanks(r.kuerzel).isEmpty()) return QStringLiteral("das Kürzel ist leer");
    if (hasControl(r.kuerzel)) return QStringLiteral("das Kürzel enthält einen Zeilenumbruch oder ein Steuerzeichen");
    if (blankAtEnds(r.kuerzel)) return QStringLiteral("das Kürzel beginnt oder endet mit einem Leerzeichen");
    for (const qint64 level : {r.stufe1, r.stufe2, r.stufe3})
        if (level != 0 && level != -1) return QStringLiteral("eine Stufe hat den Wert %1 (erlaubt sind -1 und 0)").arg(level);
    if (r.stufe1 == 0 && r.stufe2 == 0 && r.stufe3 == 0) return QStringLiteral("keine Stufe ist gewählt");
    if (lists && !lists->LanguageDictionary.isEmpty() && !lists->LanguageDictionary.contains(r.sprache))
        return QStringLiteral("die Sprache [%1] gibt es nicht").arg(r.sprache.left(16));
    const QString land = text::trimBlanks(r.land);
    if (lists && !land.isEmpty() && !lists->CountryDictionary.isEmpty() && !lists->CountryDictionary.contains(land))
        return QStringLiteral("das Land [%1] gibt es nicht").arg(r.land.left(16));
    return std::nullopt;
}

// ------------------------------------------------------------------ import

namespace {

// Throws on a failed statement.
void check(const Statement& st) {
    if (!st.succeeded()) throw Failure(st.error());
}

QString blankWhenEmpty(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() > 0x20) return s;
    return QStringLiteral(" ");
}

class Phase {
public:
    Phase(ExchangeImportRun& run, const QString& label, int partMax, int total)
        : m_run(run), m_label(label), m_partMax(partMax), m_total(total) {
        m_run.ui.updateProgressPanel(ProgressPanelState{m_label, 0, m_partMax, double(m_total), 3});
        if (m_run.pumpEvents) m_run.pumpEvents();
        m_clock.start();
    }

    bool cancelled() const { return m_run.abort.load(); }

    // A record's number: false for 0 or a number met before in this phase.
    bool accept(qint64 nr) {
        ++m_index;
        if (nr <= 0 || m_seen.contains(nr)) {
            ++skipped;
            return false;
        }
        m_seen.insert(nr);
        return true;
    }

    // A record that fails the checks of a new entry.
    void refuse(const QString& why) {
        if (refused == 0) m_firstRefusal = QStringLiteral("Eintrag %1: %2").arg(m_index).arg(why);
        ++refused;
    }

    void recordDone() {
        ++gesamt;
        ++m_part;
        if (m_part >= m_partMax) m_part = 1;
        if (m_clock.elapsed() >= m_run.refreshMs) {
            m_run.ui.updateProgressPanel(ProgressPanelState{
                m_label + QStringLiteral(" (%1/%2)").arg(vorhanden + uebernommen).arg(gesamt), m_part, m_partMax,
                double(m_total), 3});
            if (m_run.pumpEvents) m_run.pumpEvents();
            m_clock.restart();
        }
    }

    QString skippedLine() const {
        QString out;
        if (skipped == 1)
            out = QStringLiteral("\r\n1 Eintrag mit der Nummer 0 oder einer schon gelesenen Nummer wurde übersprungen.");
        else if (skipped > 1)
            out = QStringLiteral("\r\n%1 Einträge mit der Nummer 0 oder einer schon gelesenen Nummer wurden übersprungen.")
                      .arg(skipped);
        if (refused == 1)
            out += QStringLiteral("\r\n1 Eintrag wurde übersprungen, weil die Wortsuche ihn als neuen Eintrag abweisen "
                                  "würde (%1).")
                       .arg(m_firstRefusal);
        else if (refused > 1)
            out += QStringLiteral("\r\n%1 Einträge wurden übersprungen, weil die Wortsuche sie als neue Einträge abweisen "
                                  "würde (zuerst %2).")
                       .arg(refused)
                       .arg(m_firstRefusal);
        return out;
    }

    int gesamt = 0;
    int uebernommen = 0;
    int vorhanden = 0;
    int skipped = 0;
    int refused = 0;

private:
    ExchangeImportRun& m_run;
    QString m_label;
    int m_partMax;
    int m_total;
    int m_part = 0;
    qint64 m_index = 0;
    QString m_firstRefusal;
    QSet<qint64> m_seen;
    QElapsedTimer m_clock;
};

struct StopImport {};

qint64 lastInsert(Database& db) { return qint64(sqlite3_last_insert_rowid(db.handle())); }

} // namespace

ExchangeImportOutcome importUserDictionary(Database& db, ExchangeReader& doc, ExchangeImportRun& run) {
    ExchangeImportOutcome out;
    QHash<qint64, qint64> noteMap;
    QHash<qint64, qint64> headwordMap;
    QSet<qint64> refusedHeadwords;
    const bool caching = run.cacheLoaded && run.cacheLoaded();
    run.abort = false;

    // Rolls back unless committed; the caches learn only committed rows.
    auto commit = [](Transaction& t) {
        const Status s = t.commit();
        if (!s) throw Failure(s.error());
    };
    auto begin = [&db](std::unique_ptr<Transaction>& t) {
        t = std::make_unique<Transaction>(db);
        if (!t->active()) throw Failure(t->error());
    };
    auto finish = [&out](const Phase& p) {
        out.skipped += p.skipped;
        out.refused += p.refused;
    };

    std::unique_ptr<Transaction> tx;
    try {
        // Phase 1: notes. The stored notes are kept by their collation key,
        // so each note of the document is found without a scan.
        {
            Phase p(run, QStringLiteral("Notizen einlesen:"), 500, 0);
            begin(tx);
            QHash<QByteArray, qint64> stored;
            {
                Statement all = db.prepare(QStringLiteral("SELECT lfd_Nr, Notiz FROM cuWBNotizen ORDER BY lfd_Nr"));
                while (all.step()) {
                    const QByteArray key = db.collationKey(all.text("Notiz"), true);
                    if (!stored.contains(key)) stored.insert(key, wholeNumber(all, "lfd_Nr"));
                }
                check(all);
            }
            Statement ins = db.prepare(QStringLiteral("INSERT INTO cuWBNotizen (Notiz) VALUES (?1)"));
            QVector<QPair<qint64, QString>> cached;
            ExchangeNote n;
            doc.rewind(ExchangeTable::Notes);
            while (doc.next(n)) {
                if (p.cancelled()) throw StopImport{};
                if (!p.accept(n.nr)) continue;
                const QByteArray key = db.collationKey(n.text, true);
                const auto found = stored.constFind(key);
                if (found != stored.constEnd()) {
                    noteMap.insert(n.nr, *found);
                    ++p.vorhanden;
                } else {
                    ins.reset();
                    ins.bind(1, n.text);
                    ins.run();
                    check(ins);
                    const qint64 fresh = lastInsert(db);
                    if (fresh <= 0) {
                        run.ui.message(QStringLiteral("Neue DatensatzNr. der Notiz konnte nicht ermittelt werden."));
                        out.stopMark = true;
                        throw StopImport{};
                    }
                    stored.insert(key, fresh);
                    noteMap.insert(n.nr, fresh);
                    ++p.uebernommen;
                    if (caching) cached.push_back({fresh, n.text});
                }
                p.recordDone();
            }
            commit(*tx);
            tx.reset();
            if (caching && run.cacheNote)
                for (const auto& [nr, text] : cached)
                    if (!run.cacheNote(quint32(nr), text))
                        run.ui.message(
                            QStringLiteral("Der Notiz-Datensatz [%1] konnte nicht in den Cache geladen werden!").arg(nr));
            out.summary = QStringLiteral("Von %1 Notizen waren %2 vorhanden und %3 wurden übernommen.")
                              .arg(p.gesamt)
                              .arg(p.vorhanden)
                              .arg(p.uebernommen) +
                          p.skippedLine();
            finish(p);
            out.phasesDone = 1;
        }

        // Phase 2: headwords.
        {
            Phase p(run, QStringLiteral("Stichwörter einlesen:"), 2000, 1);
            begin(tx);
            Statement look = db.prepare(QStringLiteral("SELECT lfd_Nr, Wort, Neu FROM cuWB WHERE Wort = ?1 ORDER BY lfd_Nr"));
            Statement clearNeu = db.prepare(QStringLiteral("UPDATE cuWB SET Neu = 0 WHERE lfd_Nr = ?1"));
            Statement ins = db.prepare(QStringLiteral("INSERT INTO cuWB (Neu, Laenge, Wort) VALUES (0, ?1, ?2)"));
            QVector<QPair<QString, qint64>> cached;
            ExchangeHeadword w;
            doc.rewind(ExchangeTable::Headwords);
            while (doc.next(w)) {
                if (p.cancelled()) throw StopImport{};
                if (!p.accept(w.nr)) continue;
                if (const auto fault = exchangeHeadwordFault(w.word)) {
                    p.refuse(*fault);
                    refusedHeadwords.insert(w.nr);
                    continue;
                }
                look.reset();
                look.bind(1, w.word);
                std::optional<std::pair<qint64, qint64>> found;
                while (look.step())
                    if (look.text("Wort") == w.word) {
                        found = std::pair{wholeNumber(look, "lfd_Nr"), wholeNumber(look, "Neu")};
                        break;
                    }
                check(look);
                look.reset();
                if (found) {
                    headwordMap.insert(w.nr, found->first);
                    ++p.vorhanden;
                    if (found->second != 0) {
                        clearNeu.reset();
                        clearNeu.bind(1, found->first);
                        clearNeu.run();
                        check(clearNeu);
                    }
                } else {
                    ins.reset();
                    ins.bind(1, qint64(w.word.size()));
                    ins.bind(2, w.word);
                    ins.run();
                    check(ins);
                    const qint64 fresh = lastInsert(db);
                    if (fresh <= 0) {
                        run.ui.message(QStringLiteral("Neue DatensatzNr. des Stichwortes konnte nicht ermittelt werden."));
                        out.stopMark = true;
                        throw StopImport{};
                    }
                    headwordMap.insert(w.nr, fresh);
                    ++p.uebernommen;
                    if (caching) cached.push_back({w.word, fresh});
                }
                p.recordDone();
            }
            commit(*tx);
            tx.reset();
            if (caching && run.cacheHeadword)
                for (const auto& [word, nr] : cached) run.cacheHeadword(word, quint32(nr));
            out.summary += QStringLiteral("\r\nVon %1 Stichwörtern waren %2 vorhanden und %3 wurden übernommen.")
                               .arg(p.gesamt)
                               .arg(p.vorhanden)
                               .arg(p.uebernommen) +
                           p.skippedLine();
            finish(p);
            out.phasesDone = 2;
        }

        // Phase 3: abbreviation rows. A row is the same as a stored one when
        // headword and KzID agree; a row without KzID (from before the
        // identities) is told by its code as well.
        {
            Phase p(run, QStringLiteral("Kürzel einlesen:"), 2000, 2);
            begin(tx);
            int updated = 0;
            std::set<qint64> touched;
            const QString same = QStringLiteral("lfd_Nr_WB = :hw AND KzID IS :kzid AND (:kzid IS NOT NULL OR Kuerzel = :kuerzel)");
            Statement look = db.prepare(QStringLiteral("SELECT lfd_Nr, Aenderung FROM cuWBKuerzel WHERE ") + same +
                                        QStringLiteral(" ORDER BY lfd_Nr"));
            Statement ins = db.prepare(QStringLiteral(
                "INSERT INTO cuWBKuerzel (lfd_Nr_WB, lfd_Nr_Notiz, lfd_Nr_System, Stufe1, Stufe2, Stufe3, "
                "Kuerzel, Sprache, Land, Region, Engine, KzID, Aenderung, StandardWB) VALUES (:hw, :note, "
                ":system, :s1, :s2, :s3, :kuerzel, :sprache, :land, :region, :engine, :kzid, :stamp, "
                ":standard)"));
            Statement up = db.prepare(QStringLiteral(
                "UPDATE cuWBKuerzel SET lfd_Nr_Notiz = :note, lfd_Nr_System = :system, Stufe1 = :s1, "
                "Stufe2 = :s2, Stufe3 = :s3, Sprache = :sprache, Land = :land, Region = :region, "
                "Engine = :engine, Aenderung = :stamp, StandardWB = :standard, Kuerzel = :kuerzel WHERE ") + same);
            ExchangeRow r;
            doc.rewind(ExchangeTable::Rows);
            while (doc.next(r)) {
                if (p.cancelled()) throw StopImport{};
                if (!p.accept(r.nr)) continue;
                if (refusedHeadwords.contains(r.headword)) {
                    p.refuse(QStringLiteral("sein Stichwort wurde übersprungen"));
                    continue;
                }
                const auto hw = headwordMap.constFind(r.headword);
                if (hw == headwordMap.constEnd()) {
                    run.ui.message(
                        QStringLiteral("Die lfd_Nr_WB=%1 wurde im Cache (DicWoerter) nicht gefunden!").arg(r.headword));
                    throw StopImport{};
                }
                if (const auto fault = exchangeRowFault(r, run.lists)) {
                    p.refuse(*fault);
                    continue;
                }
                qint64 note = 0;
                if (r.note != 0) {
                    const auto n = noteMap.constFind(r.note);
                    if (n != noteMap.constEnd())
                        note = *n;
                    else
                        run.ui.message(QStringLiteral("Die lfd_Nr_Notiz=%1 wurde im Cache (DicNotizen) nicht gefunden!\n"
                                                      "Die ungültige Notizangabe wird gelöscht.")
                                           .arg(r.note));
                }
                const QString land = blankWhenEmpty(r.land);
                const QString region = blankWhenEmpty(r.region);
                const QString standard = blankWhenEmpty(r.standardWb);
                auto bindKey = [&](Statement& st) {
                    st.bind(":hw", *hw);
                    if (r.hasKzId) st.bind(":kzid", r.kzId);
                    else st.bindNull(":kzid");
                    st.bind(":kuerzel", r.kuerzel);
                };
                auto bindValues = [&](Statement& st) {
                    bindKey(st);
                    st.bind(":note", note);
                    st.bind(":system", r.system);
                    st.bind(":s1", r.stufe1);
                    st.bind(":s2", r.stufe2);
                    st.bind(":s3", r.stufe3);
                    st.bind(":sprache", r.sprache);
                    st.bind(":land", land);
                    st.bind(":region", region);
                    st.bind(":engine", r.engine);
                    if (r.hasAenderung) st.bind(":stamp", r.aenderung);
                    else st.bindNull(":stamp");
                    st.bind(":standard", standard);
                };

                look.reset();
                bindKey(look);
                const bool found = look.step();
                check(look);
                const QString stored = found ? look.text("Aenderung") : QString();
                look.reset();
                if (!found) {
                    ins.reset();
                    bindValues(ins);
                    ins.run();
                    check(ins);
                    ++p.uebernommen;
                    touched.insert(*hw);
                } else {
                    ++p.vorhanden;
                    const auto mine = exchangeStamp(stored);
                    const auto theirs = r.hasAenderung ? exchangeStamp(r.aenderung) : std::nullopt;
                    // A stored row without a readable stamp is older than any stamped record.
                    if (theirs && (!mine || *theirs > *mine)) {
                        up.reset();
                        bindValues(up);
                        up.run();
                        check(up);
                        ++updated;
                        touched.insert(*hw);
                    }
                }
                p.recordDone();
            }
            commit(*tx);
            tx.reset();
            look.reset();
            if (caching && run.cacheRows) {
                for (const qint64 h : touched) {
                    Statement st = db.prepare(QStringLiteral(
                        "SELECT * FROM cuWBKuerzel WHERE lfd_Nr_WB = ?1 ORDER BY Stufe3, Stufe2, Stufe1, lfd_Nr"));
                    st.bind(1, h);
                    QVector<TDictWBKuerzelEintrag> rows;
                    while (st.step()) rows.push_back(kuerzelEntry(st));
                    check(st);
                    run.cacheRows(quint32(h), rows);
                }
            }
            out.summary += QStringLiteral("\r\nVon %1 Kürzeln waren %2 vorhanden und %3 wurden übernommen.")
                               .arg(p.gesamt)
                               .arg(p.vorhanden)
                               .arg(p.uebernommen) +
                           QStringLiteral("\r\nVon den vorhandenen Kürzeln wurden %1 aktualisiert.").arg(updated) +
                           p.skippedLine();
            finish(p);
            out.phasesDone = 3;
        }
    } catch (const StopImport&) {
        tx.reset();
    } catch (const Failure& f) {
        tx.reset();
        out.error = f.message();
    }
    return out;
}

} // namespace qw::store
