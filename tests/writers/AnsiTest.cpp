#include "writers/common/Ansi.h"

#include <gtest/gtest.h>

#include <QString>

using qw::writers::windows1252;

TEST(Ansi, Windows1252Bytes) {
    EXPECT_EQ(windows1252(QStringLiteral("Haus")), QByteArray("Haus"));
    EXPECT_EQ(windows1252(QString::fromUtf8("Müße ÿ")), QByteArray("M\xfc\xdf" "e \xff"));
    EXPECT_EQ(windows1252(QString::fromUtf8("€„“–…")), QByteArray("\x80\x84\x93\x96\x85"));
    EXPECT_EQ(windows1252(QString::fromUtf8("\xc2\x81 \xe2\x86\x92 \xf0\x9f\x98\x80")), QByteArray("? ? ?"));
    EXPECT_EQ(windows1252(QString()), QByteArray());
}
