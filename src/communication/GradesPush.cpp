#include "communication/GradesPush.h"

#include "communication/CloudConnection.h"
#include "core/Fixed4.h"
#include "core/Text.h"
#include "db/ManyRows.h"

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>

namespace tessaly::communication {

namespace {

// The cloud's own time for a statement, the link's round trip left out, in milliseconds: the number of
// statements follows the rows and the cloud, never the link's delay; the bar moves by the time while
// one runs (WorkBar).
constexpr qint64 kStatementMs = 1000;
// The school's earlier rows the first statement of the delete takes.
constexpr qint64 kFirstDeletedRows = 5000;

// The row's statement with its values written in, for the memo (never executed): every cloud column in
// its order, the shared ones from `shared`, the row's own from `own`.
QString cloudGradeStatementText(const QList<QPair<QString, QVariant>>& shared, const QVariantList& own) {
    const QStringList& columns = CloudGradeColumns();
    QString text = QStringLiteral("insert into notas \n");
    for (int i = 0; i < columns.size(); ++i) {
        QVariant v;
        for (const auto& [column, value] : shared)
            if (column == columns.at(i)) v = value;
        const qsizetype at = CloudGradeRowColumns().indexOf(columns.at(i));
        if (at >= 0) v = own.value(at);
        QString value;
        if (v.typeId() == QMetaType::QDate) value = v.toDate().toString(QStringLiteral("yyyyMMdd"));
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            value = v.toString();
        else value = QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        text += (i == 0 ? QStringLiteral(" set ") : QStringLiteral("\n,  ")) + columns.at(i) + QLatin1Char('=') + value;
    }
    return text;
}

// The school's earlier rows in the cloud: how many, and, when the table's key is one whole-number column
// (the server's columns say so), that key and its least and greatest values among them.
struct SchoolRows {
    qint64 rows = 0;
    QString key;
    qint64 least = 0, greatest = 0;
};

SchoolRows CountSchoolRows(db::Database& cloud, const QString& cnpj) {
    SchoolRows found;
    const QList<db::Row> key = cloud.rows(QStringLiteral(
        "select column_name as coluna, data_type as tipo from information_schema.columns"
        " where table_schema = database() and table_name = 'notas' and column_key = 'PRI'"));
    static const QStringList whole = {"tinyint", "smallint", "mediumint", "int", "bigint"};
    if (key.size() == 1 && whole.contains(key.first().value("tipo").toString().toLower()))
        found.key = db::Identifier(key.first().value("coluna").toString());
    const db::Params school{{QStringLiteral("cnpj"), cnpj}};
    if (found.key.isEmpty()) {
        found.rows = cloud.scalar(QStringLiteral("select count(*) from notas where cnpj = :cnpj"), school).toLongLong();
        return found;
    }
    const auto r = cloud.first(
        QStringLiteral("select count(*) as n, min(%1) as menor, max(%1) as maior from notas where cnpj = :cnpj")
            .arg(found.key),
        school);
    found.rows = r ? r->value("n").toLongLong() : 0;
    found.least = r ? r->value("menor").toLongLong() : 0;
    found.greatest = r ? r->value("maior").toLongLong() : 0;
    return found;
}

// The school's earlier rows deleted, `going(rows, ms)` told before each statement with the rows it is
// expected to delete and the time it is expected to take, `deleted(rows)` after it. By ranges of the
// table's key where it has one, each range sized to take the cloud about the time asked of its own (the
// link's round trip left out, `time`) and reached straight through the index of tax id and key (a
// "limit" would walk again, each time, past every row the statements before it deleted); otherwise in
// one statement.
void DeleteSchoolRows(db::Database& cloud, const QString& cnpj, const SchoolRows& earlier, db::ServerTime& time,
                      const std::function<void(qint64, qint64)>& going, const std::function<void(qint64)>& deleted) {
    db::Params params{{QStringLiteral("cnpj"), cnpj}};
    if (earlier.rows == 0) return;
    if (earlier.key.isEmpty()) {
        going(earlier.rows, 0);
        deleted(cloud.execAffected(QStringLiteral("delete from notas where cnpj = :cnpj"), params));
        return;
    }
    const QString sql = QStringLiteral("delete from notas where cnpj = :cnpj and %1 >= :de and %1 < :ate").arg(earlier.key);
    // Keys a range spans: at first those of the rows deleted in the time asked, the school's rows taken
    // to lie evenly between the least key and the greatest.
    const double keysPerRow = double(earlier.greatest - earlier.least + 1) / double(earlier.rows);
    qint64 span = std::max<qint64>(1, qint64(kFirstDeletedRows * keysPerRow));
    double rowsPerUs = 0;  // the rows the cloud deleted in a microsecond of its own
    for (qint64 from = earlier.least; from <= earlier.greatest;) {
        const qint64 to = from + span;
        params.insert(QStringLiteral("de"), from);
        params.insert(QStringLiteral("ate"), to);
        const qint64 expectedRows = std::max<qint64>(1, qint64(double(span) / keysPerRow));
        going(expectedRows, (time.lastRoundTripUs() +
                             (rowsPerUs > 0 ? qint64(double(expectedRows) / rowsPerUs) : kStatementMs * 1000)) /
                                1000);
        QElapsedTimer took;
        took.start();
        const qint64 rows = cloud.execAffected(sql, params);
        const qint64 serverUs = time.serverUs(std::max<qint64>(took.nsecsElapsed() / 1000, 1));
        if (rows > 0) rowsPerUs = double(rows) / double(serverUs);
        deleted(rows);
        span = std::clamp(span * kStatementMs * 1000 / serverUs, std::max<qint64>(span / 4, 1), span * 4);
        from = to;
    }
}

}  // namespace

const QStringList& CloudGradeColumns() {
    static const QStringList c = {"fantasia",       "cnpj",           "imeiPai",        "imeiMae",
                                  "imeiResponsavel", "codcli",        "cliente",        "disciplina",
                                  "m1",             "m2",             "m3",             "m4",
                                  "media",          "premio",         "recuperacao",    "situacao",
                                  "turma",          "turno",          "codperiodo",     "DtDigBimestre1",
                                  "DtDigBimestre2", "DtDigBimestre3", "DtDigBimestre4", "DtDigResultadoFinal",
                                  "DtLimDigPremio", "ordemboletim"};
    return c;
}

const QStringList& CloudGradeRowColumns() {
    static const QStringList c = {
        "imeiPai",    "imeiMae",     "imeiResponsavel", "codcli", "cliente",     "disciplina", "m1",    "m2",
        "m3",         "m4",          "media",           "premio", "recuperacao", "situacao",   "turma", "turno",
        "codperiodo", "ordemboletim"};
    return c;
}

QString CloudGradeText(const QVariant& value) {
    if (value.isNull() || value.toString().trimmed().isEmpty()) return {};
    QString text = Fixed4::fromVariant(value).toSql(4);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

GradesPushResult PushCloudGrades(db::Database& cloud, CloudGradeSource& source,
                                 const std::function<void(int, int, const CloudGradeRow&)>& progress, WorkBar* bar) {
    GradesPushResult result;
    // The school's reading starts here: its first parts come while the cloud deletes, their rows written
    // for the cloud as they are read, ahead of their statements.
    source.writeFor(db::RowValueWriter(cloud));
    source.start();
    db::ServerTime time(cloud);
    // The user's stop ends the push before any of its statements: its transaction undoes what it wrote.
    StopPoint stop(cloud, QStringLiteral("notas"), bar);
    stop.check();
    QElapsedTimer began;
    began.start();
    db::Transaction tx(cloud);
    // Beginning asks the cloud nothing: its time is the link's.
    time.pinged(std::max<qint64>(began.nsecsElapsed() / 1000, 1));
    const SchoolRows earlier = CountSchoolRows(cloud, source.cnpj());
    qint64 done = 0;
    // The last row handed over: a statement goes before the next row joins it, so at each statement it
    // is the statement's last.
    CloudGradeRow last;
    QString text = QStringLiteral("Apagando as notas anteriores da escola… %p%");
    const auto tell = [&] {
        const qint64 total = earlier.rows + source.total();
        if (progress) progress(int(done), int(std::max(total, done)), last);
        if (bar) bar->reached(done, std::max(total, done), text);
    };
    const auto going = [&](qint64 steps, qint64 ms) {
        stop.check();
        if (bar) bar->going(steps, ms);
    };
    tell();
    DeleteSchoolRows(cloud, source.cnpj(), earlier, time, going, [&](qint64 rows) {
        stop.wrote();
        done += rows;
        tell();
    });
    const qint64 deleted = done;
    text = QStringLiteral("Enviando as notas… %p%");
    tell();
    db::RowInserter inserter(cloud, QStringLiteral("notas"), CloudGradeRowColumns());
    for (const auto& [column, value] : source.shared()) inserter.setConstant(column, value);
    inserter.paceStatements(int(kStatementMs), &time);
    inserter.onSending([&](qint64, qint64 rows, qint64 ms) { going(rows, ms); });
    inserter.onSent([&](qint64 handled) {
        stop.wrote();
        done = deleted + handled;
        tell();
    });
    inserter.onRowRefused([&](const QVariantList& own, const db::DbError& e) {
        ++result.failed;
        result.failedStatements << cloudGradeStatementText(source.shared(), own);
        result.failedReasons << db::RowRefusalText(e);
        result.failedWords << db::ServerWords(e);
    });
    // While the cloud waits for the school, the window still repaints, and a stop is heard.
    source.setWaiting([&] {
        tell();
        stop.check();
    });
    while (!source.atEnd())
        for (const CloudGradeRow& row : source.next()) {
            if (row.written.isEmpty())
                inserter.add(row.values);
            else
                inserter.addWritten(row.written);
            last = row;
        }
    source.setWaiting({});
    result.rows = inserter.finish().rows;
    tx.commit();
    return result;
}

}  // namespace tessaly::communication
