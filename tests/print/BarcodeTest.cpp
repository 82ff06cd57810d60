#include "print/Barcode.h"

#include <gtest/gtest.h>

using namespace tessaly::print;

TEST(Barcode, Interleaved2of5FollowsTheStandard) {
    // Start 1010 (narrow bar, space, bar, space); pair 1/2: bars W N N N W of "1" interleaved
    // with spaces N W N N W of "2" (wide = 3 modules); pair 3/4 likewise; stop: wide bar, space, bar.
    const Barcode code = Barcode::encode(Barcode::Interleaved2of5, QStringLiteral("1234"));
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.modules(), QStringLiteral("1010") + QStringLiteral("111010001010111000") +
                                  QStringLiteral("111011101000101000") + QStringLiteral("11101"));
    // An odd count of digits gets a leading zero: same symbol as "0123".
    EXPECT_EQ(Barcode::encode(Barcode::Interleaved2of5, QStringLiteral("123")).modules(),
              Barcode::encode(Barcode::Interleaved2of5, QStringLiteral("0123")).modules());
    QString error;
    EXPECT_TRUE(Barcode::encode(Barcode::Interleaved2of5, QStringLiteral("12A4"), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    // A booklet line: 44 digits.
    const Barcode booklet = Barcode::encode(Barcode::Interleaved2of5, QString(44, QLatin1Char('7')));
    EXPECT_EQ(booklet.modules().size(), 4 + 22 * 18 + 5);
}

TEST(Barcode, Code128AndCode39EncodeAndDraw) {
    const Barcode code128 = Barcode::encode(Barcode::Code128, QStringLiteral("ALUNO-00123"));
    ASSERT_FALSE(code128.isNull());
    EXPECT_TRUE(code128.modules().startsWith(QStringLiteral("11010010000")));  // start code B
    EXPECT_TRUE(code128.modules().endsWith(QStringLiteral("1100011101011")));  // stop pattern
    const Barcode code39 = Barcode::encode(Barcode::Code39, QStringLiteral("12345"));
    ASSERT_FALSE(code39.isNull());
    EXPECT_TRUE(Barcode::encode(Barcode::Code128, QString()).isNull());
    // What the generator refuses is told in Portuguese; its own words go to the log.
    QString error;
    EXPECT_TRUE(Barcode::encode(Barcode::Code39, QStringLiteral("12#45"), &error).isNull());
    EXPECT_EQ(error,
              QStringLiteral("Código de barras inválido: o conteúdo tem caracteres que este código não aceita."));
    EXPECT_TRUE(Barcode::encode(Barcode::Code39, QString(200, QLatin1Char('7')), &error).isNull());
    EXPECT_EQ(error, QStringLiteral("Código de barras inválido: o conteúdo é longo demais para este código."));

    // The picture: bars across the whole width, white quiet background elsewhere.
    const QImage image = code128.picture(QSizeF(60, 15), 300);
    EXPECT_EQ(image.size(), QSize(709, 177));
    EXPECT_EQ(image.pixelColor(2, 80), QColor(Qt::black));  // first module is a bar
    const int lastBar = int(image.width() - 2);
    EXPECT_EQ(image.pixelColor(lastBar, 80), QColor(Qt::black));
    int changes = 0;
    for (int x = 1; x < image.width(); ++x) changes += image.pixelColor(x, 80) != image.pixelColor(x - 1, 80);
    int expected = 0;
    for (int i = 1; i < code128.modules().size(); ++i)
        expected += code128.modules().at(i) != code128.modules().at(i - 1);
    EXPECT_EQ(changes, expected);
}
