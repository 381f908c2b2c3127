/*
 * Builds small documents, runs the PDF writer on them and takes the resulting file apart by object
 * number, so that tests can compare exact content. Outlines go in first through pdfOutline;
 * writePdf then runs the writer and hands the bytes to PdfDatei::read. That reader starts at the
 * end of the file and uses each result for the next step: startxref, table, trailer, objects, page
 * tree. A problem ends the reading and stays in error, so ok() or the page count should be checked
 * before a page or object is looked up.
 */
#pragma once

// Reads the PDF files the writer makes, strictly: the cross-reference
// table must point at every object, every stream's /Length must match the
// bytes between "stream" and "endstream", and Flate streams must inflate.
// Any mismatch is an error, never repaired.

#include "WriterHarness.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <zlib.h>

#include <optional>
#include <vector>

namespace qw::test {

struct PdfObjekt {
    // For a stream object this includes the dictionary and the stored stream as well.
    QByteArray body;       // between "n 0 obj\n" and "\nendobj\n"
    QByteArray dict;       // the dictionary of a stream object (up to "stream")
    QByteArray raw;        // the stream bytes as stored
    QByteArray stream;     // inflated when filtered
    // While this is false, dict, raw and stream are empty and only body has content.
    bool hasStream = false;
    bool filtered = false;
};

struct PdfDatei {
    QByteArray bytes;
    int size = 0;                        // /Size of the trailer
    std::vector<qint64> offsets;         // per object, 0 for object 0
    std::vector<PdfObjekt> objects;      // index = object number; object 0 empty
    QList<int> kids;                     // page objects in page order
    QString error;                       // the first problem found
    // Filled in by writePdf; read() leaves it empty, since the ids are not taken from the file.
    QHash<QString, qint32> pdfIds;       // of the writer's outcome

    bool ok() const { return error.isEmpty(); }
    // There is no range check: n must be below objects.size(), which is 0 when reading failed
    // before the trailer was accepted.
    const PdfObjekt& at(int n) const { return objects[size_t(n)]; }
    // The content stream of page p (from 0).
    QByteArray content(int p) const { return at(kids[p] + 2).stream; }
    // Relies on the writer's numbering and not on the references in the page object: page n has
    // its resources in n + 1 and its content in n + 2. A different order of objects in the writer
    // needs a change here and in content().
    QByteArray resources(int p) const { return at(kids[p] + 1).body; }
    int pages() const { return int(kids.size()); }

    static QByteArray inflate(const QByteArray& in, bool* ok) {
        QByteArray out;
        z_stream z{};
        *ok = inflateInit(&z) == Z_OK;
        if (!*ok) return out;
        // zlib declares its input pointer without const but does not write through it, so the cast
        // leaves the caller's bytes untouched.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        char buf[16384];
        int rc = Z_OK;
        // Runs until zlib reports something other than Z_OK. Input that stops too early ends in an
        // error code, not in Z_STREAM_END, and bytes left over after the end of the data also
        // count as failure.
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            rc = ::inflate(&z, Z_NO_FLUSH);
            out.append(buf, qsizetype(sizeof buf - z.avail_out));
        }
        *ok = rc == Z_STREAM_END && z.avail_in == 0;
        inflateEnd(&z);
        return out;
    }

