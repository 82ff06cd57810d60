/*
 * Turns rows already read into the printouts of the student and family lists. The class rolls and
 * the parents, mothers, guardians and birth-date lists become character pages (TextPage); the
 * class roll and birthdays also become PageReports, and the class roll and parents spreadsheets.
 * Each character print sets a header callback that runs for every page and a body range of lines.
 * It then writes its rows either line by line with nextLine or in blocks placed by hand with
 * setLine. The family blocks share BeginBlock and EndBlock for their page breaks.
 */
#include "students/lists/StudentListPrints.h"

#include "core/Dates.h"
#include "core/Text.h"

#include <QHash>

namespace tessaly::students {

namespace {

using print::Align;
using print::TextPage;
using print::TextStyle;

// Column text trimmed of surrounding blanks before it is placed.
QString Text(const db::Row& row, const char* column) {
    return row.value(QString::fromLatin1(column)).toString().trimmed();
}

QString DateText(const db::Row& row, const char* column) {
    return BrDate(row.value(QString::fromLatin1(column)).toDate());
}

// A null value prints as nothing rather than "0", so a student without a call number shows a
// blank.
QString NumberText(const db::Row& row, const char* column) {
    const QVariant v = row.value(QString::fromLatin1(column));
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

// The header of the class lists: title with the year, company name, address, phone, message, the page
// number and the separator on line 6.
void ClassListHeader(TextPage& p, const db::Row& company, int year) {
    p.centre(1, 45, QStringLiteral("RELACAO DE ALUNOS POR TURMA DO PERÍODO DE %1").arg(year), {15, print::Bold});
    p.text(2, 1, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {20});
    p.centre(2, 45, Text(company, "fantasia"), {15});
    p.centre(
        3, 45,
        QStringLiteral("ENDEREÇO: %1 - %2 - %3 - %4")
            .arg(Text(company, "endereco"), Text(company, "bairro"), Text(company, "cidade"), Text(company, "uf")));
    p.text(4, 30, QStringLiteral("TELEFONE: ") + Text(company, "telefone"));
    // The message is cut to 70 characters before being centred.
    p.centre(5, 45, Text(company, "mensagem").left(70));
    p.text(6, 1, ReportSeparator());
}

// Page of the class lists: 88 lines by 96 columns at 8 lines per inch, 12 cpi, without accents.
TextPage ClassListPage(const QString& title) {
    TextPage page(88, 96, 8, 12);
    page.setTitle(title);
    page.setAccentRemoval(true);
    return page;
}

// Page of the family lists: 66 lines by 96 columns at 6 lines per inch, 12 cpi, without accents.
TextPage FamilyListPage(const QString& title) {
    TextPage page(66, 96, 6, 12);
    page.setTitle(title);
    page.setAccentRemoval(true);
    return page;
}

QString PrintedBy(const QString& login, const QDateTime& at) {
    return QStringLiteral("Impresso por: %1 em %2 às %3")
        .arg(login, at.toString(QStringLiteral("dd/MM/yyyy")), at.toString(QStringLiteral("hh:mm:ss")));
}

const QColor kNavy(0, 0, 128);

// The family lists print blocks of lines with a separator after each. A block that would run past
// the page's last line starts the next page; the separator is left out when the counter has passed
// line 65, and the next block then starts the next page.
int BeginBlock(TextPage& page, int lines) {
    if (page.line() + lines - 1 > page.pageLength()) page.newPage();
    return page.line();
}
void EndBlock(TextPage& page, int first, int lines) {
    int next = first + lines;
    if (next <= 65) page.text(next++, 1, ReportSeparator());
    page.setLine(next);
}

}  // namespace

db::Row ListCompany(db::Database& db) {
    // Only the first company by codempresa is used.
    const auto row = db.first(
        QStringLiteral("select fantasia, endereco, numero, bairro, cidade, uf, cep, cnpj, telefone, mensagem, logotipo "
                       "from cadempresa order by codempresa limit 1"));
    // Without a company row the lists still print, with the company fields blank.
    return row ? *row : db::Row{};
}

// ---------------------------------------------------------------- students per class

TextPage ClassRollTextPrint(const QList<db::Row>& students, const db::Row& company, int year) {
    TextPage page = ClassListPage(QStringLiteral("Relação de Alunos por Turma"));
    page.setPageHeader([company, year](TextPage& p) { ClassListHeader(p, company, year); });
    page.setBody(7, 88);
    for (const db::Row& s : students) {
        const int line = page.nextLine();
        page.text(line, 1, NumberText(s, "numchamada"));
        page.text(line, 15, Text(s, "cliente"));
    }
    // With no students no line was asked for and no page exists; one is added so the print still
    // shows its header.
    if (page.pageNumber() == 0) page.newPage();
    return page;
}

TextPage AllClassesTextPrint(const QList<db::Row>& classes, const QList<db::Row>& students, const db::Row& company,
                             int year) {
    constexpr int kFirst = 9;
    constexpr int kLast = 63;
    TextPage page = ClassListPage(QStringLiteral("Relação de Alunos por Turma"));
    page.setPageHeader([company, year](TextPage& p) { ClassListHeader(p, company, year); });
    page.setBody(kFirst, kLast);
    page.newPage();

    QHash<int, QList<const db::Row*>> byClass;
    // Students are grouped by codturma as pointers into the caller's list, which outlives this
    // call; a student whose codturma matches none of the classes is never printed.
    for (const db::Row& s : students) byClass[s.value(QStringLiteral("codturma")).toInt()].append(&s);

    // A class block takes five lines (blue separator, red class name, separator, column titles,
    // separator) and leaves the counter on the sixth.
    auto block = [&page](const QString& turma) {
        const int l = page.line();
        page.text(l, 1, ReportSeparator(), print::Blue);
        page.centre(l + 1, 45, QStringLiteral("Turma: ") + turma, {print::Bold | print::Red});
        page.text(l + 2, 1, ReportSeparator());
        page.text(l + 3, 1, QStringLiteral("Nº Chamada"), print::Bold);
        page.text(l + 3, 15, QStringLiteral("Aluno(a)"), print::Bold);
        page.text(l + 4, 1, ReportSeparator());
        page.setLine(l + 5);
    };
    for (const db::Row& c : classes) {
        const QString turma = Text(c, "turma");
        // The block and at least one student on the same page.
        if (page.line() + 5 > kLast) page.newPage();
        block(turma);
        for (const db::Row* s : byClass.value(c.value(QStringLiteral("codturmas")).toInt())) {
            if (page.line() > kLast) {
                page.newPage();
                block(turma);
            }
            const int l = page.line();
            page.text(l, 1, NumberText(*s, "numchamada"), {10});
            page.text(l, 15, Text(*s, "cliente"), {10});
            page.setLine(l + 1);
        }
        page.setLine(page.line() + 1);  // a blank line after the class
    }
    return page;
}

print::PageReport ClassRollReport(const db::Row& year, const db::Row& schoolClass, const QList<db::Row>& students) {
    print::PageReport report(QPageSize::A4);
    report.setTitle(QStringLiteral("Relação de Alunos"));
    const QString yearLine = QStringLiteral("Período Letivo: %1 - %2    Início: %3    Fim: %4")
                                 .arg(NumberText(year, "codletivo"), Text(year, "descricao"), DateText(year, "inicio"),
                                      DateText(year, "fim"));
    const QString classLine =
        QStringLiteral("Turma: %1    Turno: %2").arg(Text(schoolClass, "turma"), Text(schoolClass, "turno"));
    // The header band is 26 high, with the rule at 24 under the year and class lines.
    report.setPageHeader(26, [yearLine, classLine](print::Band& b) {
        b.text(0, 0, b.width(), 8, QStringLiteral("Relação de Alunos"), {14, print::Bold}, Qt::AlignCenter);
        b.text(0, 10, b.width() - 40, 6, yearLine, {9});
        b.pageCounter(b.width() - 40, 10, 40, 6, {8});
        b.text(0, 16, b.width(), 6, classLine, {9});
        b.line(0, 24, b.width(), 24);
    });
    // The name column takes the content width less the two 22-wide number columns, so the three
    // fill the width.
    print::ReportTable table(report, {{QStringLiteral("Chamada"), 22, Qt::AlignRight},
                                      {QStringLiteral("Código"), 22, Qt::AlignRight},
                                      {QStringLiteral("Aluno(a)"), report.contentWidth() - 44}});
    table.setFont({9});
    table.setHeaderFont({9, print::Bold});
    table.header();
    for (const db::Row& s : students)
        table.row({NumberText(s, "numchamada"), NumberText(s, "codcli").rightJustified(5, QLatin1Char('0')),
                   Text(s, "cliente")});
    return report;
}

print::Spreadsheet ClassRollSheet(const QString& turma, int year, const QList<db::Row>& students) {
    print::Spreadsheet book;
    print::Worksheet& sheet = book.addSheet(QStringLiteral("Relação de Alunos"));
    const print::CellStyle title{QStringLiteral("Tahoma"), 8, print::Bold | print::Italic, Qt::yellow, kNavy, {}};
    const print::CellStyle heading{QStringLiteral("Tahoma"), 8, print::Bold | print::Italic, Qt::white, kNavy, {}};
    print::CellStyle headingCentred = heading;
    headingCentred.align = Qt::AlignHCenter;
    const print::CellStyle right{{}, 0, print::Plain, {}, {}, Qt::AlignRight};
    const print::CellStyle centred{{}, 0, print::Plain, {}, {}, Qt::AlignHCenter};

    // Row 1 holds the class and year, row 2 the titles, students from row 3, and one totals row
    // after the last student.
    sheet.write(1, 1, QStringLiteral("TURMA: "), title);
    sheet.write(1, 2, QStringLiteral("%1 - %2").arg(turma).arg(year), title);
    sheet.write(2, 1, QStringLiteral("CHAMADA"), heading);
    sheet.write(2, 2, QStringLiteral("ALUNO"), heading);
    sheet.write(2, 3, QStringLiteral("N"), headingCentred);
    sheet.write(2, 4, QStringLiteral("V"), headingCentred);
    int row = 3;
    int newOnes = 0;
    int returning = 0;
    for (const db::Row& s : students) {
        const QVariant number = s.value(QStringLiteral("numchamada"));
        // A null call number leaves the cell empty rather than writing 0.
        sheet.write(row, 1, number.isNull() ? print::Cell() : print::Cell(number.toInt()), right);
        sheet.write(row, 2, Text(s, "cliente"));
        // Only novo equal to 1 counts as new (N); any other value, null included, counts as
        // returning (V). Each row has 1 in exactly one of the two columns.
        const bool isNew = s.value(QStringLiteral("novo")).toInt() == 1;
        sheet.write(row, 3, isNew ? 1 : 0, centred);
        sheet.write(row, 4, isNew ? 0 : 1, centred);
        (isNew ? newOnes : returning) += 1;
        ++row;
    }
    // The totals sit under the flags: with three students of whom two are new, row 6 holds 2 and
    // 1.
    sheet.write(row, 3, newOnes, centred);
    sheet.write(row, 4, returning, centred);
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 64);
    sheet.setColumnWidth(3, 5);
    sheet.setColumnWidth(4, 5);
    return book;
}

// ---------------------------------------------------------------- family lists

TextPage ParentsTextPrint(const QList<db::Row>& rows, const QString& turma, int year, const QString& login,
                          const QDateTime& printedAt) {
    constexpr int kFirst = 4;
    // Each parent block takes five lines, plus its separator when EndBlock writes one.
    constexpr int kBlock = 5;
    TextPage page = FamilyListPage(QStringLiteral("Relação de Pais da Turma"));
    const QString title = QStringLiteral("Relação de Pais da Turma %1 - %2").arg(turma).arg(year);
    const QString printedBy = PrintedBy(login, printedAt);
    page.setPageHeader([title, printedBy](TextPage& p) {
        p.centre(1, 45, title, {12, print::Bold});
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {17});
        p.right(2, 96, printedBy, {17});
        p.text(3, 1, ReportSeparator());
    });
    // The body runs to the page's last line, 66; BeginBlock and EndBlock keep each block inside
    // it.
    page.setBody(kFirst, page.pageLength());
    page.newPage();
    const TextStyle small{17};
    for (const db::Row& r : rows) {
        const int l = BeginBlock(page, kBlock);
        page.text(l, 1, QStringLiteral("ALUNO(A): ") + Text(r, "cliente"), {15, print::Bold});
        page.text(l + 1, 1, QStringLiteral("PAI...: ") + Text(r, "pai"), small);
        page.text(l + 1, 40, QStringLiteral("TEL...: ") + Text(r, "telpai"), small);
        page.text(l + 2, 1, QStringLiteral("MÃE...: ") + Text(r, "mae"), small);
        page.text(l + 2, 40, QStringLiteral("TEL...: ") + Text(r, "telmae"), small);
        page.text(l + 2, 70, QStringLiteral("ENDER.: ") + Text(r, "endereco"), small);
        page.text(l + 3, 1, QStringLiteral("BAIRRO: ") + Text(r, "bairro"), small);
        page.text(l + 3, 40, QStringLiteral("CIDADE: %1 - %2").arg(Text(r, "cidade"), Text(r, "uf")), small);
        page.text(l + 3, 70, QStringLiteral("TEL1..: ") + Text(r, "tel1"), small);
        page.text(l + 4, 1, QStringLiteral("CEP...: ") + Text(r, "cep"), small);
        page.text(l + 4, 40, QStringLiteral("TEL2..: ") + Text(r, "tel2"), small);
        page.text(l + 4, 70, QStringLiteral("TEL3..: ") + Text(r, "tel3"), small);
        EndBlock(page, l, kBlock);
    }
    return page;
}

