#pragma once

#include "core/Clock.h"
#include "db/Database.h"
#include "support/SharedDatabaseTest.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::test {

// One database for the whole program; every test starts from empty student tables and a fixed day.
class StudentsFixture : public SharedDatabaseTest {
public:
    // A JPEG picture of one colour (its width tells pictures apart).
    static QByteArray jpegOf(const QColor& colour, int width = 40);

protected:
    void SetUp() override;
    void TearDown() override;

    static db::UpkeepReport upkeep() { return shared().upkeep(); }

    // A student with the given columns (cliente defaults to "ALUNO n").
    qint64 addStudent(const db::Row& columns = {});
    int addClass(const QString& turma, int year, const QString& turno = QStringLiteral("Matutino"));
    // An enrolment's school: the school year 2025 (last enrolment day 28/02, enrolment account 41),
    // the enrolment product 501 "1º ANO MÉDIO" at 850,00 and its class "1º ANO A" (afternoon), no
    // payers, documents or schools. Returns the class.
    int setUpEnrolmentYear();
    int addEnrolment(qint64 codcli, int codturma, int year, const QString& status = QStringLiteral("Cursando"));
    qint64 addTitle(qint64 codcli, const QString& amount, const QVariant& moeda, const QVariant& paidOn = {});

private:
    int students_ = 0;
};

}  // namespace tessaly::test
