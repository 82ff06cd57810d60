#pragma once

#include "core/Money.h"
#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace tessaly::receivables {

// The kinds of receivable title. They share the table `contasreceber` and differ only in a few
// columns (see the factory functions below and the comment of the table in receivables.sql).
enum class TitleKind {
    BookletInstalment,  // parcela "k/N", booklet currency, acertado "N" only on instalment 1
    EnrolmentFee,       // parcela "0", acertado "N", the enrolment-fee account, no currency
    SaleBilling,        // parcela "0", acertado "N", written by the cash desk's billing
    PlanInstalment,     // parcela "1", "2", ..., acertado "S", the goods-sale account
    PartialRemainder,   // what is still owed after a partial payment
    Interest,           // paid title for the interest above the paid title's value
    ChequeOrCard,       // titles of a currency swap at the cash desk
    AdHocReceipt,       // paid at once, in the open cash session
    VoucherSettlement,  // codfunc set, paid at creation
};

// One receivable title: every amount somebody owes the school. The columns are those the
// program's writers fill; a null date or currency is an empty optional.
struct ReceivableTitle {
    qint64 codrec = 0;  // 0 until stored
    qint64 numped = 0;
    qint64 codcli = 0;
    std::optional<int> codfunc;
    int codpagador = 0;
    int codmatricula = 0;
    std::optional<int> codfilial;
    std::optional<int> codconta;
    QString parcela;
    std::optional<Money> vltotal;
    Money vlliq;
    std::optional<Money> VlDescontado;
    std::optional<Money> txadministrativa;
    QDate dtfaturamento;  // null: not billed, ignored by the cash desk
    QDate dtvencimento;
    QDate dtquitacao;   // null: open
    QDate cxencerrado;  // null: in the open cash session
    std::optional<int> moeda;
    QString moedaorig;
    QString acertado;  // "S" / "N"
    std::optional<int> codbanco;      // the cash desk or account that received it
    std::optional<int> codcaixa;      // the cash desk
    std::optional<int> codusurbaixa;  // the user who settled it
    std::optional<int> codusur;
    QString nomeusur;
    QString historico;
    QString lote;
    QString numerodocumento;
    QString NossoNumero;
    QString colegio;  // "S" Colégio, "N" Escola
    int CodUni = 0;   // unified booklet, 0 = none

    // States.
    bool isBilled() const { return dtfaturamento.isValid(); }
    bool isOpen() const { return !dtquitacao.isValid(); }
    bool inOpenCashSession() const { return !cxencerrado.isValid(); }
    // The desk's pending lists show titles whose settlement is still to be arranged.
    bool awaitsArrangement() const { return acertado != QLatin1String("S"); }
    bool isUnified() const { return CodUni > 0; }

    // Instalment k of a booklet of `count`: "k/count", acertado "N" on the first only, the booklet
    // currency in moeda and moedaorig, billed `billedOn`. The caller sets the rest.
    static ReceivableTitle bookletInstalment(int k, int count, int bookletCurrency, const QDate& billedOn);
    // The fee of an enrolment: parcela "0", acertado "N", no currency, vltotal = vlliq = fee.
    static ReceivableTitle enrolmentFee(const Money& fee, const QDate& billedOn, const QDate& due);
};

// Stores `titles` with one multi-row INSERT (nothing for an empty list). Run it inside the caller's
// transaction when the titles belong to one operation. The codes are not read back.
void InsertTitles(db::Database& db, const QList<ReceivableTitle>& titles);

// Reads stored titles: of an order, or one by its code.
QList<ReceivableTitle> TitlesOfOrder(db::Database& db, qint64 numped);
std::optional<ReceivableTitle> FindTitle(db::Database& db, qint64 codrec);

// Locks the titles' rows for the rest of the caller's transaction, by key and in ascending key
// order: the one order in which every money write takes its titles, so two workstations wait for
// each other instead of deadlocking. Returns the codes found, ascending.
QList<qint64> LockTitles(db::Database& db, QList<qint64> codrecs);

// The first of the titles `codrecs`, in their order, that is gone, no longer meets `condition` (a fixed
// text on contasreceber, such as "contasreceber.dtquitacao is null") or is listed twice; 0 when none.
// `locked` is what the caller's LockTitles of them found, in the same transaction. Writes nothing.
qint64 FirstTitleNotMeeting(db::Database& db, const QList<qint64>& codrecs, const QList<qint64>& locked,
                            const QString& condition);
// Deletes the titles `codrecs` when every one still meets `condition` (FirstTitleNotMeeting), in one
// statement by key. 0 when every one went; otherwise the first that could not, and nothing is deleted:
// the caller refuses.
qint64 DeleteTitlesWhile(db::Database& db, const QList<qint64>& codrecs, const QList<qint64>& locked,
                         const QString& condition);

// Changes columns of a title that is still open, at most once: the update runs "where codrec =
// :codrec and dtquitacao is null", so of two workstations paying (or otherwise changing) the same
// open title only the first does; false when the title was paid meanwhile, does not exist or
// already held the values. It reaches the row by its key alone (never through the payment-date
// index, which would lock in another order than LockTitles). A change that pays the title sets dtquitacao among `values`. Only
// columns of the title may be named (its payment, cash-session, arrangement and note columns
// included); any other name throws db::DbError.
bool ChangeOpenTitle(db::Database& db, qint64 codrec, const QList<QPair<QString, QVariant>>& values);

// The bank collection reference of a title as stored: the digits of `typed`, as a number of
// fifteen digits ("45.678-9" -> "000000000456789", empty -> fifteen zeros). Nothing when the
// reference has more than fifteen digits.
std::optional<QString> CollectionReference(const QString& typed);

// The enrolment fee: one order (codcli, vltotal = vlliquido = fee, dtpedido = dtfatura = billedOn,
// codusur) and its title (`EnrolmentFee`), in one transaction. Returns the order number.
struct EnrolmentFee {
    qint64 codcli = 0;
    int codmatricula = 0;
    Money fee;
    QDate billedOn;
    QDate due;
    std::optional<int> codconta;  // the enrolment-fee account parameter
    QString colegio;
    int codusur = 0;
    QString login;
};
qint64 InsertEnrolmentFee(db::Database& db, const EnrolmentFee& fee);
// The same two rows inside the caller's transaction (a save that writes more than the fee).
qint64 WriteEnrolmentFee(db::Database& db, const EnrolmentFee& fee);

}  // namespace tessaly::receivables
