/*
 * Builds printable text pages for the library: a loan protocol in a full-page format and a roll
 * format, and a generic list report. ReadLoanTerm gathers everything a protocol needs into a
 * LoanTerm: the loan header, the borrower, the first company row, the book rows and the print
 * date. LoanTermPage and LoanTermRoll only lay that out and do no queries. Positions are print
 * lines and columns on a print::TextPage, and small helpers format the dates, dashes, loan numbers
 * and the borrower's district, city and state.
 */
#include "students/library/LibraryPrints.h"

#include "core/Text.h"

#include <QLocale>

namespace tessaly::students {

namespace {

// Cells are trimmed because the fixed-width columns are then cut with left().
QString Cell(const db::Row& r, const char* column) { return r.value(QString::fromLatin1(column)).toString().trimmed(); }
QString Number(int loan) { return QString::number(loan).rightJustified(4, QLatin1Char('0')); }
QString Br(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString Dashes(int n) { return QString(n, QLatin1Char('-')); }
QString Place(const Borrower& b) { return b.district + QStringLiteral(" - ") + b.city + QStringLiteral(" - ") + b.state; }

}  // namespace

std::optional<LoanTerm> ReadLoanTerm(db::Database& db, int loan, const QDate& printedOn) {
    const auto header = db.first(QStringLiteral("select * from emprestimo where codemprestimo = :loan"), {{"loan", loan}});
    // A missing loan header or an unreadable borrower yields no term at all.
    if (!header) return std::nullopt;
    const auto borrower = LoanBorrower(db, *header);
    if (!borrower) return std::nullopt;
    LoanTerm t;
    t.loan = loan;
    t.loanDate = header->value("dtemprestimo").toDate();
    t.due = header->value("dtprevdevolucao").toDate();
    t.books = header->value("qtlivros").toInt();
    t.issuer = Cell(*header, "usuario");
    t.borrower = *borrower;
    // Takes the company with the lowest codempresa, falling back to an empty row when there is
    // none.
    t.company = db.first(QStringLiteral("select * from cadempresa order by codempresa limit 1")).value_or(db::Row());
    t.titles = LoanBooks(db, loan);
    t.printedOn = printedOn;
    return t;
}

QString TermDateText(const QDate& date) {
    // Builds the long weekday, the day number, the long month name and the year in Brazilian
    // Portuguese, ending with a full stop.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.dayName(date.dayOfWeek(), QLocale::LongFormat) + QStringLiteral(" dia ") + QString::number(date.day()) +
           QStringLiteral(" de ") + br.monthName(date.month(), QLocale::LongFormat) + QStringLiteral(" de ") +
           QString::number(date.year()) + QLatin1Char('.');
}

print::TextPage LoanTermPage(const LoanTerm& term) {
    using print::Bold;
    using print::Expanded;
    print::TextPage page(33, 96, 6, 12);
    page.setTitle(QStringLiteral("Protocolo de Emprétimo de Livros"));
    const Borrower& b = term.borrower;
    const db::Row& c = term.company;
    const print::TextStyle small{17};
    const print::TextStyle label{17, Bold};
    // Lays out the company block, the loan number, the borrower block and the book column
    // headings.
    page.setPageHeader([&](print::TextPage& p) {
        p.centre(1, 45, QStringLiteral("Protocolo de Emprestimo de Livros"), Bold | Expanded);
        p.text(3, 1, Cell(c, "fantasia"), Bold);
        p.text(4, 1, Cell(c, "mensagem"), Bold);
        p.text(6, 1, QStringLiteral("ENDERECO:"), Bold);
        p.text(6, 10, Cell(c, "endereco") + QStringLiteral(" CEP: ") + Cell(c, "cep"), {10});
        p.text(7, 10, Cell(c, "bairro"), Bold);
        p.text(8, 10, Cell(c, "cidade") + QStringLiteral(" - ") + Cell(c, "uf"), {10});
        p.text(9, 1, Dashes(96));
        p.text(10, 1, QStringLiteral("EMPRESTIMO NUMERO: ") + Number(term.loan), small);
        // Students get their parents, phone, class and shift; staff get only name, address and
        // phone.
        if (!b.staff) {
            p.text(11, 1, QStringLiteral("Aluno(a):"), label);
            p.text(11, 10, b.name, small);
            p.text(11, 60, QStringLiteral("Pai:"), label);
            p.text(11, 70, b.father, small);
            p.text(12, 1, QStringLiteral("Endereco"), label);
            p.text(12, 10, b.address, small);
            p.text(12, 60, QStringLiteral("Mae:"), label);
            p.text(12, 70, b.mother, small);
            p.text(13, 10, Place(b), small);
            p.text(13, 60, QStringLiteral("Telefone:"), label);
            p.text(13, 70, b.phone, small);
            p.text(14, 1, QStringLiteral("Turma:"), label);
            p.text(14, 10, b.className, small);
            p.text(14, 60, QStringLiteral("Turno:"), label);
            p.text(14, 70, b.shift, small);
        } else {
            // The staff label is longer than the student's: the name follows it.
            p.text(11, 1, QStringLiteral("Funcionário(a):"), label);
            p.text(11, 17, b.name, small);
            p.text(12, 1, QStringLiteral("Endereco"), label);
            p.text(12, 10, b.address, small);
            p.text(13, 10, Place(b), small);
            p.text(13, 60, QStringLiteral("Telefone:"), label);
            p.text(13, 70, b.phone, small);
        }
        p.text(15, 1, Dashes(96));
        p.text(16, 1, QStringLiteral("CODIGO"), label);
        p.text(16, 10, QStringLiteral("LIVRO"), label);
        p.text(16, 40, QStringLiteral("AUTOR"), label);
        p.text(16, 70, QStringLiteral("EDITORA"), label);
        p.text(17, 1, Dashes(96));
    });
    page.setBody(18, 33);
    for (const db::Row& r : term.titles) {
        const int line = page.nextLine();
        page.text(line, 1, QString::number(r.value("codlivro").toInt()), small);
        // Title and author are cut to 29 characters so they end before the next columns at 40 and
        // 70; the publisher is cut to 27, so it ends at column 96.
        page.text(line, 10, Cell(r, "livro").left(29), small);
        page.text(line, 40, Cell(r, "autor").left(29), small);
        page.text(line, 70, Cell(r, "editora").left(27), small);
    }
    // The closing block stays whole: dashes, totals, the sentence, the signature and the date line.
    const int cpfLines = b.cpf.isEmpty() ? 0 : 1;
    // Asks for 10 lines, or 11 with a CPF, where d is the first of them. The date then lands at
    // last + 2 = d + 9, or d + 10 with a CPF, which is the final reserved line.
    const int d = page.nextLine(10 + cpfLines);
    page.text(d, 1, Dashes(96));
    // Prints the header's qtlivros count, whereas the roll counts the titles it printed.
    page.text(d + 1, 1, QStringLiteral("QUANTIDADE DE LIVROS: ") + QString::number(term.books), small);
    page.text(d + 1, 20, QStringLiteral("DATA EMPRESTIMO: ") + Br(term.loanDate), small);
    page.text(d + 1, 44, QStringLiteral("DATA PARA DEVOLUCAO: ") + Br(term.due), small);
    page.text(d + 1, 70, QStringLiteral("EMITENTE: ") + term.issuer, small);
    page.text(d + 4, 1, QStringLiteral("Admito que estou levando os livros listados e reconheco a data para devolucao."),
              {12, Bold});
    page.text(d + 6, 1, QStringLiteral("_______________________________________"));
    page.text(d + 7, 1, b.name);
    if (cpfLines) page.text(d + 8, 1, b.cpf);
    const int last = d + 7 + cpfLines;
    page.text(last + 2, 1, Cell(c, "cidade") + QStringLiteral(", ") + TermDateText(term.printedOn));
    return page;
}

print::TextPage LoanTermRoll(const LoanTerm& term) {
    // The 200 lines are a ceiling; setPageLength at the end cuts the roll down to what was
    // printed.
    print::TextPage page(200, 55, 6, 20);
    page.setTitle(QStringLiteral("Protocolo de Emprestimo de Livros"));
    page.setFormPaper();
    // Accented literals below, such as "ENDEREÇO", are printed through this accent removal.
    page.setAccentRemoval(true);
    const Borrower& b = term.borrower;
    const db::Row& c = term.company;
    auto centre = [&page](int line, const QString& text) { page.centre(line, 27, text); };
    centre(1, QStringLiteral("Protocolo de Emprestimo de Livros"));
    centre(3, Cell(c, "fantasia"));
    centre(4, Cell(c, "mensagem"));
    centre(6, QStringLiteral("ENDEREÇO"));
    centre(7, Cell(c, "endereco") + QStringLiteral(" CEP: ") + Cell(c, "cep"));
    centre(8, Cell(c, "bairro"));
    centre(9, Cell(c, "cidade") + QStringLiteral(" - ") + Cell(c, "uf"));
    centre(10, Cell(c, "telefone"));
    page.text(11, 1, Dashes(55));
    centre(12, QStringLiteral("EMPRÉSTIMO NÚMERO: ") + Number(term.loan));
    // The borrower on four lines of 55 columns.
    if (!b.staff) {
        page.text(14, 1, QStringLiteral("Aluno(a): ") + b.name);
        page.text(15, 1, QStringLiteral("Endereco ") + b.address);
        page.text(16, 10, Place(b));
        page.text(17, 1, QStringLiteral("Turma: ") + b.className + QStringLiteral("  Turno: ") + b.shift);
    } else {
        page.text(14, 1, QStringLiteral("Funcionário(a): ") + b.name);
        page.text(15, 1, QStringLiteral("Endereco ") + b.address);
        page.text(16, 10, Place(b));
        page.text(17, 1, QStringLiteral("Telefone: ") + b.phone);
    }
    page.text(19, 1, QStringLiteral("CODIGO"));
    page.text(19, 10, QStringLiteral("LIVRO"));
    page.text(19, 20, QStringLiteral("AUTOR"));
    page.text(19, 30, QStringLiteral("EDITORA"));
    page.text(20, 1, Dashes(55));
    int line = 21;
    for (const db::Row& r : term.titles) {
        page.text(line, 1, QString::number(r.value("codlivro").toInt()));
        page.text(line, 10, Cell(r, "livro").left(46));
        page.text(line + 1, 1, Cell(r, "autor").left(28));
        page.text(line + 1, 30, Cell(r, "editora").left(26));
        line += 3;
    }
    page.text(line, 1, Dashes(55));
    // Counts the titles read, not qtlivros.
    page.text(line + 1, 10, QStringLiteral("QUANTIDADE DE LIVROS: ") + QString::number(term.titles.size()));
    page.text(line + 2, 10, QStringLiteral("DATA EMPRÉSTIMO.....: ") + Br(term.loanDate));
    page.text(line + 3, 10, QStringLiteral("DATA PARA DEVOLUÇÃO.: ") + Br(term.due));
    page.text(line + 4, 10, QStringLiteral("EMITENTE............: ") + term.issuer);
    // The fine is printed text only: nothing is computed or charged.
    centre(line + 6, QStringLiteral("Admito que estou levando os livros listados, "));
    centre(line + 7, QStringLiteral("reconheço a data citada para devolução e "));
    centre(line + 8, QStringLiteral("a multa de R$ 1,00 por dia de atraso."));
    centre(line + 11, QStringLiteral("_______________________________________"));
    centre(line + 12, b.name);
    int last = line + 12;
    // A CPF, when present, pushes the date line down by one.
    if (!b.cpf.isEmpty()) centre(++last, b.cpf);
    page.centre(last + 2, 25, TermDateText(term.printedOn).toUpper());
    // The roll ends two lines below its last text.
    page.setPageLength(page.lastUsedLine() + 2);
    return page;
}

print::TextPage LibraryListPage(const LibraryListPrint& definition, const QList<db::Row>& rows, const QString& login,
                                const QDateTime& printedAt) {
    print::TextPage page(66, 96, 6, 12);
    page.setTitle(definition.title);
    page.setAccentRemoval(true);
    const QString printedOn = printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const print::TextStyle small{17};
    page.setPageHeader([&](print::TextPage& p) {
        p.centre(1, 48, definition.title, print::Bold);
        // Only the current page number is filled in here; "&page&" stays as written.
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {20});
        p.right(2, 96, QStringLiteral("Impresso em: ") + printedOn, {20});
        p.right(3, 96, QStringLiteral("Impresso por: ") + login, {20});
        static const int columns[] = {1, 10, 55, 85};
        // Headings beyond four are ignored, and fewer than four are allowed.
        for (int i = 0; i < 4 && i < definition.headings.size(); ++i)
            p.text(4, columns[i], definition.headings.at(i), {17, print::Bold});
        p.text(5, 1, ReportSeparator());
    });
    page.setBody(6, 63);
    const QStringList& f = definition.fields;
    for (const db::Row& r : rows) {
        const int line = page.nextLine();
        // f.value(i) gives an empty name when fields has fewer than four entries.
        page.text(line, 1, r.value(f.value(0)).toString(), small);
        page.text(line, 10, r.value(f.value(1)).toString().trimmed().left(60), small);
        page.text(line, 55, r.value(f.value(2)).toString().trimmed(), small);
        // With countLast, the fourth field prints as a number right-aligned to column 87 with at
        // least two digits, so 5 prints as "05".
        if (definition.countLast)
            page.right(line, 87, QString::number(r.value(f.value(3)).toLongLong()).rightJustified(2, QLatin1Char('0')),
                       small);
        else
            page.text(line, 85, r.value(f.value(3)).toString().trimmed(), small);
    }
    // With no rows, a page is still added so the report is never empty.
    if (page.pageCount() == 0) page.newPage();
    return page;
}

}  // namespace tessaly::students
