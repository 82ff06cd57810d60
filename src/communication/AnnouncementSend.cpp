#include "communication/AnnouncementSend.h"

#include "db/ManyRows.h"

#include <QHash>
#include <QSet>

namespace tessaly::communication {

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
    QList<db::KeyedValues> taken;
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
            rows << db::KeyedValues(code, {{"DtLido", r.value("dtlido").toDate()},
                                           {"HrLido", r.value("hrlido")},
                                           {"IMEILido", r.value("imeilido")}});
            taken << db::KeyedValues(
                code,
                {{"dtlido", r.value("dtlido")}, {"hrlido", r.value("hrlido")}, {"imeilido", r.value("imeilido")}});
        }
        db::UpdateRowsFromJson(local, QStringLiteral("cadcomunicado"), QStringLiteral("CodComunicado"), rows);
        tx.commit();
    }
    // Marked as taken only where the cloud still holds the reading taken: one the family's device wrote
    // since it was read stays marked, and the next pull takes it. A reset lost here only repeats the
    // same local update at the next pull.
    if (!taken.isEmpty())
        db::UpdateRowsStillHolding(cloud, QStringLiteral("cadcomunicado"), QStringLiteral("codcomunicado"),
                                   {{"alterado", QStringLiteral("N")}}, taken);
    return int(taken.size());
}

AnnouncementPushResult PushAnnouncements(db::Database& local, db::Database& cloud, const QList<Announcement>& list,
                                         const std::function<void(int sent, int total)>& progress) {
    AnnouncementPushResult result;
    if (list.isEmpty()) return result;
    db::Transaction lock(local);
    local.exec(QStringLiteral("select codempresa from cadempresa order by codempresa limit 1 for update"));
    // The announcements in as few statements as the cloud's packet takes, each leaving out the codes the
    // cloud holds already.
    db::RowInserter inserter(cloud, QStringLiteral("cadcomunicado"),
                             {"codcomunicado", "comunicado", "dtcomunicado", "hrcomunicado", "codcli"});
    inserter.setConstant(QStringLiteral("alterado"), QStringLiteral("N"));
    inserter.leaveOutExisting(QStringLiteral("codcomunicado"));
    const int total = int(list.size());
    inserter.onSent([&](qint64 handled) {
        if (progress) progress(int(handled), total);
    });
    for (const Announcement& a : list)
        inserter.add({a.codcomunicado, a.comunicado, a.dtcomunicado, a.hrcomunicado, a.codcli});
    result.sent = inserter.finish().rows;
    result.alreadyThere = total - result.sent;
    lock.commit();
    return result;
}

}  // namespace tessaly::communication
