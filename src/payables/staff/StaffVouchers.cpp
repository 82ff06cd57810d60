/*
 * Issues and settles employee vouchers (`vale`) together with the cash titles that mirror them.
 * Issuing writes, in one transaction retried on lock conflicts, an already-paid `contaspagar`
 * title for the hand-out and an open `vale` row, both on the same fixed account. Settling locks
 * the `vale` row and refuses it when it is gone, already settled or stored with an amount other
 * than the one shown. Otherwise it marks the voucher settled and writes a received `contasreceber`
 * title for the repayment. The list queries feed the open list and the settlement search, and the
 * texts are the messages for a missing value and for each refusal.
 */
#include "payables/staff/StaffVouchers.h"

#include "core/Clock.h"

namespace tessaly::payables {

namespace {
// The hand-out payable, the voucher row and the repayment receivable are all written on this one
// account.
constexpr int kVoucherAccount = 2;
}

QString VoucherValueText() { return QStringLiteral("Por favor, informe um valor para o vale"); }

QString VoucherAlreadySettledText() {
    return QStringLiteral("Este vale já foi quitado em outra estação. Nada foi gravado.");
}
QString VoucherGoneText() {
    return QStringLiteral("Este vale não existe mais: foi excluído em outra estação. Nada foi gravado.");
}
QString VoucherChangedText() {
    return QStringLiteral("Este vale foi alterado em outra estação de trabalho e não foi quitado. A lista foi lida "
                          "novamente: confira o valor antes de quitá-lo.");
}

std::optional<Money> VoucherValue(const QString& text) {
    bool ok = false;
    const Money value = Money::parse(text, &ok);
    // The text is refused when it does not parse, is blank or is not above zero. So "", "0" and
    // "-5" all give nothing.
    if (!ok || text.trimmed().isEmpty() || value <= Money()) return std::nullopt;
    return value;
}

QString VoucherTitleHistory(const QString& nome) {
    return QStringLiteral("LANÇAMENTO REF. VALE DO FUNCIONARIO ") + nome;
}

namespace {
QString employeeName(db::Database& db, qint64 codfunc) {
    return db.scalar(QStringLiteral("select nome from cadfunc where codfunc = :f"), {{QStringLiteral("f"), codfunc}})
        .toString();
}
}  // namespace

qint64 InsertPaidEmployeePayable(db::Database& db, qint64 codfunc, const Money& valor, const QString& historico,
                                 int codconta, const QString& userCode, const QString& login) {
    const QDate today = Clock::today();
    // All three dates are today and `quitado` is 'S', so the title is born paid; `userCode` fills
    // both the issuing and the settling user.
    db.exec(QStringLiteral("insert into contaspagar (codfunc, dtlancamento, dtvencimento, dtpagamento, valor, vlpago, "
                           "moeda, historico, codconta, quitado, codusur, nomeusur, codbanco, codusurbaixa) values "
                           "(:f, :hoje, :hoje, :hoje, :valor, :valor, '1', :hist, :conta, 'S', :usuario, :login, 1, "
                           ":usuario)"),
            {{QStringLiteral("f"), codfunc},
             {QStringLiteral("hoje"), today},
             {QStringLiteral("valor"), valor.toSql()},
             {QStringLiteral("hist"), historico},
             {QStringLiteral("conta"), codconta},
             {QStringLiteral("usuario"), userCode.toInt()},
             {QStringLiteral("login"), login}});
    return db.lastInsertId();
}

qint64 IssueVoucher(db::Database& db, const VoucherIssue& issue) {
    // The lambda may run more than once. Each run opens its own transaction and reads the employee
    // name afresh, so the two inserts land together or not at all.
    return db::RetryOnLockConflict(db, [&] {
        db::Transaction tx(db);
        InsertPaidEmployeePayable(db, issue.codfunc, issue.valor, VoucherTitleHistory(employeeName(db, issue.codfunc)),
                                  kVoucherAccount, issue.userCode, issue.login);
        db.exec(QStringLiteral("insert into vale (codfunc, historico, dtvale, dtvenc, valor, quitado, codconta, codusur, "
                               "nomeusur) values (:f, :hist, :hoje, :venc, :valor, 'N', :conta, :usuario, :login)"),
                {{QStringLiteral("f"), issue.codfunc},
                 {QStringLiteral("hist"), issue.historico},
                 {QStringLiteral("hoje"), Clock::today()},
                 {QStringLiteral("venc"), issue.dtvenc},
                 {QStringLiteral("valor"), issue.valor.toSql()},
                 {QStringLiteral("conta"), kVoucherAccount},
                 {QStringLiteral("usuario"), issue.userCode.toInt()},
                 {QStringLiteral("login"), issue.login}});
        // The key is taken right after the `vale` insert, so the caller gets the voucher's key,
        // not the payable's.
        const qint64 codvale = db.lastInsertId();
        tx.commit();
        return codvale;
    });
}

SettleResult SettleVoucher(db::Database& db, qint64 codvale, const Money& shown, const QString& userCode,
                           const QString& login) {
    return db::RetryOnLockConflict(db, [&] {
        db::Transaction tx(db);
        const QDate today = Clock::today();
        // The voucher locked by its key, then held against what the list showed: settled meanwhile,
        // gone, or stored with another amount, it is left alone.
        const auto voucher = db.first(QStringLiteral("select codfunc, valor, dtpagamento, quitado from vale "
                                                     "where codvale = :v for update"),
                                      {{QStringLiteral("v"), codvale}});
        // Nothing has been written when this or the next two checks return.
        if (!voucher) return SettleResult::Gone;
        if (!voucher->value(QStringLiteral("dtpagamento")).isNull() ||
            voucher->value(QStringLiteral("quitado")).toString() == QLatin1String("S"))
            return SettleResult::AlreadySettled;
        // The amount must match to the cent; any difference sends the user back to the reread
        // list.
        if (Money::fromVariant(voucher->value(QStringLiteral("valor"))) != shown) return SettleResult::Changed;
        // The guard still: the row is locked, so it cannot fail, but its count is the proof.
        const int changed = db.execAffected(
            QStringLiteral("update vale set dtpagamento = :hoje, quitado = 'S', codusurbaixa = :usuario, "
                           "nomeusurbaixa = :login where codvale = :v and dtpagamento is null and coalesce(quitado, 'N') <> 'S'"),
            {{QStringLiteral("hoje"), today},
             {QStringLiteral("usuario"), userCode.toInt()},
             {QStringLiteral("login"), login},
             {QStringLiteral("v"), codvale}});
        // The count is the proof: any result other than one row leaves the voucher unsettled and
        // writes no receivable.
        if (changed != 1) return SettleResult::AlreadySettled;
        // The repayment is a received instalment ("1") of the open cash session, so the hub, the
        // conference and the closing count it like the hand-out they already count.
        db.exec(QStringLiteral("insert into contasreceber (codfunc, parcela, dtfaturamento, dtvencimento, dtquitacao, vltotal, "
                               "vlliq, moeda, historico, codconta, acertado, codusur, nomeusur, codbanco, codusurbaixa) values "
                               "(:f, '1', :hoje, :hoje, :hoje, :valor, :valor, 1, :hist, :conta, 'S', :usuario, :login, 1, "
                               ":usuario)"),
                {{QStringLiteral("f"), voucher->value(QStringLiteral("codfunc"))},
                 {QStringLiteral("hoje"), today},
                 {QStringLiteral("valor"), shown.toSql()},
                 {QStringLiteral("hist"),
                  VoucherTitleHistory(employeeName(db, voucher->value(QStringLiteral("codfunc")).toLongLong()))},
                 {QStringLiteral("conta"), kVoucherAccount},
                 {QStringLiteral("usuario"), userCode.toInt()},
                 {QStringLiteral("login"), login}});
        tx.commit();
        return SettleResult::Settled;
    });
}

namespace {
const char* const kVoucherListColumns =
    "select vale.codvale, vale.codfunc, cadfunc.nome, vale.dtvale, vale.dtvenc, vale.valor, vale.historico "
    "from vale join cadfunc on vale.codfunc = cadfunc.codfunc ";
}

std::pair<QString, db::Params> OpenVoucherListQuery() {
    return {QString::fromLatin1(kVoucherListColumns) +
                QStringLiteral("where vale.dtpagamento is null order by vale.dtvenc, vale.codvale"),
            {}};
}

std::pair<QString, db::Params> SettlementListQuery(const QString& nameStart) {
    QString pattern = nameStart;
    // The backslash is escaped first, so the escapes added for `%` and `_` are not doubled.
    // "50%_A" becomes "50\%\_A", and a trailing `%` then makes it a prefix match.
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return {QString::fromLatin1(kVoucherListColumns) +
                QStringLiteral("where cadfunc.nome like :nome and coalesce(vale.quitado, 'N') <> 'S' "
                               "order by vale.dtvenc desc, vale.codvale desc"),
            {{QStringLiteral("nome"), pattern + QLatin1Char('%')}}};
}

}  // namespace tessaly::payables
