#pragma once

#include "common/Constants.h"
#include "transfer/Kettenwort.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace qw {
class UiPort;
}

namespace qw::transfer {

inline const QString Apostrophe = QStringLiteral("'\u2018\u2019");
inline const QString Bindestriche = QStringLiteral("\u2013-\u2014");
inline const QChar GeschuetztesLeerzeichen = QChar(0x00A0);
inline const QChar Hochziffer1 = QChar(0x00B9);
inline const QChar Hochziffer2 = QChar(0x00B2);
inline const QChar Hochziffer3 = QChar(0x00B3);
inline const QString Ziffern = QStringLiteral("0123456789");
inline const QChar ErsatzEckigAuf = QChar(0x00D0);
inline const QChar ErsatzEckigZu = QChar(0x00F0);
inline const QChar ErsatzGeschweiftAuf = QChar(0x00D5);
inline const QChar ErsatzGeschweiftZu = QChar(0x00F5);

bool istBuchstabe(QChar c);

// Run state that splitting reads and changes. A full run starts from these
// values; literal mode, colour, bold and splitting carry over from one
// paragraph to the next.
struct SplitZustand {
    quint8 AktuelleFarbNr = 0;
    quint8 AktuelleFettNr = 0;
    bool TrennungErlaubt = true;
    bool LiteralModus = false;
    bool KiVariation = false;
    qint32 KiNummer = 0;
    qint32 KiNummerLetzte = 0;
    qint32 KiParamNr = 0;
};

struct SplitUmgebung {
    UiPort* ui = nullptr;                          // long-word messages
    const std::atomic<bool>* abbruch = nullptr;    // polled per character, token and paragraph
    std::function<void()> absatzFertig;            // after every paragraph
};

// The paragraphs of a memo text: split at CR LF, LF or CR; a final line
// break adds no empty paragraph.
QStringList memoZeilen(const QString& text);

// Splits lines into paragraphs, tokens and parts, applies the word codes
// and records outline points. Stops early (with what it has) when the
// abort flag is set.
Wortketten TextZerlegen(const QStringList& zeilen, const QString& sprache1, const QString& sprache2,
                        SplitZustand& zustand, const SplitUmgebung& umgebung);

// Reads the outline point of a control text: its level (digit or -1), its
// caption (on entry the token as typed; on return the caption or empty) and
// a found flag that is only ever set.
void Gliederungspunkt_ermitteln(const QString& steuertext, qint32& stufe, QString& text, bool& gefunden,
                                UiPort* ui = nullptr);

} // namespace qw::transfer
