// The streamed output of the PDF and SVG writers: numbers written as bytes,
// the file saved from a temporary body, jobs taken in order, compressors
// reused, and the same documents whether their parts are made on one
// thread or on several.

#include "common/Numbers.h"
#include "writers/common/OrderedWork.h"
#include "writers/common/OutlineSymbol.h"
#include "writers/common/OutputFile.h"
#include "writers/common/StreamedFile.h"
#include "writers/common/WriterTables.h"
#include "writers/common/WriterText.h"
#include "writers/pdf/PdfDocument.h"
#include "writers/pdf/ZCompress.h"
#include "writers/svg/SvgDocument.h"

#include "PdfReading.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

#include <zlib.h>

#include <atomic>
#include <stdexcept>

using namespace qw;
using namespace qw::writers;
using qw::test::WriterHarness;

namespace {

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Outlines with long drawings and many pages of words using them.
void bigText(WriterHarness& h, int outlines, int lines) {
    for (int i = 0; i < outlines; ++i) {
        TSVGStenoListeEintrag e;
        e.StenoKey = QStringLiteral("Wort%1_##p%2_##1").arg(i).arg(i % 2);
        e.NeueID = i + 1;
        e.BreiteN = 20 + i % 7;
        e.BreiteW = 18;
        e.Breite = 21 + i % 7;
        e.Strichstaerke = i % 3 == 0 ? 0 : 1;
        QString kurve = QStringLiteral("idrf m 0.00,47.50");
        QString pdf = QStringLiteral("1 J 1 j .8 w 1.0 g\n0 0 0 RG 0 0 m\n");
        for (int k = 0; k < 40 + i % 50; ++k) {
            kurve += QStringLiteral(" c %1.50,-%2.00 1.00,2.%3 3.00,0.00").arg(k % 9).arg(i % 5).arg(k % 10);
            pdf += QStringLiteral("%1 20 10 %2 %3 0 c\n").arg(k).arg(i % 13).arg(k * i % 97);
        }
        e.Kurve = kurve + QStringLiteral("|idz m 1.00,2.00");
        e.KurvePDF = pdf + QStringLiteral("S");
        h.in.stenoListe.push_back(e);
    }
    h.in.svgStenoListe = svgStenoListeOf(h.in.stenoListe);
    std::vector<StenogrammZeile> zeilen;
    for (int j = 0; j < lines; ++j) {
        StenogrammZeile line;
        for (int k = 0; k < 12; ++k)
            line.push_back(WriterHarness::word(h.in.stenoListe[size_t((j * 12 + k * 7) % outlines)].StenoKey, 1 + 30 * k));
        line.front().LinieG = j % 4 == 0;
        line.front().LinieH = j % 8 == 0;
        zeilen.push_back(line);
    }
    h.paragraph(zeilen);
}

} // namespace

TEST(StreamedWriters, NumberBytesAreTheNumberTexts) {
    const double fixedCases[] = {0, -0.0, 0.005, -0.005, 0.004999, 2.25, -2.25, 1.005, 9.995, 99.995, -99.995,
                                 123456.789, 1e14, 0.1 + 0.2, 47.5, -47.5, 999999.9999999, 5e-324, 1e20};
    for (const double v : fixedCases)
        for (int d = 0; d <= 6; ++d) EXPECT_EQ(num::fixedBytes(v, d, num::RoundMode::HalfAwayOn15Digits), num::fixed(v, d, num::RoundMode::HalfAwayOn15Digits).toLatin1()) << v << " " << d;
    QRandomGenerator random(25);
    for (int i = 0; i < 200000; ++i) {
        const double scale = std::pow(10.0, random.bounded(-4, 7));
        const double v = (random.generateDouble() * 2 - 1) * scale;
        const float f = float(v);
        const int d = random.bounded(0, 7);
        ASSERT_EQ(num::fixedBytes(v, d, num::RoundMode::HalfAwayOn15Digits), num::fixed(v, d, num::RoundMode::HalfAwayOn15Digits).toLatin1()) << v << " " << d;
        ASSERT_EQ(num::fixedBytes(double(f), 2, num::RoundMode::HalfAwayOn15Digits), num::fixed(double(f), 2, num::RoundMode::HalfAwayOn15Digits).toLatin1()) << f;
    }
    QByteArray n;
    num::appendInt(n, -2147483648LL);
    num::appendInt(n, 0);
    EXPECT_EQ(n, QByteArray("-21474836480"));
}

