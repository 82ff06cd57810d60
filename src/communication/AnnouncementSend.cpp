#include "communication/AnnouncementSend.h"

#include "db/ManyRows.h"

#include <QHash>

#include <QSet>

namespace tessaly::communication {

namespace {

constexpr int kAnnouncementBatch = 200;

// ":p0,:p1,..." for `count` values starting at `first` of `values`, bound into `params`.
QString bindAnnouncementCodes(const QList<int>& values, qsizetype first, qsizetype count, db::Params& params) {
    QStringList names;
    for (qsizetype i = 0; i < count; ++i) {
        const QString n = QStringLiteral("p%1").arg(i);
        names << QLatin1Char(':') + n;
        params.insert(n, values.at(first + i));
    }
    return names.join(QLatin1Char(','));
}

}  // namespace

QList<Announcement> PendingAnnouncements(db::Database& local, AnnouncementScope scope, int code, int year) {
    QString filter;
    db::Params params;
    switch (scope) {
    case AnnouncementScope::Student:
        filter = QStringLiteral("a.CodCli = :code");
        params.insert("code", code);
        break;
    case AnnouncementScope::Class:
        filter = QStringLiteral("a.CodCli in (select codcli from cadmatricula where codturma = :code)");
        params.insert("code", code);
        break;
    case AnnouncementScope::AllStudents:
        filter = QStringLiteral("a.CodCli in (select codcli from cadmatricula where periodoletivo = :ano)");
        params.insert("ano", year);
        break;
    }
    QSqlQuery q = local.read(
        QStringLiteral("select a.CodComunicado, a.CodCli, c.cliente, a.Comunicado, a.dtComunicado, a.HrComunicado"
                       " from (select CodCli, min(CodComunicado) as cod from cadcomunicado"
                       "       where Ativo = 'S' and DtLido is null group by CodCli) p"
                       " join cadcomunicado a on a.CodComunicado = p.cod"
                       " join cadcliente c on c.codcli = a.CodCli"
                       " where %1 order by c.cliente, a.CodCli")
            .arg(filter),
        params);
    QList<Announcement> out;
    while (q.next())
        out << Announcement{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toDate(), q.value(5).toTime()};
    return out;
}

int AddToSendList(QList<Announcement>& list, const QList<Announcement>& found) {
    QSet<int> codes;
    for (const Announcement& a : list) codes.insert(a.codcomunicado);
    int added = 0;
    for (const Announcement& a : found)
        if (!codes.contains(a.codcomunicado)) {
            codes.insert(a.codcomunicado);
            list << a;
            ++added;
        }
    return added;
}

int PullAnnouncementReadings(db::Database& local, db::Database& cloud) {
    const QList<db::Row> readings = cloud.rows(QStringLiteral(
        "select codcomunicado, codcli, dtlido, hrlido, imeilido from cadcomunicado"
        " where dtlido is not null and alterado = 'S' order by codcomunicado"));
    if (readings.isEmpty()) return 0;
    QVariantList codes;
    for (const db::Row& r : readings) codes << r.value("codcomunicado").toInt();
    QList<int> taken;
    {
        db::Transaction tx(local);
        // The school's rows of those codes, locked in key order; a reading is ours when the code and
        // the student are.
        db::Params params;
        const QString in = db::BindList(codes, QStringLiteral("p"), params);
        QHash<int, QVariant> students;
        for (const db::Row& r : local.rows(QStringLiteral("select CodComunicado, CodCli from cadcomunicado"
                                                          " where CodComunicado in (%1) order by CodComunicado for update")
                                               .arg(in),
                                           params))
            students.insert(r.value("CodComunicado").toInt(), r.value("CodCli"));
        QList<db::KeyedValues> rows;
        for (const db::Row& r : readings) {
            const int code = r.value("codcomunicado").toInt();
            const QVariant student = students.value(code);
            if (student.isNull() || student.toInt() != r.value("codcli").toInt()) continue;
            taken << code;
            rows << db::KeyedValues(code, {{"DtLido", r.value("dtlido").toDate()},
                                           {"HrLido", r.value("hrlido")},
                                           {"IMEILido", r.value("imeilido")}});
        }
        db::UpdateRowsFromJson(local, QStringLiteral("cadcomunicado"), QStringLiteral("CodComunicado"), rows);
        tx.commit();
    }
    // A reset lost here only repeats the same local update at the next pull.
    if (!taken.isEmpty()) {
        QVariantList takenCodes;
        for (int code : taken) takenCodes << code;
        db::Params params;
        const QString in = db::BindList(takenCodes, QStringLiteral("p"), params);
        cloud.exec(QStringLiteral("update cadcomunicado set alterado = 'N' where alterado = 'S' and codcomunicado in (%1)")
                       .arg(in),
                   params);
    }
    return int(taken.size());
}

AnnouncementPushResult PushAnnouncements(db::Database& local, db::Database& cloud, const QList<Announcement>& list) {
    AnnouncementPushResult result;
    if (list.isEmpty()) return result;
    db::Transaction lock(local);
    local.exec(QStringLiteral("select codempresa from cadempresa order by codempresa limit 1 for update"));

    QList<int> codes;
    for (const Announcement& a : list) codes << a.codcomunicado;
    QSet<int> existing;
    for (qsizetype from = 0; from < codes.size(); from += kAnnouncementBatch) {
        db::Params params;
        const QString in = bindAnnouncementCodes(codes, from, std::min<qsizetype>(kAnnouncementBatch, codes.size() - from), params);
        QSqlQuery q = cloud.read(QStringLiteral("select codcomunicado from cadcomunicado where codcomunicado in (%1)").arg(in),
                                 params);
        while (q.next()) existing.insert(q.value(0).toInt());
    }
    QList<Announcement> missing;
    for (const Announcement& a : list)
        if (existing.contains(a.codcomunicado)) ++result.alreadyThere;
        else missing << a;
    for (qsizetype from = 0; from < missing.size(); from += kAnnouncementBatch) {
        const qsizetype count = std::min<qsizetype>(kAnnouncementBatch, missing.size() - from);
        QStringList tuples;
        db::Params params;
        for (qsizetype i = 0; i < count; ++i) {
            const Announcement& a = missing.at(from + i);
            const QString n = QString::number(i);
            tuples << QStringLiteral("(:cod%1, :txt%1, :dt%1, :hr%1, :cli%1, 'N')").arg(n);
            params.insert("cod" + n, a.codcomunicado);
            params.insert("txt" + n, a.comunicado);
            params.insert("dt" + n, a.dtcomunicado);
            params.insert("hr" + n, a.hrcomunicado);
            params.insert("cli" + n, a.codcli);
        }
        cloud.exec(QStringLiteral("insert into cadcomunicado (codcomunicado, comunicado, dtcomunicado, hrcomunicado,"
                                  " codcli, alterado) values %1")
                       .arg(tuples.join(QLatin1Char(','))),
                   params);
        result.sent += int(count);
    }
    lock.commit();
    return result;
}

}  // namespace tessaly::communication
