// The streamed output of the PDF and SVG writers: numbers written as bytes,
// the file saved from a temporary body, compressors reused, and the same documents whether their parts are made on one
// thread or on several.

#include "common/Numbers.h"
#include "writers/common/OutlineSymbol.h"
#include "writers/common/OutputFile.h"
#include "writers/common/StreamedFile.h"
#include "writers/common/WriterText.h"
#include "writers/pdf/PdfDocument.h"
#include "writers/pdf/ZCompress.h"
#include "writers/svg/SvgDocument.h"

#include "PdfReading.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // Row i gets between 40 and 89 curve segments, so the drawings differ in length and in
    // content. Every third row has stroke thickness 0, and the p part of the key alternates
    // between 0 and 1; the SVG test below relies on these patterns when it works out what each
    // symbol must contain.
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
            // For row 3 and k = 12 this appends " c 3.50,-3.00 1.00,2.2 3.00,0.00".
            kurve += QStringLiteral(" c %1.50,-%2.00 1.00,2.%3 3.00,0.00").arg(k % 9).arg(i % 5).arg(k % 10);
            pdf += QStringLiteral("%1 20 10 %2 %3 0 c\n").arg(k).arg(i % 13).arg(k * i % 97);
        }
        e.Kurve = kurve + QStringLiteral("|idz m 1.00,2.00");
        e.KurvePDF = pdf + QStringLiteral("S");
        h.doc.stenoListe.push_back(e);
    }
    // Called once the list is complete; a test that changes a row afterwards has to call it again,
    // as the SVG test does.
    h.doc.schluesselLesen();
    std::vector<StenogrammZeile> zeilen;
    for (int j = 0; j < lines; ++j) {
        StenogrammZeile line;
        for (int k = 0; k < 12; ++k)
            line.push_back(WriterHarness::word(h.doc.stenoListe[size_t((j * 12 + k * 7) % outlines)].StenoKey, 1 + 30 * k));
        line.front().LinieG = j % 4 == 0;
        line.front().LinieH = j % 8 == 0;
        zeilen.push_back(line);
    }
    h.paragraph(zeilen);
}

} // namespace

namespace {

// The writers' number text worked out apart from the product: the value's
// 15 significant digits as the C library prints them, then cut after the
// decimals with a half rounded away from zero, digit by digit.
std::string fifteenDigitsRounded(double v, int decimals) {
    char sci[64];
    // One digit before the point and 14 after it make the 15 significant digits. The sign is
    // dropped here and put back at the end.
    std::snprintf(sci, sizeof sci, "%.14e", std::fabs(v));  // "d.dddddddddddddde+xx"
    std::string digits = std::string(1, sci[0]) + std::string(sci + 2, 14);
    const int exponent = std::atoi(std::strchr(sci, 'e') + 1);
    if (v == 0) digits = std::string(15, '0');
    // Digits scaled by 10^decimals: those before the cut, then the one after.
    std::string kept;
    // The number of digits kept: those of the integer part, exponent + 1, plus the decimals. For
    // 1.005 with two decimals that is 3: "100" is kept, the next digit 5 rounds it up to "101",
    // and the text is "1.01", even though the binary value lies slightly below 1.005.
    const int cut = v == 0 ? 0 : exponent + 1 + decimals;
    // Places beyond the 15 digits are filled with zeros, so 1e20 without decimals gives a 1 and
    // twenty zeros. A cut of zero or less keeps nothing.
    for (int i = 0; i < cut; ++i) kept += i < 15 ? digits[size_t(i)] : '0';
    // A cut of 0 can still round up: 0.005 with two decimals keeps no digit, but its first digit 5
    // turns the empty text into "1", later padded to "001". With a negative cut the value is too
    // small to reach the last place.
    if (cut >= 0 && cut < 15 && v != 0 && digits[size_t(cut)] >= '5') {
        // The carry runs leftwards over nines. 99.995 with two decimals keeps "9999", which
        // becomes "0000" and then gets a leading 1, giving "100.00".
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[size_t(i)] == '9') kept[size_t(i--)] = '0';
        if (i < 0) kept.insert(kept.begin(), '1');
        else ++kept[size_t(i)];
    }
    while (int(kept.size()) <= decimals) kept.insert(kept.begin(), '0');
    // The padding above leaves at least one digit more than the decimals, so there is a digit
    // before the point.
    std::string out = kept.substr(0, kept.size() - size_t(decimals));
    if (decimals > 0) out += '.' + kept.substr(kept.size() - size_t(decimals));
    // The sign depends on the rounded digits: -0.004999 with two decimals is "0.00", while -0.005
    // is "-0.01".
    if (v < 0 && kept.find_first_not_of('0') != std::string::npos) out.insert(out.begin(), '-');
    return out;
}

} // namespace

