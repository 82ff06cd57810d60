/*
 * Carries out title corrections, checking first that the title still holds what the list showed. A
 * ShownReceivable or ShownPayable is a snapshot of the listed row. Each correction opens a
 * transaction and locks the row with select … for update. It compares the row with the snapshot,
 * then updates or deletes with a where clause that repeats the snapshot and must touch exactly one
 * row. A successful run writes a log_sistema row, commits and returns Done with a notice text.
 * Every other outcome is returned before commit as a Refusal or ChangedMeanwhile, and each public
 * correction wraps its single run in db::RetryOnLockConflict.
 */
#include "receivables/TitleMaintenance.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "db/Database.h"
#include "receivables/Binding.h"

namespace tessaly::receivables {

namespace {

const QString kTitleGone = QStringLiteral("Este título não existe mais.");
const QString kNotSettled = QStringLiteral("Este título não está quitado.");

// The three result builders. The fourth Correction field is set only by ChangedMeanwhile, which
// marks a refusal caused by a change since the list was read and carries the shared text.
Correction Refusal(const QString& message) { return Correction{Correction::Outcome::Refused, message, {}}; }
Correction ChangedMeanwhile() { return Correction{Correction::Outcome::Refused, ChangedMeanwhileText(), {}, true}; }
Correction Done(const QString& description) { return Correction{Correction::Outcome::Done, {}, description}; }

// Adds the snapshot's values to the caller's params and returns the matching where clause, so the
// caller's own parameters must use names other than k and the visto ones. <=> is MySQL's null-safe
// equality: when a bound date is NULL it matches only a NULL column. The casts make the bound
// money compare as decimal(15,2).
QString ShownPayableCondition(const ShownPayable& shown, db::Params& params) {
    params.insert("k", shown.coddebito);
    params.insert("vistoValor", binding::money(shown.valor));
    params.insert("vistoPago", binding::money(shown.vlpago));
    params.insert("vistoVencimento", binding::date(shown.dtvencimento));
    params.insert("vistoPagamento", binding::date(shown.dtpagamento));
    return QStringLiteral(
        "coddebito = :k and valor <=> cast(:vistoValor as decimal(15,2)) and vlpago <=> cast(:vistoPago as "
        "decimal(15,2)) and dtvencimento <=> :vistoVencimento and dtpagamento <=> :vistoPagamento");
}

// The receivable as the corrections read it, locked for the rest of the transaction.
struct LockedReceivable {
    qint64 numped = 0;
    QString cliente;  // through StripAccents
    QString value;    // "R$ ##,##0.00"
    QString dtvencimento, dtquitacao;  // dd/mm/yyyy, empty when NULL
    bool settled = false;
    bool asShown = false;  // it holds what the window showed
};

std::optional<LockedReceivable> LockReceivable(db::Database& db, const ShownReceivable& shown) {
    // The client join is a left join, so a title whose client row is missing is still found, with
    // an empty name. for update holds the row until the transaction ends.
    const auto row = db.first(QStringLiteral("select r.codrec, r.numped, r.vlliq, r.dtfaturamento, r.dtvencimento, "
                                             "r.dtquitacao, c.cliente "
                                             "from contasreceber r left join cadcliente c on c.codcli = r.codcli "
                                             "where r.codrec = :k for update"),
                              {{"k", shown.codrec}});
    if (!row) return std::nullopt;
    LockedReceivable t;
    // A NULL numped becomes 0, the same value the payable audit rows use.
    t.numped = row->value("numped").isNull() ? 0 : row->value("numped").toLongLong();
    t.cliente = StripAccents(row->value("cliente").toString());
    t.value = Money::fromVariant(row->value("vlliq")).formatCurrency();
    t.dtvencimento = BrDate(row->value("dtvencimento").toDate());
    t.dtquitacao = BrDate(row->value("dtquitacao").toDate());
    t.settled = !row->value("dtquitacao").isNull();
    // asShown compares the four snapshot fields read back from the locked row; codrec needs no
    // check because it selected the row.
    const ShownReceivable now = ShownReceivable::fromRow(*row);
    t.asShown = now.vlliq == shown.vlliq && now.dtfaturamento == shown.dtfaturamento &&
                now.dtvencimento == shown.dtvencimento && now.dtquitacao == shown.dtquitacao;
    return t;
}

// "… pertencia ao cliente C e era no valor de V" sentences of the receivable corrections.
QString ReceivableSentence(const QString& opening, const QString& login, const LockedReceivable& t,
                           const QString& middle, qint64 codrec) {
    // For example, opening O, login L, client C, value V, an empty middle and codrec 42 give "OL.
    // Esse contas a receber pertencia ao cliente C e era no valor de V numero do lancamento: 42".
    // A non-empty middle lands right after V.
    return QStringLiteral("%1%2. Esse contas a receber pertencia ao cliente %3 e era no valor de %4%5 numero do "
                          "lancamento: %6")
        .arg(opening, login, t.cliente, t.value, middle, QString::number(codrec));
}

struct LockedPayable {
    QString creditor;  // supplier, or the employee's nickname or name, through StripAccents
    QString value;     // vlpago, "R$ ##,##0.00"
    bool paid = false;
    bool asShown = false;
};

std::optional<LockedPayable> LockPayable(db::Database& db, const ShownPayable& shown) {
    // Both joins are left joins, so a payable with neither supplier nor employee still locks, with
    // an empty creditor.
    const auto row = db.first(QStringLiteral("select p.coddebito, p.valor, p.vlpago, p.dtvencimento, p.dtpagamento, "
                                             "coalesce(f.fornecedor, ifnull(e.apelido, e.nome)) credor "
                                             "from contaspagar p left join cadfornec f on f.codfornec = p.codfornec "
                                             "left join cadfunc e on e.codfunc = p.codfunc "
                                             "where p.coddebito = :k for update"),
                              {{"k", shown.coddebito}});
    if (!row) return std::nullopt;
    const ShownPayable now = ShownPayable::fromRow(*row);
    return LockedPayable{StripAccents(row->value("credor").toString()),
                         Money::fromVariant(row->value("vlpago")).formatCurrency(),
                         !row->value("dtpagamento").isNull(),
                         now.valor == shown.valor && now.vlpago == shown.vlpago &&
                             now.dtvencimento == shown.dtvencimento && now.dtpagamento == shown.dtpagamento};
}

QString PayableSentence(const QString& opening, const QString& login, const LockedPayable& t, qint64 coddebito) {
    return QStringLiteral("%1%2. Esse contas a pagar pertencia a %3 e era no valor de %4 numero do lancamento: %5")
        .arg(opening, login, t.creditor, t.value, QString::number(coddebito));
}

// A change of one receivable's date column, audited with the old date: one run of it, which
// ChangeReceivableDate runs again once after a lock conflict.
static Correction changeReceivableDateOnce(db::Database& db, const ShownReceivable& shown, const QDate& date,
                                           const QString& login, bool settlement) {
    // Steps inside the transaction, in order: lock and compare, refuse a settlement-date change on
    // an unsettled title, update guarded by the snapshot, audit, commit. Any return before
    // commit() skips the commit.
    db::Transaction transaction(db);
    const auto t = LockReceivable(db, shown);
    if (!t) return Refusal(kTitleGone);
    if (!t->asShown) return ChangedMeanwhile();
    if (settlement && !t->settled) return Refusal(kNotSettled);
    db::Params params{{"d", date}};
    const QString where = ShownReceivableCondition(shown, params);
    const QString sql = settlement ? QStringLiteral("update contasreceber set dtquitacao = :d where %1 "
                                                    "and dtquitacao is not null")
                                   : QStringLiteral("update contasreceber set dtvencimento = :d where %1");
    // Anything other than exactly one affected row means the stored row no longer equals the
    // snapshot, and this is reported as a change made elsewhere.
    if (db.execAffected(sql.arg(where), params) != 1) return ChangedMeanwhile();
    QString audit, description;
    // The audit sentence names which date changed and quotes its old value in the middle part; the
    // notice description starts with a generic opening.
    if (settlement) {
        const QString middle = QStringLiteral(" a data de pagamento original era ") + t->dtquitacao;
        audit = ReceivableSentence(QStringLiteral("Data da quitação alterada pelo usuario: "), login, *t, middle,
                                   shown.codrec);
        description = ReceivableSentence(QStringLiteral("Contas a receber alterado pelo usuário: "), login, *t, middle,
                                         shown.codrec);
    } else {
        audit = ReceivableSentence(QStringLiteral("Data de vencimento alterada pelo usuario: "), login, *t,
                                   QStringLiteral(" a data de vencimento original era ") + t->dtvencimento,
                                   shown.codrec);
        description = QStringLiteral(
                          "Contas a receber alterado pelo usuário: %1. Esse contas a receber pertence ao cliente %2 e "
                          "era no valor de %3 a data de pagamento original era %4 numero do lancamento: %5")
                          .arg(login, t->cliente, t->value, t->dtquitacao, QString::number(shown.codrec));
    }
    WriteAuditRow(db, t->numped, audit);
    transaction.commit();
    return Done(description);
}

Correction ChangeReceivableDate(db::Database& db, const ShownReceivable& shown, const QDate& date,
                                const QString& login, bool settlement) {
    return db::RetryOnLockConflict(db, [&] { return changeReceivableDateOnce(db, shown, date, login, settlement); });
}

}  // namespace

// One text for every refusal built by ChangedMeanwhile.
QString ChangedMeanwhileText() {
    return QStringLiteral(
        "Este título foi alterado em outra estação de trabalho depois que a lista foi lida (recebido, recebido em "
        "parte ou com outro valor ou data). Nada foi gravado. A lista foi lida novamente: confira o título e repita "
        "a operação.");
}

ShownReceivable ShownReceivable::fromRow(const db::Row& row) {
    ShownReceivable t;
    t.codrec = row.value("codrec").toLongLong();
    // Both the listed row and the locked row go through this function, so their values are
    // converted the same way before asShown compares them.
    t.vlliq = binding::storedMoney(row.value("vlliq"));
    t.dtfaturamento = row.value("dtfaturamento").toDate();
    t.dtvencimento = row.value("dtvencimento").toDate();
    t.dtquitacao = row.value("dtquitacao").toDate();
    return t;
}

// The receivable form of the snapshot condition: it inserts k and the visto parameters into the
// caller's params, compares money as decimal(15,2) and compares dates with null-safe <=>.
QString ShownReceivableCondition(const ShownReceivable& shown, db::Params& params) {
    params.insert("k", shown.codrec);
    params.insert("vistoValor", binding::money(shown.vlliq));
    params.insert("vistoFaturamento", binding::date(shown.dtfaturamento));
    params.insert("vistoVencimento", binding::date(shown.dtvencimento));
    params.insert("vistoQuitacao", binding::date(shown.dtquitacao));
    return QStringLiteral(
        "codrec = :k and vlliq <=> cast(:vistoValor as decimal(15,2)) and dtfaturamento <=> :vistoFaturamento "
        "and dtvencimento <=> :vistoVencimento and dtquitacao <=> :vistoQuitacao");
}

// A plain read without a lock, giving a fresh snapshot, or nullopt when the title is gone.
std::optional<ShownReceivable> ReadShownReceivable(db::Database& db, qint64 codrec) {
    const auto row = db.first(QStringLiteral("select codrec, vlliq, dtfaturamento, dtvencimento, dtquitacao "
                                             "from contasreceber where codrec = :k"),
                              {{"k", codrec}});
    if (!row) return std::nullopt;
    return ShownReceivable::fromRow(*row);
}

ShownPayable ShownPayable::fromRow(const db::Row& row) {
    ShownPayable t;
    t.coddebito = row.value("coddebito").toLongLong();
    t.valor = binding::storedMoney(row.value("valor"));
    t.vlpago = binding::storedMoney(row.value("vlpago"));
    t.dtvencimento = row.value("dtvencimento").toDate();
    t.dtpagamento = row.value("dtpagamento").toDate();
    return t;
}

// Like ReadShownReceivable, for a payable.
std::optional<ShownPayable> ReadShownPayable(db::Database& db, qint64 coddebito) {
    const auto row = db.first(QStringLiteral("select coddebito, valor, vlpago, dtvencimento, dtpagamento "
                                             "from contaspagar where coddebito = :k"),
                              {{"k", coddebito}});
    if (!row) return std::nullopt;
    return ShownPayable::fromRow(*row);
}

// The date and time come from the database server's current_date and current_time, not from the
// client clock.
void WriteAuditRow(db::Database& db, qint64 numped, const QString& sentence) {
    db.exec(QStringLiteral("insert into log_sistema (numped, log, data, hora) "
                           "values (:n, :log, current_date, current_time)"),
            {{"n", numped}, {"log", sentence}});
}

// One run of DeleteReceivable; the public function runs it again once after a lock conflict.
static Correction deleteReceivableOnce(db::Database& db, const ShownReceivable& shown, const QString& login) {
    db::Transaction transaction(db);
    const auto t = LockReceivable(db, shown);
    if (!t) return Refusal(kTitleGone);
    if (!t->asShown) return ChangedMeanwhile();
    // The title first: its payments go only with it.
    db::Params params;
    const QString where = ShownReceivableCondition(shown, params);
    if (db.execAffected(QStringLiteral("delete from contasreceber where ") + where, params) != 1)
        return ChangedMeanwhile();
    // The payments are deleted without a row-count check, so a title with no payment rows is
    // deleted just the same.
    db.exec(QStringLiteral("delete from pagtitulo where codrec = :k"), {{"k", shown.codrec}});
    const QString sentence =
        ReceivableSentence(QStringLiteral("Contas a receber excluido pelo usuário: "), login, *t, {}, shown.codrec);
    WriteAuditRow(db, t->numped, sentence);
    transaction.commit();
    // Only this description is wrapped in single quotes; the audit row holds the sentence without
    // them.
    return Done(QLatin1Char('\'') + sentence + QLatin1Char('\''));
}

Correction DeleteReceivable(db::Database& db, const ShownReceivable& shown, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return deleteReceivableOnce(db, shown, login); });
}