TEST(StreamedWriters, LinesAsBytesAreTheDocumentsLines) {
    const QStringList lines{QStringLiteral("a\rb"), QStringLiteral("c\r"), QStringLiteral("\nd\r\ne"), QStringLiteral("Zoë €"),
                            QString(), QStringLiteral("\r\r\n")};
    QByteArray fromText("\xEF\xBB\xBF");
    QByteArray fromBytes("\xEF\xBB\xBF");
    for (const QString& l : lines) {
        appendLineUtf8CrLf(fromText, l);
        appendLineUtf8CrLf(fromBytes, QByteArrayView(l.toUtf8()));
    }
    EXPECT_EQ(fromText, linesAsUtf8BomCrLf(lines));
    EXPECT_EQ(fromBytes, linesAsUtf8BomCrLf(lines));
}

TEST(StreamedWriters, AFileWithItsHeadAtTheEndIsReplacedOnlyWhenSavedWhole) {
    WriterHarness h;
    const QString path = h.file(QStringLiteral("doc.pdf"));
    ASSERT_TRUE(files::saveAtomically(path, "earlier").ok());
    {
        // Given up before saving: the earlier file stays, nothing else is left.
        StreamedFile f(path, StreamedFile::Head::AtEnd);
        f.write(QByteArray(3 << 20, 'x'));
        EXPECT_EQ(f.size(), 3 << 20);
    }
    EXPECT_EQ(h.bytes(QStringLiteral("doc.pdf")), QByteArray("earlier"));
    EXPECT_EQ(filesIn(h.dir.path()), QStringList{QStringLiteral("doc.pdf")});
    {
        StreamedFile f(path, StreamedFile::Head::AtEnd);
        QByteArray body;
        for (int i = 0; i < 300000; ++i) {
            const QByteArray piece = QByteArray::number(i) + ' ';
            f.write(piece);
            body += piece;
        }
        f.write(QByteArray(2 << 20, 'y'));
        body += QByteArray(2 << 20, 'y');
        ASSERT_TRUE(f.commit("head\n", &h.ui).ok());
        EXPECT_EQ(h.bytes(QStringLiteral("doc.pdf")), "head\n" + body);
    }
    EXPECT_EQ(filesIn(h.dir.path()), QStringList{QStringLiteral("doc.pdf")});
    // A folder that cannot exist: the error names the path, and saving fails.
    StreamedFile missing(h.file(QStringLiteral("doc.pdf/unter/doc.pdf")), StreamedFile::Head::AtEnd);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().startsWith(QStringLiteral("Cannot write ") + h.file(QStringLiteral("doc.pdf/unter/doc.pdf"))));
    EXPECT_FALSE(missing.commit("head", &h.ui).ok());
}

TEST(StreamedWriters, JobsAreTakenInTheOrderGiven) {
    for (const int threads : {1, 4}) {
        OrderedWork<int> work(threads);
        for (int i = 0; i < 500; ++i)
            work.submit([i] {
                if (i == 321) throw std::runtime_error("kaputt");
                return i * i;
            });
        for (int i = 0; i < 500; ++i) {
            if (i == 321) {
                EXPECT_THROW(work.take(), std::runtime_error);
                continue;
            }
            EXPECT_EQ(work.take(), i * i);
        }
        EXPECT_EQ(work.pending(), 0u);
    }
}

// Pieces come in order, building runs only a few pieces ahead of taking, a
// stop leaves the later pieces unbuilt and a failed piece comes out on the
// caller's thread.
TEST(StreamedWriters, PiecesAreBuiltAheadAndTakenInOrder) {
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        std::atomic<int> built{0};
        std::atomic<int> mostAhead{0};
        std::atomic<int> taken{0};
        auto make = [&](int i) {
            ++built;
            int ahead = i - taken;
            for (int seen = mostAhead; ahead > seen && !mostAhead.compare_exchange_weak(seen, ahead);) {
            }
            return QByteArray::number(i);
        };
        QByteArray all;
        EXPECT_TRUE(buildInOrder(200, threads, make, [&](int i, QByteArray& piece) {
            EXPECT_EQ(piece, QByteArray::number(i));
            all += piece + ',';
            ++taken;
            return true;
        }));
        EXPECT_EQ(taken, 200);
        EXPECT_TRUE(all.startsWith("0,1,2,3,") && all.endsWith(",198,199,"));
        EXPECT_LE(mostAhead, 3 * threads);

        built = 0;
        taken = 0;
        EXPECT_FALSE(buildInOrder(200, threads, make, [&](int i, QByteArray&) {
            ++taken;
            return i < 9;
        }));
        EXPECT_EQ(taken, 10);
        EXPECT_LE(built, 10 + 3 * threads);

        EXPECT_THROW(buildInOrder(
                         50, threads,
                         [](int i) {
                             if (i == 17) throw std::runtime_error("kaputt");
                             return QByteArray(1, 'x');
                         },
                         [](int, QByteArray&) { return true; }),
                     std::runtime_error);
    }
}