print::Spreadsheet ParentsSheet(const QList<db::Row>& rows, const QString& turma, int year) {
    print::Spreadsheet book;
    print::Worksheet& sheet = book.addSheet(QStringLiteral("Relação de Pais"));
    const print::CellStyle heading{
        QStringLiteral("Verdana"), 10, print::Bold | print::Italic, Qt::yellow, Qt::black, {}};
    sheet.writeRow(
        1,
        {QStringLiteral("TURMA"), QStringLiteral("ALUNO"), QStringLiteral("PAI"), QStringLiteral("CONTATO"),
         QStringLiteral("MAE"), QStringLiteral("CONTATO"), QStringLiteral("RESPONSAVEL"), QStringLiteral("CONTATO")},
        heading);
    // The class column carries year and class joined by " | ", the same on every row.
    const QString schoolClass = QStringLiteral("%1 | %2").arg(year).arg(turma);
    int row = 2;
    for (const db::Row& r : rows) {
        // The guardian's contact joins phone and mobile with " | ", so two empty values still
        // print " | ".
        sheet.writeRow(row++, {schoolClass, Text(r, "cliente"), Text(r, "pai"), Text(r, "telpai"), Text(r, "mae"),
                               Text(r, "telmae"), Text(r, "reponsavel"),
                               QStringLiteral("%1 | %2").arg(Text(r, "resp_fone"), Text(r, "resp_celular"))});
    }
    // Widths for the eight columns in order; the sheet's columns are numbered from 1.
    const QList<double> widths{30, 40, 50, 10, 40, 10, 40, 20};
    for (int c = 0; c < widths.size(); ++c) sheet.setColumnWidth(c + 1, widths.at(c));
    return book;
}

