/*
 * Checks each student-list output against its fixed layout. Text pages are read line by line
 * through At and UsedLines. Page reports are checked through their text dump and their named
 * items. Spreadsheets are saved and then read back from the sheet, shared-strings and styles
 * members of the file. The ID card's bar code is checked by decoding its picture. Most tests build
 * rows by hand and call the print functions directly. The IdCard tests instead use ListsFixture's
 * database, so the company row, logo file and enrolment come from real queries.
 */
#include "ListsFixture.h"
#include "print/PdfTools.h"

#include "students/lists/IdCard.h"
#include "students/lists/StudentListPrints.h"
#include "students/lists/StudentLists.h"

#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace tessaly;
using namespace tessaly::students;

namespace tessaly::test {

namespace {

// The text at `column` (from 1) of dump line `line` (from 1), `size` characters.
QString At(const QStringList& page, int line, int column, int size) {
    // QStringList::value and QString::mid return empty text when out of range, so a line past the
    // page's end compares as empty instead of failing. For example, At(page, 7, 1, 20) reads the
    // first 20 characters of page[6].
    return page.value(line - 1).mid(column - 1, size);
}

// Lines of a page holding something, by number.
QList<int> UsedLines(const QStringList& page) {
    // Numbers are 1-based and whitespace-only lines don't count, so last() gives the last line
    // that carries text.
    QList<int> used;
    for (int i = 0; i < page.size(); ++i)
        if (!page.at(i).trimmed().isEmpty()) used << i + 1;
    return used;
}

db::Row Student(int number, const QString& name, int novo = 1) {
    // codcli is the roll number plus 100, so a student's code never equals its roll number; novo
    // defaults to 1.
    return {{"numchamada", number}, {"cliente", name}, {"codcli", number + 100}, {"novo", novo}};
}

// The <c> element of one cell of a sheet's XML, its shared string resolved.
QString CellText(const QString& sheet, const QString& strings, const QString& ref) {
    const auto m = QRegularExpression(QStringLiteral("<c r=\"%1\"([^>]*)(/>|>(.*?)</c>)").arg(ref)).match(sheet);
    if (!m.hasMatch()) return QStringLiteral("<none>");
    const QString value = QRegularExpression(QStringLiteral("<v>(.*?)</v>")).match(m.captured(3)).captured(1);
    // Without t="s" the <v> text is the value itself. With it, the value is an index into the
    // shared-strings list.
    if (!m.captured(1).contains(QStringLiteral("t=\"s\""))) return value;
    const auto items = QRegularExpression(QStringLiteral("<si>(.*?)</si>")).globalMatch(strings);
    QStringList all;
    // Every <si> entry is collected with its inner tags stripped, so a rich-text entry reduces to
    // its plain text. A value of "3" picks the fourth entry, and an index past the end yields
    // empty text.
    auto it = QRegularExpression(QStringLiteral("<si>(.*?)</si>")).globalMatch(strings);
    while (it.hasNext()) all << it.next().captured(1).remove(QRegularExpression(QStringLiteral("<[^>]+>")));
    return all.value(value.toInt());
}

struct Sheet {
    QString xml;
    QString strings;
    QString styles;
    QString cell(const QString& ref) const { return CellText(xml, strings, ref); }
    // Width of a column as written (characters plus the padding spreadsheet programs add).
    double width(int column) const {
        // Only a <col> entry that covers exactly this one column matches. A column with no entry
        // of its own returns -1.
        const auto m =
            QRegularExpression(QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"([0-9.]+)\"").arg(column)).match(xml);
        return m.hasMatch() ? m.captured(1).toDouble() : -1;
    }
};

Sheet Read(const print::Spreadsheet& book, const QTemporaryDir& dir) {
    // Each call saves to the same path in `dir`, so a later Read overwrites the file of an earlier
    // one. The three members are taken from the file just saved.
    const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
    QString error;
    EXPECT_TRUE(book.save(path, &error)) << error.toStdString();
    return {ZipMember(path, QStringLiteral("xl/worksheets/sheet1.xml")),
            ZipMember(path, QStringLiteral("xl/sharedStrings.xml")), ZipMember(path, QStringLiteral("xl/styles.xml"))};
}

// The address has no number, and the message is 80 characters long. The class list expects the
// message line to hold 70 M's, so the print cuts it.
const db::Row kCompany{{"fantasia", "COLÉGIO MONTE VERDE"},
                       {"endereco", "RUA DAS FLORES"},
                       {"bairro", "CENTRO"},
                       {"cidade", "CAMPINAS"},
                       {"uf", "SP"},
                       {"telefone", "(19)3232-0000"},
                       {"mensagem", QString(80, 'M')}};

}  // namespace

