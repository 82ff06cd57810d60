#pragma once

#include "../ReceivablesFixture.h"

#include "core/Money.h"

namespace tessaly::test {

// Orders, products and staff on 10/01/2025, user 7 ("MARIA"), employee 3 (the seller) and the
// codes a staff sale writes: account 2, currency 1, cash account 1.
class SalesFixture : public ReceivablesFixture {
protected:
    void SetUp() override;

    int addProduct(const QString& descricao, const QString& punit, const QString& revenda = "S", int stock = 10,
                   const QString& percomis = "0", const QVariant& codcurso = {});
    int addEmployee(const QString& nome, const QString& special = "0");
    db::Row product(int codprod);
    db::Row order(qint64 numped);
    static Money money(const QVariant& v) { return Money::fromVariant(v); }
};

}  // namespace tessaly::test
