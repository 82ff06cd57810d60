/*
 * Checks the export of school data into text files for the site: fields each followed by "|",
 * lines ending in CR LF, text in Windows-1252 and fields padded to fixed widths. The fixture seeds
 * two students and their enrolments, and exported() writes one file into a temporary folder for a
 * given year and a fixed reference date, then returns its bytes. The tests cover the field
 * formatters, the layout of each file, text that tries to break lines or fields, the sum of
 * overdue open amounts, and an export that fails partway.
 */
#include "communication/SiteExport.h"
#include "core/Paths.h"
#include "support/SharedDatabaseTest.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessaly;
using communication::SiteFile;

namespace {

// Each test starts with the six tables emptied and the same two students in them.
class SiteExportTest : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"notas", "cadcliente", "cadmatricula", "cadloginsite", "contasreceber", "caddisciplina"});
        // Student 7 has apostrophes and accents, a father's CPF and father login 3. Student 8 has
        // no father and only mother login 4.
        db().exec("insert into cadcliente (codcli, cliente, pai, mae, cpfpai, cpfmae, CodLoginPai, CodLoginMae) values"
                  " (7, 'ANA D''ÁVILA', 'JOSÉ D''ÁVILA', 'MARIA', '123.456.789-00', '', 3, null),"
                  " (8, 'BRUNO', null, 'CLARA', null, '98765432100', null, 4)");
        // Student 7 has two current enrolments, 20 and 21. Student 8's only enrolment is
        // cancelled.
        db().exec("insert into cadmatricula (codmatricula, codcli, status, numchamada, periodoletivo) values"
                  " (21, 7, 'Cursando', 5, '2025'), (20, 7, 'Cursando', 4, '2024'),"
                  " (30, 8, 'Cancelado', 1, '2025')");
    }
    // The fixed date 2025-06-10 makes the overdue check repeatable. An empty year gives an empty
    // Notas file. The file is read back from the path WriteSiteFile returns.
    QByteArray exported(SiteFile file, const QString& year = "2025") {
        const QString path =
            communication::WriteSiteFile(db(), file, dir.path(), year, QDate(2025, 6, 10));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }
    // Shared by every export in one test, so a second export of the same file lands on the same
    // path.
    QTemporaryDir dir;
};

