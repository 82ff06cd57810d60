#pragma once

#include "core/Clock.h"
#include "db/Database.h"
#include "students/library/Loans.h"
#include "support/SharedDatabaseTest.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

namespace tessaly::test {

// One database for the program; every test starts from empty library tables on a fixed day
// (10/03/2025, loans due in 7 days) with a logged user "BIBLIO" (code 3).
class LibraryFixture : public SharedDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static QDate today() { return QDate(2025, 3, 10); }
    static students::LoanUser user() { return {3, QStringLiteral("BIBLIO")}; }

    int addBook(const QString& livro, const QString& status = QStringLiteral("L"), const QString& autor = QStringLiteral("AUTOR"),
                const QString& editora = QStringLiteral("EDITORA"));
    // A student enrolled "Cursando" in `year` in a class "5º ANO A" (Matutino).
    int addStudent(const QString& name, int year = 2025, const QString& status = QStringLiteral("Cursando"));
    int addStaff(const QString& name, const QString& ativo = QStringLiteral("S"));
    int addSupplier(const QString& fantasia);
    // A saved loan of `books` to a student (or staff member), made on `day` and due `due`.
    int lend(int borrower, const QList<int>& books, const QDate& day, const QDate& due, bool staff = false);
    QString statusOf(int codlivro);
};

}  // namespace tessaly::test
