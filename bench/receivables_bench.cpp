// A whole school's booklets: 1,000 enrolments of 12 instalments generated through the booklet
// service (one transaction per booklet: the guarded flag, the order, the item with its computed
// values and the twelve titles), against the same orders, items and titles inserted directly, one
// transaction per booklet, written right after the service in every iteration, each from no booklet
// (`ratio`; goal: at most 2).
#include "bench/BenchDatabase.h"

#include "core/Clock.h"
#include "receivables/Orders.h"
#include "receivables/PaymentBooklet.h"
#include "receivables/ReceivableTitle.h"

#include <benchmark/benchmark.h>

using namespace tessaly;
using namespace tessaly::receivables;

namespace {

// The number of students and enrolments EnsureSchool inserts (seq_1_to_1000). The end of the
// benchmark also checks the service's enrolment list against it, so a list of any other size marks
// the run as failed.
constexpr int kEnrolments = 1000;

// Returns false when no shared database is available. Otherwise it points *out at it and builds
// the bench school: class 900001, product 900001, students 900001..901000 and their 2025
// enrolments.
bool EnsureSchool(benchmark::State& state, db::Database** out) {
    bench::BenchDatabase* shared = bench::SharedDatabaseOrSkip(state);
    if (!shared) return false;
    db::Database& db = shared->db();
    *out = &db;
    // Once class 900001 holds 1,000 enrolments, a later run leaves the school as it is and inserts
    // nothing.
    if (db.scalar(QStringLiteral("select count(*) from cadmatricula where codturma = 900001")).toInt() >= kEnrolments)
        return true;
    db.exec(
        QStringLiteral("insert into cadturmas (codturmas, turma, turno, codperiodoletivo, codconta) "
                       "values (900001, 'BENCH', 'Matutino', 2025, 41)"));
    db.exec(
        QStringLiteral("insert into cadprod (codprod, descricao, revenda, punit, pcusto, percomis) "
                       "values (900001, 'CURSO BENCH', 'C', 780, 120, 5)"));
    // The payer code cycles over 0..6. For example, seq 8 gives mod(8, 7) = 1.
    db.exec(
        QStringLiteral("insert into cadcliente (codcli, cliente, codpagador) "
                       "select 900000 + seq, concat('ALUNO ', seq), mod(seq, 7) from seq_1_to_1000"));
    // carnegerado 'N' lets SchoolEnrolmentsWithoutBooklet find every enrolment of 2025 before the
    // service generates its booklets.
    db.exec(QStringLiteral(
        "insert into cadmatricula (codcli, codturma, periodoletivo, codcurso, vlmensalidade, "
        "numparcelasmensalidade, Colegio, VlDescontado, status, carnegerado) "
        "select 900000 + seq, 900001, 2025, 900001, 780.00, 12, 'S', 740.00, 'Cursando', 'N' from seq_1_to_1000"));
    return true;
}

// Clears what either side writes for clients above 900000: titles and items before their orders.
// It then sets carnegerado back to 'N', so the service finds all 1,000 enrolments again. Resetting
// the flag alone would leave the orders and titles of the previous side behind.
void Reset(db::Database& db) {
    db.exec(QStringLiteral("delete from contasreceber where codcli > 900000"));
    db.exec(QStringLiteral("delete from pedidoitens where codcli > 900000"));
    db.exec(QStringLiteral("delete from pedido where codcli > 900000"));
    db.exec(QStringLiteral("update cadmatricula set carnegerado = 'N' where codturma = 900001"));
}

// The reference: what the service writes, inserted directly, one transaction per booklet.
void InsertDirectly(db::Database& db, const BookletRequest& r, int currency) {
    // One transaction per booklet, as the service uses, so both sides pay the same commit count.
    db::Transaction tx(db);
    // The new order number links the item (also as comanda) and every title to this order.
    const qint64 numped = InsertOrder(db, BookletOrder(r));
    // The percentages and costs match product 900001 (percomis 5, pcusto 120), and codfunc 3
    // matches the service's employeeCode. For example, a fee of 780.00 over 12 instalments gives a
    // total of 9,360.00, a commission of 468.00 (5%, truncated) and a cost of 1,440.00.
    db.exec(
        QStringLiteral(
            "insert into pedidoitens (numped, codcli, codprod, punit, qt, vldesc, vlliq, vlbruto, vlcomissao, "
            "vlcusto, dtpedido, codfunc, pcusto, comanda, ptabela, codcurso) values (:numped, :codcli, :codprod, "
            ":punit, :qt, 0, :total, :total, :comissao, :custo, :dia, :codfunc, :pcusto, :numped, :punit, :codprod)"),
        {{"numped", numped},
         {"codcli", r.codcli},
         {"codprod", r.codprod},
         {"punit", r.fee.toSql()},
         {"qt", r.count},
         {"total", (r.fee * r.count).toSql()},
         {"comissao", (r.fee * r.count).mulPercent(5, Rounding::Truncate).toSql()},
         {"custo", (Money::fromReais(120) * r.count).toSql()},
         {"dia", r.today},
         {"codfunc", 3},
         {"pcusto", "120.00"}});
    QList<ReceivableTitle> titles;
    // Instalments are numbered 1..count. The value and due date of each come from the request's
    // rows, so r.rows must hold at least r.count entries.
    for (int k = 0; k < r.count; ++k) {
        ReceivableTitle t = ReceivableTitle::bookletInstalment(k + 1, r.count, currency, r.today);
        t.codmatricula = r.codmatricula;
        t.numped = numped;
        t.codcli = r.codcli;
        t.vlliq = r.rows.at(k).value;
        t.dtvencimento = r.rows.at(k).due;
        t.codconta = r.codconta;
        t.colegio = r.colegio;
        t.VlDescontado = r.VlDescontado;
        t.NossoNumero = QStringLiteral("000000000000000");
        titles << t;
    }
    // All of the booklet's titles go to InsertTitles in one call.
    InsertTitles(db, titles);
    tx.commit();
}

void BM_WholeSchoolBooklets(benchmark::State& state) {
    db::Database* db = nullptr;
    if (!EnsureSchool(state, &db)) return;
    const QDate today(2025, 1, 10);
    // The currency is read once, outside the timed work, and only the reference side uses it.
    const int currency = ReadBookletCurrency(*db)->code;
    QList<BookletEnrolment> enrolments;
    bool generated = true;
    bench::TimeBesideReference(
        state, [&] { Reset(*db); },
        [&] {
            // The service side finds the enrolments inside its own time. The reference reuses this
            // list, so it writes the same booklets only when it runs after the service in the same
            // iteration.
            enrolments = SchoolEnrolmentsWithoutBooklet(*db, 2025);
            for (const BookletEnrolment& e : enrolments) {
                BookletRequest r = RequestFor(e, QDate(2025, 2, 10));
                r.userCode = QStringLiteral("1");
                r.login = QStringLiteral("ADMIN");
                r.employeeCode = QStringLiteral("3");
                r.today = today;
                // Any outcome other than Generated is remembered. The run is marked as failed only
                // after timing ends.
                if (GenerateBooklet(*db, r).outcome != BookletResult::Outcome::Generated) generated = false;
            }
        },
        [&] {
            // This side sets no login or employee code: InsertDirectly writes codfunc 3 itself.
            for (const BookletEnrolment& e : enrolments) {
                BookletRequest r = RequestFor(e, QDate(2025, 2, 10));
                r.userCode = QStringLiteral("1");
                r.today = today;
                InsertDirectly(*db, r, currency);
            }
        });
    if (!generated || enrolments.size() != kEnrolments) state.SkipWithError("a booklet was not generated");
    // Leaves the shared database without this bench's orders and titles for later benches.
    Reset(*db);
}
BENCHMARK(BM_WholeSchoolBooklets)->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace
