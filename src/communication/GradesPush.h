#pragma once

#include "communication/WorkBar.h"
#include "db/Database.h"
#include "db/ManyRows.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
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
    // The values written ahead for the cloud (CloudGradeSource::writeFor), in their place.
    QByteArray written;
    QString student, discipline, className;  // for the window's labels
};

struct GradesPushResult {
    int rows = 0;
    int failed = 0;
    // Each refused row's statement with its values, for the memo.
    QStringList failedStatements;
    // Why the cloud refused each of them, in Portuguese (db::RowRefusalText).
    QStringList failedReasons;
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

// The rows to send for `year`, one per student and discipline, in the order they go (class name, student
// code, the discipline's place on the report card), read from the school's database part by part: never
// the whole school at once, and never sorted whole. Made, it has read the company (GradesPushRefused
// without a tax id) and the parameters' dates. Its reading starts at start() (or the first call that
// needs it) on a connection of its own, on a thread of its own: first the year's grade rows of each class
// are counted (one cheap read: the bar's range), then the parts are read in order, a class or a few at a
// time (a class too large for a part, by ranges of its students), each the moment the part before it is
// taken, so the next part is read while the current one is sent. Every part is read from one picture of
// the school, taken at the count (a read-only transaction of repeatable reads): a grade row another
// workstation moves to another class meanwhile is sent once, where the picture has it. Without a second
// connection (the account's connections are limited, say), the parts are read on `local` as they are
// asked for (RunOnCaller, from work on a CloudThread), inside such a transaction of its own.
class CloudGradeSource {
public:
    CloudGradeSource(db::Database& local, int year, int rowsPerRead = 5000);
    ~CloudGradeSource();
    CloudGradeSource(const CloudGradeSource&) = delete;
    CloudGradeSource& operator=(const CloudGradeSource&) = delete;

    // The company's tax id, digits only.
    QString cnpj() const { return cnpj_; }
    // The values every row shares: cloud column -> value.
    const QList<QPair<QString, QVariant>>& shared() const { return shared_; }
    // Starts the reading, when it has not started.
    void start();
    // The rows in all (waits for the count): at first the year's grade rows of the classes, the most that
    // can go; each part's count replaced by its rows to send as it is read, so exact once every part is.
    int total();
    // Whether every part has been taken (waits for the count).
    bool atEnd();
    // The next part's rows: those of its students and classes that are there when it is read (none of
    // them, when all were deleted since the count). Waits for the part, calling `waiting` (when set)
    // about ten times a second meanwhile. Throws the reading's DbError.
    QList<CloudGradeRow> next();
    void setWaiting(std::function<void()> waiting) { waiting_ = std::move(waiting); }
    // The parts read from now on come with their rows' values written ahead for the cloud by `writer`
    // (CloudGradeRow::written), on the reading's thread, and the reading reads further ahead (about
    // 60,000 rows, some ten megabytes of text): what a statement needs is read and written while the
    // cloud takes the statement before it.
    void writeFor(const db::RowValueWriter& writer);

private:
    struct Reading;
    db::Database& local_;
    int year_;
    int perRead_;
    QString cnpj_;
    QList<QPair<QString, QVariant>> shared_;
    std::function<void()> waiting_;
    std::unique_ptr<Reading> reading_;
    // The picture of the school on `local`, without a second connection.
    std::optional<db::Transaction> picture_;
};

// Replaces the school's cloud rows by the rows of `source` in one cloud transaction: the school's earlier
// rows deleted, then the rows sent as they are read, while `source` reads the next part. Each statement
// (a part of the delete, or of the rows) is sized so that the cloud itself takes about a second for it,
// the link's round trip left out (db::ServerTime, RowInserter::paceStatements): the statements follow the
// rows, the packet and the cloud, never the link's delay. A statement the cloud refuses is narrowed down
// to the rows it refuses, which alone are left out and listed with the reason; every other row is stored
// once, also on a cloud table without transactions. A lost connection rolls the whole push back and
// throws DbError, leaving the previous snapshot whole (on a table with transactions).
// `progress(done, total, row)` follows the work from its start: `total` the school's earlier rows in the
// cloud and the rows to send (CloudGradeSource::total: it only comes down, to the exact count once the
// school is read), `done` those deleted and sent so far, `row` the last row sent (empty before the
// first). It is also called again, the same, while the cloud waits for the school. `bar`, when given,
// hears the same and each statement as it goes with the time it is expected to take, so it moves while
// the cloud works. Run on a CloudThread, it ends at its user's stop before its next statement (StopPoint:
// CloudWorkStopped, the cloud as it was before the push), where the cloud's table keeps transactions.
GradesPushResult PushCloudGrades(db::Database& cloud, CloudGradeSource& source,
                                 const std::function<void(int, int, const CloudGradeRow&)>& progress = {},
                                 WorkBar* bar = nullptr);

}  // namespace tessaly::communication