TextPage MothersTextPrint(const QList<db::Row>& rows, const QString& login, const QDateTime& printedAt) {
    TextPage page = FamilyListPage(QStringLiteral("Relação de Mães dos Alunos"));
    // Date and time are formatted once and printed in every page's header.
    const QString printedOn = printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    page.setPageHeader([printedOn, login](TextPage& p) {
        p.centre(1, 48, QStringLiteral("Relação de Mães dos Alunos"), {5});
        p.right(1, 96, QStringLiteral("Página %1 de &page&").arg(p.pageNumber()), {20});
        p.right(2, 96, QStringLiteral("Impresso em: ") + printedOn, {20});
        p.right(3, 96, QStringLiteral("Impresso por: ") + login, {20});
        const TextStyle titles{17};
        p.text(4, 1, QStringLiteral("Mãe"), titles);
        p.text(4, 30, QStringLiteral("Endereço"), titles);
        p.text(4, 60, QStringLiteral("Bairro"), titles);
        p.text(4, 80, QStringLiteral("Cidade"), titles);
        p.text(5, 1, ReportSeparator());
    });
    page.setBody(6, 63);
    page.newPage();
    const TextStyle small{17};
    for (const db::Row& r : rows) {
        // Two lines are taken per mother: the name line and the phones line below it.
        const int l = page.nextLine(2);
        // The name is cut to 40 characters.
        page.text(l, 1, Text(r, "mae").left(40), small);
        page.text(l, 30, Text(r, "endereco"), small);
        page.text(l, 60, Text(r, "bairro"), small);
        page.text(l, 80, Text(r, "cidade"), small);
        page.text(l + 1, 1, QStringLiteral("TELEFONES:"), small);
        page.text(l + 1, 15, Text(r, "tel2"), small);
        page.text(l + 1, 30, Text(r, "tel"), small);
    }
    return page;
}

