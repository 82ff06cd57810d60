#pragma once

#include "core/Clock.h"
#include "db/Database.h"
#include "support/TestDatabase.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::test {

// One database per test suite; every test starts from empty class tables.
class ClassesFixture : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    void TearDown() override;

    db::Database& db() { return shared_->db(); }
    static void fixToday(const QDate& day) { Clock::setFixed(QDateTime(day, QTime(9, 0))); }

    int count(const QString& table, const QString& where = QStringLiteral("1=1"), const db::Params& p = {}) {
        return db().scalar("select count(*) from " + db::Identifier(table) + " where " + where, p).toInt();
    }

    // Rows of the other subsystems' tables that these windows read.
    int addTranscriptDiscipline(const QString& name);
    int addDiscipline(const QString& name, int coddisciplinah = 0, int ordem = 0);
    int addClass(const QString& name, int year, const QString& turno = QStringLiteral("Matutino"), int grau = 1,
                 int serie = 1);
    void addClassDiscipline(int codturma, int coddisciplina, const QString& turno = QStringLiteral("Matutino"));
    int addCourseProduct(const QString& descricao, int codcurso = 0);
    int addAccount(const QString& descricao);
    int addTeacher(const QString& nome, const QString& ativo = QStringLiteral("S"));
    void addEnrolment(int codturma, const QString& status = QStringLiteral("Cursando"));

private:
    static std::unique_ptr<TestDatabase> shared_;
};

}  // namespace tessaly::test
