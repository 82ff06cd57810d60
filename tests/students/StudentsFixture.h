#pragma once

#include "core/Clock.h"
#include "db/Database.h"
#include "support/TestDatabase.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::test {

// One database for the whole program; every test starts from empty student tables and a fixed day.
class StudentsFixture : public ::testing::Test {
public:
    static void SetUpTestSuite();

    // A JPEG picture of one colour (its width tells pictures apart).
    static QByteArray jpegOf(const QColor& colour, int width = 40);

protected:
    void SetUp() override;
    void TearDown() override;

    db::Database& db() { return shared_->db(); }
    static db::UpkeepReport upkeep() { return shared_->upkeep(); }

    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const db::Params& p = {}) {
        return db().scalar("select count(*) from " + db::Identifier(table) + " where " + where, p).toInt();
    }

    // A student with the given columns (cliente defaults to "ALUNO n").
    qint64 addStudent(const db::Row& columns = {});
    int addClass(const QString& turma, int year, const QString& turno = QStringLiteral("Matutino"));
    int addEnrolment(qint64 codcli, int codturma, int year, const QString& status = QStringLiteral("Cursando"));
    qint64 addTitle(qint64 codcli, const QString& amount, const QVariant& moeda, const QVariant& paidOn = {});

private:
    static std::unique_ptr<TestDatabase> shared_;
    int students_ = 0;
};

}  // namespace tessaly::test
