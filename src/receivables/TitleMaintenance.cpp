#include "receivables/TitleMaintenance.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "db/Database.h"

namespace tessaly::receivables {

namespace {

const QString kTitleGone = QStringLiteral("Este título não existe mais.");
const QString kNotSettled = QStringLiteral("Este título não está quitado.");

Correction Refusal(const QString& message) { return Correction{Correction::Outcome::Refused, message, {}}; }
Correction Done(const QString& description) { return Correction{Correction::Outcome::Done, {}, description}; }

// The receivable as the corrections read it, locked for the rest of the transaction.
struct LockedReceivable {
    qint64 numped = 0;
    QString cliente;  // through StripAccents
    QString value;    // "R$ ##,##0.00"
    QString dtvencimento, dtquitacao;  // dd/mm/yyyy, empty when NULL
    bool settled = false;
};

std::optional<LockedReceivable> LockReceivable(db::Database& db, qint64 codrec) {
    const auto row = db.first(QStringLiteral("select r.numped, r.vlliq, r.dtvencimento, r.dtquitacao, c.cliente "
                                             "from contasreceber r left join cadcliente c on c.codcli = r.codcli "
                                             "where r.codrec = :k for update"),
                              {{"k", codrec}});
    if (!row) return std::nullopt;
    LockedReceivable t;
    t.numped = row->value("numped").isNull() ? 0 : row->value("numped").toLongLong();
    t.cliente = StripAccents(row->value("cliente").toString());
    t.value = Money::fromVariant(row->value("vlliq")).formatCurrency();
    t.dtvencimento = BrDate(row->value("dtvencimento").toDate());
    t.dtquitacao = BrDate(row->value("dtquitacao").toDate());
    t.settled = !row->value("dtquitacao").isNull();
    return t;
}

// "… pertencia ao cliente C e era no valor de V" sentences of the receivable corrections.
QString ReceivableSentence(const QString& opening, const QString& login, const LockedReceivable& t,
                           const QString& middle, qint64 codrec) {
    return QStringLiteral("%1%2. Esse contas a receber pertencia ao cliente %3 e era no valor de %4%5 numero do "
                          "lancamento: %6")
        .arg(opening, login, t.cliente, t.value, middle, QString::number(codrec));
}

struct LockedPayable {
    QString creditor;  // supplier, or the employee's nickname or name, through StripAccents
    QString value;     // vlpago, "R$ ##,##0.00"
    bool paid = false;
};

std::optional<LockedPayable> LockPayable(db::Database& db, qint64 coddebito) {
    const auto row = db.first(QStringLiteral("select p.vlpago, p.dtpagamento, "
                                             "coalesce(f.fornecedor, ifnull(e.apelido, e.nome)) credor "
                                             "from contaspagar p left join cadfornec f on f.codfornec = p.codfornec "
                                             "left join cadfunc e on e.codfunc = p.codfunc "
                                             "where p.coddebito = :k for update"),
                              {{"k", coddebito}});
    if (!row) return std::nullopt;
    return LockedPayable{StripAccents(row->value("credor").toString()),
                         Money::fromVariant(row->value("vlpago")).formatCurrency(),
                         !row->value("dtpagamento").isNull()};
}

QString PayableSentence(const QString& opening, const QString& login, const LockedPayable& t, qint64 coddebito) {
    return QStringLiteral("%1%2. Esse contas a pagar pertencia a %3 e era no valor de %4 numero do lancamento: %5")
        .arg(opening, login, t.creditor, t.value, QString::number(coddebito));
}

// A change of one receivable's date column, audited with the old date: one run of it, which
// ChangeReceivableDate runs again once after a lock conflict.
static Correction changeReceivableDateOnce(db::Database& db, qint64 codrec, const QDate& date, const QString& login,
                                bool settlement) {
    db::Transaction transaction(db);
    const auto t = LockReceivable(db, codrec);
    if (!t) return Refusal(kTitleGone);
    if (settlement && !t->settled) return Refusal(kNotSettled);
    const QString sql = settlement ? QStringLiteral("update contasreceber set dtquitacao = :d "
                                                    "where codrec = :k and dtquitacao is not null")
                                   : QStringLiteral("update contasreceber set dtvencimento = :d where codrec = :k");
    if (db.execAffected(sql, {{"d", date}, {"k", codrec}}) != 1) return Refusal(kTitleGone);
    QString audit, description;
    if (settlement) {
        const QString middle = QStringLiteral(" a data de pagamento original era ") + t->dtquitacao;
        audit = ReceivableSentence(QStringLiteral("Data da quitação alterada pelo usuario: "), login, *t, middle, codrec);
        description =
            ReceivableSentence(QStringLiteral("Contas a receber alterado pelo usuário: "), login, *t, middle, codrec);
    } else {
        audit = ReceivableSentence(QStringLiteral("Data de vencimento alterada pelo usuario: "), login, *t,
                                   QStringLiteral(" a data de vencimento original era ") + t->dtvencimento, codrec);
        description = QStringLiteral(
                          "Contas a receber alterado pelo usuário: %1. Esse contas a receber pertence ao cliente %2 e "
                          "era no valor de %3 a data de pagamento original era %4 numero do lancamento: %5")
                          .arg(login, t->cliente, t->value, t->dtquitacao, QString::number(codrec));
    }
    WriteAuditRow(db, t->numped, audit);
    transaction.commit();
    return Done(description);
}

Correction ChangeReceivableDate(db::Database& db, qint64 codrec, const QDate& date, const QString& login,
                                bool settlement) {
    return db::RetryOnLockConflict(db, [&] { return changeReceivableDateOnce(db, codrec, date, login, settlement); });
}

}  // namespace

void WriteAuditRow(db::Database& db, qint64 numped, const QString& sentence) {
    db.exec(QStringLiteral("insert into log_sistema (numped, log, data, hora) "
                           "values (:n, :log, current_date, current_time)"),
            {{"n", numped}, {"log", sentence}});
}

// One run of DeleteReceivable; the public function runs it again once after a lock conflict.
static Correction deleteReceivableOnce(db::Database& db, qint64 codrec, const QString& login) {
    db::Transaction transaction(db);
    const auto t = LockReceivable(db, codrec);
    if (!t) return Refusal(kTitleGone);
    // The title first: its payments go only with it.
    if (db.execAffected(QStringLiteral("delete from contasreceber where codrec = :k"), {{"k", codrec}}) != 1)
        return Refusal(kTitleGone);
    db.exec(QStringLiteral("delete from pagtitulo where codrec = :k"), {{"k", codrec}});
    const QString sentence =
        ReceivableSentence(QStringLiteral("Contas a receber excluido pelo usuário: "), login, *t, {}, codrec);
    WriteAuditRow(db, t->numped, sentence);
    transaction.commit();
    return Done(QLatin1Char('\'') + sentence + QLatin1Char('\''));
}

Correction DeleteReceivable(db::Database& db, qint64 codrec, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return deleteReceivableOnce(db, codrec, login); });
}