// One run of ReverseReceivable; the public function runs it again once after a lock conflict.
static Correction reverseReceivableOnce(db::Database& db, const ShownReceivable& shown, const QString& login) {
    db::Transaction transaction(db);
    const auto t = LockReceivable(db, shown);
    if (!t) return Refusal(kTitleGone);
    if (!t->asShown) return ChangedMeanwhile();
    // Reversing needs a settled title, and the update repeats that condition as dtquitacao is not
    // null.
    if (!t->settled) return Refusal(kNotSettled);
    // The currency goes back to the one the title had before its payment, when that is a currency code.
    db::Params params;
    const QString where = ShownReceivableCondition(shown, params);
    // For example, a moedaorig of ' 3 ' restores moeda to '3', while an empty or non-numeric
    // moedaorig leaves moeda unchanged.
    if (db.execAffected(QStringLiteral("update contasreceber set dtquitacao = null, "
                                       "moeda = if(trim(moedaorig) regexp '^[0-9]+$', trim(moedaorig), moeda) "
                                       "where %1 and dtquitacao is not null")
                            .arg(where),
                        params) != 1)
        return ChangedMeanwhile();
    const QString sentence =
        ReceivableSentence(QStringLiteral("Contas a receber estornado pelo usuário: "), login, *t, {}, shown.codrec);
    WriteAuditRow(db, t->numped, sentence);
    transaction.commit();
    return Done(sentence);
}

