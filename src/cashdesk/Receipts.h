#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "receivables/SalePlan.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly::cashdesk {

// The till receipts, as text lines 48 characters wide carrying the receipt printer's tags
// ("</zera>", "</Linha_Simples>", "<n>", "</N>", "</corte_parcial>"). Pure: values in, lines out.

struct ReceiptHeader {
    QString login;         // IMPRESSO POR
    QDateTime printedAt;   // IMPRESSO EM
    qint64 numped = 0;     // PEDIDO
    QString attendant;     // ATENDENTE
};

// One payment line of the sale receipt: the means' name and the instalment's value.
struct ReceiptPayment {
    QString forma;
    Money valor;
};

// The sale receipt of a payment plan. From the sales entry (sale.pendingCodrec 0) it carries the
// CNPJ, the items' heading and "VALOR A RECEBER" as the items' sum; from the cash hub each item is
// followed by a line of one blank and "VALOR A RECEBER" is the pending title's value (sale.total).
// "VALOR DOS PRODUTOS" sums the goods (revenda "S"), "VALOR DOS SERVICOS" the rest.
QStringList SaleReceiptLines(const ReceiptHeader& header, const receivables::SaleForPlan& sale,
                             const QList<ReceiptPayment>& payments);

// The customer block of a settlement receipt.
struct ReceiptCustomer {
    QString cliente, endereco, bairro, cidade, uf, tel1, tel2, tel3;
};
// One booklet instalment of a tuition settlement receipt.
struct ReceiptInstalment {
    qint64 codrec = 0;
    QString mes;  // "Janeiro/2024"
    Money vlliq;
};

// The settlement receipt of the receiving desk: the booklet's instalments (tuition) or the order's
// items (sales), and "VALOR A RECEBER" as the settled title's value.
QStringList SettlementReceiptLines(const ReceiptHeader& header, const ReceiptCustomer& customer, bool tuition,
                                   const QList<ReceiptInstalment>& instalments,
                                   const QList<receivables::SaleLine>& items, const Money& toReceive);

// The lines as the printer takes them: joined by line breaks.
inline QString ReceiptText(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

// What the settlement receipt of title `codrec` shows, read in a fixed number of statements.
struct SettlementReceiptData {
    ReceiptHeader header;
    ReceiptCustomer customer;
    QList<ReceiptInstalment> instalments;
    QList<receivables::SaleLine> items;
    Money toReceive;
};
// Nothing when the title is gone. `tuition`: the booklet's instalments, else the order's items.
std::optional<SettlementReceiptData> ReadSettlementReceipt(db::Database& db, qint64 codrec, bool tuition);

// A quantity as a person writes it: "2", "1,5".
QString QuantityText(const Fixed4& qt);

}  // namespace tessaly::cashdesk
