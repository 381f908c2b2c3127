// The zlib streams of the PDF writer.

#include "writers/common/Ansi.h"
#include "writers/pdf/ZCompress.h"

#include "PdfReading.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace qw;
using namespace qw::writers;

namespace {

QByteArray oneCall(const QByteArray& in, int level) {
    uLongf size = compressBound(uLong(in.size()));
    QByteArray out(qsizetype(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.constData()),
                        uLong(in.size()), level),
              Z_OK);
    out.resize(qsizetype(size));
    return out;
}

QByteArray allBytes() {
    QByteArray b;
    for (int i = 0; i < 256; ++i) b += char(i);
    return b;
}

} // namespace

TEST(PdfCompression, EmptyInputIsStillAStream) {
    const auto z = ZCompressString(QString(), ZKompression::Maximal);
    ASSERT_TRUE(z.ok());
    EXPECT_EQ(z.value(), QByteArray::fromHex("78DA030000000001"));
}

TEST(PdfCompression, HeaderAndOneCallResultOfEveryLevel) {
    struct Case { ZKompression level; int zlib; const char* header; };
    const Case cases[] = {
        {ZKompression::Keine, 0, "7801"},
        {ZKompression::Schnell, 1, "7801"},
        {ZKompression::Standard, Z_DEFAULT_COMPRESSION, "789C"},
        {ZKompression::Maximal, 9, "78DA"},
    };
    const QByteArray input = QByteArray("q 1 0 0 1 12.50 88.50 cm /F1 Do ").repeated(40) + allBytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const auto z = ZCompressString(QByteArrayView(input), c.level);
        ASSERT_TRUE(z.ok()) << z.error().toStdString();
        EXPECT_EQ(z.value().left(2).toHex().toUpper(), QByteArray(c.header));
        EXPECT_EQ(z.value(), oneCall(input, c.zlib));
    }
}

TEST(PdfCompression, TextIsCompressedFromItsCodePageBytes) {
    const QString text = QStringLiteral("BT (M\u00fc\u00dfe \u201eja\u201c \u20ac \u0142) Tj ET");
    const auto z = ZCompressString(text, ZKompression::Maximal);
    ASSERT_TRUE(z.ok());
    bool ok = false;
    const QByteArray back = test::PdfDatei::inflate(z.value(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(back, windows1252(text));
    EXPECT_EQ(back, QByteArray("BT (M\xFC\xDF" "e \x84ja\x93 \x80 ?) Tj ET"));
}

TEST(PdfCompression, EveryByteValueSurvives) {
    const QByteArray input = allBytes().repeated(3) + "\r\n\n\r";
    const auto z = ZCompressString(QByteArrayView(input), ZKompression::Maximal);
    ASSERT_TRUE(z.ok());
    bool ok = false;
    EXPECT_EQ(test::PdfDatei::inflate(z.value(), &ok), input);
    EXPECT_TRUE(ok);
}

TEST(PdfCompression, InputLongerThanOnePieceGivesTheOneCallResult) {
    QByteArray input;
    for (int i = 0; input.size() < 3 * (1 << 20) + 12345; ++i)
        input += "1 0 0 1 " + QByteArray::number(i % 997) + ".50 0.00 cm /F" + QByteArray::number(i % 31) + " Do\n";
    const auto z = ZCompressString(QByteArrayView(input), ZKompression::Maximal);
    ASSERT_TRUE(z.ok());
    EXPECT_EQ(z.value(), oneCall(input, 9));
}
