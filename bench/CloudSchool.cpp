/*
 * Builds one school year of data for the cloud-push and site-export benchmarks with a fixed series
 * of set-based SQL statements, each drawing its rows from the server's `seq_1_to_N` sequence
 * tables, so no row is inserted from a loop in C++. Later statements read the rows earlier ones
 * inserted (classes and students feed enrollments, enrollments feed grades and announcements), so
 * the order of the statements matters.
 */
#include "bench/CloudSchool.h"

namespace tessaly::bench {

bool EnsureCloudSchool(benchmark::State& state, db::Database& db, int year, int students) {
    constexpr int kClasses = 40;
    // The data counts as made once the year has at least one grade row per student per discipline:
    // for 500 students that is 500 × 12 = 6000 rows of `notas` with that `codperiodo`, whoever
    // inserted them.
    if (db.scalar(QStringLiteral("select count(*) from notas where codperiodo = :a"), {{QStringLiteral("a"), year}})
            .toInt() >= students * kCloudSchoolDisciplines)
        return true;
    // `:a` is the year and `:k` the class count; the one parameter set serves every statement that
    // needs either.
    const db::Params p{{QStringLiteral("a"), year}, {QStringLiteral("k"), kClasses}};
    try {
        // Every row of `cadempresa` gets the same tax id and trade name.
        db.exec(QStringLiteral("update cadempresa set cnpj = '12.345.678/0001-90', fantasia = 'COLÉGIO SÃO JOSÉ'"));
        // `concat` builds a date string from the year, so a year of 2025 gives '2025-04-30' and
        // '2025-07-15'.
        db.exec(QStringLiteral("update cadparametos set DtDigBimestre1 = concat(:a, '-04-30'), "
                               "DtDigBimestre2 = concat(:a, '-07-15')"),
                p);
        // `elt(1 + mod(seq, 4), …)` cycles through the four names: seq 1 gives 'MATEMÁTICA 1' and
        // seq 4 gives 'PORTUGUÊS 4'. The bulletin order is the sequence number.
        db.exec(
            QStringLiteral("insert into caddisciplina (disciplina, ordemboletim) select concat(elt(1 + mod(seq, 4), "
                           "'PORTUGUÊS', 'MATEMÁTICA', 'CIÊNCIAS', 'HISTÓRIA'), ' ', seq), seq from seq_1_to_%1")
                .arg(kCloudSchoolDisciplines));
        // Classes are 'TURMA 01' to 'TURMA 40', morning for even numbers and afternoon for odd
        // ones.
        db.exec(QStringLiteral("insert into cadturmas (turma, turno, codperiodoletivo) select concat('TURMA ', "
                               "lpad(seq, 2, '0')), if(mod(seq, 2) = 0, 'Matutino', 'Vespertino'), :a from seq_1_to_%1")
                    .arg(kClasses),
                p);
        // `mod(seq, 3)` picks which single device column is filled: the father's on 0, the
        // mother's on 1, the guardian's on 2. An unfilled mother's column holds '' rather than
        // NULL, and the doubled quote puts an apostrophe into every name.
        db.exec(QStringLiteral("insert into cadcliente (cliente, IMEIPai, IMEIMae, IMEIResponsavel, CodLoginPai, "
                               "CodLoginMae) select concat(elt(1 + mod(seq, 6), 'JOÃO', 'MARIA', 'CONCEIÇÃO', "
                               "'JOSÉ', 'LUÍSA', 'ANDRÉ'), ' D''ÁVILA ', seq), if(mod(seq, 3) = 0, concat('PAI', "
                               "100000 + seq), null), if(mod(seq, 3) = 1, concat('MAE', 100000 + seq), ''), "
                               "if(mod(seq, 3) = 2, concat('RESP', 100000 + seq), null), 20000 + seq, 30000 + seq "
                               "from seq_1_to_%1")
                    .arg(students));
        // Every `cadcliente` row is enrolled, numbered by `codcli` and dealt round-robin over the
        // 40 classes. Student n goes to class 1 + (n − 1) mod 40 with call number 1 + (n − 1) div
        // 40, so student 41 lands in class 1 as number 2.
        db.exec(QStringLiteral("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada) "
                               "select c.codcli, t.codturmas, :a, 'Cursando', 1 + (c.n - 1) div :k "
                               "from (select codcli, row_number() over (order by codcli) n from cadcliente) c "
                               "join (select codturmas, row_number() over (order by codturmas) n from cadturmas) t "
                               "on t.n = 1 + mod(c.n - 1, :k)"),
                p);
        // The cross join gives each enrollment one grade row per discipline. The third note is
        // NULL for every fifth `codcli`, the fourth is always NULL, and recovery, failure and
        // honours appear for multiples of 7, 9 and 11.
        db.exec(
            QStringLiteral("insert into notas (codcli, coddisciplina, codturma, codperiodo, codmatricula, m1, m2, "
                           "m3, m4, recuperacao, media, situacao, premio) "
                           "select m.codcli, d.coddisciplina, m.codturma, m.periodoletivo, m.codmatricula, "
                           "mod(m.codcli + d.coddisciplina, 41) / 4, mod(m.codcli * 3 + d.coddisciplina, 21) / 2, "
                           "if(mod(m.codcli, 5) = 0, null, 7.25), null, if(mod(m.codcli, 7) = 0, 5.5, null), "
                           "mod(m.codcli * 7 + d.coddisciplina, 101) / 10, if(mod(m.codcli, 9) = 0, "
                           "'Reprovação', 'Aprovação'), if(mod(m.codcli, 11) = 0, 'MENÇÃO HONROSA', null) "
                           "from cadmatricula m join caddisciplina d"));
        // Each enrollment gets one active announcement whose id is the student's `codcli`.
        db.exec(QStringLiteral("insert into cadcomunicado (CodComunicado, CodCli, Comunicado, dtComunicado, "
                               "HrComunicado, Ativo) select codcli, codcli, concat('Reunião de pais da turma ', "
                               "codturma, ': traga o boletim de ', codcli, ', às 19h, na sala D''Ávila.'), "
                               "concat(:a, '-03-02'), '08:00', 'S' from cadmatricula"),
                p);
    } catch (const db::DbError& e) {
        // The first failing statement skips the benchmark with the server's message. Nothing here
        // rolls back the statements that already ran.
        state.SkipWithError(e.what());
        return false;
    }
    return true;
}

}  // namespace tessaly::bench
