#pragma once

#include "core/Money.h"
#include "db/Database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tessaly::payables {

// Staff vouchers (`vale`): money or shop goods an employee owes back. Issuing one pays the money out
// of the cash as a paid payable of the employee; settling it brings the money back as a received
// receivable of the employee. Each is one transaction with its title.

QString VoucherValueText();  // "Por favor, informe um valor para o vale"

// The amount typed for a voucher: nothing when empty, not an amount, or not above zero.
std::optional<Money> VoucherValue(const QString& text);

struct VoucherIssue {
    qint64 codfunc = 0;
    QString historico;
    QDate dtvenc;
    Money valor;
    QString userCode;
    QString login;
};
// Writes the paid payable (account 2, means "1", cash account 1, `quitado` 'S', today) and the open
// voucher in one transaction. Returns the voucher's number. DbError on failure (nothing written).
qint64 IssueVoucher(db::Database& db, const VoucherIssue& issue);

enum class SettleResult { Settled, AlreadySettled, Gone, Changed };
// Settles an open voucher for the amount the list showed (`shown`): under the voucher's lock, a
// guarded update (still open) and the received receivable of that amount (account 2, `acertado` 'S',
// today), in one transaction. Nothing is written when the voucher was settled meanwhile
// (AlreadySettled), no longer exists (Gone) or is stored with another amount (Changed).
SettleResult SettleVoucher(db::Database& db, qint64 codvale, const Money& shown, const QString& userCode,
                           const QString& login);
QString VoucherAlreadySettledText();
QString VoucherGoneText();
QString VoucherChangedText();

// The history of a voucher's money titles: "LANÇAMENTO REF. VALE DO FUNCIONARIO " + the name.
QString VoucherTitleHistory(const QString& nome);

// A paid payable of an employee, born paid today from the cash (means "1", cash account 1,
// `quitado` 'S', `cxencerrado` empty): the voucher's and the commission's title. Returns its number.
qint64 InsertPaidEmployeePayable(db::Database& db, qint64 codfunc, const Money& valor, const QString& historico,
                                 int codconta, const QString& userCode, const QString& login);

// The open-voucher lists: entry (`dtpagamento` empty, by due date) and settlement (`quitado` not 'S',
// names beginning with the text, latest due date first). Columns codvale, codfunc, nome, dtvale, dtvenc,
// valor, historico.
std::pair<QString, db::Params> OpenVoucherListQuery();
std::pair<QString, db::Params> SettlementListQuery(const QString& nameStart);

}  // namespace tessaly::payables
