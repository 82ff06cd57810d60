/*
 * Writes per-student grade entry to the database. SaveStudentGrades saves one typed row;
 * RecalculateStudents runs the rules again over the stored rows of a list of students for one
 * discipline. Both run inside students::RunClassWork on the class, read the grade rows through the
 * class locks, pass them through DeriveStudentRow, save only the changed columns, rebuild the
 * students' transcript lines and then commit.
 */
#include "grades/StudentRecalculation.h"

#include "db/ManyRows.h"
#include "students/LockOrder.h"

#include <QHash>
#include <QStringList>

namespace tessaly::grades {

StudentRow SaveStudentGrades(db::Database& db, int codnota, int year, int codturma, int coddisciplina,
                             const TypedGrades& typed, StudentRules rules, const StudentRowContext& ctx) {
    // The class first, then the row, then its transcript line: the order of every writer of the class.
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        const std::optional<db::Row> stored = locks.gradeRow(codnota);
        // A row deleted at another workstation stops the save with DbError before anything is
        // written.
        if (!stored)
            throw db::DbError(
                QStringLiteral("As notas deste aluno foram excluídas por outro usuário: nada foi gravado."), {}, {});
        const StudentRow worked = DeriveStudentRow(*stored, typed, rules, ctx);
        GradeWrite write;
        for (const QString& c : worked.changed) write.changes.insert(c, worked.row.value(c));
        // Every typed column is passed as typed, including one whose value matched the stored row
        // and so is not among the changes.
        write.typed = QSet<QString>(typed.keyBegin(), typed.keyEnd());
        write.form = AnnualAverageForm{EntryMode::PerStudent, ctx.grading, ctx.p};
        SaveGradeChanges(locks, *stored, write);
        RebuildTranscriptRows(locks, year, codturma, coddisciplina, {stored->value(QStringLiteral("codcli")).toInt()},
                              2);
        locks.commit();
        return worked;
    });
}

bool RecalculateStudents(db::Database& db, int year, int codturma, int coddisciplina, const QList<StudentRef>& students,
                         StudentRules rules, const StudentRowContext& ctx) {
    if (students.isEmpty()) return true;
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        if (!locks.holds(codturma)) return false;
        // Rows are added first, so a listed student with no row of this discipline can be found by
        // the lookup below.
        AddMissingDisciplineRows(locks, year, codturma, coddisciplina, students);

        db::Params params{
            {QStringLiteral("d"), coddisciplina}, {QStringLiteral("a"), year}, {QStringLiteral("t"), codturma}};
        // The student of each listed enrolment as it is stored now: a student merged into another since the
        // list was read stands for the other.
        QVariantList enrolments;
        for (const StudentRef& s : students) enrolments << s.codmatricula;
        db::Params enrolmentParams;
        const QString enrolmentList = db::BindList(enrolments, QStringLiteral("m"), enrolmentParams);
        QHash<int, int> studentOf;
        for (const db::Row& r :
             db.rows(QStringLiteral("select codmatricula, codcli from cadmatricula where codmatricula in (%1)")
                         .arg(enrolmentList),
                     enrolmentParams))
            studentOf.insert(r.value(QStringLiteral("codmatricula")).toInt(),
                             r.value(QStringLiteral("codcli")).toInt());
        QList<int> codclis;
        QVariantList values;
        for (const StudentRef& s : students) {
            // An enrolment that is no longer found keeps the listed codcli. Two enrolments that
            // now point at the same student are worked once: for example, enrolments 10 and 11
            // that both map to codcli 5 give one row.
            const int codcli = studentOf.value(s.codmatricula, s.codcli);
            if (codclis.contains(codcli)) continue;
            codclis << codcli;
            values << codcli;
        }
        const QString list = db::BindList(values, QStringLiteral("c"), params);
        // Each student's first row, found first and then locked by its key: every writer of grade rows locks
        // them by key, in ascending order.
        QMap<int, int> rowOf;  // codcli -> codnota
        for (const db::Row& r :
             db.rows(QStringLiteral("select codcli, min(codnota) codnota from notas where coddisciplina = :d "
                                    "and codperiodo = :a and codturma = :t and codcli in (%1) group by codcli")
                         .arg(list),
                     params))
            rowOf.insert(r.value(QStringLiteral("codcli")).toInt(), r.value(QStringLiteral("codnota")).toInt());
        // A student still without a row here, or a row gone before it could be locked on the next
        // line, returns false before any grade is written.
        if (rowOf.size() != codclis.size()) return false;
        const QMap<int, db::Row> locked = locks.gradeRows(rowOf.values());
        if (locked.size() != rowOf.size()) return false;

        QList<QPair<int, GradeWrite>> writes;
        for (int codcli : codclis) {
            const int codnota = rowOf.value(codcli);
            // No typed values are passed, so only the rules act on the stored row. Rows left
            // unchanged are not written, but the transcript lines of every listed student are
            // still rebuilt.
            const StudentRow worked = DeriveStudentRow(locked.value(codnota), {}, rules, ctx);
            GradeWrite write;
            for (const QString& c : worked.changed) write.changes.insert(c, worked.row.value(c));
            write.form = AnnualAverageForm{EntryMode::PerStudent, ctx.grading, ctx.p};
            if (!write.changes.isEmpty()) writes << qMakePair(codnota, write);
        }
        SaveGradeRows(locks, locked, writes);
        RebuildTranscriptRows(locks, year, codturma, coddisciplina, codclis, 2);
        locks.commit();
        return true;
    });
}

}  // namespace tessaly::grades
