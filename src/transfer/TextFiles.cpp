/*
 * Turns the bytes of a text file into memo text, lets the user load, reload and unload such a
 * file, and works out which manual page to open. Decoding is one chain: the encoding is detected,
 * the bytes are decoded to match, and the lines are split and rejoined with CR LF. Textdateien
 * keeps path, folder and button state between calls, so reloading reads the path that loading
 * stored, until unloading clears it. A failed read is thrown as Failure inside guarded, before the
 * memo is touched.
 */
#include "transfer/TextFiles.h"

#include "common/Files.h"
#include "common/UiPort.h"
#include "transfer/TextSplitter.h"
#include "transfer/TransferMask.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace qw::transfer {
namespace {

constexpr qsizetype EncodingTestBytes = 10000;

// The size is tested first, so a file shorter than the prefix is not read past its end.
bool startsWith(const QByteArray& b, const char* prefix, qsizetype n) {
    return b.size() >= n && std::equal(prefix, prefix + n, b.constData());
}

bool isLeadByte(unsigned char b) { return (b & 0xE0) == 0xC0 || (b & 0xF0) == 0xE0 || (b & 0xF8) == 0xF0; }
bool isContinuationByte(unsigned char b) { return (b & 0xC0) == 0x80; }

// One pair is enough: C3 A4 ends the scan with true, whatever the remaining bytes hold.
bool looksLikeUtf8(const QByteArray& bytes) {
    const qsizetype n = std::min(bytes.size(), EncodingTestBytes);
    bool afterLead = false;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!afterLead) {
            afterLead = isLeadByte(b);
        } else {
            if (isContinuationByte(b)) return true;
            afterLead = false;
        }
    }
    return false;
}

// Windows-1252 for 0x80..0x9F; the five unassigned bytes keep their C1 code.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Needs at least two bytes, which the detected byte-order mark guarantees. That mark is cut off
// here, and the flag keeps the decoder from swallowing a second one that belongs to the text.
QString decodeUtf16(const QByteArray& bytes, QStringConverter::Encoding e) {
    QStringDecoder d(e, QStringConverter::Flag::ConvertInitialBom);
    return einzelneSurrogateErsetzen(d(QByteArrayView(bytes).sliced(2)));
}

// Whether the bytes hold non-ASCII text that is valid UTF-8 throughout.
bool wholeFileIsUtf8(const QByteArray& bytes) {
    // Pure ASCII answers false and falls to the code page, which gives the same characters for
    // bytes below 0x80.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }))
        return false;
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a further call.
    QStringDecoder d(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder works when its result is converted to a QString, so hasError means something
    // only after this line.
    const QString text = d(bytes);
    Q_UNUSED(text);
    return !d.hasError();
}

// Keeps the closing slash: "/a/b.txt" gives "/a/", and a bare file name gives an empty string.
QString folderOf(const QString& file) {
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : file.left(slash + 1);
}

} // namespace

QString einzelneSurrogateErsetzen(QString text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate()) continue;
        // Both halves of a valid pair are passed over; otherwise the low half would be met alone
        // in the next round and replaced.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

TextKodierung erkenneKodierung(const QByteArray& bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF", 3)) return TextKodierung::Utf8;
    if (startsWith(bytes, "\xFF\xFE", 2)) return TextKodierung::Utf16LE;
    if (startsWith(bytes, "\xFE\xFF", 2)) return TextKodierung::Utf16BE;
    // The second test catches a UTF-8 file whose first umlaut lies beyond the first 10,000 bytes.
    // It decodes the whole file, so the cheaper scan goes first.
    return looksLikeUtf8(bytes) || wholeFileIsUtf8(bytes) ? TextKodierung::Utf8 : TextKodierung::Codepage;
}

