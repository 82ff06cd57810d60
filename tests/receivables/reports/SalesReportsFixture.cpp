/*
 * Implements the sales reports fixture. SetUp rewinds the key counters of five tables, and the
 * helpers insert orders with their items, settled and billed titles, paid payables and accounts,
 * and set visit dates. statementsSent and rowsOf read back the server's statement count and a
 * grid's visible text for use in assertions.
 */
#include "SalesReportsFixture.h"

#include "ui/Grid.h"

#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableView>

namespace tessaly::test {

void SalesReportsFixture::SetUp() {
    SalesFixture::SetUp();
    // On MySQL or MariaDB an auto_increment below the largest key in use is raised to that key
    // plus one, so codes restart at 1 only in tables left empty.
    for (const char* table : {"cadcliente", "cadprod", "cadfunc", "pedido", "pedidoitens"})
        db().exec(QStringLiteral("alter table %1 auto_increment = 1").arg(db::Identifier(table)));
}

// The order's vltotal and vlliquido both get the sum of the items' vlliq; for example, items of
// 10,00 and 5,50 give 15,50.
qint64 SalesReportsFixture::addOrder(qint64 codcli, const QDate& billed, const QList<Item>& items) {
    Money total;
    for (const Item& i : items) total += Money::parse(i.vlliq);
    // An unbilled order still needs a dtpedido, so it gets 10/01/2025 along with a null dtfatura.
    const qint64 numped = db()
                              .exec("insert into pedido (codcli, dtpedido, dtfatura, vltotal, vlliquido) "
                                    "values (:c, :p, :f, :v, :v)",
                                    {{"c", codcli},
                                     {"p", billed.isValid() ? billed : QDate(2025, 1, 10)},
                                     {"f", billed.isValid() ? QVariant(billed) : QVariant(QMetaType(QMetaType::QDate))},
                                     {"v", total.toSql()}})
                              .lastInsertId()
                              .toLongLong();
    int n = 0;
    // Items are numbered 1, 2, … in list order, and punit takes the line's vlliq whatever qt is.
    for (const Item& i : items)
        db().exec(
            "insert into pedidoitens (numped, numitem, codprod, codcli, codfunc, punit, qt, vlliq, vlcomissao) "
            "values (:n, :k, :p, :c, :f, :u, :q, :v, :com)",
            {{"n", numped},
             {"k", ++n},
             {"p", i.codprod},
             {"c", codcli},
             {"f", i.codfunc},
             {"u", Money::parse(i.vlliq).toSql()},
             {"q", i.qt},
             {"v", Money::parse(i.vlliq).toSql()},
             {"com", Money::parse(i.vlcomissao).toSql()}});
    return numped;
}

// The title is billed, due and settled on the same day, for codcli 0.
void SalesReportsFixture::addSettledTitle(int codconta, const QString& vlliq, const QDate& settled) {
    db().exec(
        "insert into contasreceber (codcli, codconta, vlliq, vltotal, dtfaturamento, dtvencimento, dtquitacao, "
        "moedaorig) values (0, :c, :v, :v, :d, :d, :d, '1')",
        {{"c", codconta}, {"v", Money::parse(vlliq).toSql()}, {"d", settled}});
}

// Billed to account 1 and left open, with no settlement date.
void SalesReportsFixture::addBilledTitle(const QVariant& moedaorig, const QString& vlliq, const QDate& billed) {
    db().exec(
        "insert into contasreceber (codcli, codconta, vlliq, vltotal, dtfaturamento, dtvencimento, moedaorig) "
        "values (0, 1, :v, :v, :d, :d, :m)",
        {{"m", moedaorig}, {"v", Money::parse(vlliq).toSql()}, {"d", billed}});
}

void SalesReportsFixture::addPaidPayable(int codconta, const QString& vlpago, const QDate& paid) {
    db().exec(
        "insert into contaspagar (codconta, valor, vlpago, dtlancamento, dtvencimento, dtpagamento, quitado) "
        "values (:c, :v, :v, :d, :d, :d, 'S')",
        {{"c", codconta}, {"v", Money::parse(vlpago).toSql()}, {"d", paid}});
}

void SalesReportsFixture::addAccount(int codconta, const QString& descricao) {
    db().exec("insert into cadcontagerencial (codconta, descricao, despesa) values (:c, :d, 'N')",
              {{"c", codconta}, {"d", descricao}});
}

// An invalid `first` makes the first service fall on the day of the last visit.
void SalesReportsFixture::setLastVisit(qint64 codcli, const QDate& last, const QDate& first) {
    db().exec("update cadcliente set dtultvisita = :u, dtprimeiroservico = :p where codcli = :c",
              {{"u", last}, {"p", first.isValid() ? first : last}, {"c", codcli}});
}

qint64 SalesReportsFixture::statementsSent() {
    // Questions is the server's count of statements sent by this session; -1 is returned when no
    // row comes back.
    const auto row = db().first("show session status like 'Questions'");
    return row ? row->value(QStringLiteral("Value")).toLongLong() : -1;
}

std::string SalesReportsFixture::rowsOf(QTableView* view) {
    QAbstractItemModel* model = view->model();
    while (model->canFetchMore({})) model->fetchMore({});
    QString rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(index));
            // A styled delegate renders the cell as the grid shows it, formatted for the default
            // locale; otherwise the raw value's text is used.
            cells << (delegate ? delegate->displayText(index.data(), QLocale()) : index.data().toString());
        }
        rows += cells.join(QStringLiteral(" | ")) + QLatin1Char('\n');
    }
    return rows.toStdString();
}

}  // namespace tessaly::test
