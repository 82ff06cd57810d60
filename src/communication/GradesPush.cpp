#include "communication/GradesPush.h"

#include "core/Fixed4.h"
#include "core/Text.h"
#include "db/ManyRows.h"

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>

namespace tessaly::communication {

namespace {

// What a statement sent to the cloud should take, its answer included, in milliseconds: the bar moves
// about that often.
constexpr qint64 kStatementMs = 500;
// The first part of the school's earlier rows deleted.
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
                                 const std::function<void(int, int, const CloudGradeRow&)>& progress) {
    GradesPushResult result;
    // The school's reading starts here: its count and first part come while the cloud deletes.
    source.start();
    db::Transaction tx(cloud);
    const db::Params school{{QStringLiteral("cnpj"), source.cnpj()}};
    const qint64 earlier = cloud.scalar(QStringLiteral("select count(*) from notas where cnpj = :cnpj"), school).toLongLong();
    const qint64 total = earlier + source.total();
    qint64 done = 0;
    // The last row handed over: a statement goes before the next row joins it, so at each statement it
    // is the statement's last.
    CloudGradeRow last;
    const auto tell = [&] {
        if (progress) progress(int(done), int(std::max(total, done)), last);
    };
    tell();
    // The school's earlier rows, in parts the cloud takes in about the time a statement of rows takes.
    for (qint64 limit = kFirstDeletedRows;;) {
        QElapsedTimer took;
        took.start();
        db::Params params = school;
        params.insert(QStringLiteral("limite"), limit);
        const int deleted = cloud.execAffected(QStringLiteral("delete from notas where cnpj = :cnpj limit :limite"), params);
        done += deleted;
        tell();
        if (deleted < limit) break;
        limit = std::clamp(limit * kStatementMs / std::max<qint64>(took.elapsed(), 1), limit / 4, limit * 4);
        limit = std::max(limit, kFirstDeletedRows / 4);
    }
    const qint64 deleted = done;
    db::RowInserter inserter(cloud, QStringLiteral("notas"), CloudGradeRowColumns());
    for (const auto& [column, value] : source.shared()) inserter.setConstant(column, value);
    inserter.paceStatements(int(kStatementMs));
    inserter.onSent([&](qint64 handled) {
        done = deleted + handled;
        tell();
    });
    inserter.onRowRefused([&](const QVariantList& own, const db::DbError& e) {
        ++result.failed;
        result.failedStatements << cloudGradeStatementText(source.shared(), own);
        result.failedReasons << db::RowRefusalText(e);
        result.failedWords << db::ServerWords(e);
    });
    // While the cloud waits for the school, the window still repaints.
    source.setWaiting(tell);
    while (!source.atEnd())
        for (const CloudGradeRow& row : source.next()) {
            inserter.add(row.values);
            last = row;
        }
    source.setWaiting({});
    result.rows = inserter.finish().rows;
    tx.commit();
    return result;
}

}  // namespace tessaly::communication