TEST_F(SiteExportTest, FieldForms) {
    // A grade has at least two integer digits and two decimals. An amount is right-aligned in ten
    // places. Null counts as zero, and longer values are never cut: 12345678.9 gives 11 characters
    // in both forms.
    struct Case { QVariant value; QString grade; QString amount; };
    // Rounding goes to two places: 7.255 gives 07.26. -0.004 rounds to zero and shows no sign,
    // while -0.25 keeps its sign ahead of the padded digits.
    const Case cases[] = {
        {QVariant("10.00"), "10.00", "     10.00"}, {QVariant("7.50"), "07.50", "      7.50"},
        {QVariant(), "00.00", "      0.00"},      {QVariant("150"), "150.00", "    150.00"},
        {QVariant("2345.5"), "2345.50", "   2345.50"}, {QVariant("12345678.9"), "12345678.90", "12345678.90"},
        {QVariant("-0.25"), "-00.25", "     -0.25"}, {QVariant("-0.004"), "00.00", "      0.00"},
        {QVariant("7.255"), "07.26", "      7.26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(communication::SiteGrade(c.value), c.grade);
        EXPECT_EQ(communication::SiteAmount(c.value), c.amount);
    }
    // The default width is 11. A minus sign takes one of those places, as in -0000000005, and a
    // 12-digit value stays whole.
    EXPECT_EQ(communication::SiteNumber(QVariant()), "00000000000");
    EXPECT_EQ(communication::SiteNumber(QVariant(2025), 4), "2025");
    EXPECT_EQ(communication::SiteNumber(QVariant(-5)), "-0000000005");
    EXPECT_EQ(communication::SiteNumber(QVariant(123456789012LL)), "123456789012");
    // Text longer than the width is kept whole (11 characters in 10), and null becomes blanks of
    // the given width.
    EXPECT_EQ(communication::SiteText("RECUPERAÇÃO", 10), "RECUPERAÇÃO");
    EXPECT_EQ(communication::SiteText(QVariant(), 3), "   ");
    // Pipe, CR, LF, TAB and NUL each become one blank, so the 9 characters give 9 and then pad to
    // 12. CR LF gives two blanks.
    EXPECT_EQ(communication::SiteText(QStringLiteral("A|B\r\nC\tD") + QChar(0), 12), "A B  C D    ");
    // Each of the five characters becomes one byte. The last one, which Windows-1252 lacks,
    // becomes "?".
    EXPECT_EQ(communication::ToWindows1252(QString::fromUtf8("Ç€ã—\u4e00")), QByteArray("\xC7\x80\xE3\x97?"));
}

TEST_F(SiteExportTest, Notas) {
    db().exec("insert into caddisciplina (coddisciplina, disciplina) values (2, 'PORTUGUÊS')");
    db().exec("insert into notas (codnota, codcli, coddisciplina, codturma, codperiodo, m1, m2, m3, m4, recuperacao,"
              " media, situacao, codmatricula, premio) values"
              " (1, 7, 2, 9, 2025, 10, 7.5, 0, null, null, 5.83, 'RECUPERAÇÃO', 21, 'MENÇÃO HONROSA'),"
              " (2, 8, 2, 9, 2024, 8, 8, 8, 8, null, 8, 'APROVADO', 30, null)");
    // Only the 2025 row is written. The nulls for m4 and recuperacao become 00.00, and the prize
    // is padded to 30 with 16 blanks. The last two numbers, 3 and 0, match student 7's father and
    // mother login codes.
    const QByteArray expected = QByteArray("00000000001|00000000007|00000000002|00000000009|2025|10.00|07.50|00.00|"
                                           "00.00|00.00|05.83|RECUPERA\xC7\xC3O|00000000021|MEN\xC7\xC3O HONROSA")
                                + QByteArray(16, ' ') + "|00000000003|00000000000|\r\n";
    EXPECT_EQ(exported(SiteFile::Notas), expected);
    // With no year, the file is written but holds nothing.
    EXPECT_EQ(exported(SiteFile::Notas, ""), QByteArray());
}

TEST_F(SiteExportTest, AcessosAlunosDisciplinas) {
    // Login and password are padded to 50, e-mail to 100 and status to 5.
    db().exec("insert into cadloginsite (codusur, login, senha, email, status) values (3, 'JOSE', 'AB12', 'j@x.br', 'S')");
    EXPECT_EQ(exported(SiteFile::Acessos), "00000000003|" + QByteArray("JOSE").leftJustified(50, ' ') + "|" +
                                               QByteArray("AB12").leftJustified(50, ' ') + "|" +
                                               QByteArray("j@x.br").leftJustified(100, ' ') + "|S    |\r\n");

    // Two enrolments studying now give one line, with the enrolment of lowest code; the cancelled
    // student gives none; apostrophes become blanks and the field keeps its width.
    EXPECT_EQ(exported(SiteFile::Alunos),
              "00000000007|00000000020|00000000004|00000000000|00000000003|" +
                  QByteArray("ANA D \xC1VILA").leftJustified(80, ' ') + "|" +
                  QByteArray("JOS\xC9 D \xC1VILA").leftJustified(80, ' ') + "|123.456.789-00 |" +
                  QByteArray("MARIA").leftJustified(80, ' ') + "|" + QByteArray(15, ' ') + "|\r\n");

    // The subjects are inserted as 2 then 1 and come out as 1 then 2. The apostrophe becomes a
    // blank.
    db().exec("insert into caddisciplina (coddisciplina, disciplina) values (2, 'L''INGLÊS'), (1, 'ARTE')");
    EXPECT_EQ(exported(SiteFile::Disciplinas), "00000000001|" + QByteArray("ARTE").leftJustified(80, ' ') +
                                                   "|\r\n00000000002|" +
                                                   QByteArray("L INGL\xCAS").leftJustified(80, ' ') + "|\r\n");
}

// Whatever a text field holds, the files keep their shape: "|" only after fields, CR LF only at the
// end of a line, every field at least its width.
TEST_F(SiteExportTest, TextFieldsNeverBreakTheirLineOrTheirFields) {
    // A value cut to what its column holds (200 characters fit none of them).
    const auto fit = [this](const char* table, const char* column, const QString& value) {
        // Reads the column's maximum length from information_schema, so each value is the longest
        // that column accepts. The 200-character case is cut to each width this way.
        const int width = db().scalar("select character_maximum_length from information_schema.columns"
                                      " where table_schema = database() and table_name = :t and column_name = :c",
                                      {{"t", table}, {"c", column}})
                              .toInt();
        return value.left(width);
    };
    QString mixed;
    while (mixed.size() < 200) mixed += QStringLiteral("Ç|\r\n\t") + QChar(0) + QStringLiteral("x\r");
    mixed.truncate(200);
    const struct {
        const char* label;
        QString text;
    } cases[] = {{"pipe", "ANA|00000000099|FORJADO"}, {"CR", "ANA\rBIA"},        {"LF", "ANA\nBIA"},
                 {"CR LF", "ANA\r\n00000000099|X|"},   {"TAB", "ANA\tBIA"},       {"NUL", QStringLiteral("ANA") + QChar(0) + "BIA"},
                 {"200 characters", mixed},              {"C1 control", QStringLiteral("ANA") + QChar(0x85) + "BIA"}};
    // The pipe count per line, which is also the field count. For example, Notas has 16.
    const struct {
        SiteFile file;
        int fields;
    } files[] = {{SiteFile::Notas, 16}, {SiteFile::Acessos, 5}, {SiteFile::Alunos, 10}, {SiteFile::Disciplinas, 2}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        db().exec("delete from notas");
        db().exec("delete from cadloginsite");
        db().exec("delete from caddisciplina");
        // Every text column of student 7 gets the same hostile value, cut to its own width.
        db().exec("update cadcliente set cliente = :a, pai = :b, mae = :c, cpfpai = :d, cpfmae = :e where codcli = 7",
                  {{"a", fit("cadcliente", "cliente", c.text)}, {"b", fit("cadcliente", "pai", c.text)},
                   {"c", fit("cadcliente", "mae", c.text)}, {"d", fit("cadcliente", "cpfpai", c.text)},
                   {"e", fit("cadcliente", "cpfmae", c.text)}});
        // Two rows in each table give two lines in every file except Alunos, where the cancelled
        // student 8 leaves only one.
        db().exec("insert into notas (codnota, codcli, coddisciplina, codturma, codperiodo, m1, situacao, codmatricula,"
                  " premio) values (1, 7, 2, 9, 2025, 10, :s, 21, :p), (2, 7, 3, 9, 2025, 5, :s, 21, :p)",
                  {{"s", fit("notas", "situacao", c.text)}, {"p", fit("notas", "premio", c.text)}});
        db().exec("insert into cadloginsite (codusur, login, senha, email, status) values (3, :l, :s, :e, :t),"
                  " (4, :l, :s, :e, :t)",
                  {{"l", fit("cadloginsite", "login", c.text)}, {"s", fit("cadloginsite", "senha", c.text)},
                   {"e", fit("cadloginsite", "email", c.text)}, {"t", fit("cadloginsite", "status", c.text)}});
        db().exec("insert into caddisciplina (coddisciplina, disciplina) values (2, :d), (3, :d)",
                  {{"d", fit("caddisciplina", "disciplina", c.text)}});

        for (const auto& f : files) {
            SCOPED_TRACE(communication::SiteFileName(f.file).toStdString());
            const QByteArray bytes = exported(f.file);
            // A line feed inside a field would add a line here, and the size check below would
            // catch it.
            QList<QByteArray> lines = bytes.split('\n');
            ASSERT_TRUE(lines.takeLast().isEmpty());  // the last line ends too
            EXPECT_EQ(lines.size(), f.file == SiteFile::Alunos ? 1 : 2);
            for (const QByteArray& line : lines) {
                // Removing the final CR leaves the body, which must hold exactly the file's pipes
                // and no byte below 0x20.
                ASSERT_TRUE(line.endsWith("|\r"));
                const QByteArray body = line.chopped(1);
                EXPECT_EQ(body.count('|'), f.fields) << body.constData();
                for (const char ch : body) EXPECT_GE(uchar(ch), 0x20) << body.constData();
            }
        }
        // The student's name keeps its width: the fields after it stay where the site reads them.
        const QList<QByteArray> alunos = exported(SiteFile::Alunos).split('|');
        EXPECT_EQ(alunos.at(5), communication::ToWindows1252(communication::SiteText(fit("cadcliente", "cliente", c.text), 80)));
        // Each character is one byte in Windows-1252, so the name takes at least 80 bytes, or more
        // when the value is longer.
        EXPECT_EQ(alunos.at(5).size(), std::max<qsizetype>(80, fit("cadcliente", "cliente", c.text).size()));
    }
}

// On 2025-06-10, student 7's open titles due before today add up to 150. The one due today and the
// settled one are left out. Each line then ends with the student's father and mother login codes.
TEST_F(SiteExportTest, FinanceiroCountsOverdueOpenTitles) {
    db().exec("insert into contasreceber (codcli, vlliq, dtvencimento, dtquitacao) values"
              " (7, 100, '2025-06-09', null), (7, 50, '2025-05-01', null),"   // overdue, open: 150
              " (7, 999, '2025-06-10', null),"                                 // due today: not yet
              " (7, 80, '2025-01-01', '2025-01-02'),"                          // settled
              " (8, 2345.5, '2025-01-01', null)");
    EXPECT_EQ(exported(SiteFile::Financeiro),
              QByteArray("00000000007|    150.00|00000000003|00000000000|\r\n"
                         "00000000008|   2345.50|00000000000|00000000004|\r\n"));
}

// The first export writes the file. The renamed table makes the second export throw DbError, and
// the file written by the first export must still hold the same bytes afterwards.
TEST_F(SiteExportTest, FailingExportLeavesThePreviousFileWhole) {
    db().exec("insert into caddisciplina (coddisciplina, disciplina) values (1, 'ARTE')");
    const QByteArray before = exported(SiteFile::Disciplinas);
    db().exec("rename table caddisciplina to caddisciplina_fora");
    EXPECT_THROW(exported(SiteFile::Disciplinas), db::DbError);
    // The table is restored before the check, so a failed ASSERT below cannot leave it renamed.
    db().exec("rename table caddisciplina_fora to caddisciplina");
    // The file is read straight from the folder, since the failed export returned no path.
    QFile f(QDir(dir.path()).filePath("Disciplinas.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

}  // namespace
