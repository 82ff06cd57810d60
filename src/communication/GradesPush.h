#pragma once

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace tessaly::communication {

// The school's snapshot of grades in the parents' application's cloud table `notas`: every push
// replaces the rows of the school's tax id with the year's grades of the students studying now
// whose family registered a device (an id of more than 5 characters, blanks not counted).

// A push that cannot start (no tax id in cadempresa); the text is for the user.
struct GradesPushRefused : std::runtime_error {
    explicit GradesPushRefused(const QString& text) : std::runtime_error(text.toStdString()), message(text) {}
    QString message;
};

// One cloud row, in the column order of the cloud table, as bound.
struct CloudGradeRow {
    QVariantList values;
    QString student, discipline, className;  // for the window's labels
};

struct GradesPushResult {
    int rows = 0;
    int failed = 0;
    // Each refused row's statement with its values, for the memo.
    QStringList failedStatements;
    // The cloud server's words for each refused row (db::ServerWords), for support.
    QStringList failedWords;
};

// The cloud columns, in the order they are set.
const QStringList& CloudGradeColumns();
// A grade as the shortest decimal text with a point ("7.5", "10", "0.25"); empty when there is none.
QString CloudGradeText(const QVariant& value);

// The rows to send for `year`: one local statement, one row per student and discipline, ordered
// by class name and student code. Throws GradesPushRefused when the company has no tax id.
QList<CloudGradeRow> CloudGradeRows(db::Database& local, int year, QString* cnpjDigits);

// Inserts rows[from .. from + count) into the cloud table by one statement with bound values.
void InsertCloudGrades(db::Database& cloud, const QList<CloudGradeRow>& rows, qsizetype from, qsizetype count);

// Replaces the school's cloud rows by `rows` in one cloud transaction: the delete and batched
// inserts; a refused batch is tried again row by row so only the bad rows are left out (and
// listed). A lost connection rolls the whole push back and throws DbError, leaving the previous
// snapshot whole. `progress(done, total)` follows the rows sent.
GradesPushResult PushCloudGrades(db::Database& cloud, const QString& cnpjDigits, const QList<CloudGradeRow>& rows,
                                 const std::function<void(int, int, const CloudGradeRow&)>& progress = {});

}  // namespace tessaly::communication