TEST(StreamedWriters, NumberBytesAreTheNumberTexts) {
    using num::RoundMode;
    // The cases cover zero with either sign, halves that binary can and cannot hold exactly,
    // carries into a new digit, values with more places than 15 digits and the smallest positive
    // double.
    const struct {
        double v;
        int decimals;
        const char* text;
    } cases[] = {
        {0, 2, "0.00"},          {-0.0, 2, "0.00"},          {0.005, 2, "0.01"},
        {-0.005, 2, "-0.01"},    {0.004999, 2, "0.00"},      {-0.004999, 2, "0.00"},
        {2.25, 1, "2.3"},        {-2.25, 1, "-2.3"},         {1.005, 2, "1.01"},
        {9.995, 2, "10.00"},     {99.995, 2, "100.00"},      {-99.995, 2, "-100.00"},
        {123456.789, 0, "123457"}, {123456.789, 6, "123456.789000"}, {1e14, 2, "100000000000000.00"},
        {0.1 + 0.2, 1, "0.3"},   {0.1 + 0.2, 6, "0.300000"}, {47.5, 0, "48"},
        {-47.5, 0, "-48"},       {999999.9999999, 6, "1000000.000000"}, {5e-324, 6, "0.000000"},
        {1e20, 0, "100000000000000000000"}, {double(12.345f), 2, "12.35"}, {0.125, 2, "0.13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(num::fixedBytes(c.v, c.decimals, RoundMode::HalfAwayOn15Digits), QByteArray(c.text));
        EXPECT_EQ(num::fixed(c.v, c.decimals, RoundMode::HalfAwayOn15Digits), QLatin1String(c.text));
        EXPECT_EQ(fifteenDigitsRounded(c.v, c.decimals), c.text);  // the test's own rule agrees
    }
    // Magnitudes reach from 1e-4 to 1e6 and decimals from 0 to 6. Each value is also tried as a
    // float widened to double, whose digits differ from those of the original number. The asserts
    // stop at the first mismatch, and the fixed seed makes it repeatable.
    QRandomGenerator random(25);
    for (int i = 0; i < 200000; ++i) {
        const double scale = std::pow(10.0, random.bounded(-4, 7));
        const double v = (random.generateDouble() * 2 - 1) * scale;
        const float f = float(v);
        const int d = random.bounded(0, 7);
        ASSERT_EQ(num::fixedBytes(v, d, RoundMode::HalfAwayOn15Digits).toStdString(), fifteenDigitsRounded(v, d))
            << v << " " << d;
        ASSERT_EQ(num::fixedBytes(double(f), 2, RoundMode::HalfAwayOn15Digits).toStdString(),
                  fifteenDigitsRounded(double(f), 2))
            << f;
    }
    // Both numbers go into the same array without a separator, which shows that the call appends:
    // "-2147483648" followed by "0".
    QByteArray n;
    num::appendInt(n, -2147483648LL);
    num::appendInt(n, 0);
    EXPECT_EQ(n, QByteArray("-21474836480"));
}

TEST(StreamedWriters, LinesAsBytesAreTheDocumentsLines) {
    // Line ends inside a line, at its start and at its end, and an empty line: each must come out
    // as it does in the whole document, though every call sees a single line and carries nothing
    // over.
    const QStringList lines{QStringLiteral("a\rb"), QStringLiteral("c\r"), QStringLiteral("\nd\r\ne"), QStringLiteral("Zoë €"),
                            QString(), QStringLiteral("\r\r\n")};
    // The byte order mark is put in by hand, because the line calls add none while the reference
    // text starts with one.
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
        // The size counts all bytes given so far, whether or not they have left the buffer.
        EXPECT_EQ(f.size(), 3 << 20);
    }
    EXPECT_EQ(h.bytes(QStringLiteral("doc.pdf")), QByteArray("earlier"));
    EXPECT_EQ(filesIn(h.dir.path()), QStringList{QStringLiteral("doc.pdf")});
    {
        StreamedFile f(path, StreamedFile::Head::AtEnd);
        QByteArray body;
        // Nearly 2 MB in pieces of 2 to 7 bytes, then 2 MiB in one piece, so both many small
        // writes and one large write have to keep their order.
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
    // By now doc.pdf is a regular file, so no folder can be made beneath it. The failure shows
    // right after construction, before anything is written, and the commit must still report it.
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().startsWith(QStringLiteral("Cannot write ") + h.file(QStringLiteral("doc.pdf/unter/doc.pdf"))));
    EXPECT_FALSE(missing.commit("head", &h.ui).ok());
}

