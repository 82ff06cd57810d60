/*
 * Builds the SQL behind the grade hub's class and student lists, and runs the hub's class-level
 * writes: class transfer, roll-call numbers, row checks and grade-row corrections. The list
 * builders only put together a statement and its named values for the hub or a window to run, and
 * StudentsOf turns a student list back into enrolments. Transfer, renumbering and correction run
 * inside students::RunClassWork, whose lambda gets a ClassLocks, checks where it must that the
 * class it needs is held, writes, and calls commit itself. SetRollCallNumber writes its one
 * statement without it.
 */
#include "grades/HubTools.h"

#include "grades/GradeWords.h"
#include "students/LockOrder.h"
#include "students/RollCall.h"

#include <algorithm>

namespace tessaly::grades {

namespace {

// Shared head of both class lists: it ends in a `where` with a trailing space, so each caller
// appends conditions beginning with "and". Example: turma "3A" with turno 'VESPERTINO' is listed
// as "3A - VESPERTINO".
const char* const kClassColumns =
    "select cadturmas.serie, cadturmas.codturmas, "
    "if(turno = 'VESPERTINO', concat(turma, ' - VESPERTINO'), turma) turma, cadturmas.turno, cadturmas.peso2, "
    "cadturmas.seriehistorico, cadturmas.grauhistorico, cadturmas.codperiodoletivo, cadturmas.QtNotas "
    "from cadturmas where length(trim(cadturmas.turma)) > 2 ";
const char* const kClassOrder = " order by cadturmas.grauhistorico, cadturmas.seriehistorico, cadturmas.turma";

}  // namespace

// The %1 picks the level test: onlyPreschool gives "grauhistorico = 0", otherwise "grauhistorico >
// 0", so the two lists never share a class.
ListStatement HubClassList(int year, bool onlyPreschool) {
    return {QString::fromLatin1(kClassColumns) +
                QStringLiteral("and cadturmas.codperiodoletivo = :ano and cadturmas.grauhistorico %1 0")
                    .arg(onlyPreschool ? QStringLiteral("=") : QStringLiteral(">")) +
                QString::fromLatin1(kClassOrder),
            {{QStringLiteral("ano"), year}}};
}

// Here the class's own year is not tested: a class counts when any `notas` row of `year` names it,
// and the `group by` lists each class once.
ListStatement HubFallbackClassList(int year) {
    return {
        QString::fromLatin1(kClassColumns) +
            QStringLiteral("and codturmas in (select codturma from notas where codperiodo = :ano group by codturma)") +
            QString::fromLatin1(kClassOrder),
        {{QStringLiteral("ano"), year}}};
}

// Every named value is bound up front, and the kinds below add only the ones their own conditions
// need. Each kind appends a status filter, an extra codcli filter, or both, between the fixed join
// on year and class and the order by roll number then name.
StudentListQuery HubStudentList(int year, int codturma, StudentListKind kind, bool showTransferred) {
    db::Params p{{QStringLiteral("ano"), year},
                 {QStringLiteral("turma"), codturma},
                 {QStringLiteral("aprovado"), QStringLiteral("Aprovado")},
                 {QStringLiteral("cursando"), QStringLiteral("Cursando")},
                 {QStringLiteral("transferido"), QStringLiteral("Transferido")},
                 {QStringLiteral("desistente"), QStringLiteral("DESISTENTE")}};
    QString status;
    QString further;
    switch (kind) {
        case StudentListKind::Class:
            status =
                showTransferred
                    ? QStringLiteral(" and cadmatricula.status in (:aprovado, :cursando, :transferido, :desistente)")
                    : QStringLiteral(" and cadmatricula.status in (:cursando, :aprovado)");
            break;
        case StudentListKind::StayedInRecovery:
            status = showTransferred
                         ? QStringLiteral(" and cadmatricula.status in (:cursando, :transferido, :desistente)")
                         : QStringLiteral(" and cadmatricula.status = :cursando");
            further = QStringLiteral(
                " and cadmatricula.codcli in (select distinct codcli from notas where codturma = :turma "
                "and codperiodo = :ano and (recuperacao > 0 or trim(notas.situacao) = :recuperacao))");
            p.insert(QStringLiteral("recuperacao"), words::Recuperacao);
            break;
        // No status filter here, so enrolments of any status are listed. A student is left out
        // when they have any grade row of the year and class whose trimmed situacao is not the
        // approved word and whose premio starts with 'N'.
        case StudentListKind::PassedByAverage:
            further = QStringLiteral(
                " and cadmatricula.codcli not in (select distinct codcli from notas where codperiodo = :ano "
                "and trim(situacao) not in (:aprovadoNota) and premio like 'N%' and codturma = :turma)");
            p.insert(QStringLiteral("aprovadoNota"), words::Aprovado);
            break;
        // Its grade subquery is limited to the year and not to the class, unlike
        // StayedInRecovery's.
        case StudentListKind::RecoveryButton:
            status = QStringLiteral(" and cadmatricula.status = :cursando");
            further = QStringLiteral(
                " and cadmatricula.codcli in (select codcli from notas where codperiodo = :ano "
                "and (recuperacao > 0 or trim(situacao) in (:reprovado, :recuperacao)))");
            p.insert(QStringLiteral("reprovado"), words::Reprovado);
            p.insert(QStringLiteral("recuperacao"), words::Recuperacao);
            break;
        case StudentListKind::AllCurrent:
            status = QStringLiteral(" and cadmatricula.status = :cursando");
            break;
    }
    return {QStringLiteral("select cadcliente.codcli, cadcliente.cliente, cadmatricula.numchamada, "
                           "cadmatricula.codturma, cadmatricula.periodoletivo, cadmatricula.codmatricula, "
                           "cadmatricula.status from cadcliente, cadmatricula "
                           "where cadcliente.codcli = cadmatricula.codcli and cadmatricula.periodoletivo = :ano "
                           "and cadmatricula.codturma = :turma") +
                status + further + QStringLiteral(" order by cadmatricula.numchamada, cadcliente.cliente"),
            p};
}

// `<=>` is MySQL's null-safe equality, so a class whose series or level is NULL still matches
// others that hold NULL there. The class itself is left out through `codturmas <> :turma`.
ListStatement TransferTargets(const db::Row& c) {
    return {QStringLiteral("select codturmas, turma, seriehistorico, grauhistorico, turno, peso2 from cadturmas "
                           "where seriehistorico <=> :serie and grauhistorico <=> :grau and codturmas <> :turma "
                           "and codperiodoletivo <=> :ano order by turma"),
            {{QStringLiteral("serie"), c.value(QStringLiteral("seriehistorico"))},
             {QStringLiteral("grau"), c.value(QStringLiteral("grauhistorico"))},
             {QStringLiteral("turma"), c.value(QStringLiteral("codturmas"))},
             {QStringLiteral("ano"), c.value(QStringLiteral("codperiodoletivo"))}}};
}

TransferOutcome TransferStudent(db::Database& db, int codmatricula, int target) {
    TransferOutcome out;
    try {
        // The grade rows move from the enrolment's class to the target: both classes first (by key), then
        // the enrolment and the rows, as every writer of a class's grades takes its locks.
        const QVariant from = db.scalar(QStringLiteral("select codturma from cadmatricula where codmatricula = :m"),
                                        {{QStringLiteral("m"), codmatricula}});
        QList<int> classes{target};
        // An enrolment not found gives a null `from`, and only the target class is locked.
        if (!from.isNull()) classes << from.toInt();
        out = students::RunClassWork(db, classes, [&](students::ClassLocks& locks) {
            TransferOutcome done;
            // Without the target's lock nothing is read or written, and the default outcome (done
            // = false) is returned.
            if (!locks.holds(target)) return done;
            const auto cls = db.first(QStringLiteral("select turno from cadturmas where codturmas = :t"),
                                      {{QStringLiteral("t"), target}});
            const auto enrolment = db.first(
                QStringLiteral("select codcli, codturma, periodoletivo from cadmatricula where codmatricula = :m "
                               "for update"),
                {{QStringLiteral("m"), codmatricula}});
            // Returns before any update, so a missing target class or enrolment leaves both tables
            // untouched.
            if (!cls || !enrolment) return done;
            const int next = db.scalar(QStringLiteral("select ifnull(max(numchamada), 0) + 1 from cadmatricula "
                                                      "where codturma = :t and status = 'Cursando'"),
                                       {{QStringLiteral("t"), target}})
                                 .toInt();
            // The statement already yields max + 1, or 1 when the target has no 'Cursando'
            // enrolment. The guard covers a result that converts to 0, such as a NULL scalar: for
            // example, roll numbers 1..27 in the target give 28.
            done.numchamada = next > 0 ? next : 1;
            db.exec(QStringLiteral("update cadmatricula set codturma = :t, turno = :turno, numchamada = :n "
                                   "where codmatricula = :m"),
                    {{QStringLiteral("t"), target},
                     {QStringLiteral("turno"), cls->value(QStringLiteral("turno"))},
                     {QStringLiteral("n"), done.numchamada},
                     {QStringLiteral("m"), codmatricula}});
            // Only the rows still under the enrolment's old class and year move, and they are
            // matched by both codcli and codmatricula. The old class comes from the row read under
            // `for update`, not from the earlier unlocked read.
            db.exec(QStringLiteral("update notas set codturma = :t where codperiodo = :ano and codturma = :velha "
                                   "and codcli = :c and codmatricula = :m"),
                    {{QStringLiteral("t"), target},
                     {QStringLiteral("ano"), enrolment->value(QStringLiteral("periodoletivo"))},
                     {QStringLiteral("velha"), enrolment->value(QStringLiteral("codturma"))},
                     {QStringLiteral("c"), enrolment->value(QStringLiteral("codcli"))},
                     {QStringLiteral("m"), codmatricula}});
            locks.commit();
            done.done = true;
            return done;
        });
    } catch (const db::DbError&) {
        // Any database error gives back a fresh outcome, so the caller sees done = false and
        // numchamada = 0 whatever the lambda had set.
        out = TransferOutcome{};
    }
    return out;
}

QString TransferRefusedMessage() {
    return QStringLiteral(
        "Não foi possível transferir o aluno de turma. Por favor, verifique o cadastro da turma de "
        "destino se está completo");
}

// Returns 0 without writing when the class lock is not held.
int RenumberRollCall(db::Database& db, int year, int codturma) {
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        if (!locks.holds(codturma)) return 0;
        // The order is by name, and then by codmatricula so that two students with the same name
        // keep a fixed order. WriteRollCall numbers the enrolments by their position in this list.
        QList<int> order;
        for (const db::Row& r :
             db.rows(QStringLiteral(
                         "select cadmatricula.codmatricula from cadcliente, cadmatricula "
                         "where cadcliente.codcli = cadmatricula.codcli and cadmatricula.periodoletivo = :ano "
                         "and cadmatricula.codturma = :turma and cadmatricula.status in ('Cursando', 'Aprovado') "
                         "order by cadcliente.cliente, cadmatricula.codmatricula"),
                     {{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}}))
            order << r.value(QStringLiteral("codmatricula")).toInt();
        students::WriteRollCall(db, order);
        locks.commit();
        return int(order.size());
    });
}

