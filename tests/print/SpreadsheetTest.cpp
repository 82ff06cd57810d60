/*
 * Tests for the workbook writer: each test builds a Spreadsheet, adds sheets and rows, saves it
 * and then reads members back out of the saved zip with ZipMember, matching the raw XML as text.
 * The checks cover how cell values are typed (shared strings for text, plain numeric values with a
 * number format for numbers, money and dates), style and column-width output, the Portuguese error
 * messages for paths that cannot be written, and how sheet names are cleaned and made unique.
 */
#include "PdfTools.h"
#include "core/Money.h"
#include "print/Spreadsheet.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::print;
using tessaly::test::ZipMember;

namespace {

// The <c> element of one cell in a sheet's XML.
QString CellXml(const QString& sheet, const QString& ref) {
    // Matches the first <c> element whose r attribute equals ref exactly, either self-closing or
    // up to the nearest </c>; the closing quote keeps "A2" from matching "A20". An empty result
    // means the cell was never written, which the tests rely on for skipped values.
    const auto m = QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*(/>|>.*?</c>)").arg(ref)).match(sheet);
    return m.hasMatch() ? m.captured(0) : QString();
}

}  // namespace

TEST(Spreadsheet, WritesAValidWorkbookWithTypedCells) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alunos.xlsx"));
    Spreadsheet book;
    Worksheet& sheet = book.addSheet(QStringLiteral("Alunos"));
    const CellStyle heading{QStringLiteral("Verdana"), 10, Bold | Italic, Qt::yellow, Qt::black, Qt::AlignHCenter};
    // Heading texts go to row 1 with one shared style; the fonts and colours of that style are
    // checked in styles.xml below.
    sheet.writeRow(1, {"CODIGO", "ALUNO(A)", "MENSALIDADE", "NASCIMENTO", "MÉDIA"}, heading);
    sheet.writeRow(
        2, {12, QStringLiteral("Maria da Conceição"), Cell::money(Money::fromCents(123456)), QDate(2015, 3, 1), 7.25});
    // Row 3 holds the edge cases: XML metacharacters in text, a negative money amount given as an
    // integer (it comes out as -0.05, so the integer counts as cents), an invalid date and an
    // empty Cell, the last two expected to write no element at all.
    sheet.writeRow(3, {13, QStringLiteral("Zé <&> \"aspas\""), Cell::money(-5), QDate(), Cell()});
    sheet.setColumnWidth(1, 12);
    sheet.setColumnWidth(2, 42);
    // An unnamed sheet gets a default name from its position, "Planilha2" here as the second
    // sheet.
    book.addSheet();  // second sheet, default name
    QString error;
    ASSERT_TRUE(book.save(path, &error)) << error.toStdString();

    const QString workbook = ZipMember(path, QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"Alunos\"")));
    EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"Planilha2\"")));
    const QString xml = ZipMember(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(xml.isEmpty());
    const QString strings = ZipMember(path, QStringLiteral("xl/sharedStrings.xml"));
    const QString styles = ZipMember(path, QStringLiteral("xl/styles.xml"));

    // Texts are shared strings; numbers, money and dates are numbers with their formats.
    EXPECT_TRUE(CellXml(xml, QStringLiteral("A1")).contains(QStringLiteral("t=\"s\"")));
    EXPECT_TRUE(strings.contains(QStringLiteral("Maria da Conceição")));
    // Either form is accepted because a double quote may appear escaped or literal inside element
    // text.
    EXPECT_TRUE(strings.contains(QStringLiteral("Zé &lt;&amp;&gt; &quot;aspas&quot;")) ||
                strings.contains(QStringLiteral("Zé &lt;&amp;&gt; \"aspas\"")));
    EXPECT_TRUE(CellXml(xml, QStringLiteral("A2")).contains(QStringLiteral("<v>12</v>")));
    // Numeric cells carry no t attribute at all, unlike the shared-string text in A1.
    EXPECT_FALSE(CellXml(xml, QStringLiteral("A2")).contains(QStringLiteral("t=\"")));
    EXPECT_TRUE(CellXml(xml, QStringLiteral("C2")).contains(QStringLiteral("<v>1234.56</v>")));
    EXPECT_TRUE(CellXml(xml, QStringLiteral("C3")).contains(QStringLiteral("<v>-0.05</v>")));
    // Dates are written as a day serial number and rely on the dd/mm/yyyy number format checked
    // below for display.
    EXPECT_TRUE(CellXml(xml, QStringLiteral("D2")).contains(QStringLiteral("<v>42064</v>")));  // 01/03/2015
    EXPECT_TRUE(CellXml(xml, QStringLiteral("E2")).contains(QStringLiteral("<v>7.25</v>")));
    EXPECT_TRUE(CellXml(xml, QStringLiteral("D3")).isEmpty());  // an invalid date stays empty
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd/mm/yyyy\"")));
    EXPECT_TRUE(styles.contains(QStringLiteral("Verdana")));
    EXPECT_TRUE(styles.contains(QStringLiteral("FFFFFF00")));   // yellow text
    EXPECT_TRUE(styles.contains(QStringLiteral("FF000000")));   // on black
    // The stored width is larger than the 42 characters requested; matching only the prefix keeps
    // the test independent of the trailing digits.
    EXPECT_TRUE(xml.contains(QStringLiteral("width=\"42.7")));  // column B, 42 characters
}

TEST(Spreadsheet, ReportsAFileThatCannotBeWritten) {
    Spreadsheet book;
    book.addSheet().write(1, 1, QStringLiteral("x"));
    QString error;
    // The message names only the file, then the reason, here the missing folder.
    EXPECT_FALSE(book.save(QStringLiteral("/nao/existe/planilha.xlsx"), &error));
    // Why, in Portuguese: the library's own words go to the log.
    EXPECT_EQ(error,
              QStringLiteral("Não foi possível gravar a planilha planilha.xlsx: a pasta /nao/existe não existe."));

    QTemporaryDir dir;
    // Creating a directory at the target path makes the second save fail for a different reason.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("planilha.xlsx")));
    EXPECT_FALSE(book.save(dir.filePath("planilha.xlsx"), &error));
    EXPECT_EQ(error, QStringLiteral("Não foi possível gravar a planilha planilha.xlsx: %1 é uma pasta, não um arquivo.")
                         .arg(dir.filePath("planilha.xlsx")));
    // The failed save leaves the existing directory in place.
    EXPECT_TRUE(QFileInfo(dir.filePath("planilha.xlsx")).isDir());
}

TEST(Spreadsheet, SheetNamesAreCleanedAndUnique) {
    Spreadsheet book;
    // Slash and square brackets become underscores, spaces and accents stay; the second identical
    // name gets " (2)".
    EXPECT_EQ(book.addSheet(QStringLiteral("Turma 5/A [manhã]")).name(), QStringLiteral("Turma 5_A _manhã_"));
    EXPECT_EQ(book.addSheet(QStringLiteral("Turma 5/A [manhã]")).name(), QStringLiteral("Turma 5_A _manhã_ (2)"));
    // A 40-character name is cut to 31, the sheet-name length limit of the xlsx format.
    EXPECT_EQ(book.addSheet(QString(40, QLatin1Char('x'))).name().size(), 31);
}
