#pragma once

#include "db/Database.h"
#include "students/library/LibraryPrints.h"
#include "ui/ListQuery.h"

#include <QDate>
#include <QList>
#include <QString>

#include <utility>

namespace tessaly::students {

// The five lists of the library reports: books on loan, most lent books (lent more than once, every
// loan item counted), damaged books, overdue books of open loans (students and staff; days past the
// due date on `today`) and lost books.
struct LibraryReport {
    QString tab;                      // "Livros Emprestados"
    QList<ui::ListColumn> columns;    // the grid
    LibraryListPrint print;           // the printout
    std::pair<QString, db::Params> (*statement)(const QDate& today) = nullptr;
};
const QList<LibraryReport>& LibraryReports();

}  // namespace tessaly::students