bool SetRollCallNumber(db::Database& db, int codmatricula, const QString& typed) {
    bool ok = false;
    // The text is trimmed before parsing: " 12 " gives 12, while "12a", "" or "-3" are refused
    // with nothing written. "0" is accepted.
    const int number = typed.trimmed().toInt(&ok);
    if (!ok || number < 0) return false;
    db.exec(QStringLiteral("update cadmatricula set numchamada = :n where codmatricula = :m"),
            {{QStringLiteral("n"), number}, {QStringLiteral("m"), codmatricula}});
    return true;
}

QString RollCallNotANumberMessage() {
    return QStringLiteral("O número da chamada deve ser um número inteiro. Por favor, corrija-o.");
}

FillResult CheckClassInPasses(db::Database& db, int year, int codturma, const QList<StudentRef>& students,
                              const std::function<void(int done)>& advanced) {
    FillResult out;
    // What each student lacks, looked at once: a pass runs only the statements its students need. A
    // row removed at another workstation after the look and before its pass is not added back by that
    // pass, as it would not be had it been removed just after the pass; every insert keeps its own
    // test under the lock, so nothing is added twice.
    const QHash<int, MissingRows> missing = StudentsMissingRows(db, year, codturma, students);
    // Each pass is set-based, a fixed handful of statements whatever its students, so a pass costs
    // about the same for one student as for forty: passes of one student each would spend most of the
    // check beginning, locking and committing.
    qsizetype done = 0;
    // Each outer round is one pass. It takes students from `done` onward until it meets a lacking
    // student beyond the kClassCheckPassStudents it already holds. Example with 90 students who
    // all lack rows: the passes cover 0–39, 40–79 and 80–89, and `advanced` hears 40, 80 and 90.
    // Students who lack nothing ride along in whichever pass reaches them.
    while (done < students.size()) {
        qsizetype end = done;
        qsizetype lacking = 0;
        FillOptions options{false, false, false};
        while (end < students.size()) {
            const MissingRows m = missing.value(students.at(end).codmatricula);
            if (m.any()) {
                if (lacking == kClassCheckPassStudents) break;
                ++lacking;
                // A grade row added may want its auxiliary rows and transcript line.
                options.gradeRows = options.gradeRows || m.gradeRows;
                // A grade row to be added turns on the auxiliary rows and transcript lines for the
                // whole pass, even when no student reported lacking those.
                options.auxiliaryRows = options.auxiliaryRows || m.gradeRows || m.auxiliaryRows;
                options.transcriptLines = options.transcriptLines || m.gradeRows || m.transcriptLines;
            }
            ++end;
        }
        // A stretch with no lacking student runs no statement and is still counted as done. A
        // class that lacks nothing goes through the inner loop once and reports students.size().
        if (lacking > 0) {
            const FillResult added = FillGradeRows(db, year, codturma, students.mid(done, end - done), options);
            out.gradeRows += added.gradeRows;
            out.auxiliaryRows += added.auxiliaryRows;
            out.transcriptLines += added.transcriptLines;
        }
        done = end;
        if (advanced) advanced(int(done));
    }
    return out;
}

