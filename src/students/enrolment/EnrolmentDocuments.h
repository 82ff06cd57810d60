#pragma once

#include "db/Database.h"
#include "print/TextPage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tessaly::students {

// The six documents of the checklist: column and caption, in the window's order.
struct ChecklistItem {
    const char* column;
    const char* caption;
};
const std::array<ChecklistItem, 6>& ChecklistItems();

// The checklist of a student for a school year ("S" = still missing), one row per student and year.
struct Checklist {
    qint64 CodDocumento = 0;
    std::array<bool, 6> pending{};  // in ChecklistItems() order
    // The flags as they were read (a stored "S" is true, anything else false): a flag still as read is
    // left as it is stored, whatever it holds ("s", "X", empty, NULL).
    std::array<bool, 6> read{};
};

// The student's row of the year, made (all six "N", marked with the enrolment) when there is none.
// Two workstations opening it at once get the same row.
Checklist OpenChecklist(db::Database& db, qint64 codcli, int codmatricula, int anoLetivo);
// Writes the flags that differ from what was read, as "S" or "N"; nothing when none does.
void SaveChecklist(db::Database& db, const Checklist& checklist);

// The pending list: each enrolment of the year whose student's checklist of that year has a document
// missing, by class (level, year of study, name) and student name; one statement. Columns:
// codturmas, turma, codcli, cliente and the six flags.
QList<db::Row> PendingDocumentRows(db::Database& db, int anoLetivo, std::optional<int> codturma);

// The printed list: 66 lines of 96 columns, the header on every page, a student block of three lines.
// `className` is the filtered class, empty for all classes.
print::TextPage PendingDocumentsPage(const QList<db::Row>& rows, const QString& login, const QDateTime& printedAt,
                                     const QString& className);

}  // namespace tessaly::students