Correction ReverseReceivable(db::Database& db, const ShownReceivable& shown, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return reverseReceivableOnce(db, shown, login); });
}

// One run of EditReceivableValue; the public function runs it again once after a lock conflict.
static Correction editReceivableValueOnce(db::Database& db, const ShownReceivable& shown, Money value,
                                          const QString& login) {
    // A zero or negative value is refused before any transaction or lock is taken.
    if (value <= Money()) return Refusal(QStringLiteral("Valor informado inválido"));
    db::Transaction transaction(db);
    const auto t = LockReceivable(db, shown);
    if (!t) return Refusal(kTitleGone);
    if (!t->asShown) return ChangedMeanwhile();
    db::Params params{{"v", value.toSql()}};
    const QString where = ShownReceivableCondition(shown, params);
    if (db.execAffected(QStringLiteral("update contasreceber set vlliq = :v where ") + where, params) != 1)
        return ChangedMeanwhile();
    const QString sentence =
        ReceivableSentence(QStringLiteral("Contas a receber alterado pelo usuário: "), login, *t, {}, shown.codrec);
    WriteAuditRow(db, t->numped, sentence);
    transaction.commit();
    return Done(sentence);
}

Correction EditReceivableValue(db::Database& db, const ShownReceivable& shown, Money value, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return editReceivableValueOnce(db, shown, value, login); });
}