// One run of ReverseReceivable; the public function runs it again once after a lock conflict.
static Correction reverseReceivableOnce(db::Database& db, qint64 codrec, const QString& login) {
    db::Transaction transaction(db);
    const auto t = LockReceivable(db, codrec);
    if (!t) return Refusal(kTitleGone);
    if (!t->settled) return Refusal(kNotSettled);
    // The currency goes back to the one the title had before its payment, when that is a currency code.
    if (db.execAffected(QStringLiteral("update contasreceber set dtquitacao = null, "
                                       "moeda = if(trim(moedaorig) regexp '^[0-9]+$', trim(moedaorig), moeda) "
                                       "where codrec = :k and dtquitacao is not null"),
                        {{"k", codrec}}) != 1)
        return Refusal(kNotSettled);
    const QString sentence =
        ReceivableSentence(QStringLiteral("Contas a receber estornado pelo usuário: "), login, *t, {}, codrec);
    WriteAuditRow(db, t->numped, sentence);
    transaction.commit();
    return Done(sentence);
}

Correction ReverseReceivable(db::Database& db, qint64 codrec, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return reverseReceivableOnce(db, codrec, login); });
}

// One run of EditReceivableValue; the public function runs it again once after a lock conflict.
static Correction editReceivableValueOnce(db::Database& db, qint64 codrec, Money value, const QString& login) {
    if (value <= Money()) return Refusal(QStringLiteral("Valor informado inválido"));
    db::Transaction transaction(db);
    const auto t = LockReceivable(db, codrec);
    if (!t) return Refusal(kTitleGone);
    if (db.execAffected(QStringLiteral("update contasreceber set vlliq = :v where codrec = :k"),
                        {{"v", value.toSql()}, {"k", codrec}}) != 1)
        return Refusal(kTitleGone);
    const QString sentence =
        ReceivableSentence(QStringLiteral("Contas a receber alterado pelo usuário: "), login, *t, {}, codrec);
    WriteAuditRow(db, t->numped, sentence);
    transaction.commit();
    return Done(sentence);
}

