/*
 * Builds, and afterwards finds again, one graded class for the grade-grid benchmarks. It also
 * turns that class's stored grade rows into the edits a teacher's save would carry, and gives the
 * grid's three-note context. `EnsureGradeClass` links five tables through the ids it inserts, and
 * `ChangedGradeRows` reads the `notas` rows those inserts left; the class's ids are what ties the
 * two calls together.
 */
#include "bench/GradeClass.h"

#include <QSqlQuery>

namespace tessaly::bench {

GradeClass EnsureGradeClass(db::Database& db, const QString& name, int year, int students) {
    // A class counts as made when a class and a discipline both carry `name`. The first such pair
    // supplies all three ids, and no students are added on a later call.
    if (const auto found = db.first(QStringLiteral("select t.codturmas, d.coddisciplina, d.coddisciplinah from "
                                                   "cadturmas t join caddisciplina d on d.disciplina = t.turma "
                                                   "where t.turma = :n"),
                                    {{QStringLiteral("n"), name}}))
        return {found->value(QStringLiteral("codturmas")).toInt(), found->value(QStringLiteral("coddisciplina")).toInt(),
                found->value(QStringLiteral("coddisciplinah")).toInt()};
    GradeClass c;
    // The transcript discipline is named `name` + " H", and its generated key is taken from the
    // insert.
    c.coddisciplinah = db.exec(QStringLiteral("insert into caddisciplinahistorico (disciplinah) values (:n)"),
                               {{QStringLiteral("n"), name + QStringLiteral(" H")}})
                           .lastInsertId()
                           .toInt();
    c.coddisciplina = db.exec(QStringLiteral("insert into caddisciplina (disciplina, coddisciplinah) values (:n, :h)"),
                              {{QStringLiteral("n"), name}, {QStringLiteral("h"), c.coddisciplinah}})
                          .lastInsertId()
                          .toInt();
    // The class is fixed to two notes per bimester (`QtNotas` 2, `peso2` 'N'); `ThreeNoteContext`
    // repeats the same grading.
    c.codturma = db.exec(QStringLiteral("insert into cadturmas (turma, codperiodoletivo, seriehistorico, grauhistorico, "
                                        "peso2, QtNotas, serie) values (:n, :a, 5, 1, 'N', 2, 1)"),
                         {{QStringLiteral("n"), name}, {QStringLiteral("a"), year}})
                     .lastInsertId()
                     .toInt();
    const db::Params p{{QStringLiteral("t"), c.codturma},      {QStringLiteral("a"), year},
                       {QStringLiteral("d"), c.coddisciplina}, {QStringLiteral("h"), c.coddisciplinah},
                       {QStringLiteral("n"), name}};
    db.exec(QStringLiteral("insert into cadcliente (cliente) select concat('ALUNO ', :n, ' ', seq) from seq_1_to_%1")
                .arg(students),
            p);
    // Students are found again by their name prefix 'ALUNO <name> ', so each of the `students`
    // just inserted is enrolled in the new class.
    db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) "
                           "select codcli, :t, :a, 'Cursando', 0 from cadcliente where cliente like concat('ALUNO ', "
                           ":n, ' %')"),
            p);
    // Every enrollment gets one grade row with all four notes at 0, so the first save changes
    // every row.
    db.exec(QStringLiteral("insert into notas (codcli, coddisciplina, codturma, codperiodo, m1, m2, m3, m4, codmatricula) "
                           "select codcli, :d, :t, :a, 0, 0, 0, 0, codmatricula from cadmatricula where codturma = :t"),
            p);
    // Each enrollment also gets a transcript line. The school id is the highest `codcolegio` in
    // `cadparametos`.
    db.exec(QStringLiteral("insert into cadhistorico (codcli, anoletivo, coddisciplinah, codcolegio, seriehistorico, "
                           "grauhistorico, codturma) select codcli, :a, :h, (select max(codcolegio) from cadparametos), "
                           "5, 1, :t from cadmatricula where codturma = :t"),
            p);
    return c;
}

QList<grades::GridRowEdit> ChangedGradeRows(db::Database& db, const GradeClass& c, int round) {
    QList<grades::GridRowEdit> out;
    const QList<grades::GridColumn> columns = grades::ThreeNoteColumns();
    for (const db::Row& r : db.rows(QStringLiteral("select notas.*, cadcliente.cliente from notas "
                                                   "join cadcliente on cadcliente.codcli = notas.codcli "
                                                   "where codturma = :t"),
                                    {{QStringLiteral("t"), c.codturma}})) {
        grades::GridRowEdit e;
        e.codnota = r.value(QStringLiteral("codnota")).toInt();
        e.codcli = r.value(QStringLiteral("codcli")).toInt();
        e.student = r.value(QStringLiteral("cliente")).toString();
        // Only note, recovery and word columns are recorded as loaded, read as the grid stores
        // them.
        for (const grades::GridColumn& col : columns)
            if (col.kind == grades::CellKind::Note || col.kind == grades::CellKind::Recovery ||
                col.kind == grades::CellKind::Word)
                e.loaded.insert(col.column, grades::StoredCell(r, col.column, col.kind));
        // The two notes of the first bimester (the class counts two), each pair's sum other than the last
        // save's: the bimester average, the annual average and the transcript line change at every save.
        const int i = int(out.size());
        e.typed.insert(QStringLiteral("n1b1"), QVariant::fromValue(Fixed4::fromInt(5 + (round + i) % 5)));
        e.typed.insert(QStringLiteral("n2b1"), QVariant::fromValue(Fixed4::fromInt(6 + (round + i) % 4)));
        out << e;
    }
    return out;
}

grades::GridContext ThreeNoteContext(db::Database& db, int year) {
    grades::GridContext ctx;
    ctx.mode = grades::EntryMode::ThreeNotes;
    ctx.grading = grades::ClassGrading{QStringLiteral("N"), 2};
    ctx.parameters = grades::ReadGradeParameters(db);
    // A fixed day in June of the year keeps the date-dependent grid logic the same in every run.
    ctx.today = QDate(year, 6, 10);
    ctx.year = year;
    return ctx;
}

}  // namespace tessaly::bench
