#pragma once

#include "db/Database.h"

#include <QList>
#include <QPair>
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

// One cloud row to send: the values of the columns each row has its own (CloudGradeRowColumns, in that
// order), and the student, discipline and class the window shows while it goes.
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
// Those of them whose value each row has its own; the others every row of a push shares (the
// company's and the parameters').
const QStringList& CloudGradeRowColumns();
// A grade as the shortest decimal text with a point ("7.5", "10", "0.25"); empty when there is none.
QString CloudGradeText(const QVariant& value);

// The rows to send for `year`, one per student and discipline, read from the school's database part by
// part: never the whole school at once. Made, it has read the company (GradesPushRefused without a tax
// id), the parameters' dates and the keys of the rows to send, in the order they go (class name,
// student code, the discipline's place on the report card); each next() reads the following rows by
// their keys, in one statement.
class CloudGradeSource {
public:
    CloudGradeSource(db::Database& local, int year, int rowsPerRead = 5000);

    // The company's tax id, digits only.
    QString cnpj() const { return cnpj_; }
    // The values every row shares: cloud column -> value.
    const QList<QPair<QString, QVariant>>& shared() const { return shared_; }
    // The rows in all.
    int total() const { return int(keys_.size()); }
    // Whether every row has been read.
    bool atEnd() const { return at_ >= keys_.size(); }
    // The next rows, at most `rowsPerRead`: those of the next keys that still exist (none of them, when
    // all were deleted since their keys were read).
    QList<CloudGradeRow> next();

private:
    db::Database& local_;
    QString cnpj_;
    QList<QPair<QString, QVariant>> shared_;
    QList<int> keys_;
    qsizetype at_ = 0;
    int perRead_ = 5000;
};

// Replaces the school's cloud rows by the rows of `source` in one cloud transaction: the delete, then
// the rows in statements as large as the cloud's packet takes, sent as they are read. A refused
// statement is tried again row by row so only the bad rows are left out (and listed). A lost connection
// rolls the whole push back and throws DbError, leaving the previous snapshot whole.
// `progress(done, total, row)` follows the rows sent, `row` the last of them.
GradesPushResult PushCloudGrades(db::Database& cloud, CloudGradeSource& source,
                                 const std::function<void(int, int, const CloudGradeRow&)>& progress = {});

}  // namespace tessaly::communication
