/*
 * Builds the guardians' mobile-number export. SmsRows reads one row per enrolment, joining
 * students to their enrolments, optionally for one school year, leaving out regrouped enrolments
 * and ordering by student name, then enrolment. SmsSheet turns those rows into a one-sheet
 * spreadsheet and flags landlines through IsLandline. The rows pass from SmsRows to SmsSheet, and
 * the functions share no state.
 */
#include "students/enrolment/EnrolmentSms.h"

#include "core/Text.h"

namespace tessaly::students {

QList<db::Row> SmsRows(db::Database& db, std::optional<int> year) {
    db::Params params;
    QString yearPart;
    // Without a year no filter is added, so every year is listed, and a student with several
    // enrolments appears once per enrolment.
    if (year) {
        yearPart = QStringLiteral(" and cadmatricula.periodoletivo = :ano");
        params.insert(QStringLiteral("ano"), *year);
    }
    // The coalesce keeps enrolments whose status is null; a bare `<> 'remanejado'` comparison
    // would drop them.
    return db.rows(QStringLiteral("select cadcliente.codcli, cadcliente.cliente, cadcliente.reponsavel, "
                                  "cadcliente.resp_celular from cadcliente join cadmatricula "
                                  "on cadcliente.codcli = cadmatricula.codcli "
                                  "where coalesce(cadmatricula.status, '') <> 'remanejado'%1 "
                                  "order by cadcliente.cliente, cadmatricula.codmatricula")
                       .arg(yearPart),
                   params);
}

// Position 2 is the first digit after the two-digit area code: "11987654321" has '9' there and
// counts as a mobile, "1134567890" has '3' and counts as a landline, and fewer than three digits
// also count as a landline.
bool IsLandline(const QString& digits) { return digits.size() < 3 || digits.at(2) < QLatin1Char('6'); }

print::Spreadsheet SmsSheet(const QList<db::Row>& rows) {
    print::Spreadsheet book;
    print::Worksheet& sheet = book.addSheet();
    print::CellStyle heading;
    heading.font = QStringLiteral("Verdana");
    heading.size = 10;
    heading.flags = print::Bold | print::Italic;
    heading.colour = Qt::yellow;
    heading.background = Qt::black;
    // The headings take row 1, so data starts at row 2.
    sheet.writeRow(1, {"CODIGO", "ALUNO(A)", "RESPONSAVEL", "CELULAR"}, heading);
    int line = 2;
    for (const db::Row& r : rows) {
        const QString mobile = DigitsOnly(r.value(QStringLiteral("resp_celular")).toString());
        QList<print::Cell> cells{r.value(QStringLiteral("codcli")).toLongLong(),
                                 r.value(QStringLiteral("cliente")).toString(),
                                 r.value(QStringLiteral("reponsavel")).toString(), mobile};
        // The fifth cell is added only for landlines and has no heading.
        if (IsLandline(mobile)) cells << print::Cell("FIXO");
        sheet.writeRow(line++, cells);
    }
    sheet.setColumnWidth(1, 12);
    sheet.setColumnWidth(2, 42);
    sheet.setColumnWidth(3, 42);
    sheet.setColumnWidth(4, 12);
    return book;
}

}  // namespace tessaly::students
