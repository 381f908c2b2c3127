/*
 * Numbers the objects of a PDF, writes them in number order and closes the file with the
 * cross-reference table. An object is reserved, gets its bytes through setzen or a stream job, and
 * is written once all before it are out. Entry i of m_offen stands for the number m_geschrieben +
 * i, and the methods rely on this. Only machen is meant for the workers; the queue and the file
 * belong to the calling thread.
 */
#include "writers/pdf/PdfObjects.h"

#include "common/UiPort.h"
#include "common/Numbers.h"
#include "writers/common/StreamedFile.h"

namespace qw::writers {
namespace {

QByteArray kopfzeile(int nummer) {
    QByteArray t;
    num::appendInt(t, nummer);
    t += " 0 obj\n";
    return t;
}

// The object between its number line and "endobj".
QByteArray gerahmt(int nummer, const QByteArray& inhalt) {
    QByteArray t = kopfzeile(nummer);
    t.reserve(t.size() + inhalt.size() + 9);
    if (!inhalt.isEmpty()) {
        t += inhalt;
        t += '\n';
    }
    t += "endobj\n";
    return t;
}

} // namespace

// Head objects never enter the queue, so writing starts at number kopfObjekte. m_sofort is
// declared before m_arbeit because the number of workers depends on it.
PdfObjektTabelle::PdfObjektTabelle(StreamedFile& datei, int kopfObjekte, const PdfKompressor& kompressor, int threads)
    : m_datei(datei), m_kopfObjekte(kopfObjekte), m_kompressor(kompressor), m_geschrieben(kopfObjekte),
      m_sofort(threads <= 1),
      m_arbeit([this](int, StromAuftrag& a) { machen(a); }, {m_sofort ? 0 : threads}) {}

PdfObjektTabelle::~PdfObjektTabelle() = default;

PdfObjekt PdfObjektTabelle::neu(QByteArray inhalt) {
    const PdfObjekt objekt = reservieren();
    setzen(objekt, std::move(inhalt));
    return objekt;
}

// With nine head objects, the numbers 0 to 8 go to m_kopf and 9 is the first in the queue.
PdfObjekt PdfObjektTabelle::reservieren() {
    const int nummer = m_naechste++;
    if (nummer < m_kopfObjekte)
        m_kopf.emplace_back();
    else
        m_offen.emplace_back();
    return {nummer};
}

// A head object can be set again until the end. A later one must not have been written yet, and
// may go to the file during this very call.
void PdfObjektTabelle::setzen(PdfObjekt objekt, QByteArray inhalt) {
    const int nummer = objekt.nummer;
    if (nummer < m_kopfObjekte) {
        m_kopf[size_t(nummer)] = std::move(inhalt);
        return;
    }
    bereit(nummer, gerahmt(nummer, inhalt));
    schreibeFertige();
}

void PdfObjektTabelle::strom(PdfObjekt objekt, QByteArray woerterbuch, std::function<QByteArray()> roh,
                             bool komprimieren) {
    std::vector<Strom> eins;
    eins.push_back({std::move(woerterbuch), std::move(roh)});
    stroeme(objekt, std::move(eins), komprimieren);
}

void PdfObjektTabelle::stroeme(PdfObjekt ab, std::vector<Strom> stroeme, bool komprimieren) {
    const int erste = ab.nummer;
    for (size_t k = 0; k < stroeme.size(); ++k) m_offen[size_t(erste - m_geschrieben) + k].strom = true;
    const int n = m_arbeit.add({erste, std::move(stroeme), komprimieren, {}});
    m_arbeit.handOutAll();
    // Without workers the job is made here, so the next line can already write it.
    if (m_sofort) m_arbeit.ensure(n);
    schreibeFertige();
}

// Touches just its own job and the compressor, so it needs no lock on the table.
void PdfObjektTabelle::machen(StromAuftrag& a) const {
    a.objekte.reserve(a.stroeme.size());
    for (size_t k = 0; k < a.stroeme.size(); ++k) {
        const PdfStromDaten daten = pdfStromDaten(a.stroeme[k].roh(), a.komprimieren, m_kompressor);
        QByteArray t = kopfzeile(a.erste + int(k));
        t.reserve(t.size() + a.stroeme[k].woerterbuch.size() + daten.daten.size() + 80);
        t += a.stroeme[k].woerterbuch;
        t += daten.laengeUndFilter();
        t += ">>stream\r\n";
        t += daten.daten;
        t += "\r\nendstream\nendobj\n";
        a.objekte.push_back(std::move(t));
    }
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<Strom>().swap(a.stroeme);
}

void PdfObjektTabelle::nimm() {
    StromAuftrag& a = m_arbeit.get(m_genommen++);
    for (size_t k = 0; k < a.objekte.size(); ++k) bereit(a.erste + int(k), std::move(a.objekte[k]));
    std::vector<QByteArray>().swap(a.objekte);
}

// With m_geschrieben at 73, object 75 is entry 2.
void PdfObjektTabelle::bereit(int nummer, QByteArray bytes) {
    Offen& o = m_offen[size_t(nummer - m_geschrieben)];
    o.fertig = true;
    o.inhalt = std::move(bytes);
}

// Finished jobs fill their objects; a few more jobs than threads may wait
// for a worker, so the caller waits when it is further ahead.
void PdfObjektTabelle::schreibeFertige() {
    // Limits the finished bytes held in memory: with 4 workers, the caller waits for the oldest
    // job once more than 64 are outstanding.
    const int vorsprung = 16 * std::max(1, m_arbeit.workers());
    while (offen() > 0 && (offen() > vorsprung || m_arbeit.ready(m_genommen))) nimm();
    // Stops at the first gap: if 9 and 11 are ready but 10 is not, only 9 is written.
    while (!m_offen.empty() && m_offen.front().fertig) {
        // Taken before the write, and counted without the head, whose length is not known yet.
        m_offsets.push_back(m_datei.size());
        m_datei.write(m_offen.front().inhalt);
        m_offen.pop_front();
        ++m_geschrieben;
    }
}

void PdfObjektTabelle::schreiben(bool alles) {
    schreibeFertige();
    if (!alles) return;
    while (offen() > 0) nimm();
    schreibeFertige();
}

QByteArray PdfObjektTabelle::abschliessen(PdfObjekt wurzel, PdfObjekt info) {
    schreiben(true);
    // All objects before m_geschrieben are written, so it names the first one without a body.
    if (!m_offen.empty()) throw Failure(QStringLiteral("Das PDF-Objekt %1 blieb leer.").arg(m_geschrieben));
    QByteArray kopf;
    std::vector<qint64> offsets;
    for (int k = 0; k < int(m_kopf.size()); ++k) {
        offsets.push_back(kopf.size());
        kopf += k == 0 ? m_kopf[0] : gerahmt(k, m_kopf[size_t(k)]);
    }
    // With a head of 2000 bytes, an object at 500 in the body gets the offset 2500.
    for (const qint64 o : m_offsets) offsets.push_back(kopf.size() + o);
    const int N = m_naechste;
    QByteArray xref = "xref\n0 " + QByteArray::number(N) + "\n0000000000 65535 f \n";
    xref.reserve(xref.size() + 20 * N + 120);
    // Each entry must be exactly 20 bytes, the blank before the line feed included, since readers
    // find entries by calculation.
    for (int k = 1; k < N; ++k) xref += QByteArray::number(offsets[size_t(k)]).rightJustified(10, '0') + " 00000 n \n";
    // Must be computed before the table is written, because writing it makes the file longer.
    const qint64 start = kopf.size() + m_datei.size();
    xref += "trailer\n<</Size " + QByteArray::number(N) + " /Root " + wurzel.ref() + " /Info " + info.ref() +
            " >>\nstartxref\n" +
            QByteArray::number(start) + "\n%%EOF\n";
    m_datei.write(xref);
    return kopf;
}

} // namespace qw::writers