TEST(StreamedWriters, AReusedCompressorGivesTheOneCallResult) {
    const QByteArray a = QByteArray("q 1 0 0 1 12.50 88.50 cm /F1 Do ").repeated(500);
    const QByteArray b = QByteArray("0 0 m 5 20 10 20 15 0 c S\n").repeated(3) + QByteArray(70000, 'z');
    // The last member is the level for zlib's own compress2, the counterpart of the level given to
    // the product.
    struct Call { const QByteArray* in; ZKompression level; int zlib; };
    // The order matters: both inputs come back at the maximal level after calls with other data
    // and other levels, so anything kept from an earlier call would change the bytes.
    const Call calls[] = {{&a, ZKompression::Maximal, 9}, {&b, ZKompression::Maximal, 9},
                          {&a, ZKompression::Schnell, 1}, {&a, ZKompression::Maximal, 9},
                          {&b, ZKompression::Standard, Z_DEFAULT_COMPRESSION}, {&b, ZKompression::Maximal, 9}};
    for (const Call& c : calls) {
        const auto z = ZCompressString(QByteArrayView(*c.in), c.level);
        ASSERT_TRUE(z.ok());
        // compress2 takes the capacity in this variable and returns the length in it, hence the
        // resize afterwards.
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
    // The first run hands the writer a compressor of its own, the second goes through the harness.
    // Both files are also parsed, since two equally broken documents would still compare equal.
    for (int run = 0; run < 2; ++run) {
        WriterHarness h;
        bigText(h, 700, 900);
        const WriterOutcome out =
            run == 0 ? TextUebertragenPDF(h.doc, h.in.globals, [](QByteArrayView b) { return ZCompressString(b, ZKompression::Maximal); })
                     : h.run(TextUebertragenPDF);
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
    // The compressor doubles as a hook into the running writer: it counts the streams that begin
    // with "1 0 0 -1" and asks for the cancel at the fifth, so the stop falls in the middle of the
    // document at the same place each time. Other streams leave the counter alone.
    const auto kompression = [&](QByteArrayView b) {
        if (b.startsWith("1 0 0 -1") && ++pages == 5) h.abbruch = true;
        return ZCompressString(b, ZKompression::Maximal);
    };
    EXPECT_FALSE(TextUebertragenPDF(h.doc, h.in.globals, kompression).written);
    EXPECT_EQ(h.bytes(PdfDateiName), QByteArray("earlier"));
    EXPECT_EQ(filesIn(h.dir.path()), QStringList{PdfDateiName});
}

// Each row's symbol, made on the writer's threads, stands in the rows'
// order and carries that row's word and drawing: row i (NeueID i + 1) of
// bigText has the word "Wort" i, 40 + i % 50 segments, a bold stroke whose
// width is written for a stroke factor (rows not divisible by three), and
// its plain word hidden over it (even rows) or shown under it (odd rows).
TEST(StreamedWriters, SvgSymbolsMadeOnSeveralThreadsStandInTheRowsOrder) {
    WriterHarness h;
    bigText(h, 1500, 200);
    // Row 0 gets a drawing of two segments, short enough for its whole symbol to be compared as
    // literal text below.
    h.doc.stenoListe[0].Kurve = QStringLiteral("idrf m 0.00,47.50 c 1.50,-2.00 1.00,2.50 3.00,0.00 c 2.5,-1 1,2.1 3,0|idz m 1.00,2.00");
    h.doc.schluesselLesen();
    ASSERT_TRUE(h.run(TextUebertragenSVG).written);
    const QString svg = QString::fromUtf8(h.bytes(SvgDateiName));
    EXPECT_EQ(filesIn(h.dir.path()), QStringList{SvgDateiName});
    // Only the part before the end of the definitions is searched for symbols.
    const qsizetype defsEnd = svg.indexOf(QStringLiteral("\r\n</defs>\r\n"));
    ASSERT_GT(defsEnd, 0);
    QStringList symbols;
    for (const QString& line : svg.left(defsEnd).split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("<symbol id=\"id"))) symbols << line;
    // An assert, because the loop below indexes all 1500 entries.
    ASSERT_EQ(symbols.size(), 1500);
    // The drawing is not copied as it stands: commas become spaces and 1.50 is shortened to 1.5,
    // while 47.50 and 2.50 keep their last zero. Row 0 has stroke thickness 0, so its path carries
    // no style.
    EXPECT_EQ(symbols[0], QStringLiteral("<symbol id=\"id1\" ><text x=\"0\" y=\"45\" transform=\"scale(0.817,1)\" id=\"ht\">"
                                         "Wort0</text><g><title>Wort0</title><path id=\"rf\" d=\"m0 47.50c1.5 -2 1 2.50 3 "
                                         "0c2.5 -1 1 2.1 3 0\" /><path id=\"z\" d=\"m1 2.00\" /></g></symbol>"));
    // The first group takes whatever stands between the id and the drawing, the second the drawing
    // itself.
    const QRegularExpression stroke(QStringLiteral("<path id=\"rf\" ([^>]*)d=\"([^\"]*)\""));
    for (int i = 1; i < 1500; ++i) {
        SCOPED_TRACE(i);
        const QString& sym = symbols[i];
        const QString word = QStringLiteral("Wort%1").arg(i);
        // Position i must hold id i + 1, which is what proves the order.
        ASSERT_TRUE(sym.startsWith(QStringLiteral("<symbol id=\"id%1\" >").arg(i + 1)));
        if (i % 2 == 0) EXPECT_TRUE(sym.contains(QStringLiteral(" id=\"ht\">") + word + QStringLiteral("</text><g><title>") + word + QStringLiteral("</title>")));
        else EXPECT_TRUE(sym.contains(QStringLiteral(" y=\"57.25\" id=\"ut\">") + word + QStringLiteral("</text><g><path")));
        const QRegularExpressionMatch m = stroke.match(sym);
        ASSERT_TRUE(m.hasMatch());
        // The pattern has already used one space after the id, so the space that opens the
        // expected style is a second one. An empty group compares equal to a null QString.
        EXPECT_EQ(m.captured(1), i % 3 == 0 ? QString() : QStringLiteral(" style=\"stroke-width:1.1;\" "));
        // Each segment leaves one letter c in the path, so row 1 has 41 and row 49 has 89.
        EXPECT_EQ(m.captured(2).count(QLatin1Char('c')), 40 + i % 50);
        EXPECT_TRUE(sym.endsWith(QStringLiteral("<path id=\"z\" d=\"m1 2.00\" /></g></symbol>")));
    }
    // The closing tag shows that the document was written to its end after the symbols.
    EXPECT_TRUE(svg.endsWith(QStringLiteral("</svg>\r\n")));
}