TEST(StudentListPrints, ClassListFillsLines7To88ThenGoesOnAtLine7) {
    QList<db::Row> students;
    for (int i = 1; i <= 100; ++i) students << Student(i, QStringLiteral("ALUNO %1 JOÃO").arg(i));
    const print::TextPage page = ClassRollTextPrint(students, kCompany, 2025);
    ASSERT_EQ(page.pageCount(), 2);
    EXPECT_EQ(page.pageLength(), 88);
    EXPECT_EQ(page.linesPerInch(), 8);
    const QStringList first = page.pageText(0);
    EXPECT_EQ(first.at(0).trimmed(), "RELACAO DE ALUNOS POR TURMA DO PERIODO DE 2025");
    EXPECT_TRUE(first.at(1).startsWith("Pagina: 1 de 2")) << first.at(1).toStdString();
    EXPECT_TRUE(first.at(1).contains("COLEGIO MONTE VERDE"));
    EXPECT_EQ(first.at(2).trimmed(), "ENDERECO: RUA DAS FLORES - CENTRO - CAMPINAS - SP");
    // The telephone line is indented by exactly 29 spaces rather than trimmed, so the indent is
    // part of the layout being checked.
    EXPECT_EQ(first.at(3), QString(29, ' ') + "TELEFONE: (19)3232-0000");
    EXPECT_EQ(first.at(4).trimmed(), QString(70, 'M'));
    EXPECT_EQ(first.at(5), QString(96, '-'));
    EXPECT_EQ(At(first, 7, 1, 20), "1             ALUNO ");
    EXPECT_EQ(At(first, 88, 1, 30), "82            ALUNO 82 JOAO");
    const QStringList second = page.pageText(1);
    EXPECT_TRUE(second.at(1).startsWith("Pagina: 2 de 2"));
    EXPECT_EQ(At(second, 7, 1, 30), "83            ALUNO 83 JOAO");
    EXPECT_EQ(UsedLines(second).last(), 7 + 17);
}

TEST(StudentListPrints, AllClassesPrintEachClassUnderItsBlockAndRepeatItOnTheNextPage) {
    const QList<db::Row> classes{{{"codturmas", 1}, {"turma", "5º ANO A"}},
                                 {{"codturmas", 2}, {"turma", "VAZIA"}},
                                 {{"codturmas", 3}, {"turma", "9º ANO A"}}};
    QList<db::Row> students;
    for (int i = 1; i <= 3; ++i)
        students << db::Row{{"codturma", 1}, {"numchamada", i}, {"cliente", QString("A%1").arg(i)}};
    for (int i = 1; i <= 50; ++i)
        students << db::Row{{"codturma", 3}, {"numchamada", i}, {"cliente", QString("N%1").arg(i)}};
    const print::TextPage page = AllClassesTextPrint(classes, students, kCompany, 2025);
    ASSERT_EQ(page.pageCount(), 2);
    const QStringList first = page.pageText(0);
    EXPECT_EQ(first.at(5), QString(96, '-'));
    EXPECT_TRUE(first.at(6).trimmed().isEmpty());
    EXPECT_TRUE(first.at(7).trimmed().isEmpty());
    // Line 9: the class block.
    EXPECT_EQ(first.at(8), QString(96, '-'));
    EXPECT_EQ(first.at(9).trimmed(), print::TextPage::withoutAccents("Turma: 5º ANO A"));
    EXPECT_EQ(first.at(10), QString(96, '-'));
    EXPECT_EQ(At(first, 12, 1, 23), print::TextPage::withoutAccents("Nº Chamada    Aluno(a)"));
    EXPECT_EQ(first.at(12), QString(96, '-'));
    EXPECT_EQ(At(first, 14, 1, 16), "1             A1");
    EXPECT_EQ(At(first, 16, 1, 16), "3             A3");
    EXPECT_TRUE(first.at(16).trimmed().isEmpty());  // the blank line after the class
    EXPECT_EQ(first.at(18).trimmed(), "Turma: VAZIA");
    EXPECT_EQ(first.at(24).trimmed(), print::TextPage::withoutAccents("Turma: 9º ANO A"));
    EXPECT_EQ(At(first, 29, 1, 16), "1             N1");
    EXPECT_EQ(At(first, 63, 1, 17), "35            N35");
    EXPECT_EQ(UsedLines(first).last(), 63);
    const QStringList second = page.pageText(1);
    EXPECT_EQ(second.at(9).trimmed(), print::TextPage::withoutAccents("Turma: 9º ANO A"));
    EXPECT_EQ(At(second, 14, 1, 17), "36            N36");
    EXPECT_EQ(At(second, 28, 1, 17), "50            N50");
    EXPECT_EQ(UsedLines(second).last(), 28);

    // A year without classes: the header only.
    const print::TextPage empty = AllClassesTextPrint({}, {}, kCompany, 2030);
    ASSERT_EQ(empty.pageCount(), 1);
    EXPECT_EQ(UsedLines(empty.pageText(0)).last(), 6);
}

