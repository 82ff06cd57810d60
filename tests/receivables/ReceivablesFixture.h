#pragma once

#include "core/Clock.h"
#include "db/Database.h"
#include "support/SharedDatabaseTest.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

namespace tessaly::test {

// One database for the program; every test starts from empty order, title and enrolment tables,
// on 10/01/2025, logged in as user 7 ("MARIA"), employee 3.
class ReceivablesFixture : public SharedDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Enrolment {
        qint64 codcli = 0;
        int codturma = 0;
        int codcurso = 0;
        int codmatricula = 0;
    };
    qint64 addStudent(const QString& name, const QVariant& codpagador = 0);
    int addClass(int codconta);
    int addCourse(const QString& descricao, const QString& pcusto = "120.00", const QString& percomis = "5",
                  const QString& revenda = "C");
    int addEnrolment(qint64 codcli, int codturma, int codcurso, const QString& fee = "350.00", int count = 12,
                     const QString& colegio = "S", const QVariant& discounted = "330.00");
    // A student with an enrolment of 350,00 in 12 instalments in a class with account 41.
    Enrolment addSchoolEnrolment(const QString& name = QStringLiteral("ANA SOUZA"));

    // `count` open booklet instalments "k/count" of `value`, monthly from `firstDue`, in `currency`
    // (0: the booklet currency). Returns the code of the first.
    qint64 addBookletTitles(qint64 codcli, int codmatricula, qint64 numped, int count = 12,
                            const QString& value = QStringLiteral("350,00"), const QDate& firstDue = QDate(2025, 2, 10),
                            int currency = 0);

    static constexpr int kAccount = 41;
    int bookletCurrency() { return db().scalar("select moedacarne from cadparametos").toInt(); }
};

}  // namespace tessaly::test
