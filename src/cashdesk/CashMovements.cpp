/*
 * Records and deletes cash withdrawals (cadsangria) and supplies (cadabastecimento), each paired
 * with a cadmovimento row, and looks up the cheques a withdrawal may carry. A cheque is free while
 * kFreeCheque holds; the list query, the value lookup, the lock and the guarded update all reuse
 * that text, so they agree on which cheques can go. Every write runs in one transaction retried
 * once on a lock conflict. A withdrawal with cheques locks them by key before writing, binds them
 * to itself, then stores their sum as its value; deleting it frees them again.
 */
#include "cashdesk/CashMovements.h"

#include "core/Clock.h"
#include "db/ManyRows.h"

#include <QSet>
#include <QStringList>

namespace tessaly::cashdesk {

namespace {

// Free: a receivable in a means of kind 'CH', bound to no withdrawal (codsangria null or 0), with
// its cash not yet closed.
const char* const kFreeCheque =
    "contasreceber.moeda in (select codmoeda from cadmoeda where tipo = 'CH') "
    "and coalesce(contasreceber.codsangria, 0) = 0 and contasreceber.cxencerrado is null";

QString noRight() { return QStringLiteral("Seu usuário não tem permissão para excluir esse tipo de lançamento"); }

db::Params authorParams(const MovementAuthor& a) {
    // One clock reading feeds both :dt and :hr, and the withdrawal and supply inserts pass them on
    // to their cadmovimento rows, so each pair shares date and time.
    const QDateTime now = Clock::now();
    return {{"codusuario", a.user}, {"usuario", a.login},     {"caixa", a.cashDesk},
            {"filial", a.branch},   {"dt", now.date()},       {"hr", now.time()}};
}

}  // namespace

// byNumber: prefix match on the cheque number, ordered by number; otherwise prefix match on the
// client name, ordered by name.
QString FreeChequesSql(bool byNumber) {
    return QStringLiteral(
               "select contasreceber.codrec, contasreceber.dtvencimento, contasreceber.codcli, cadcliente.cliente, "
               "contasreceber.vlliq, contasreceber.NumCheque, contasreceber.NumBanco, contasreceber.numped "
               "from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli where ") +
           kFreeCheque +
           (byNumber ? QStringLiteral(" and contasreceber.NumCheque like concat(:texto, '%') order by contasreceber.NumCheque")
                     : QStringLiteral(" and cadcliente.cliente like concat(:texto, '%') order by cadcliente.cliente"));
}

std::optional<Money> FreeChequeValue(db::Database& db, qint64 codrec) {
    const QVariant v = db.scalar(QStringLiteral("select vlliq from contasreceber where codrec = :c and ") + kFreeCheque,
                                 {{"c", codrec}});
    // No free cheque under that key gives an invalid result and so no value.
    if (!v.isValid()) return std::nullopt;
    return Money::fromVariant(v);
}

namespace {

// Of the cheques bound as `in` (with `params`), those still free, read by key in one statement; `lock`:
// locked, by key ascending, until the transaction ends.
QSet<qint64> FreeAmong(db::Database& db, const QString& in, const db::Params& params, bool lock) {
    // With lock, rows are taken in ascending key order, so two transactions locking overlapping
    // cheques take them in the same order.
    QSet<qint64> free;
    for (const db::Row& r : db.rows(QStringLiteral("select codrec from contasreceber force index (primary) "
                                                   "where codrec in (%1) and ")
                                            .arg(in) +
                                        kFreeCheque +
                                        (lock ? QStringLiteral(" order by codrec for update") : QString()),
                                    params))
        free.insert(r.value(QStringLiteral("codrec")).toLongLong());
    return free;
}

QString BindCheques(const QList<qint64>& codrecs, db::Params& params) {
    QVariantList keys;
    for (const qint64 c : codrecs) keys << c;
    // Adds the keys to params under the prefix "c" and returns the text that is spliced into "in
    // (%1)".
    return db::BindList(keys, QStringLiteral("c"), params);
}

}  // namespace

// Keeps the caller's order and drops keys no longer free; it reads without locking, so its answer
// can change before a save.
QList<qint64> StillFreeCheques(db::Database& db, const QList<qint64>& codrecs) {
    QList<qint64> out;
    // An empty list returns at once, without running a statement.
    if (codrecs.isEmpty()) return out;
    db::Params params;
    const QSet<qint64> free = FreeAmong(db, BindCheques(codrecs, params), params, false);
    for (const qint64 c : codrecs)
        if (free.contains(c)) out << c;
    return out;
}

// One run of SaveWithdrawal; the public function runs it again once after a lock conflict.
static MovementOutcome saveWithdrawalOnce(db::Database& db, const Withdrawal& w, const MovementAuthor& author) {
    MovementOutcome out;
    // A cheque flag with an empty list saves as a plain withdrawal, cheque "N".
    const bool carriesCheques = w.ofCheques && !w.cheques.isEmpty();
    // The cashier is required only when something leaves: a zero value with no cheques saves
    // without one.
    if (w.cashierEmployee <= 0 && (carriesCheques || w.value != Money())) {
        out.refusal = QStringLiteral("Não foi informado o Funcionário do Caixa a quem foi retirada a sangria");
        return out;
    }
    db::Transaction tx(db);
    // The cheques go only while still free, all of them or none: locked by key, ascending, and read as they
    // are now before anything is written, so two withdrawals never carry one cheque.
    db::Params cheques;
    QString in;
    if (carriesCheques) {
        in = BindCheques(w.cheques, cheques);
        const QSet<qint64> free = FreeAmong(db, in, cheques, true);
        // Named: the first cheque of the list this withdrawal cannot take (or that it lists twice).
        QSet<qint64> seen;
        // A key listed twice is refused like a taken one: for [7, 7], 7 passes once and is named
        // on its second appearance.
        for (const qint64 codrec : w.cheques) {
            if (!free.contains(codrec) || seen.contains(codrec)) {
                out.refusal = QStringLiteral(
                                  "O cheque do lançamento %1 já foi retirado em outra sangria ou o caixa foi "
                                  "encerrado. A sangria não foi salva.")
                                  .arg(codrec);
                return out;
            }
            seen.insert(codrec);
        }
    }
    db::Params p = authorParams(author);
    p.insert("dest", w.destinationEmployee);
    p.insert("funccaixa", w.cashierEmployee);
    p.insert("hist", w.history.toUpper());
    p.insert("valor", w.value.toSql());
    p.insert("cheque", carriesCheques ? "S" : "N");
    db.exec(
        "insert into cadsangria (CodUsuario, Usuario, DtSangria, HrSangria, CodFuncDest, Historico, Valor, CodCaixa, "
        "CodFuncCaixa, codfilial, cheque) values (:codusuario, :usuario, :dt, :hr, :dest, :hist, :valor, :caixa, "
        ":funccaixa, :filial, :cheque)",
        p);
    const qint64 code = db.lastInsertId();
    if (carriesCheques) {
        // Added to the parameters that already bind the cheque keys, so the update below reuses
        // the same placeholders.
        cheques.insert(QStringLiteral("s"), code);
        // The cheques are held: each of them is taken here.
        if (db.execAffected(QStringLiteral("update contasreceber force index (primary) set codsangria = :s "
                                           "where codrec in (%1) and ")
                                .arg(in) +
                                kFreeCheque,
                            cheques) != w.cheques.size())
            throw db::DbError(QStringLiteral("Os cheques da sangria mudaram durante a gravação. A sangria não foi salva."),
                              {}, {});
        // With cheques, the stored value becomes the sum of their vlliq, replacing the value
        // entered; the same key is bound twice, as :s and :s2.
        db.exec("update cadsangria set Valor = (select coalesce(sum(vlliq), 0) from contasreceber where codsangria = :s) "
                "where CodSangria = :s2",
                {{"s", code}, {"s2", code}});
    }
    // Read back from cadsangria after that update, so the movement carries the final value; NumDoc
    // and CodSangria both hold the withdrawal's key, with EntSai 'S' where a supply writes 'E'.
    db.exec(
        "insert into cadmovimento (NumDoc, CodSangria, Historico, CodFilial, VlLiquido, CodMoeda, DtOperacao, "
        "HrOperacao, CodUsur, Usuario, EntSai, Tipo) select CodSangria, CodSangria, Historico, codfilial, Valor, "
        ":filial, :dt, :hr, CodUsuario, Usuario, 'S', 'S' from cadsangria where CodSangria = :s",
        {{"filial", author.branch}, {"dt", p.value("dt")}, {"hr", p.value("hr")}, {"s", code}});
    tx.commit();
    out.code = code;
    return out;
}

MovementOutcome SaveWithdrawal(db::Database& db, const Withdrawal& w, const MovementAuthor& author) {
    return db::RetryOnLockConflict(db, [&] { return saveWithdrawalOnce(db, w, author); });
}

// One run of SaveSupply; the public function runs it again once after a lock conflict.
static MovementOutcome saveSupplyOnce(db::Database& db, const Supply& s, const MovementAuthor& author) {
    MovementOutcome out;
    // Unlike a withdrawal, only a nonzero value requires the cashier.
    if (s.cashierEmployee <= 0 && s.value != Money()) {
        out.refusal = QStringLiteral("Não foi informado o Funcionário do Caixa a quem foi dado o abastecimento");
        return out;
    }
    db::Transaction tx(db);
    db::Params p = authorParams(author);
    p.insert("orig", s.originEmployee);
    p.insert("funccaixa", s.cashierEmployee);
    p.insert("hist", s.history.toUpper());
    p.insert("valor", s.value.toSql());
    db.exec(
        "insert into cadabastecimento (CodUsuario, Usuario, DtAbastecimento, HrAbastecimento, CodFuncOrigem, "
        "Historico, Valor, CodCaixa, CodFuncCaixa, codfilial) values (:codusuario, :usuario, :dt, :hr, :orig, :hist, "
        ":valor, :caixa, :funccaixa, :filial)",
        p);
    const qint64 code = db.lastInsertId();
    // The movement always goes to means 1, with EntSai 'E' and Tipo 'A'.
    db.exec(
        "insert into cadmovimento (NumDoc, CodAbastecimento, Historico, CodFilial, VlLiquido, CodMoeda, DtOperacao, "
        "HrOperacao, CodUsur, Usuario, EntSai, Tipo) select CodAbastecimento, CodAbastecimento, Historico, codfilial, "
        "Valor, 1, :dt, :hr, CodUsuario, Usuario, 'E', 'A' from cadabastecimento where CodAbastecimento = :a",
        {{"dt", p.value("dt")}, {"hr", p.value("hr")}, {"a", code}});
    tx.commit();
    out.code = code;
    return out;
}

MovementOutcome SaveSupply(db::Database& db, const Supply& s, const MovementAuthor& author) {
    return db::RetryOnLockConflict(db, [&] { return saveSupplyOnce(db, s, author); });
}

// One run of DeleteWithdrawal; the public function runs it again once after a lock conflict.
static QString deleteWithdrawalOnce(db::Database& db, qint64 codsangria, const QString& mayCancel) {
    // Only exactly "S" grants the right, and it is checked before any transaction opens.
    if (mayCancel != QLatin1String("S")) return noRight();
    db::Transaction tx(db);
    // Only while the closing has not taken it.
    if (db.execAffected("delete from cadsangria where CodSangria = :s and DtEncerramentoCaixa is null",
                        {{"s", codsangria}}) != 1)
        return QStringLiteral("Esse lançamento já foi encerrado no caixa ou excluído.");
    // Its cheques return to codsangria 0, which kFreeCheque counts as free, so a later withdrawal
    // can take them.
    db.exec("update contasreceber set codsangria = 0 where codsangria = :s", {{"s", codsangria}});
    db.exec("delete from cadmovimento where CodSangria = :s", {{"s", codsangria}});
    tx.commit();
    return {};
}

QString DeleteWithdrawal(db::Database& db, qint64 codsangria, const QString& mayCancel) {
    return db::RetryOnLockConflict(db, [&] { return deleteWithdrawalOnce(db, codsangria, mayCancel); });
}

// One run of DeleteSupply; the public function runs it again once after a lock conflict.
static QString deleteSupplyOnce(db::Database& db, qint64 codabastecimento, const QString& mayCancel) {
    if (mayCancel != QLatin1String("S")) return noRight();
    db::Transaction tx(db);
    // The same guard as for a withdrawal: a closed or already deleted supply affects no row and is
    // refused.
    if (db.execAffected("delete from cadabastecimento where CodAbastecimento = :a and DtEncerramentoCaixa is null",
                        {{"a", codabastecimento}}) != 1)
        return QStringLiteral("Esse lançamento já foi encerrado no caixa ou excluído.");
    db.exec("delete from cadmovimento where CodAbastecimento = :a", {{"a", codabastecimento}});
    tx.commit();
    return {};
}

QString DeleteSupply(db::Database& db, qint64 codabastecimento, const QString& mayCancel) {
    return db::RetryOnLockConflict(db, [&] { return deleteSupplyOnce(db, codabastecimento, mayCancel); });
}

}  // namespace tessaly::cashdesk
