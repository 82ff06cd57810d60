/*
 * Fills a school database with a fixed, repeatable set of students, classes, enrolments and grades
 * for the cloud tests. Each call first empties the five tables it fills, so calling it again on
 * the same database leaves the same rows.
 */
#pragma once

#include "db/Database.h"

namespace tessaly::test {

// With BuildSchool(db, 2000) this gives 2000 × 12 = 24,000 grade rows, the count the push tests
// expect.
constexpr int kDisciplines = 12;

// `students` students of 2025 whose mother registered a device, each with a grade row of every one of
// 12 disciplines, in 10 classes ("Turma 1" to "Turma 10": student s in class 1 + s mod 10).
inline void BuildSchool(db::Database& db, int students) {
    // Emptying first keeps rows from an earlier call from remaining alongside the new ones.
    for (const char* t : {"notas", "cadcliente", "cadmatricula", "caddisciplina", "cadturmas"})
        db.exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    db.exec("update cadempresa set cnpj = '12.345.678/0001-90', fantasia = 'Escola São José'");
    db.exec(QStringLiteral("insert into caddisciplina (coddisciplina, disciplina, ordemboletim) "
                           "select seq, concat('Disciplina nº ', seq), seq from seq_1_to_%1")
                .arg(kDisciplines));
    db.exec(
        "insert into cadturmas (codturmas, turma, turno) select seq, concat('Turma ', seq), 'Matutino' from "
        "seq_1_to_10");
    db.exec(QStringLiteral("insert into cadcliente (codcli, cliente, IMEIMae) select seq, concat('Aluno João ', seq), "
                           "concat('MAE-', 100000 + seq) from seq_1_to_%1")
                .arg(students));
    // The class is 1 + seq mod 10, so student 7 goes to class 8 and student 10 to class 1; every
    // class code falls in 1 to 10.
    db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status) "
                           "select seq, 1 + seq mod 10, 2025, 'Cursando' from seq_1_to_%1")
                .arg(students));
    // The cross join gives one row per student and discipline pair. For student 7 and discipline
    // 5, m1 = 12 mod 11 = 1 and media = (35 mod 101) / 10 = 3.5.
    db.exec(QStringLiteral("insert into notas (codcli, coddisciplina, codturma, codperiodo, m1, m2, media, situacao) "
                           "select c.seq, d.seq, 1 + c.seq mod 10, 2025, (c.seq + d.seq) mod 11, 7.25, "
                           "((c.seq * d.seq) mod 101) / 10, 'Aprovação' from seq_1_to_%1 c, seq_1_to_%2 d")
                .arg(students)
                .arg(kDisciplines));
}

}  // namespace tessaly::test
