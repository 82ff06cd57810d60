#pragma once

#include "db/Database.h"
#include "grades/GradeRules.h"
#include "grades/HubSelection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly::print {
class PageReport;
}

namespace tessaly::grades {

// ---- which entry window a discipline line opens

enum class GradeEntryWindow { None, PerStudent, Averages, ThreeNotes };
// Per-student entry when the school enters grades per student, else average entry when the
// parameters say so, else three-note entry; None without a current line (nothing opens).
GradeEntryWindow ChooseGradeEntryWindow(bool hasLine, const GradeParameters& p);
// "TfrmNotas", "TfrmLancNotas", "TfrmLancNotas2"; empty for None.
QString EntryWindowClass(GradeEntryWindow window);

// ---- the discipline list of the hub's student

// True when the employee teaches any discipline in a class of the year: the list is then restricted
// to his disciplines in the hub's class.
bool TeacherHasAssignments(db::Database& db, const QString& employeeCode, int year);

// One line per grade row of the student's enrolment in the class and year (statuses Aprovado,
// Cursando, Transferido), by report-card order and name; restricted to `employeeCode`'s disciplines
// when given; `onlyRecovery` lists the lines in recovery (statuses Cursando, Transferido) and never
// restricts.
ListStatement ChooserDisciplines(const HubSelection& s, const QString& employeeCode, bool onlyRecovery);
// The student header: codcli, chamada, aluno, turma, serie (the class's product).
ListStatement ChooserStudent(const HubSelection& s);
// The recovery filter's student list (with the hub's "Mostrar Alunos Transferidos e Desistentes" checked,
// the transferred students too).
StudentListQuery ChooserRecoveryStudents(const HubSelection& s);

// ---- removing a discipline

// The refusal message, or nullopt when the line may be removed: a line of another year than today's,
// or a session without the right to delete disciplines.
std::optional<QString> DisciplineRemovalRefusal(int lineYear, const QDate& today, const QString& mayDelete);
// Deletes the discipline's grade rows of the class and year: every student's, or only the given
// enrolment's. Returns the rows deleted.
int RemoveDisciplineRows(db::Database& db, int year, int codturma, int coddisciplina,
                         const std::optional<std::pair<int, int>>& studentAndEnrolment);

// ---- "Boletim Escolar"

// The one-page report card of the student from the discipline lines and the student header.
std::unique_ptr<print::PageReport> BuildReportCard(const db::Row& student, const QList<db::Row>& lines,
                                                   const db::Row& company);
// The school data of the report card: cnpj, fantasia, mensagem, foto (the logo file), FotoEmpresa.
db::Row ReadReportCardCompany(db::Database& db);

}  // namespace tessaly::grades