TextPage GuardiansTextPrint(const QList<db::Row>& rows, int year, const QString& login, const QDateTime& printedAt) {
    // Guardian blocks take three lines: on a 66-line page a block at 63 ends at 65 and fits, then
    // EndBlock leaves out the separator and moves to 66, so the next block starts a new page.
    constexpr int kBlock = 3;
    TextPage page = FamilyListPage(QStringLiteral("Relação de Responsáveis"));
    const QString title = QStringLiteral("Relação de Responsáveis de %1").arg(year);
    const QString printedBy = PrintedBy(login, printedAt);
    page.setPageHeader([title, printedBy](TextPage& p) {
        p.centre(1, 45, title, {5});
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {17});
        p.right(2, 96, printedBy, {17});
        p.text(3, 1, ReportSeparator());
    });
    page.setBody(4, page.pageLength());
    page.newPage();
    const TextStyle small{17};
    for (const db::Row& r : rows) {
        const int l = BeginBlock(page, kBlock);
        page.text(l, 1, QStringLiteral("Nome..: ") + Text(r, "reponsavel"), small);
        page.text(l, 45, QStringLiteral("Ender.: ") + Text(r, "resp_end"), small);
        page.text(l + 1, 1, QStringLiteral("Bairro: ") + Text(r, "resp_bairro"), small);
        page.text(l + 1, 45, QStringLiteral("Cidade: %1 - %2").arg(Text(r, "resp_cidade"), Text(r, "resp_uf")), small);
        page.text(l + 1, 80, QStringLiteral("Nasci.: ") + DateText(r, "resp_dtnascimento"), small);
        page.text(l + 2, 1, QStringLiteral("Cep...: ") + Text(r, "resp_cep"), small);
        page.text(l + 2, 45, QStringLiteral("Fone..: ") + Text(r, "resp_fone"), small);
        page.text(l + 2, 80, QStringLiteral("CPF...: ") + Text(r, "resp_cpf"), small);
        EndBlock(page, l, kBlock);
    }
    return page;
}