TEST(StreamedWriters, AReusedCompressorGivesTheOneCallResult) {
    const QByteArray a = QByteArray("q 1 0 0 1 12.50 88.50 cm /F1 Do ").repeated(500);
    const QByteArray b = QByteArray("0 0 m 5 20 10 20 15 0 c S\n").repeated(3) + QByteArray(70000, 'z');
    struct Call { const QByteArray* in; ZKompression level; int zlib; };
    const Call calls[] = {{&a, ZKompression::Maximal, 9}, {&b, ZKompression::Maximal, 9},
                          {&a, ZKompression::Schnell, 1}, {&a, ZKompression::Maximal, 9},
                          {&b, ZKompression::Standard, Z_DEFAULT_COMPRESSION}, {&b, ZKompression::Maximal, 9}};
    for (const Call& c : calls) {
        const auto z = ZCompressString(QByteArrayView(*c.in), c.level);
        ASSERT_TRUE(z.ok());
        uLongf size = compressBound(uLong(c.in->size()));
        QByteArray want(qsizetype(size), '\0');
        ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(want.data()), &size, reinterpret_cast<const Bytef*>(c.in->constData()),
                            uLong(c.in->size()), c.zlib),
                  Z_OK);
        want.resize(qsizetype(size));
        EXPECT_EQ(z.value(), want);
    }
}

TEST(StreamedWriters, APdfMadeOnSeveralThreadsIsTheOneOfOneThread) {
    QByteArray files[2];
    for (int run = 0; run < 2; ++run) {
        WriterHarness h;
        bigText(h, 700, 900);
        const WriterOutcome out =
            run == 0 ? TextUebertragenPDF(h.in, [](QByteArrayView b) { return ZCompressString(b, ZKompression::Maximal); })
                     : TextUebertragenPDF(h.in);
        ASSERT_TRUE(out.written);
        files[run] = h.bytes(PdfDateiName);
        const test::PdfDatei d = test::PdfDatei::read(files[run]);
        ASSERT_TRUE(d.ok()) << d.error.toStdString();
        EXPECT_GT(d.kids.size(), 30);
        EXPECT_EQ(filesIn(h.dir.path()), QStringList{PdfDateiName});
    }
    EXPECT_EQ(files[0], files[1]);
}

TEST(StreamedWriters, ACancelledPdfLeavesOnlyTheEarlierFile) {
    WriterHarness h;
    bigText(h, 300, 600);
    ASSERT_TRUE(files::saveAtomically(h.file(PdfDateiName), "earlier").ok());
    int pages = 0;
    const auto kompression = [&](QByteArrayView b) {
        if (b.startsWith("1 0 0 -1") && ++pages == 5) h.in.requestAbort();
        return ZCompressString(b, ZKompression::Maximal);
    };
    EXPECT_FALSE(TextUebertragenPDF(h.in, kompression).written);
    EXPECT_EQ(h.bytes(PdfDateiName), QByteArray("earlier"));
    EXPECT_EQ(filesIn(h.dir.path()), QStringList{PdfDateiName});
}

TEST(StreamedWriters, SvgSymbolsMadeOnSeveralThreadsStandInTheRowsOrder) {
    WriterHarness h;
    bigText(h, 1500, 200);
    ASSERT_TRUE(TextUebertragenSVG(h.in).written);
    const QString svg = QString::fromUtf8(h.bytes(SvgDateiName));
    EXPECT_EQ(filesIn(h.dir.path()), QStringList{SvgDateiName});
    QStringList symbols;
    for (const TSVGStenoListeEintrag& row : h.in.stenoListe)
        symbols << outlineSymbol(row, markup(h.in, plainWordOfKey(row.StenoKey)));
    const QString joined = symbols.join(QStringLiteral("\r\n"));
    EXPECT_TRUE(svg.contains(QStringLiteral("<defs>\r\n")));
    EXPECT_TRUE(svg.contains(QStringLiteral("0\" id=\"lg\" /></symbol>\r\n") + joined + QStringLiteral("\r\n</defs>\r\n")));
    EXPECT_TRUE(svg.endsWith(QStringLiteral("</svg>\r\n")));
}
