// "Criar Turma" of the class window on a school's network: a year's classes copied into the next
// (CopyClassesToYear), 100 and 200 classes of twelve disciplines each, each size in a database of its
// own, reached through the delay proxy (a 2 ms round trip). Before every copy the previous copy is
// deleted. Against it, right after it in every iteration (`ratio`), the same rows written the shortest
// way in one transaction: one insert of the classes from the year's rows, one of their disciplines
// (matched by the class name, unique in this data). Reported: the round trips of each. The goal: under
// a second at 200 classes, the same round trips at both sizes.
#include "bench/BenchDatabase.h"

#include "students/Classes.h"
#include "students/SchoolYears.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace tessaly;

namespace class_copy_bench {

constexpr int kFrom = 2040;
constexpr int kTo = 2041;
constexpr int kDisciplines = 12;

// The year's classes, of every level and shift, with their disciplines (once per data set).
void EnsureClasses(db::Database& db, int classes) {
    if (db.scalar(QStringLiteral("select count(*) from cadturmas where codperiodoletivo = :a"), {{QStringLiteral("a"), kFrom}})
            .toInt() >= classes)
        return;
    db.exec(QStringLiteral("insert into caddisciplina (disciplina, ordemboletim) select concat(elt(1 + mod(seq, 4), "
                           "'PORTUGUÊS', 'MATEMÁTICA', 'CIÊNCIAS', 'HISTÓRIA'), ' ', seq), seq from seq_1_to_%1")
                .arg(kDisciplines));
    db.exec(QStringLiteral("insert into cadturmas (turma, turno, serie, codperiodoletivo, codconta, codusuario, usuario, "
                           "peso2, seriehistorico, grauhistorico, QtNotas, Colegio, cargaHoraria) "
                           "select concat(1 + mod(seq, 9), 'º ANO ', char(65 + seq div 9 mod 26), ' ', seq), "
                           "elt(1 + mod(seq, 3), 'Matutino', 'Vespertino', 'Noturno'), 100 + mod(seq, 9), :a, "
                           "if(mod(seq, 5) = 0, null, 7), 1, 'SECRETARIA', if(mod(seq, 4) = 0, 'S', 'N'), "
                           "if(mod(seq, 7) = 0, null, 1 + mod(seq, 9)), 1 + mod(seq, 2), 2 + mod(seq, 2), 'S', 800 "
                           "from seq_1_to_%1")
                .arg(classes),
            {{QStringLiteral("a"), kFrom}});
    db.exec(QStringLiteral("insert into disciplinas (codturma, coddisciplina, turno, ItFormativo) "
                           "select t.codturmas, d.coddisciplina, t.turno, if(mod(d.coddisciplina, 5) = 0, 'LT', null) "
                           "from cadturmas t join caddisciplina d where t.codperiodoletivo = :a"),
            {{QStringLiteral("a"), kFrom}});
}

void DeleteTheCopy(db::Database& db) {
    const db::Params p{{QStringLiteral("a"), kTo}};
    db.exec(QStringLiteral("delete d from disciplinas d join cadturmas t on t.codturmas = d.codturma "
                           "where t.codperiodoletivo = :a"),
            p);
    db.exec(QStringLiteral("delete from cadturmas where codperiodoletivo = :a"), p);
}

// The reference: the same rows written in one transaction by two statements.
void CopyTheShortestWay(db::Database& db) {
    const db::Params p{{QStringLiteral("de"), kFrom}, {QStringLiteral("para"), kTo}};
    db::Transaction tx(db);
    db.exec(QStringLiteral("insert into cadturmas (turno, serie, codconta, codusuario, usuario, peso2, turma, "
                           "seriehistorico, grauhistorico, Colegio, codperiodoletivo, QtNotas) "
                           "select turno, serie, coalesce(codconta, 0), 1, 'BENCH', peso2, turma, "
                           "coalesce(seriehistorico, 0), grauhistorico, Colegio, :para, QtNotas from cadturmas "
                           "where codperiodoletivo = :de order by grauhistorico, seriehistorico, turma, codturmas"),
            p);
    db.exec(QStringLiteral("insert into disciplinas (codturma, coddisciplina, turno) "
                           "select nova.codturmas, d.coddisciplina, nova.turno from cadturmas nova "
                           "join cadturmas origem on origem.turma = nova.turma and origem.codperiodoletivo = :de "
                           "join disciplinas d on d.codturma = origem.codturmas where nova.codperiodoletivo = :para"),
            p);
    tx.commit();
}

void BM_CopyClassesOnANetwork(benchmark::State& state) {
    const int classes = int(state.range(0));
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state, QString::number(classes));
    if (!shared) return;
    EnsureClasses(shared->db(), classes);
    DeleteTheCopy(shared->db());
    students::EnsureSchoolYear(shared->db(), kTo);
    bench::SettleStatistics(shared->db());
    auto lan = bench::ConnectOverTheNetwork(state, shared->settings().database, QStringLiteral("bench_class_copy"));
    if (!lan) return;
    students::ClassCopyResult copied;
    bench::TimeBesideReferenceOn(
        state, {{"", lan.get()}}, [&] { DeleteTheCopy(shared->db()); },
        [&] { copied = students::CopyClassesToYear(*lan, QString(), kFrom, kTo, {1, QStringLiteral("BENCH")}); },
        [&] { CopyTheShortestWay(*lan); });
    DeleteTheCopy(shared->db());
    state.counters["classes"] = copied.classes;
    state.counters["disciplines"] = copied.disciplines;
}
BENCHMARK(BM_CopyClassesOnANetwork)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace class_copy_bench
