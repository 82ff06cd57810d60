#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly::students {

// The correction of a student registered twice: everything recorded under the wrong code moves to
// the right one, in one transaction; the wrong row may then be deleted.
//
//   auto wrong = FindMergeStudent(db, 812), right = FindMergeStudent(db, 640);
//   const QString refusal = MergeRefusal(812, wrong, 640, right);
//   if (refusal.isEmpty()) MergeDuplicateStudent(db, 812, 640, deleteWrong);

// The student shown in a block of the window (codcli, cliente, mae, pai); nothing when not found.
std::optional<db::Row> FindMergeStudent(db::Database& db, qint64 codcli);

// The first failed test, in this order: both codes the same ("O Nome dos ALUNOS são IGUAIS"), the
// names differ ("O Nome dos ALUNOS são diferentes"; a code that finds no student counts as another
// name), the mothers differ ("O Nome das MÃES são diferentes"), the fathers differ ("O Nome dos PAIS
// são diferentes"). Texts are compared exactly. Empty when the two may be merged.
QString MergeRefusal(qint64 wrongCode, const std::optional<db::Row>& wrong, qint64 rightCode,
                     const std::optional<db::Row>& right);

struct MergeResult {
    // Why nothing was done, when the students changed since they were shown (one was deleted or
    // merged meanwhile, or a name no longer matches); empty when the merge ran.
    QString refusal;
    QStringList tables;  // tables in which rows moved
    int rows = 0;        // rows moved
    bool deleted = false;
};

// Moves every row that refers to the wrong student to the right one: grades, transcript lines and
// slot results, enrolments, receivables, orders and their items, attendance, concept grades and older
// grade sheets, occurrences, announcements, document checklists, owed disciplines, library loans,
// messages, appointments, payables of waivers, cash journal and stock log rows, credits and tickets
// (the tables that exist in this database). Photos: the right student keeps his own, or receives a
// copy of the wrong one's when he has none; the wrong student keeps his photo unless he is deleted.
// A transcript slot both students have keeps the right student's row, completed with what only the
// wrong one held. The audit log keeps its rows as written. With `deleteWrong` the wrong student's
// row goes too. All of it or nothing: one transaction, which first locks both students (lower code
// first) and tests them again; when one is gone or the names no longer match, nothing changes and
// `refusal` says why. Then it locks, in the order of every writer of grades and transcript lines
// (RunStudentWork, students/LockOrder.h), every class either student's records are in, their enrolments,
// grade rows and transcript lines; given up on a lock conflict, it runs again. Throws db::DbError.
MergeResult MergeDuplicateStudent(db::Database& db, qint64 wrongCode, qint64 rightCode, bool deleteWrong);

// "O aluno 00812 não existe mais: ..." for a student deleted or merged away meanwhile.
QString StudentGoneMessage(qint64 codcli);

// (table, column) pairs the merge rewrites, as named in the program's tables.
const QList<QPair<QString, QString>>& MergedStudentColumns();

}  // namespace tessaly::students
