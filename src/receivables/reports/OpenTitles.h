#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "print/PageReport.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessaly::receivables {

// What is still owed: payables and receivables due today or overdue (by the server's date), the
// open receivables of a due period (card titles left out) and the collection letter.

enum class PendingTab { SuppliersToday = 0, SuppliersOverdue = 1, StudentsToday = 2, StudentsOverdue = 3 };

// codigo, nome, dtvencimento, valor; by due date. Supplier tabs list supplier payables, student
// tabs titles of registered students.
QString PendingTitlesQuery(PendingTab tab);
// The sum of the same rows.
Money PendingTitlesTotal(db::Database& db, PendingTab tab);

struct OpenTitlesSearch {
    QDate from, to;
    QString uf;  // empty: every state
};
// codcli, cliente, numped, parcela, dtfaturamento, dtvencimento, moeda (name), dias, vlliq; by due date.
std::pair<QString, db::Params> OpenTitlesQuery(const OpenTitlesSearch& search);
struct OpenTitlesTotals {
    Money total;
    int count = 0;
};
OpenTitlesTotals OpenTitlesSummary(db::Database& db, const OpenTitlesSearch& search);
// The states of the students with open titles due up to today outside card currencies.
QStringList OpenTitleStates(db::Database& db);

// "Relação de Títulos em Aberto" over the rows of OpenTitlesQuery.
print::PageReport OpenTitlesReport(const QList<db::Row>& rows, const OpenTitlesTotals& totals);

// "Campinas, 05 DE MARÇO DE 2024": the city as stored, the rest in capitals.
QString CollectionLetterDate(const QString& city, const QDate& date);
// The company row of the letter: cnpj, fantasia, endereco, numero, bairro, cidade, uf, cep, email,
// logotipo.
db::Row CollectionLetterCompany(db::Database& db);
// The letter to the guardian of a student; `logo` may be null.
print::PageReport CollectionLetter(const db::Row& company, const QImage& logo, const QString& guardian,
                                   const QString& student, const QDate& date);

}  // namespace tessaly::receivables
