#pragma once

#include "db/Database.h"

#include <QString>

namespace tessaly::students {

// Active teachers whose name contains the text, by name: codfunc, nome.
QString TeacherListSql();
db::Params TeacherListParams(const QString& text);

// Filters of the teacher's class list.
enum class ClassLevel { Fundamental = 1, Medio = 2 };
enum class ClassSelection { All, TeacherClasses, Available };

// The year's classes of the level and shift ("Matutino", "Vespertino", "Noturno"), all of them,
// those where the teacher holds a discipline, or the others: codturmas, turma, turno, by year of
// study and name.
QString TeacherClassesSql(ClassSelection selection);
db::Params TeacherClassesParams(int teacher, int year, ClassLevel level, const QString& shift);

// The class's disciplines with the teacher's flag: coddisciplina, disciplina, sim ("T" assigned,
// "F" not), by name. An assignment whose discipline left the class is still listed, as "T".
QString TeacherDisciplinesSql();
db::Params TeacherDisciplinesParams(int teacher, int codturma);

// Switches the discipline for the teacher in the class: assigns it when `assigned` is false,
// takes it away when true. Returns the new state. Other teachers' rows are never touched.
bool ToggleTeacherDiscipline(db::Database& db, int teacher, int codturma, int coddisciplina, bool assigned);

}  // namespace tessaly::students
