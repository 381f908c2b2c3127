#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace qw {
class UiPort;
}

namespace qw::transfer {

class TransferMask;

// How a text file is read.
enum class TextKodierung { Utf8, Utf16LE, Utf16BE, Codepage };

// The text with every unpaired surrogate replaced by U+FFFD.
QString einzelneSurrogateErsetzen(QString text);

// The encoding test: UTF-8 when the bytes begin with EF BB BF, when,
// within the first 10,000 bytes, a lead byte is directly followed by a
// continuation byte, or when the whole file is valid UTF-8 with non-ASCII
// text. A UTF-16 byte-order mark is honoured first, so a UTF-16 text is
// never taken for UTF-8. Everything else is read in the system code page.
TextKodierung erkenneKodierung(const QByteArray& bytes);

// Text in the system code page. On this platform that is Windows-1252, the
// code page of the Windows systems older text files come from.
QString ausCodepage(const QByteArray& bytes);

// The file's text decoded by the rules above, without a byte-order mark.
QString dekodiereTextdatei(const QByteArray& bytes);

// The memo text of a file: its lines (split at CR LF, LF or CR), each
// followed by CR LF.
QString memoTextAusDatei(const QByteArray& bytes);

// Reads a file as memo text; a file that cannot be read is an error.
Result<QString> leseTextdatei(const QString& path);

// Whether the file name ends in ".qw" or ".txt" (any letter case), taken
// from the last "." of the file name.
bool textdateiEndungErlaubt(const QString& path);

// The open dialog's filters.
QStringList textdateiFilter();

// The three corner buttons above the memo.
struct TextdateiKnoepfe {
    bool kurzTextGedrueckt = true;   // "Text": typed text
    bool langTextGedrueckt = false;  // "Datei…": loaded file
    bool neuLadenAktiv = false;
    bool neuLadenGedrueckt = false;
    bool operator==(const TextdateiKnoepfe&) const = default;
};

// Loading, reloading and unloading the memo's text file. Runs on the main
// thread; reaches the memo and the buttons through the mask.
class Textdateien {
public:
    Textdateien(UiPort& ui, TransferMask& mask, QString programFolder);

    void Textdatei_laden();
    void Textdatei_NeuLaden();
    void Textdatei_entladen();

    const QString& TextdateiPfad() const { return m_pfad; }
    const QString& TextdateiOrdner() const { return m_ordner; }
    const TextdateiKnoepfe& knoepfe() const { return m_knoepfe; }

private:
    void setKnoepfe(const TextdateiKnoepfe& k);
    void zeige(const QString& memoText);

    UiPort& m_ui;
    TransferMask& m_mask;
    QString m_programFolder;
    QString m_pfad;
    QString m_ordner;
    TextdateiKnoepfe m_knoepfe;
};

// The two manual pages of the transfer page.
inline const QString HilfeSteuerzeichen = QStringLiteral("steuerzeichen.htm");
inline const QString HilfeAusgabeformat = QStringLiteral("ausgabeformat.htm");

// Where the online manual lives; its pages lie in the folder "handbuch/".
inline const QString HandbuchServer = QStringLiteral("https://quillwerk.example/");

// The start file of the bundled manual, in the program folder beside its
// folder "handbuch".
inline const QString HandbuchStartDatei = QStringLiteral("handbuch.htm");

// The local manual's file: the [Handbuch] Offline setting (enclosing
// quotes removed) when one is set, a relative one below the program folder;
// without a setting the bundled manual in the program folder.
QString handbuchDatei(const QString& setting, const QString& programFolder);

// The local page "handbuch/<page>" beside the local manual's file when it
// exists, else the page on the server. An empty manual path or one without
// a folder means there is no local manual.
QString hilfeSeitenZiel(const QString& offlineManualPath, const QString& page,
                        const std::function<bool(const QString&)>& exists, const QString& server = HandbuchServer);

// Opens a manual page with the desktop.
void hilfeSeiteOeffnen(UiPort& ui, const QString& offlineManualPath, const QString& page);

// The two help buttons of the transfer page.
inline void ButtonHilfeKuerzelListe_MTUEClick(UiPort& ui, const QString& offlineManualPath) {
    hilfeSeiteOeffnen(ui, offlineManualPath, HilfeSteuerzeichen);
}
inline void ButtonHilfeDateiFormate_MTUEClick(UiPort& ui, const QString& offlineManualPath) {
    hilfeSeiteOeffnen(ui, offlineManualPath, HilfeAusgabeformat);
}

} // namespace qw::transfer
