#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/TextPage.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly::receivables {

// The late open titles of the delinquency report. Days of delay are counted by the server's date;
// the month cut of the prints (and of the list without a period) is the first day of the current
// month of the program's clock (`today`).
struct DelinquencyFilter {
    bool byPeriod = false;  // "Filtrar por data de Vencimento"
    QDate from, to;
    QDate today;
    QString name;  // start of the student's name; the window's list only
};

// The window's list: codcli, cliente, parcela, dtfaturamento, dtvencimento, dias, vlliq, reponsavel,
// resp_fone, resp_end, resp_bairro, resp_cidade, tel1; by name and from the longest delay down.
std::pair<QString, db::Params> DelinquencyListQuery(const DelinquencyFilter& filter);
Money DelinquencyListTotal(db::Database& db, const DelinquencyFilter& filter);

struct DelinquentTitle {
    QDate due;
    int days = 0;
    Money value;
};
struct DelinquentStudent {
    qint64 codcli = 0;
    QString name, guardian, guardianPhone, address, district, city;
    QList<DelinquentTitle> titles;
};

// The prints' students with their titles (due before the month cut, and in the period when it is
// on), each student once with at least one enrolment row (in class `codturma` when given), by name.
// One statement.
QList<DelinquentStudent> DelinquentStudents(db::Database& db, const DelinquencyFilter& filter,
                                            std::optional<int> codturma);
// The same without class condition, by guardian and then by name.
QList<DelinquentStudent> DelinquentStudentsByGuardian(db::Database& db, const DelinquencyFilter& filter);

// "Relação de Inadimplência": one block per student. `classLabel` is the class's name or "TODAS".
std::unique_ptr<print::TextPage> DelinquencyStudentReport(const QList<DelinquentStudent>& students,
                                                          const QString& classLabel, const QString& login,
                                                          const QDateTime& printedAt);
// "Relatório de Inadimplência": one block per guardian (address of the guardian's first student).
std::unique_ptr<print::TextPage> DelinquencyGuardianReport(const QList<DelinquentStudent>& students,
                                                           const QString& login, const QDateTime& printedAt);

}  // namespace tessaly::receivables
