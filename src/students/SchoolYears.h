#pragma once

#include "db/Database.h"

#include <QDate>
#include <QString>

namespace tessaly::students {

// The year a new class belongs to: the current year, the next one from November on.
int NewClassYear(const QDate& today);

// The year the classes are copied into ("Criar Turma " + year): the next year from June on.
int ClassCopyYear(const QDate& today);

// "PERIODO LETIVO DE 2026".
QString SchoolYearDescription(int year);

// Creates the school year (1 January to 31 December) when it is missing; true when it was created.
bool EnsureSchoolYear(db::Database& db, int year);

// The text of a LIKE pattern that matches `text` literally ("%" and "_" typed by the user are no
// wildcards).
QString LikeLiteral(const QString& text);

// A course that a course product points to cannot be deleted.
bool CourseInUse(db::Database& db, int codcurso);

}  // namespace tessaly::students
