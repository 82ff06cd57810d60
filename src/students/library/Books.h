#pragma once

#include "db/Database.h"

#include <QList>
#include <QString>

#include <utility>

namespace tessaly::students {

// Status letters of a book (`cadlivro.status`).
namespace BookStatus {
inline const QString Available = QStringLiteral("L");
inline const QString Lent = QStringLiteral("E");
inline const QString Damaged = QStringLiteral("D");
inline const QString Lost = QStringLiteral("P");
inline const QString Sold = QStringLiteral("V");
}  // namespace BookStatus

// The status line under the book list: "Este livro está disponível" for "L" and so on; empty for
// an unknown letter.
QString BookStatusLine(const QString& status);

// The seven filters of the book lists, in the order of their radio groups: "Autor",
// "Código de Barras", "Código ISBN", "Editora", "Nome", "Seção", "Palavra-Chave". The keywords are
// found anywhere in their text, the others from the start.
struct BookFilter {
    QString caption;
    QString column;
    QString registryPrompt;  // the label above the registry's search box
    QString pickerPrompt;    // the picker's label (empty: the picker keeps the one it shows)
    bool anywhere = false;
};
const QList<BookFilter>& BookFilters();

// The book list for a filter (index into BookFilters()) and a typed text, ordered by title; only the
// books available for lending when `availableOnly`. `columns` is the select list. The text is bound
// and matched literally. Every match is listed (the grids fetch as the user scrolls).
std::pair<QString, db::Params> BookSearch(int filter, const QString& text, bool availableOnly,
                                          const QString& columns = QStringLiteral("*"));

// The open loans that the list of open loans shows, and so the only ones a return can reach: no
// return yet and a borrower that exists (a student, or a staff member). SQL condition on the loan
// header aliased `e`.
QString ReachableOpenLoan();

// The reachable open loan that holds the book; 0 when none. `lock` reads with a row lock (inside a
// transaction).
int ReachableLoanOfBook(db::Database& db, int codlivro, bool lock = false);

// Why a status chosen by hand cannot be stored; empty when it can. "Emprestado" comes only from a
// saved loan; "Livre" is refused while a reachable open loan holds the book (its return frees it).
// `storedStatus` is the status as stored (empty for a new book).
QString HandStatusRefusal(db::Database& db, int codlivro, const QString& storedStatus, const QString& newStatus,
                          bool lock = false);

// Why a book cannot be deleted (a reachable open loan holds it: its return would never see it);
// empty when it can.
QString BookDeleteRefusal(db::Database& db, int codlivro, bool lock = false);

}  // namespace tessaly::students