// One run of ChangeReceivableCurrency; the public function runs it again once after a lock conflict.
static Correction changeReceivableCurrencyOnce(db::Database& db, const ShownReceivable& shown, int codmoeda) {
    db::Transaction transaction(db);
    const auto t = LockReceivable(db, shown);
    if (!t) return Refusal(kTitleGone);
    if (!t->asShown) return ChangedMeanwhile();
    // Only open titles change currency, and the update repeats that condition with dtquitacao is
    // null.
    if (t->settled) return Refusal(QStringLiteral("Lançamento já quitado"));
    // The currency is looked up inside the transaction, after the lock, so a code removed since
    // the list was read is refused.
    if (!db.first(QStringLiteral("select codmoeda from cadmoeda where codmoeda = :m"), {{"m", codmoeda}}))
        return Refusal(QStringLiteral("Esta moeda não existe mais."));
    db::Params params{{"m", codmoeda}};
    const QString where = ShownReceivableCondition(shown, params);
    if (db.execAffected(QStringLiteral("update contasreceber set moeda = :m where %1 and dtquitacao is null").arg(where),
                        params) != 1)
        return ChangedMeanwhile();
    // A currency change writes no audit row and returns an empty description.
    transaction.commit();
    return Done({});
}

Correction ChangeReceivableCurrency(db::Database& db, const ShownReceivable& shown, int codmoeda) {
    return db::RetryOnLockConflict(db, [&] { return changeReceivableCurrencyOnce(db, shown, codmoeda); });
}