Correction EditReceivableValue(db::Database& db, qint64 codrec, Money value, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return editReceivableValueOnce(db, codrec, value, login); });
}

// One run of ChangeReceivableCurrency; the public function runs it again once after a lock conflict.
static Correction changeReceivableCurrencyOnce(db::Database& db, qint64 codrec, int codmoeda) {
    db::Transaction transaction(db);
    const auto t = LockReceivable(db, codrec);
    if (!t) return Refusal(kTitleGone);
    if (t->settled) return Refusal(QStringLiteral("Lançamento já quitado"));
    if (!db.first(QStringLiteral("select codmoeda from cadmoeda where codmoeda = :m"), {{"m", codmoeda}}))
        return Refusal(QStringLiteral("Esta moeda não existe mais."));
    if (db.execAffected(QStringLiteral("update contasreceber set moeda = :m where codrec = :k and dtquitacao is null"),
                        {{"m", codmoeda}, {"k", codrec}}) != 1)
        return Refusal(QStringLiteral("Lançamento já quitado"));
    transaction.commit();
    return Done({});
}

Correction ChangeReceivableCurrency(db::Database& db, qint64 codrec, int codmoeda) {
    return db::RetryOnLockConflict(db, [&] { return changeReceivableCurrencyOnce(db, codrec, codmoeda); });
}

Correction ChangeSettlementDate(db::Database& db, qint64 codrec, const QDate& date, const QString& login) {
    return ChangeReceivableDate(db, codrec, date, login, true);
}

Correction ChangeDueDate(db::Database& db, qint64 codrec, const QDate& date, const QString& login) {
    return ChangeReceivableDate(db, codrec, date, login, false);
}

// One run of DeletePayable; the public function runs it again once after a lock conflict.
static Correction deletePayableOnce(db::Database& db, qint64 coddebito, const QString& login) {
    db::Transaction transaction(db);
    const auto t = LockPayable(db, coddebito);
    if (!t) return Refusal(kTitleGone);
    if (db.execAffected(QStringLiteral("delete from contaspagar where coddebito = :k"), {{"k", coddebito}}) != 1)
        return Refusal(kTitleGone);
    const QString sentence = PayableSentence(QStringLiteral("Contas a pagar excluido pelo usuário: "), login, *t, coddebito);
    WriteAuditRow(db, 0, sentence);
    transaction.commit();
    return Done(sentence);
}

Correction DeletePayable(db::Database& db, qint64 coddebito, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return deletePayableOnce(db, coddebito, login); });
}

// One run of ReversePayable; the public function runs it again once after a lock conflict.
static Correction reversePayableOnce(db::Database& db, qint64 coddebito, const QString& login) {
    db::Transaction transaction(db);
    const auto t = LockPayable(db, coddebito);
    if (!t) return Refusal(kTitleGone);
    if (!t->paid) return Refusal(kNotSettled);
    if (db.execAffected(QStringLiteral("update contaspagar set dtpagamento = null, quitado = 'N' "
                                       "where coddebito = :k and dtpagamento is not null"),
                        {{"k", coddebito}}) != 1)
        return Refusal(kNotSettled);
    const QString sentence =
        PayableSentence(QStringLiteral("Contas a pagar estornado pelo usuário: "), login, *t, coddebito);
    WriteAuditRow(db, 0, sentence);
    db.exec(QStringLiteral("delete from financeiroaux where codorig = :k"), {{"k", coddebito}});
    transaction.commit();
    return Done(sentence);
}

Correction ReversePayable(db::Database& db, qint64 coddebito, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return reversePayableOnce(db, coddebito, login); });
}

std::optional<Money> ParseCorrectionValue(const QString& text) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const Money value = Money::parse(trimmed, &ok);
    if (!ok || value <= Money()) return std::nullopt;
    return value;
}

std::optional<QDate> ParseCorrectionDate(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() != 10) return std::nullopt;
    bool ok = false;
    const QDate date = ParseBrDate(trimmed, &ok);
    if (!ok || !date.isValid()) return std::nullopt;
    return date;
}

}  // namespace tessaly::receivables
