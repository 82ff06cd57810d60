#pragma once

#include "core/Clock.h"
#include "db/Database.h"
#include "support/SharedDatabaseTest.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace tessaly::test {

// One database per test suite; every test starts from empty class tables.
class ClassesFixture : public SharedDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void fixToday(const QDate& day) { Clock::setFixed(QDateTime(day, QTime(9, 0))); }

    // Rows of the other subsystems' tables that these windows read.
    int addTranscriptDiscipline(const QString& name);
    int addDiscipline(const QString& name, int coddisciplinah = 0, int ordem = 0);
    int addClass(const QString& name, int year, const QString& turno = QStringLiteral("Matutino"), int grau = 1,
                 int serie = 1);
    void addClassDiscipline(int codturma, int coddisciplina, const QString& turno = QStringLiteral("Matutino"));
    int addCourseProduct(const QString& descricao, int codcurso = 0);
    int addAccount(const QString& descricao);
    int addTeacher(const QString& nome, const QString& ativo = QStringLiteral("S"));
    // A lesson slot; its length is computed from the times.
    int addSlot(const QString& start, const QString& end);
    void addEnrolment(int codturma, const QString& status = QStringLiteral("Cursando"));
    // Runs a file of demo/ statement by statement, as the demo loader does, in one transaction.
    void loadDemoFile(const QString& name);
};

}  // namespace tessaly::test
