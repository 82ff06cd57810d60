#pragma once

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly::students {

// The enrolments of a student, newest first: `serie`, `turno`, `turma` of the class and
// `periodoletivo`, `status` of the enrolment (an enrolment whose class is gone keeps empty class
// columns). Bound value `:codcli`.
QString EnrolmentHistorySql();

// "Aluno Desde:" and "Status Atual:" of the registry, from the rows above.
struct EnrolmentStatus {
    QString since;      // smallest school year, empty without enrolments
    QStringList lines;  // the status text, one entry per line
};
// In the current year: "CURSANDO SERIE: <turma> NO TURNO: <turno>" of the newest enrolment;
// otherwise "ESTE ALUNO CURSOU A SERIE: <turma>", "NO TURNO: <turno>", "NO PERIODO: <largest year>".
EnrolmentStatus DescribeEnrolments(const QList<db::Row>& rowsNewestFirst, int currentYear);

}  // namespace tessaly::students
