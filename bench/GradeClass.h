#pragma once

// A class grade grid's benchmark data: a class of one discipline with each student's grade row and
// transcript line, the rows as the grid loads them with a note typed, and the grid's context.
#include "db/Database.h"
#include "grades/GridRows.h"

namespace tessaly::bench {

struct GradeClass {
    int codturma = 0;
    int coddisciplina = 0;
    int coddisciplinah = 0;
};

// The class named `name` (its discipline too) of `year`, made with `students` students ("ALUNO
// <name> n") the first time; found by its name afterwards.
GradeClass EnsureGradeClass(db::Database& db, const QString& name, int year, int students);

// Every row of the class as the grid loaded it, with what a teacher types in a bimester: the first
// bimester's two notes (the class counts two), whose sum differs from one round to the next, so a save
// of each round rewrites every row's bimester average and annual average and every transcript line.
QList<grades::GridRowEdit> ChangedGradeRows(db::Database& db, const GradeClass& c, int round);

// The context of a three-note grid of `year`.
grades::GridContext ThreeNoteContext(db::Database& db, int year);

}  // namespace tessaly::bench