int CorrectStudentGrades(db::Database& db, int codmatricula) {
    // The enrolment's class first, then its grade rows.
    const QVariant codturma = db.scalar(QStringLiteral("select codturma from cadmatricula where codmatricula = :m"),
                                        {{QStringLiteral("m"), codmatricula}});
    // When the enrolment is not found, codturma.toInt() is 0 and that value is what gets passed to
    // RunClassWork.
    return students::RunClassWork(db, codturma.toInt(), [&](students::ClassLocks& locks) {
        // Every `notas` row of the enrolment's student, year and class takes this codmatricula,
        // including rows that already held it. The count is whatever the driver reports as
        // affected.
        const int corrected =
            db.execAffected(QStringLiteral("update notas n join cadmatricula m on m.codmatricula = :m "
                                           "set n.codmatricula = m.codmatricula "
                                           "where n.codcli = m.codcli and n.codperiodo = m.periodoletivo "
                                           "and n.codturma = m.codturma"),
                            {{QStringLiteral("m"), codmatricula}});
        locks.commit();
        return corrected;
    });
}

QList<StudentRef> StudentsOf(db::Database& db, const StudentListQuery& list) {
    QList<StudentRef> out;
    // An empty statement returns an empty list without touching the database.
    if (list.isEmpty()) return out;
    for (const db::Row& r : db.rows(list.sql, list.params))
        out << StudentRef{r.value(QStringLiteral("codcli")).toInt(), r.value(QStringLiteral("codmatricula")).toInt()};
    return out;
}

}  // namespace tessaly::grades