TextPage BirthDateTextPrint(const QList<db::Row>& rows, const QString& turma) {
    TextPage page = FamilyListPage(QStringLiteral("Relação de Data de Nascimento do Aluno"));
    page.setPageHeader([turma](TextPage& p) {
        p.centre(1, 48, QStringLiteral("Relação de Data de Nascimento do Aluno"), {5});
        p.centre(2, 48, QStringLiteral("Turma: ") + turma, {12, print::Bold});
        const TextStyle titles{17};
        p.text(3, 1, QStringLiteral("Chamada"), titles);
        p.text(3, 15, QStringLiteral("Aluno(a)"), titles);
        p.text(3, 80, QStringLiteral("Dt.Nascimento"), titles);
        p.text(4, 1, ReportSeparator());
    });
    page.setBody(6, 63);
    page.newPage();
    const TextStyle small{17};
    for (const db::Row& r : rows) {
        const int l = page.nextLine();
        page.text(l, 1, NumberText(r, "numchamada"), small);
        page.text(l, 15, Text(r, "cliente"), small);
        page.text(l, 80, DateText(r, "dtnascimento"), small);
    }
    return page;
}

// ---------------------------------------------------------------- birthdays

print::PageReport BirthdayReport(const QList<db::Row>& rows, const QString& d1, const QString& d2,
                                 const QString& turma) {
    // Landscape A4; the dates and class are kept as report parameters as well as drawn in the
    // header.
    print::PageReport report(QPageSize::A4, QPageLayout::Landscape);
    report.setTitle(QStringLiteral("Relação de Aniversariantes"));
    report.setParameter(QStringLiteral("d1"), d1);
    report.setParameter(QStringLiteral("d2"), d2);
    report.setParameter(QStringLiteral("turma"), turma);
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    report.setPageHeader(24, [d1, d2, turma, mono](print::Band& b) {
        b.text(0, 0, b.width(), 8, QStringLiteral("Relação de Aniversariantes"), {14, print::Bold, mono},
               Qt::AlignCenter);
        b.text(0, 10, 140, 6, QStringLiteral("Período: %1 a %2").arg(d1, d2), {9, print::Plain, mono});
        b.text(140, 10, 80, 6, QStringLiteral("Turma: ") + turma, {9, print::Plain, mono});
        b.pageCounter(b.width() - 50, 10, 50, 6, {8, print::Plain, mono});
        b.line(0, 22, b.width(), 22);
    });
    // Column widths add up to 277 across the eight columns.
    print::ReportTable table(report, {{QStringLiteral("Código"), 16, Qt::AlignRight},
                                      {QStringLiteral("Aluno"), 66},
                                      {QStringLiteral("Endereço"), 52},
                                      {QStringLiteral("Bairro"), 34},
                                      {QStringLiteral("Cidade"), 30},
                                      {QStringLiteral("Fone1"), 28},
                                      {QStringLiteral("Fone2"), 28},
                                      {QStringLiteral("Nascimento"), 23}});
    // The monospaced family is used for the table rows, the table header and the page header
    // alike.
    table.setFont({8, print::Plain, mono});
    table.setHeaderFont({8, print::Bold, mono});
    table.header();
    for (const db::Row& r : rows)
        table.row({NumberText(r, "codcli"), Text(r, "cliente"), Text(r, "endereco"), Text(r, "bairro"),
                   Text(r, "cidade"), Text(r, "tel1"), Text(r, "tel2"), DateText(r, "dtnascimento")});
    return report;
}

}  // namespace tessaly::students
