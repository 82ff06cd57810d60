/*
 * Seeds the sales test tables after the receivables setup, then offers helpers that insert
 * products and employees and read back product and order rows.
 */
#include "SalesFixture.h"

namespace tessaly::test {

void SalesFixture::SetUp() {
    ReceivablesFixture::SetUp();
    // These tables are emptied before the fixed-code inserts below, so codes 1, 2 and 3 cannot
    // clash with rows already there.
    for (const char* table : {"vale", "cadfunc", "caddepartamento", "cadcontagerencial"})
        db().exec(QStringLiteral("delete from %1").arg(db::Identifier(table)));
    db().exec(
        "insert into cadcontagerencial (codconta, descricao, despesa) values (1, 'MENSALIDADES', 'N'), "
        "(2, 'VALES DE FUNCIONÁRIOS', 'S')");
    // Currency and bank are not cleared above, so insert ignore keeps any existing code-1 row
    // instead of failing.
    db().exec("insert ignore into cadmoeda (codmoeda, moeda, tipo) values (1, 'DINHEIRO', 'D')");
    db().exec("insert ignore into cadbanco (codbanco, banco) values (1, 'CAIXA DA ESCOLA')");
    db().exec("insert into cadfunc (codfunc, nome, comissaoespecial) values (3, 'JOANA VENDEDORA', 0)");
}

int SalesFixture::addProduct(const QString& descricao, const QString& punit, const QString& revenda, int stock,
                             const QString& percomis, const QVariant& codcurso) {
    // Unit and purchase cost are fixed; the new product's code comes from the generated key.
    return db()
        .exec(
            "insert into cadprod (descricao, revenda, und, punit, pcusto, percomis, qtestoque, codcurso) "
            "values (:d, :r, 'UN', :p, 1.00, :c, :q, :curso)",
            {{"d", descricao}, {"r", revenda}, {"p", punit}, {"c", percomis}, {"q", stock}, {"curso", codcurso}})
        .lastInsertId()
        .toInt();
}

int SalesFixture::addEmployee(const QString& nome, const QString& special) {
    return db()
        .exec("insert into cadfunc (nome, comissaoespecial) values (:n, :s)", {{"n", nome}, {"s", special}})
        .lastInsertId()
        .toInt();
}

db::Row SalesFixture::product(int codprod) {
    return *db().first("select * from cadprod where codprod = :c", {{"c", codprod}});
}

db::Row SalesFixture::order(qint64 numped) {
    // When no order matches, an empty db::Row is returned instead.
    return db().first("select * from pedido where numped = :n", {{"n", numped}}).value_or(db::Row{});
}

}  // namespace tessaly::test