QString ausCodepage(const QByteArray& bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Byte 0x80 becomes U+20AC through the table, while 0xE4 is its own code point U+00E4. One
        // character per byte fills the uninitialized string completely.
        d[i] = QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

QString dekodiereTextdatei(const QByteArray& bytes) {
    switch (erkenneKodierung(bytes)) {
    case TextKodierung::Utf8:
        return QString::fromUtf8(startsWith(bytes, "\xEF\xBB\xBF", 3) ? bytes.mid(3) : bytes);
    case TextKodierung::Utf16LE: return decodeUtf16(bytes, QStringConverter::Utf16LE);
    case TextKodierung::Utf16BE: return decodeUtf16(bytes, QStringConverter::Utf16BE);
    case TextKodierung::Codepage: break;
    }
    return ausCodepage(bytes);
}

QString memoTextAusDatei(const QByteArray& bytes) {
    return files::linesWithCrLf(memoZeilen(dekodiereTextdatei(bytes)));
}

Result<QString> leseTextdatei(const QString& path) {
    auto bytes = files::readAll(path);
    if (!bytes) return Result<QString>::failure(bytes.error());
    return memoTextAusDatei(bytes.value());
}

bool textdateiEndungErlaubt(const QString& path) {
    // The folder is removed first, so a dot in a folder name cannot pass for the file's ending.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    const QString ext = name.mid(dot);
    return ext.compare(QStringLiteral(".qw"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QStringLiteral(".txt"), Qt::CaseInsensitive) == 0;
}

QStringList textdateiFilter() {
    return {QStringLiteral("Generator-Dateien (*.qw)"), QStringLiteral("Text-Dateien (*.txt)"),
            QStringLiteral("Alle Dateien (*.*)")};
}

// m_ordner copies the member because the parameter has been moved from by then; this relies on
// m_programFolder being declared before m_ordner.
Textdateien::Textdateien(UiPort& ui, TransferMask& mask, QString programFolder)
    : m_ui(ui), m_mask(mask), m_programFolder(std::move(programFolder)), m_ordner(m_programFolder) {}

void Textdateien::setKnoepfe(const TextdateiKnoepfe& k) {
    m_knoepfe = k;
    m_mask.setFileButtons(k);
}

void Textdateien::zeige(const QString& memoText) {
    m_mask.setMemoText(memoText);
    m_mask.focusMemo(0);
}

void Textdateien::Textdatei_laden() {
    guarded(m_ui, QStringLiteral("Textdatei_laden"), [&] {
        TextdateiKnoepfe k = m_knoepfe;
        k.neuLadenAktiv = false;
        setKnoepfe(k);
        const QString chosen = m_ui.openFile(FileDialogRequest{QString(), textdateiFilter(), m_ordner, QString()});
        if (chosen.isEmpty()) {
            m_mask.focusMemo(-1);
            return;
        }
        m_pfad = chosen;
        // Taken over before the checks below, so the next dialog opens in this folder even after a
        // refused file.
        m_ordner = folderOf(chosen);
        if (m_ordner.isEmpty()) m_ordner = m_programFolder;
        if (!textdateiEndungErlaubt(chosen)) {
            m_ui.message(QStringLiteral("Es können nur .QW- oder .TXT-Datei geladen werden."));
            m_mask.focusMemo(-1);
            return;
        }
        if (!QFileInfo::exists(chosen)) {
            m_mask.focusMemo(-1);
            return;
        }
        // Set before the read, so reloading stays available when the read fails.
        setKnoepfe(TextdateiKnoepfe{false, true, true, false});
        auto text = leseTextdatei(chosen);
        if (!text) throw Failure(text.error());
        zeige(text.value());
    });
}

void Textdateien::Textdatei_NeuLaden() {
    guarded(m_ui, QStringLiteral("Textdatei_NeuLaden"), [&] {
        if (m_pfad.isEmpty()) return;
        auto text = leseTextdatei(m_pfad);
        if (!text) throw Failure(text.error());
        zeige(text.value());
    });
}

void Textdateien::Textdatei_entladen() {
    guarded(m_ui, QStringLiteral("Textdatei_entladen"), [&] {
        // Back to the state for typed text. The folder is kept, so the next dialog starts where
        // the last file was chosen.
        setKnoepfe(TextdateiKnoepfe{true, false, false, false});
        m_pfad.clear();
        zeige(QString());
    });
}

namespace {

QString unquotedPath(QString path) {
    // The length test keeps a lone quote from counting as both opening and closing one. Doubled
    // quotes inside become single: "a""b" in quotes gives a"b.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"'))) {
        path = path.mid(1, path.size() - 2);
        path.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    return path;
}

} // namespace

QString handbuchDatei(const QString& setting, const QString& programFolder) {
    QString folder = programFolder;
    // An empty program folder stays empty, since adding a slash would turn a relative path into
    // one from the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QString path = unquotedPath(setting.trimmed());
    if (path.trimmed().isEmpty()) return folder + HandbuchStartDatei;
    return QDir::isRelativePath(path) ? folder + path : path;
}

QString hilfeSeitenZiel(const QString& offlineManualPath, const QString& page,
                        const std::function<bool(const QString&)>& exists, const QString& server) {
    // With the manual at "/opt/app/handbuch.htm", the page "steuerzeichen.htm" is looked for at
    // "/opt/app/handbuch/steuerzeichen.htm".
    const QString folder = folderOf(unquotedPath(offlineManualPath));
    if (!folder.isEmpty()) {
        const QString local = folder + QStringLiteral("handbuch/") + page;
        if (exists(local)) return local;
    }
    return server + QStringLiteral("handbuch/") + page;
}

void hilfeSeiteOeffnen(UiPort& ui, const QString& offlineManualPath, const QString& page) {
    ui.openWithDesktop(hilfeSeitenZiel(offlineManualPath, page, [](const QString& p) { return QFileInfo::exists(p); }));
}

} // namespace qw::transfer
