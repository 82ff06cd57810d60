#pragma once

#include "db/Database.h"
#include "print/PageReport.h"
#include "print/Spreadsheet.h"
#include "print/TextPage.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tessaly::students {

// The printouts and spreadsheets of the student and family lists. Each takes the rows of its
// statement (StudentLists.h) and lays them out; nothing here reads the database.

// The company lines of the class lists' header: fantasia, endereco, bairro, cidade, uf, telefone,
// mensagem (the row of `cadempresa`).
db::Row ListCompany(db::Database& db);

// ---- students per class

// The class list on a page of 88 lines by 96 columns at 8 lines per inch, accents removed: roll-call
// number at column 1 and name at column 15 from line 7 to line 88, in the rows' order.
print::TextPage ClassRollTextPrint(const QList<db::Row>& students, const db::Row& company, int year);

// "Todos": every class of `classes` (codturmas, turma) in order, with its students of `students`
// (YearRollStatement: codturma, cliente, numchamada), each class under its block ("Turma: ", headings);
// body lines 9 to 63. A class block that would leave no room for a student starts on a new page.
print::TextPage AllClassesTextPrint(const QList<db::Row>& classes, const QList<db::Row>& students,
                                    const db::Row& company, int year);

// The page report "Relação de Alunos": the year (codletivo, descricao, inicio, fim), the class
// (codturmas, turma, turno) and the students (codcli, cliente, numchamada).
print::PageReport ClassRollReport(const db::Row& year, const db::Row& schoolClass, const QList<db::Row>& students);

// The class export: "TURMA: " with class and year, the grid's titles, one row per student with "N"
// and "V" (columns C and D: 1 for the flag that holds), the totals under them.
print::Spreadsheet ClassRollSheet(const QString& turma, int year, const QList<db::Row>& students);

// ---- family lists

// Parents of a class: one block of five lines per student (ParentStatement), a separator between blocks;
// a block that would not fit on the page starts the next one.
print::TextPage ParentsTextPrint(const QList<db::Row>& rows, const QString& turma, int year, const QString& login,
                                 const QDateTime& printedAt);
// The parents' export: class, student, father, mother and guardian with their phones.
print::Spreadsheet ParentsSheet(const QList<db::Row>& rows, const QString& turma, int year);

// Mothers of the year's students (MotherStatement): two lines per mother.
print::TextPage MothersTextPrint(const QList<db::Row>& rows, const QString& login, const QDateTime& printedAt);

// Guardians of a year (GuardianStatement): one block of three lines per guardian.
print::TextPage GuardiansTextPrint(const QList<db::Row>& rows, int year, const QString& login,
                                   const QDateTime& printedAt);

// Birth dates of a class (BirthDateStatement): number, name and birth date, one line per student.
print::TextPage BirthDateTextPrint(const QList<db::Row>& rows, const QString& turma);

// ---- birthdays

// "Relação de Aniversariantes" in landscape: the parameters d1 and d2 (the dates as typed) and turma
// (the class, or "TODAS"), one line per student of BirthdayStatement.
print::PageReport BirthdayReport(const QList<db::Row>& rows, const QString& d1, const QString& d2,
                                 const QString& turma);

}  // namespace tessaly::students
