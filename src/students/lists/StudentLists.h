#pragma once

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <utility>

namespace tessaly::students {

// The statements behind the student and family lists (students per class, parents, mothers,
// guardians, birth dates, ID cards, birthdays). Each list is one bound statement whatever its row
// count; the rows carry the columns the prints and grids read, by name. The grids load the statement
// (ui::QueryModel::load(st.first, st.second)); RowsOf() reads it at once.

// A statement with its bound values.
using Statement = std::pair<QString, db::Params>;
QList<db::Row> RowsOf(db::Database& db, const Statement& statement);

// ---- years and classes

// The school years, latest first: codletivo, descricao, inicio, fim.
QList<db::Row> SchoolYearRows(db::Database& db);

// How a class list is ordered and which classes it offers.
enum class ClassListKind {
    ByLevel,  // by grauhistorico, seriehistorico, turma
    ByName,   // by turma (the birthday list)
    Parents,  // by level, names longer than two characters; a year without classes offers the classes
              // that belong to no year
};
// The classes of a year: codturmas, turma, turno, codperiodoletivo.
QList<db::Row> ClassRows(db::Database& db, int year, ClassListKind kind = ClassListKind::ByLevel);

// ---- students per class

// Enrolment statuses the class list leaves out ("Todos" prints them).
const QStringList& StatusesLeftOut();  // "Cancelado", "Remanejado", "Trancado", "Transferido"

// The grid's columns the class list sorts by.
enum class RollColumn { Number, Name };

// The students of a class and year without the statuses left out, one row per student and roll-call
// number: numchamada, cliente, codcli, and `novo` (1 when the student has no enrolment in the year
// before, else 0). Ascending by number then name, or by the chosen column.
Statement ClassRollStatement(int year, int codturma, RollColumn column = RollColumn::Number, bool descending = false);

// Every student of every class of the year, all statuses ("Todos"): codturma, codcli, cliente,
// numchamada, by class then roll-call number.
Statement YearRollStatement(int year);

// ---- family lists

// Parents of a class: the students with status "Cursando" of the class and year, by name: numchamada,
// codmatricula, cliente, codcli, bairro, cep, cidade, uf, tel1, tel2, tel3, endereco, turma, mae, pai,
// telpai, telmae, reponsavel, resp_fone, resp_celular.
Statement ParentStatement(int year, int codturma);

// Mothers of the year's students, one row per mother's name, by name: mae, endereco, bairro, cidade,
// tel (work phone), tel2 (contact phone). A column of the mother that is NULL falls back to the
// student's own.
Statement MotherStatement(int year);

// Guardians of the year's students (any status but "Remanejado") whose name begins with `name`, one
// row per guardian's name, by name: reponsavel, resp_fone, resp_end, resp_cidade, resp_uf, resp_bairro,
// resp_cep, resp_cpf, resp_dtnascimento.
Statement GuardianStatement(int year, const QString& name);

// Birth dates of a class: the students with status "Cursando" or "Aprovado", by roll-call number:
// numchamada, codcli, codmatricula, cliente, dtnascimento.
Statement BirthDateStatement(int year, int codturma);

// ---- ID cards

// The year the ID cards start on: the current one, the next one from November on.
int IdCardYear(const QDate& today);

// Students of the year (any status) whose name begins with `name`, one row per student, by name;
// `codturma` > 0 keeps those of that class: codcli, cliente, endereco, bairro, cidade, uf, cep, tel1,
// tel2, tel3, mae, pai (the grid's columns), dtnascimento, telmae, telpai, obs, turma, turno.
Statement IdCardStudentStatement(int year, const QString& name, int codturma = 0);

// The company block of the card: fantasia, cnpj, endereco (trimmed street + "," + number), numero,
// bairro, cidade, uf, cep, telefone, logotipo.
db::Row IdCardCompany(db::Database& db);

// ---- birthdays

// Day and month of a date as "MMdd" ("0229").
QString MonthDay(const QDate& date);

// Students with an enrolment "Cursando" in `year` (of the class when `codturma` > 0) whose birthday
// lies between the day and month of `from` and of `to`, both included. When `from` comes after `to` in
// the year the range runs over the year end (20/12 to 10/01). By month, day and name: codcli, cliente,
// endereco, bairro, cidade, uf, cep, tel1, tel2, tel3, dtcadastro, dtnascimento, dtultvisita,
// dtprimeiroservico.
Statement BirthdayStatement(const QDate& from, const QDate& to, int year, int codturma = 0);

}  // namespace tessaly::students