Correction ChangeSettlementDate(db::Database& db, const ShownReceivable& shown, const QDate& date,
                                const QString& login) {
    return ChangeReceivableDate(db, shown, date, login, true);
}

Correction ChangeDueDate(db::Database& db, const ShownReceivable& shown, const QDate& date, const QString& login) {
    return ChangeReceivableDate(db, shown, date, login, false);
}

// One run of DeletePayable; the public function runs it again once after a lock conflict.
static Correction deletePayableOnce(db::Database& db, const ShownPayable& shown, const QString& login) {
    db::Transaction transaction(db);
    const auto t = LockPayable(db, shown);
    if (!t) return Refusal(kTitleGone);
    if (!t->asShown) return ChangedMeanwhile();
    db::Params params;
    const QString where = ShownPayableCondition(shown, params);
    if (db.execAffected(QStringLiteral("delete from contaspagar where ") + where, params) != 1)
        return ChangedMeanwhile();
    const QString sentence =
        PayableSentence(QStringLiteral("Contas a pagar excluido pelo usuário: "), login, *t, shown.coddebito);
    // Payable audit rows carry numped 0.
    WriteAuditRow(db, 0, sentence);
    transaction.commit();
    return Done(sentence);
}

Correction DeletePayable(db::Database& db, const ShownPayable& shown, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return deletePayableOnce(db, shown, login); });
}

// One run of ReversePayable; the public function runs it again once after a lock conflict.
static Correction reversePayableOnce(db::Database& db, const ShownPayable& shown, const QString& login) {
    db::Transaction transaction(db);
    const auto t = LockPayable(db, shown);
    if (!t) return Refusal(kTitleGone);
    if (!t->asShown) return ChangedMeanwhile();
    if (!t->paid) return Refusal(kNotSettled);
    db::Params params;
    const QString where = ShownPayableCondition(shown, params);
    // quitado goes back to 'N' as the payment date is cleared, and the update repeats the paid
    // check as dtpagamento is not null.
    if (db.execAffected(QStringLiteral("update contaspagar set dtpagamento = null, quitado = 'N' "
                                       "where %1 and dtpagamento is not null")
                            .arg(where),
                        params) != 1)
        return ChangedMeanwhile();
    const QString sentence =
        PayableSentence(QStringLiteral("Contas a pagar estornado pelo usuário: "), login, *t, shown.coddebito);
    WriteAuditRow(db, 0, sentence);
    // The financeiroaux rows whose codorig equals this coddebito are deleted in the same
    // transaction, after the audit row.
    db.exec(QStringLiteral("delete from financeiroaux where codorig = :k"), {{"k", shown.coddebito}});
    transaction.commit();
    return Done(sentence);
}

Correction ReversePayable(db::Database& db, const ShownPayable& shown, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return reversePayableOnce(db, shown, login); });
}

// Returns a value only for non-blank text that Money::parse accepts and that is above zero; blank,
// unparsable, zero or negative text gives nullopt.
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
    // Exactly ten characters after trimming, so a form with a one-digit day or month is refused
    // before parsing.
    if (trimmed.size() != 10) return std::nullopt;
    bool ok = false;
    const QDate date = ParseBrDate(trimmed, &ok);
    // Both the parse flag and the date's validity must hold, so an impossible day in well-shaped
    // text is refused too.
    if (!ok || !date.isValid()) return std::nullopt;
    return date;
}

}  // namespace tessaly::receivables
