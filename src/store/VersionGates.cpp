#include "store/VersionGates.h"

namespace qw::store {
namespace {

std::optional<int> digits(const QString& s, int from, int count) {
    int v = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + int(c - u'0');
    }
    return v;
}

QString paragraphs(std::initializer_list<const char16_t*> parts) {
    QStringList list;
    for (const char16_t* p : parts) list << QString::fromUtf16(p);
    return list.join(QStringLiteral("\n\n"));
}

const char16_t* const kEnds = u"Das Programm wird beendet.";
const char16_t* const kUserReplace =
    u"Bitte ersetzen Sie die Datei [Stenografie_WB_Custom.db3] durch eine Sicherungskopie, oder installieren Sie "
    u"die aktuelle Datei, die im ZIP-Archiv mitgeliefert wird (Achtung: Im ZIP-Archiv ist eine leere Datei!).";
const char16_t* const kMainInstall =
    u"Bitte installieren Sie die aktuelle Datei [Stenografie_WB.db3], die im ZIP-Archiv mitgeliefert oder im "
    u"Download auf der Website angeboten wird.";
const char16_t* const kDataAndProgram =
    u"Bitte installieren Sie die aktuellen Dateien [Stenografie_Daten.db3] und [Quillwerk.exe], die im selben "
    u"ZIP-Archiv mitgeliefert werden.";

} // namespace

std::optional<QDate> versionDate(const QString& text) {
    if (text.size() < 10) return std::nullopt;
    const auto y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    if (!y || !m || !d) return std::nullopt;
    const QDate date(*y, *m, *d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString versionMessageText(VersionMessage m) {
    switch (m) {
    case VersionMessage::A:
        return paragraphs({u"Die Datenbank liegt in einer veralteten Version vor!",
                           u"Bitte installieren Sie die aktuelle Datei [Stenografie_Daten.db3], die im ZIP-Archiv "
                           u"mitgeliefert wird.",
                           kEnds});
    case VersionMessage::B:
        return paragraphs({u"Die Datenbankversion konnte nicht ermittelt werden!", kDataAndProgram, kEnds});
    case VersionMessage::C:
        return paragraphs({u"Die Datenbank liegt in einer falschen Version vor!", kDataAndProgram, kEnds});
    case VersionMessage::D:
        return paragraphs({u"Die Version des Hauptwörterbuchs konnte nicht ermittelt werden!", kMainInstall, kEnds});
    case VersionMessage::E:
        return paragraphs({u"Das Hauptwörterbuch liegt in einer veralteten Version vor!", kMainInstall, kEnds});
    case VersionMessage::F:
        return paragraphs(
            {u"Die Version des Benutzer-Wörterbuchs konnte nicht ermittelt werden!", kUserReplace, kEnds});
    case VersionMessage::G:
        return paragraphs({u"Das Benutzer-Wörterbuchs liegt in einer unbekannten Version vor!", kUserReplace, kEnds});
    case VersionMessage::H:
        return paragraphs({u"Die Tabellenstruktur des Benutzer-Wörterbuchs ist veraltet und muss aktualisiert werden:",
                           u"Es wird dringend empfohlen, vor einer Aktualisierung eine Kopie des "
                           u"Benutzer-Wörterbuchs [Stenografie_WB_Custom.db3] zu erstellen!",
                           u"Wenn das Wörterbuch aktualisiert werden soll, wählen Sie [OK].\nBei Wahl von "
                           u"[Abbrechen] wird das Programm beendet."});
    }
    return QString();
}

} // namespace qw::store
