/*
 * Builds the statement that lists a student's enrolments newest first, and turns its rows into the
 * registry's "since" year and status lines. DescribeEnrolments expects the rows in that
 * statement's order, since it takes the class from the first row.
 */
#include "students/EnrolmentHistory.h"

namespace tessaly::students {

QString EnrolmentHistorySql() {
    return QStringLiteral(
        "select cadturmas.serie, cadturmas.turno, cadturmas.turma, cadmatricula.periodoletivo, cadmatricula.status "
        "from cadmatricula left join cadturmas on cadturmas.codturmas = cadmatricula.codturma "
        "where cadmatricula.codcli = :codcli order by cadmatricula.codmatricula desc");
}

EnrolmentStatus DescribeEnrolments(const QList<db::Row>& rows, int currentYear) {
    EnrolmentStatus out;
    int smallest = 0;
    int largest = 0;
    for (const db::Row& r : rows) {
        bool ok = false;
        const int year = r.value("periodoletivo").toInt(&ok);
        // A year that is not a number, or is zero or negative, counts for neither bound.
        if (!ok || year <= 0) continue;
        if (smallest == 0 || year < smallest) smallest = year;
        if (year > largest) largest = year;
    }
    if (smallest > 0) out.since = QString::number(smallest);
    // The class text always comes from the first row, whichever row holds the largest year.
    // Without rows, turma and turno are empty.
    const db::Row newest = rows.isEmpty() ? db::Row{} : rows.first();
    const QString turma = newest.value("turma").toString().trimmed();
    const QString turno = newest.value("turno").toString().trimmed();
    // Example: years 2022 and 2024 with currentYear 2024 give the one "CURSANDO" line. With
    // currentYear 2025 they give the three lines, ending "NO PERIODO: 2024".
    if (largest > 0 && largest == currentYear) {
        out.lines << QStringLiteral("CURSANDO SERIE: ") + turma + QStringLiteral(" NO TURNO: ") + turno;
    } else {
        out.lines << QStringLiteral("ESTE ALUNO CURSOU A SERIE: ") + turma << QStringLiteral("NO TURNO: ") + turno
                  << QStringLiteral("NO PERIODO: ") + (largest > 0 ? QString::number(largest) : QString());
    }
    return out;
}

}  // namespace tessaly::students
