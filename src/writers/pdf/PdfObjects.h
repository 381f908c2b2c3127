#pragma once

#include "common/LayoutTypes.h"
#include "common/Result.h"
#include "common/WorkAhead.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace qw::writers {

class StreamedFile;

// Compresses a stream's bytes; none when the compression failed.
using PdfKompressor = std::function<std::optional<QByteArray>(QByteArrayView)>;

// A stream's data as it goes into the file: compressed when asked and
// possible, else the bytes themselves.
struct PdfStromDaten {
    QByteArray daten;
    bool komprimiert = false;

    // "/Length n" and, for compressed data, "/Filter/FlateDecode".
    QByteArray laengeUndFilter() const {
        QByteArray t = "/Length " + QByteArray::number(daten.size());
        if (komprimiert) t += "/Filter/FlateDecode";
        return t;
    }
};

inline PdfStromDaten pdfStromDaten(QByteArray roh, bool komprimieren, const PdfKompressor& kompressor) {
    if (komprimieren && kompressor) {
        if (auto z = kompressor(QByteArrayView(roh))) return {std::move(*z), true};
    }
    return {std::move(roh), false};
}

// An object of the file, as the table hands it out; other objects name it
// by ref() ("n 0 R").
struct PdfObjekt {
    int nummer = -1;

    QByteArray ref() const { return QByteArray::number(nummer) + " 0 R"; }
};

// The fixed objects after the file's header, in this order: they head every
// file and stay in memory to its end.
struct PdfKopfObjekte {
    PdfObjekt info;        // the document information
    PdfObjekt katalog;     // the catalog, the trailer's root
    PdfObjekt gliederung;  // the (empty) outlines
    PdfObjekt seitenbaum;  // the page tree, once the pages are known
    PdfObjekt schriften;   // the font resource of every page
    PdfObjekt schrift;     // Helvetica
    PdfObjekt marke;       // the mark of a page without outlines
    PdfObjekt logo;        // the logo of the last page

    // The header and these objects.
    static constexpr int kAnzahl = 9;
};

// The objects of one PDF file, numbered densely from 0 in creation order.
// Objects below `kopfObjekte` (the fixed objects, the page tree among them)
// stay in memory and head the file; every later object is written to the
// file as soon as it and all before it are complete, its offset noted.
// Stream objects are made (compressed) on the worker threads, a few ahead
// of the writing, and written in number order.
class PdfObjektTabelle {
public:
    PdfObjektTabelle(StreamedFile& datei, int kopfObjekte, const PdfKompressor& kompressor, int threads);
    ~PdfObjektTabelle();

    // A new object with the next number and its body.
    PdfObjekt neu(QByteArray inhalt = {});
    // A new object whose body follows later (setzen, strom).
    PdfObjekt reservieren();

    // The body of a reserved object, or of a head object.
    void setzen(PdfObjekt objekt, QByteArray inhalt);
    // A stream object: `woerterbuch` (its dictionary up to the length), then
    // "/Length", the filter when compressed, the stream of the bytes `roh`
    // makes (compressed when asked and possible). `roh` runs on a worker.
    void strom(PdfObjekt objekt, QByteArray woerterbuch, std::function<QByteArray()> roh, bool komprimieren);
    // Stream objects from `erste` on (reserved one after the other), one per
    // entry, made in one job.
    struct Strom {
        QByteArray woerterbuch;
        std::function<QByteArray()> roh;
    };
    void stroeme(PdfObjekt erste, std::vector<Strom> stroeme, bool komprimieren);

    // Writes what is complete; with `alles`, waits until everything is.
    void schreiben(bool alles = false);

    // The head objects framed, then, written behind the other objects, the
    // cross-reference table and the trailer with its root and information;
    // returns the head. Every object must be complete.
    QByteArray abschliessen(PdfObjekt wurzel, PdfObjekt info);

private:
    struct Offen {
        bool fertig = false;
        bool strom = false;
        QByteArray inhalt;
    };
    void bereit(int nummer, QByteArray bytes);
    void nimm();
    void schreibeFertige();

    StreamedFile& m_datei;
    const int m_kopfObjekte;
    const PdfKompressor& m_kompressor;
    int m_naechste = 0;
    std::vector<QByteArray> m_kopf;          // bodies of the head objects
    std::vector<qint64> m_offsets;           // offsets in the body of the objects written
    std::deque<Offen> m_offen;               // objects from m_geschrieben on, not yet written
    int m_geschrieben = 0;                   // first object not yet written (>= m_kopfObjekte)
    // A job of stream objects: made on a worker, taken in job order.
    struct StromAuftrag {
        int erste = 0;  // its first object
        std::vector<Strom> stroeme;
        bool komprimieren = false;
        std::vector<QByteArray> objekte;  // framed
    };
    void machen(StromAuftrag& auftrag) const;
    int offen() const { return m_arbeit.count() - m_genommen; }  // jobs given, not yet taken
    const bool m_sofort;                 // no workers: each job is made when given
    int m_genommen = 0;                  // jobs taken
    WorkAhead<StromAuftrag> m_arbeit;
};

} // namespace qw::writers