TEST(StudentListPrints, ParentsBlocksOfFiveLinesAndABlockThatWouldNotFitStartsTheNextPage) {
    QList<db::Row> rows;
    for (int i = 1; i <= 11; ++i)
        rows << db::Row{{"cliente", QString("ALUNO %1").arg(i)},
                        {"pai", "PAULO"},
                        {"telpai", "1111"},
                        {"mae", "MÁRCIA"},
                        {"telmae", "2222"},
                        {"endereco", "RUA A"},
                        {"bairro", "CENTRO"},
                        {"cidade", "CAMPINAS"},
                        {"uf", "SP"},
                        {"tel1", "3333"},
                        {"cep", "13.000-000"},
                        {"tel2", "4444"},
                        {"tel3", "5555"}};
    const print::TextPage page =
        ParentsTextPrint(rows, "5º ANO A", 2025, "SECRETARIA", QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    ASSERT_EQ(page.pageCount(), 2);
    const QStringList first = page.pageText(0);
    EXPECT_TRUE(
        first.at(0).trimmed().startsWith(print::TextPage::withoutAccents("Relacao de Pais da Turma 5º ANO A - 2025")));
    EXPECT_TRUE(first.at(0).endsWith("Pagina: 1 de 2"));
    // The print time is shown as day/month/year followed by the time to the second.
    EXPECT_TRUE(first.at(1).endsWith("Impresso por: SECRETARIA em 10/03/2025 as 09:30:15"));
    EXPECT_EQ(first.at(2), QString(96, '-'));
    EXPECT_EQ(first.at(3), "ALUNO(A): ALUNO 1");
    EXPECT_EQ(first.at(4), "PAI...: PAULO" + QString(26, ' ') + "TEL...: 1111");
    EXPECT_EQ(first.at(5), "MAE...: MARCIA" + QString(25, ' ') + "TEL...: 2222" + QString(18, ' ') + "ENDER.: RUA A");
    EXPECT_EQ(first.at(6),
              "BAIRRO: CENTRO" + QString(25, ' ') + "CIDADE: CAMPINAS - SP" + QString(9, ' ') + "TEL1..: 3333");
    EXPECT_EQ(first.at(7),
              "CEP...: 13.000-000" + QString(21, ' ') + "TEL2..: 4444" + QString(18, ' ') + "TEL3..: 5555");
    EXPECT_EQ(first.at(8), QString(96, '-'));
    EXPECT_EQ(first.at(9), "ALUNO(A): ALUNO 2");
    // Ten blocks fill the page: the tenth runs from 58 to 62, its separator on 63; 64 to 66 stay empty.
    EXPECT_EQ(first.at(57), "ALUNO(A): ALUNO 10");
    EXPECT_EQ(first.at(62), QString(96, '-'));
    EXPECT_EQ(UsedLines(first).last(), 63);
    EXPECT_EQ(page.pageText(1).at(3), "ALUNO(A): ALUNO 11");
}

TEST(StudentListPrints, MothersTwoLinesEach) {
    QList<db::Row> rows;
    for (int i = 1; i <= 30; ++i)
        rows << db::Row{{"mae", QString("MAE %1").arg(i)},
                        {"endereco", "RUA A"},
                        {"bairro", "CENTRO"},
                        {"cidade", "CAMPINAS"},
                        {"tel2", "2222"},
                        {"tel", "1111"}};
    const print::TextPage page = MothersTextPrint(rows, "SECRETARIA", QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    ASSERT_EQ(page.pageCount(), 2);
    const QStringList first = page.pageText(0);
    EXPECT_TRUE(first.at(0).endsWith("Pagina 1 de 2"));
    EXPECT_TRUE(first.at(0).contains("Relacao de Maes dos Alunos"));
    EXPECT_TRUE(first.at(1).endsWith("Impresso em: 10/03/2025 09:30:15"));
    EXPECT_TRUE(first.at(2).endsWith("Impresso por: SECRETARIA"));
    EXPECT_EQ(first.at(3),
              "Mae" + QString(26, ' ') + "Endereco" + QString(22, ' ') + "Bairro" + QString(14, ' ') + "Cidade");
    EXPECT_EQ(first.at(4), QString(96, '-'));
    EXPECT_EQ(first.at(5),
              "MAE 1" + QString(24, ' ') + "RUA A" + QString(25, ' ') + "CENTRO" + QString(14, ' ') + "CAMPINAS");
    EXPECT_EQ(first.at(6), "TELEFONES:    2222           1111");
    EXPECT_TRUE(first.at(61).startsWith("MAE 29"));
    EXPECT_EQ(UsedLines(first).last(), 63);
    EXPECT_TRUE(page.pageText(1).at(5).startsWith("MAE 30"));
}

TEST(StudentListPrints, GuardiansBlocksOfThreeLines) {
    QList<db::Row> rows;
    for (int i = 1; i <= 17; ++i)
        rows << db::Row{{"reponsavel", QString("RESP %1").arg(i)},
                        {"resp_end", "RUA A"},
                        {"resp_bairro", "CENTRO"},
                        {"resp_cidade", "CAMPINAS"},
                        {"resp_uf", "SP"},
                        {"resp_dtnascimento", QDate(1980, 5, 4)},
                        {"resp_cep", "13.000-000"},
                        {"resp_fone", "1111"},
                        {"resp_cpf", "111.444.777-35"}};
    const print::TextPage page =
        GuardiansTextPrint(rows, 2025, "SECRETARIA", QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    ASSERT_EQ(page.pageCount(), 2);
    const QStringList first = page.pageText(0);
    EXPECT_TRUE(first.at(0).contains("Relacao de Responsaveis de 2025"));
    EXPECT_TRUE(first.at(0).endsWith("Pagina: 1 de 2"));
    EXPECT_TRUE(first.at(1).endsWith("Impresso por: SECRETARIA em 10/03/2025 as 09:30:15"));
    EXPECT_EQ(first.at(3), "Nome..: RESP 1" + QString(30, ' ') + "Ender.: RUA A");
    EXPECT_EQ(first.at(4),
              "Bairro: CENTRO" + QString(30, ' ') + "Cidade: CAMPINAS - SP" + QString(14, ' ') + "Nasci.: 04/05/1980");
    EXPECT_EQ(first.at(5),
              "Cep...: 13.000-000" + QString(26, ' ') + "Fone..: 1111" + QString(23, ' ') + "CPF...: 111.444.777-35");
    EXPECT_EQ(first.at(6), QString(96, '-'));
    // Sixteen blocks: the last one on lines 64 to 66, without a separator.
    EXPECT_TRUE(first.at(63).startsWith("Nome..: RESP 16"));
    EXPECT_EQ(UsedLines(first).last(), 66);
    EXPECT_TRUE(page.pageText(1).at(3).startsWith("Nome..: RESP 17"));
}

TEST(StudentListPrints, BirthDatesOneLineEach) {
    QList<db::Row> rows;
    for (int i = 1; i <= 60; ++i)
        rows << db::Row{
            {"numchamada", i}, {"cliente", QString("ALUNO %1").arg(i)}, {"dtnascimento", QDate(2014, 2, 28)}};
    const print::TextPage page = BirthDateTextPrint(rows, "5º ANO A");
    ASSERT_EQ(page.pageCount(), 2);
    const QStringList first = page.pageText(0);
    EXPECT_EQ(first.at(0).trimmed(), "Relacao de Data de Nascimento do Aluno");
    EXPECT_EQ(first.at(1).trimmed(), print::TextPage::withoutAccents("Turma: 5º ANO A"));
    EXPECT_EQ(first.at(2), "Chamada       Aluno(a)" + QString(57, ' ') + "Dt.Nascimento");
    EXPECT_EQ(first.at(3), QString(96, '-'));
    EXPECT_TRUE(first.at(4).isEmpty());
    EXPECT_EQ(first.at(5), "1             ALUNO 1" + QString(58, ' ') + "28/02/2014");
    EXPECT_TRUE(first.at(62).startsWith("58 "));
    EXPECT_TRUE(page.pageText(1).at(5).startsWith("59 "));
    EXPECT_EQ(UsedLines(page.pageText(1)).last(), 7);
}

// The page reports are checked through dumpText. Unlike the text pages, the dump keeps accents
// ("Relação", "Período").
TEST(StudentListPrints, PageReportsCarryTheirDataAndTitles) {
    const db::Row year{{"codletivo", 2025},
                       {"descricao", "PERIODO LETIVO DE 2025"},
                       {"inicio", QDate(2025, 1, 1)},
                       {"fim", QDate(2025, 12, 31)}};
    const db::Row schoolClass{{"codturmas", 7}, {"turma", "5º ANO A"}, {"turno", "Matutino"}};
    const QString roll = ClassRollReport(year, schoolClass, {Student(1, "ANA"), Student(2, "BIA")}).dumpText();
    EXPECT_TRUE(roll.contains("Relação de Alunos\n"));
    EXPECT_TRUE(
        roll.contains("Período Letivo: 2025 - PERIODO LETIVO DE 2025    Início: 01/01/2025    Fim: 31/12/2025"));
    EXPECT_TRUE(roll.contains("Turma: 5º ANO A    Turno: Matutino"));
    EXPECT_LT(roll.indexOf(" ANA\n"), roll.indexOf(" BIA\n"));

    const db::Row student{
        {"codcli", 12},         {"cliente", "ANA"}, {"endereco", "RUA A"}, {"bairro", "CENTRO"},
        {"cidade", "CAMPINAS"}, {"tel1", "1111"},   {"tel2", "2222"},      {"dtnascimento", QDate(2014, 3, 10)}};
    const print::PageReport birthdays = BirthdayReport({student}, "01/03/2025", "10/03/2025", "TODAS");
    // The birthday report's first sheet is wider than it is tall, so it prints in landscape.
    EXPECT_GT(birthdays.sheetSizeMm(0).width(), birthdays.sheetSizeMm(0).height());
    EXPECT_EQ(birthdays.parameter("turma"), "TODAS");
    const QString dump = birthdays.dumpText();
    for (const char* text : {"Relação de Aniversariantes", "Período: 01/03/2025 a 10/03/2025", "Turma: TODAS", "Código",
                             "Aluno", "Endereço", "Bairro", "Cidade", "Fone1", "Fone2", "Nascimento", " 12\n", " ANA\n",
                             " RUA A\n", " 10/03/2014\n"})
        EXPECT_TRUE(dump.contains(QString::fromUtf8(text))) << text;
}

// In the roll sheet, N copies novo and V is its opposite: ANA (novo 1) gives 1 and 0, BIA (novo 0)
// gives 0 and 1. Row 6 sums them, C6 = 2 (ANA and CAIO) and D6 = 1 (BIA). Column A of that row has
// no cell at all.
TEST(StudentListPrints, SpreadsheetsReadBackWithTheirCellsAndWidths) {
    QTemporaryDir dir;
    const Sheet roll = Read(
        ClassRollSheet("5º ANO A", 2025, {Student(1, "ANA", 1), Student(2, "BIA", 0), Student(3, "CAIO", 1)}), dir);
    const struct {
        const char* ref;
        const char* text;
    } cells[] = {{"A1", "TURMA: "}, {"B1", "5º ANO A - 2025"},
                 {"A2", "CHAMADA"}, {"B2", "ALUNO"},
                 {"C2", "N"},       {"D2", "V"},
                 {"A3", "1"},       {"B3", "ANA"},
                 {"C3", "1"},       {"D3", "0"},
                 {"B4", "BIA"},     {"C4", "0"},
                 {"D4", "1"},       {"C6", "2"},
                 {"D6", "1"}};
    for (const auto& c : cells) EXPECT_EQ(roll.cell(c.ref), QString::fromUtf8(c.text)) << c.ref;
    EXPECT_EQ(roll.cell("A6"), "<none>");
    const QList<int> rollWidths{8, 64, 5, 5};
    // The int cast drops the fractional padding that is written with each width, so for example
    // 8.7 compares as 8.
    for (int c = 0; c < rollWidths.size(); ++c) EXPECT_EQ(int(roll.width(c + 1)), rollWidths.at(c)) << c + 1;
    // Tahoma 8 bold italic, yellow (title) and white (headings) on navy; N and V centred.
    for (const char* style : {"Tahoma", "<sz val=\"8\"/>", "<b/>", "<i/>", "FFFFFF00", "FFFFFFFF", "FF000080",
                              "horizontal=\"center\"", "horizontal=\"right\""})
        EXPECT_TRUE(roll.styles.contains(style)) << style;

    const db::Row parent{{"cliente", "ANA"}, {"pai", "PAULO"},         {"telpai", "1111"},    {"mae", "MÁRCIA"},
                         {"telmae", "2222"}, {"reponsavel", "MÁRCIA"}, {"resp_fone", "3333"}, {"resp_celular", "4444"}};
    // The parents sheet joins year and class as "2025 | 5º ANO A", and the guardian's phone and
    // mobile as "3333 | 4444". Unlike the text prints, the sheet keeps accents.
    const Sheet parents = Read(ParentsSheet({parent}, "5º ANO A", 2025), dir);
    const QStringList headings{"TURMA", "ALUNO", "PAI", "CONTATO", "MAE", "CONTATO", "RESPONSAVEL", "CONTATO"};
    const QStringList values{"2025 | 5º ANO A", "ANA", "PAULO", "1111", "MÁRCIA", "2222", "MÁRCIA", "3333 | 4444"};
    const QList<int> widths{30, 40, 50, 10, 40, 10, 40, 20};
    for (int c = 0; c < 8; ++c) {
        // The column letter is 'A' + c, which covers the eight columns A to H.
        const QString letter(QChar('A' + c));
        EXPECT_EQ(parents.cell(letter + "1"), headings.at(c));
        EXPECT_EQ(parents.cell(letter + "2"), values.at(c));
        EXPECT_EQ(int(parents.width(c + 1)), widths.at(c)) << c + 1;
    }
    for (const char* style : {"Verdana", "<sz val=\"10\"/>", "FFFFFF00", "FF000000"})
        EXPECT_TRUE(parents.styles.contains(style)) << style;
}

namespace {

// The characters of a Code 39 bar code read from the middle row of its picture: bars and spaces,
// narrow or wide, nine elements a character and a narrow gap between characters.
QString DecodeCode39(const QImage& picture) {
    static const QHash<QString, QChar> table{{"000110100", '0'}, {"100100001", '1'}, {"001100001", '2'},
                                             {"101100000", '3'}, {"000110001", '4'}, {"100110000", '5'},
                                             {"001110000", '6'}, {"000100101", '7'}, {"100100100", '8'},
                                             {"001100100", '9'}, {"010010100", '*'}};
    // Only the middle row is sampled, and a pixel counts as dark when its gray value is below 128.
    // The light margins on both sides are trimmed first, so the runs start and end on a bar.
    const int y = picture.height() / 2;
    auto dark = [&](int x) { return qGray(picture.pixel(x, y)) < 128; };
    int x = 0;
    int end = picture.width();
    while (x < end && !dark(x)) ++x;
    while (end > x && !dark(end - 1)) --end;
    QList<int> runs;
    while (x < end) {
        const bool d = dark(x);
        int n = 0;
        for (; x < end && dark(x) == d; ++x) ++n;
        runs << n;
    }
    // A row with no dark pixel gives no runs and decodes to empty text.
    if (runs.isEmpty()) return {};
    // The shortest run is taken as the narrow width. A run counts as wide when it is longer than
    // narrow × 3 / 2 in integer arithmetic. With narrow 2 the limit is 3, so a run of 5 is wide.
    // With narrow 3 the limit is 4, so a run of 4 still counts as narrow.
    const int narrow = *std::min_element(runs.begin(), runs.end());
    QString out;
    // Each character takes nine runs, and the step of 10 skips the gap run between characters. A
    // pattern not in the table decodes as '?', and a trailing group shorter than nine runs is
    // ignored.
    for (int i = 0; i + 9 <= runs.size(); i += 10) {
        QString pattern;
        for (int k = 0; k < 9; ++k) pattern += runs.at(i + k) > narrow * 3 / 2 ? '1' : '0';
        out += table.value(pattern, '?');
    }
    return out;
}

}  // namespace

class IdCard : public ListsFixture {};

// The address is expected trimmed and joined to the house number with a comma. With no student
// photo the photo item holds the text "FOTO". The bar code must read the student's code between
// '*' marks.
TEST_F(IdCard, CardNamesEveryValueAndItsBarCodeReadsTheStudentCode) {
    const int turma = addClass("5º ANO A", 2025, "Matutino");
    const qint64 codcli = enrol("ANA", turma, 2025, 1, "Cursando",
                                {{"dtnascimento", QDate(2014, 3, 10)},
                                 {"tel1", "1111"},
                                 {"pai", "PAULO"},
                                 {"telpai", "2222"},
                                 {"mae", "MÁRCIA"},
                                 {"telmae", "3333"},
                                 {"obs", "ALÉRGICA"}});
    const db::Row company = IdCardCompany(db());
    // The logo file must resolve to the file that SetUp wrote in the fixture's photo folder.
    const QString logoFile = CompanyLogoFile(db(), company);
    ASSERT_EQ(logoFile, photos_.filePath("logo.bmp"));
    const db::Row student = RowsOf(db(), IdCardStudentStatement(2025, "ANA")).value(0);
    const print::PageReport card = IdCardReport(company, print::PageReport::loadPicture(logoFile), student, QImage());
    EXPECT_EQ(card.margins(), QMarginsF(10, 10, 10, 10));
    const QString dump = card.dumpText();
    EXPECT_TRUE(dump.contains("IDENTIFICAÇÃO DO(A) ALUNO(A)\n"));
    const struct {
        const char* name;
        QString text;
    } values[] = {{"fantasia", "COLÉGIO MONTE VERDE"},
                  {"cnpj", "12.345.678/0001-95"},
                  {"endereco", "RUA DAS FLORES,100"},
                  {"bairro", "CENTRO"},
                  {"cidade", "CAMPINAS"},
                  {"uf", "SP"},
                  {"cep", "13.010-000"},
                  {"telefone", "(19)3232-0000"},
                  {"codcli", QString::number(codcli)},
                  {"cliente", "ANA"},
                  {"dtnascimento", "10/03/2014"},
                  {"tel1", "1111"},
                  {"pai", "PAULO"},
                  {"telpai", "2222"},
                  {"mae", "MÁRCIA"},
                  {"telmae", "3333"},
                  {"turma", "5º ANO A"},
                  {"turno", "Matutino"},
                  {"observacao", "ALÉRGICA"},
                  {"fotocli", "FOTO"}};  // no photo: the empty frame
    for (const auto& v : values) {
        SCOPED_TRACE(v.name);
        const print::ReportItem* item = card.find(v.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text, v.text);
        // The dump writes each named item as its text followed by its name in braces, on a line of
        // its own.
        EXPECT_TRUE(dump.contains(v.text + " {" + v.name + "}\n"));
    }
    const print::ReportItem* logo = card.find("fotoempresa");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->kind, print::ReportItem::Picture);
    const print::ReportItem* code = card.find("codigobarras");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(DecodeCode39(code->image), "*" + QString::number(codcli) + "*");

    // Passing photo bytes turns the photo item into a Picture, whose dump line ends in "]
    // {fotocli}" instead of the "FOTO" text.
    const print::PageReport withPhoto = IdCardReport(company, QImage(), student, QImage::fromData(jpegOf(Qt::red)));
    ASSERT_NE(withPhoto.find("fotocli"), nullptr);
    EXPECT_EQ(withPhoto.find("fotocli")->kind, print::ReportItem::Picture);
    EXPECT_TRUE(withPhoto.dumpText().contains("] {fotocli}\n"));
}

// Only a name of an existing file inside the photo folder is found. A name with no file, an empty
// name and a name that reaches outside the folder through ".." must each give an empty path.
TEST_F(IdCard, TheLogoIsAFileOfThePhotoFolder) {
    const struct {
        const char* logotipo;
        bool found;
    } cases[] = {{"logo.bmp", true}, {"outro.bmp", false}, {"", false}, {"../logo.bmp", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logotipo);
        // Each case rewrites the company row and reads it back, so no case depends on the one
        // before it.
        db().exec("update cadempresa set logotipo = :l", {{"l", QString::fromLatin1(c.logotipo)}});
        EXPECT_EQ(!CompanyLogoFile(db(), IdCardCompany(db())).isEmpty(), c.found);
    }
}

}  // namespace tessaly::test
