#pragma once

#include "../ReceivablesFixture.h"

#include <ostream>

// Texts of the printouts show as text in failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tessaly::test {

// The receivables fixture on the server's date (days of delay and "due today" follow the server),
// with helpers for loose titles.
class ReportsFixture : public ReceivablesFixture {
protected:
    void SetUp() override;

    // An open title (settled on `settled` when valid) of `value` ("1.234,56").
    qint64 addTitle(qint64 codcli, const QDate& due, const QString& value, const QDate& settled = {},
                    int codconta = kAccount, const QString& colegio = QStringLiteral("S"), int currency = 0);
    qint64 addNamedStudent(const QString& name, const QString& guardian, const QString& uf = QStringLiteral("SP"));
    int addNamedClass(const QString& name, int codconta);
    void enrol(qint64 codcli, int codturma, int year);

    QDate today_;
    QDate monthStart_;
};

}  // namespace tessaly::test
