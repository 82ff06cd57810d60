#pragma once

#include "db/Database.h"
#include "print/TextPage.h"
#include "students/library/Loans.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly::students {

// What a loan term shows: the school, the loan, its borrower and its books.
struct LoanTerm {
    int loan = 0;
    QDate loanDate;
    QDate due;
    int books = 0;   // `qtlivros`
    QString issuer;  // the login that made the loan
    Borrower borrower;
    db::Row company;        // the `cadempresa` row
    QList<db::Row> titles;  // codlivro, livro, autor, editora
    QDate printedOn;
};

// Reads a stored loan's term; nothing when the loan or its borrower is gone.
std::optional<LoanTerm> ReadLoanTerm(db::Database& db, int loan, const QDate& printedOn);

// "segunda-feira dia 10 de março de 2025."
QString TermDateText(const QDate& date);

// The term signed after saving: half pages of 33 lines × 96 columns at 12 cpi; the head (lines 1 to
// 17) on every page, one line per book from line 18 and the closing block after the last one, on a
// further page when it does not fit.
print::TextPage LoanTermPage(const LoanTerm& term);

// The term on the 55-column roll at 20 cpi, accents removed, the page as long as its text.
print::TextPage LoanTermRoll(const LoanTerm& term);

// A library list printed on pages of 66 × 96: title, the four headings and the four fields of each
// row (code at column 1, title at 10, the third field at 55, the fourth at 85; a count is printed
// "00" ending at column 87), rows on lines 6 to 63, the heading lines 1 to 5 on every page.
struct LibraryListPrint {
    QString title;
    QStringList headings;  // four
    QStringList fields;    // four columns of the rows
    bool countLast = false;
};
print::TextPage LibraryListPage(const LibraryListPrint& definition, const QList<db::Row>& rows, const QString& login,
                                const QDateTime& printedAt);

}  // namespace tessaly::students