    static PdfDatei read(const QByteArray& bytes) {
        PdfDatei d;
        d.bytes = bytes;
        // Returns a copy of what has been read so far, so every check can leave read() in one
        // statement. The page list is filled last and is therefore empty after any failure.
        auto fail = [&](const QString& what) {
            if (d.error.isEmpty()) d.error = what;
            return d;
        };
        if (!bytes.startsWith("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n")) return fail(QStringLiteral("header"));
        if (!bytes.endsWith("%%EOF\n")) return fail(QStringLiteral("no %%EOF at the end"));
        const qsizetype sx = bytes.lastIndexOf("startxref\n");
        if (sx < 0) return fail(QStringLiteral("no startxref"));
        // The number begins 10 bytes on, after "startxref" and its newline. Text that is not a
        // number gives 0, which the next check rejects because the file begins with its header
        // there.
        const qint64 xrefAt = bytes.mid(sx + 10, bytes.indexOf('\n', sx + 10) - sx - 10).toLongLong();
        if (bytes.mid(xrefAt, 5) != "xref\n") return fail(QStringLiteral("startxref does not point at xref"));
        const qsizetype line2 = bytes.indexOf('\n', xrefAt + 5);
        const QList<QByteArray> head = bytes.mid(xrefAt + 5, line2 - xrefAt - 5).split(' ');
        if (head.size() != 2 || head[0] != "0") return fail(QStringLiteral("xref subsection"));
        const int n = head[1].toInt();
        qsizetype at = line2 + 1;
        if (bytes.mid(at, 20) != "0000000000 65535 f \n") return fail(QStringLiteral("free entry"));
        d.offsets.assign(size_t(n), 0);
        for (int k = 1; k < n; ++k) {
            // An entry is exactly 20 bytes: 10 digits of offset and 10 fixed characters. Entry k
            // therefore starts at 20 * k, with object 0 as the free entry in front.
            const QByteArray e = bytes.mid(at + 20 * k, 20);
            if (e.size() != 20 || e.mid(10) != " 00000 n \n") return fail(QStringLiteral("xref entry %1").arg(k));
            d.offsets[size_t(k)] = e.left(10).toLongLong();
        }
        const qsizetype tr = bytes.indexOf("trailer\n", at + 20 * n);
        if (tr != at + 20 * n) return fail(QStringLiteral("trailer does not follow the table"));
        const QRegularExpression sizeRe(QStringLiteral("<</Size (\\d+) /Root 2 0 R /Info 1 0 R >>"));
        const auto m = sizeRe.match(QString::fromLatin1(bytes.mid(tr)));
        if (!m.hasMatch()) return fail(QStringLiteral("trailer dictionary"));
        d.size = m.captured(1).toInt();
        if (d.size != n) return fail(QStringLiteral("/Size differs from the table"));
        d.objects.resize(size_t(n));
        for (int k = 1; k < n; ++k) {
            const qint64 o = d.offsets[size_t(k)];
            const QByteArray start = QByteArray::number(k) + " 0 obj\n";
            if (bytes.mid(o, start.size()) != start) return fail(QStringLiteral("offset of object %1").arg(k));
            // An object reaches up to the next number's offset, and the last one up to the table.
            // Objects must thus lie in the file in numerical order with nothing between them.
            const qint64 end = k + 1 < n ? d.offsets[size_t(k + 1)] : xrefAt;
            const QByteArray whole = bytes.mid(o + start.size(), end - o - start.size());
            if (!whole.endsWith("endobj\n")) return fail(QStringLiteral("object %1 does not end with endobj").arg(k));
            PdfObjekt obj;
            obj.body = whole.left(whole.size() - 7);
            if (obj.body.endsWith('\n')) obj.body.chop(1);
            const qsizetype s = obj.body.indexOf(">>stream\r\n");
            if (s >= 0 && obj.body.startsWith("<<")) {
                obj.hasStream = true;
                obj.dict = obj.body.left(s + 2);
                const QRegularExpression lenRe(QStringLiteral("/Length (\\d+)"));
                const auto lm = lenRe.match(QString::fromLatin1(obj.dict));
                if (!lm.hasMatch()) return fail(QStringLiteral("object %1 has no /Length").arg(k));
                const qsizetype len = lm.captured(1).toLongLong();
                // 10 is the length of ">>stream\r\n", of which the dictionary keeps the first two
                // characters.
                const qsizetype dataAt = s + 10;
                // The remainder must be the end marker and nothing else, so a /Length that is one
                // byte too long fails just as one that is too short.
                if (obj.body.mid(dataAt + len) != "\r\nendstream")
                    return fail(QStringLiteral("/Length of object %1 does not match its stream").arg(k));
                obj.raw = obj.body.mid(dataAt, len);
                obj.filtered = obj.dict.contains("/Filter/FlateDecode");
                if (obj.filtered) {
                    bool inflated = false;
                    obj.stream = inflate(obj.raw, &inflated);
                    if (!inflated) return fail(QStringLiteral("object %1 does not inflate").arg(k));
                } else {
                    obj.stream = obj.raw;
                }
            }
            d.objects[size_t(k)] = obj;
        }
        if (n > 4) {
            const QRegularExpression kidRe(QStringLiteral("(\\d+) 0 R "));
            const QString tree = QString::fromLatin1(d.at(4).body);
            // A reference counts as a page only if a space follows it; the order of the matches is
            // the page order.
            auto it = kidRe.globalMatch(tree);
            while (it.hasNext()) d.kids << it.next().captured(1).toInt();
        }
        return d;
    }
};

// Matches do not overlap, and a longer name counts too: "/F1" is also found in "/F10". Ending the
// search text with " Do" avoids that.
inline int occurrences(const QByteArray& text, const QByteArray& what) {
    int n = 0;
    for (qsizetype at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + what.size())) ++n;
    return n;
}

// Graphics-state saves and restores of a content stream, counted as operators.
inline int operatorCount(const QByteArray& content, char op) {
    // An operator has to stand alone between blanks, newlines or the ends of the content. The Q of
    // "Quorvald" in the credit line follows a blank but has a letter after it, so it is not
    // counted.
    int n = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] != op) continue;
        const bool before = i == 0 || content[i - 1] == ' ' || content[i - 1] == '\n';
        const bool after = i + 1 == content.size() || content[i + 1] == ' ' || content[i + 1] == '\n';
        if (before && after) ++n;
    }
    return n;
}

} // namespace qw::test

#include "writers/pdf/PdfDocument.h"

namespace qw::test {

// An outline for the PDF: its row with width, bounding width and a short
// drawing of its own.
inline void pdfOutline(WriterHarness& h, const QString& key, float width = 20) {
    h.outline(key, width);
    TSVGStenoListeEintrag& row = h.doc.stenoListe.back();
    // Cuts off the fraction and adds 1, so a width of 20 gives 21 and 12.5 gives 13. Expected
    // boxes and line ends in the tests build on this value.
    row.Breite = int(width) + 1;
    row.KurvePDF = QStringLiteral("1 J 1 j .8 w 1.0 g\n0 0 0 RG 0 0 m\n5 20 10 20 ") + QString::number(width) +
                   QStringLiteral(" 0 c \nS");
    h.doc.schluesselLesen();
}

// Runs the writer and reads its file strictly.
inline PdfDatei writePdf(WriterHarness& h) {
    const writers::WriterOutcome out = h.run(writers::TextUebertragenPDF);
    // Without this the reader would report a bad header for a file that was never made.
    if (!out.written) {
        PdfDatei d;
        d.error = QStringLiteral("no file written");
        return d;
    }
    PdfDatei d = PdfDatei::read(h.bytes(writers::PdfDateiName));
    d.pdfIds = out.pdfIds;
    return d;
}

} // namespace qw::test
