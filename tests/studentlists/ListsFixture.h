#pragma once

#include "StudentsFixture.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tessaly::test {

// The student-list tests: the students' tables of StudentsFixture plus school years, a company row
// with its logo file in a photo folder of its own, and helpers to read a list back.
class ListsFixture : public StudentsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void addYear(int year);
    // A student enrolled in a class: name, roll-call number, status.
    qint64 enrol(const QString& name, int codturma, int year, int numchamada,
                 const QString& status = QStringLiteral("Cursando"), const db::Row& columns = {});
    int addClassAt(const QString& turma, int year, int grau, int serie,
                   const QString& turno = QStringLiteral("Matutino"));

    // One column of rows as texts.
    static QStringList column(const QList<db::Row>& rows, const QString& name);

    QTemporaryDir photos_;
};

}  // namespace tessaly::test
