#pragma once

#include "db/Database.h"
#include "print/Spreadsheet.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessaly::students {

// The guardians' mobile numbers of the enrolments of a year (all years without one), regrouped
// enrolments left out, by student name: codcli, cliente, reponsavel, resp_celular.
QList<db::Row> SmsRows(db::Database& db, std::optional<int> year);

// A number is a landline when the first digit after the two-digit area code is below 6 (an empty
// number, "00000000000", counts as one).
bool IsLandline(const QString& digits);

// The sheet: A1..D1 "CODIGO", "ALUNO(A)", "RESPONSAVEL", "CELULAR" (Verdana 10, bold italic, yellow on
// black); a row per enrolment with the digits of the mobile and "FIXO" in E for a landline; column
// widths 12, 42, 42, 12.
print::Spreadsheet SmsSheet(const QList<db::Row>& rows);

}  // namespace tessaly::students
