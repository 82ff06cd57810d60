#include "communication/AnnouncementSend.h"

#include "communication/CloudConnection.h"
#include "db/ManyRows.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <optional>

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

namespace {

// What the servers should take for a part of the pull, of their own (the cloud link's round trips left
// out), in milliseconds: the parts follow the readings and the servers, never the link's delay. The first
// part's readings, and the most a part holds (its rows in memory, and its statements).
constexpr qint64 kPartMs = 1000;
constexpr int kFirstReadings = 2000;
constexpr int kMostReadings = 20000;
// What a statement sent to the cloud should take it, of its own.
constexpr int kAnnouncementStatementMs = 1000;

qint64 ElapsedUs(const QElapsedTimer& timer) { return std::max<qint64>(timer.nsecsElapsed() / 1000, 1); }

// The readings not pulled yet after the code `after`, at most `limit` of them, in the order of their codes:
// read along the cloud's key, stopping at the last one taken.
QList<db::Row> ReadingsAfter(db::Database& cloud, qint64 after, int limit) {
    return cloud.rows(QStringLiteral("select codcomunicado, codcli, dtlido, hrlido, imeilido from cadcomunicado"
                                     " where dtlido is not null and alterado = 'S' and codcomunicado > :depois"
                                     " order by codcomunicado limit :limite"),
                      {{QStringLiteral("depois"), after}, {QStringLiteral("limite"), limit}});
}

// The school's rows of `readings` written with them (inside the caller's transaction: locked in key
// order, written in as few statements as the packet takes); the readings taken, each with the values the
// cloud held, for its reset there.
QList<db::KeyedValues> TakeReadings(db::Database& local, const QList<db::Row>& readings) {
    QVariantList codes;
    for (const db::Row& r : readings) codes << r.value("codcomunicado").toInt();
    // The school's rows of those codes, locked in key order; a reading is ours when the code and the
    // student are.
    db::Params params;
    const QString in = db::BindList(codes, QStringLiteral("p"), params);
    QHash<int, QVariant> students;
    for (const db::Row& r : local.rows(QStringLiteral("select CodComunicado, CodCli from cadcomunicado"
                                                      " where CodComunicado in (%1) order by CodComunicado for update")
                                           .arg(in),
                                       params))
        students.insert(r.value("CodComunicado").toInt(), r.value("CodCli"));
    QList<db::KeyedValues> rows, taken;
    for (const db::Row& r : readings) {
        const int code = r.value("codcomunicado").toInt();
        const QVariant student = students.value(code);
        if (student.isNull() || student.toInt() != r.value("codcli").toInt()) continue;
        rows << db::KeyedValues(code, {{"DtLido", r.value("dtlido").toDate()},
                                       {"HrLido", r.value("hrlido")},
                                       {"IMEILido", r.value("imeilido")}});
        taken << db::KeyedValues(
            code, {{"dtlido", r.value("dtlido")}, {"hrlido", r.value("hrlido")}, {"imeilido", r.value("imeilido")}});
    }
    db::UpdateRowsFromJson(local, QStringLiteral("cadcomunicado"), QStringLiteral("CodComunicado"), rows);
    return taken;
}

// Marked as taken only where the cloud still holds the reading taken: one the family's device wrote
// since it was read stays marked, and the next pull takes it.
void ResetTaken(db::Database& cloud, const QList<db::KeyedValues>& taken) {
    if (!taken.isEmpty())
        db::UpdateRowsStillHolding(cloud, QStringLiteral("cadcomunicado"), QStringLiteral("codcomunicado"),
                                   {{"alterado", QStringLiteral("N")}}, taken);
}

}  // namespace

namespace {

// The pull once, from its first read; the school's side through RunOnCaller.
int PullOnce(db::Database& local, db::Database& cloud, const std::function<void(int, int)>& progress, WorkBar* bar) {
    // The user's stop ends the pull before its next statement, the school's and the cloud's: their
    // transactions undo what it wrote.
    StopPoint stop(cloud, QStringLiteral("cadcomunicado"), bar);
    stop.check();
    db::ServerTime time(cloud);
    int limit = kFirstReadings;
    // From below the least code the cloud's integer column holds.
    QElapsedTimer took;
    took.start();
    QList<db::Row> part = ReadingsAfter(cloud, std::numeric_limits<qint32>::min() - qint64(1), limit);
    qint64 cloudUs = ElapsedUs(took);
    if (part.isEmpty()) return 0;
    // More than one part: counted for the bar, and the cloud's resets held in a transaction until the
    // school's rows are committed, so that a pull stopped anywhere leaves every reading to the next.
    const bool parts = part.size() == limit;
    int total = int(part.size());
    if (parts)
        total = cloud.scalar(QStringLiteral("select count(*) from cadcomunicado where dtlido is not null and alterado = 'S'"))
                    .toInt();
    int done = 0;
    int taken = 0;
    const QString text = QStringLiteral("Buscando as leituras dos comunicados… %p%");
    const auto tell = [&] {
        if (progress) progress(done, std::max(total, done));
        if (bar) bar->reached(done, std::max(total, done), text);
    };
    tell();
    std::optional<db::Transaction> cloudTx;
    if (parts) {
        // Beginning asks the cloud nothing: its time is the link's.
        took.start();
        cloudTx.emplace(cloud);
        time.pinged(ElapsedUs(took));
    }
    QList<db::KeyedValues> alone;  // the one part's readings taken, reset after the school's commit
    SchoolTransaction tx(local);
    // The servers' own time for a reading, in microseconds, once a part has gone.
    double usPerReading = 0;
    for (;;) {
        QElapsedTimer partTook;
        partTook.start();
        int cloudTrips = 0;
        QList<db::KeyedValues> written;
        stop.check();
        RunOnCaller([&] { written = TakeReadings(local, part); });
        taken += int(written.size());
        if (cloudTx) {
            const qint64 before = cloud.statementCount();
            stop.check();
            ResetTaken(cloud, written);
            stop.wrote();
            cloudTrips += int(cloud.statementCount() - before);
        } else {
            alone = written;
        }
        done += int(part.size());
        tell();
        if (part.size() < limit) break;
        const qint64 after = part.constLast().value("codcomunicado").toLongLong();
        // The servers' own time for this part: the part's time (its cloud read included) less the cloud
        // link's round trips; the next part sized to take the time asked at that rate.
        const qint64 trip = time.roundTripUs();
        const qint64 own = std::max<qint64>(cloudUs + ElapsedUs(partTook) - trip * (cloudTrips + 1), 1000);
        usPerReading = double(own) / double(part.size());
        limit = int(std::clamp<qint64>(qint64(double(kPartMs) * 1000.0 / usPerReading), limit / 4, kMostReadings));
        limit = std::max(limit, kFirstReadings / 4);
        if (bar) bar->going(limit, (trip * 2 + qint64(usPerReading * limit)) / 1000);
        stop.check();
        took.start();
        part = ReadingsAfter(cloud, after, limit);
        cloudUs = ElapsedUs(took);
        time.serverUs(cloudUs);
        if (part.isEmpty()) break;
    }
    tx.commit();
    // A reset lost here only repeats the same local update at the next pull.
    ResetTaken(cloud, alone);
    if (cloudTx) cloudTx->commit();
    return taken;
}

}  // namespace

int PullAnnouncementReadings(db::Database& local, db::Database& cloud,
                             const std::function<void(int done, int total)>& progress, WorkBar* bar) {
    // A lock conflict on either side undoes both transactions: the pull runs again from its first read.
    return db::RetryOnLockConflict(local, [&] { return PullOnce(local, cloud, progress, bar); });
}

AnnouncementPushResult PushAnnouncements(db::Database& local, db::Database& cloud, const QList<Announcement>& list,
                                         const std::function<void(int sent, int total)>& progress, WorkBar* bar) {
    AnnouncementPushResult result;
    if (list.isEmpty()) return result;
    SchoolTransaction lock(local);
    RunOnCaller([&] { local.exec(QStringLiteral("select codempresa from cadempresa order by codempresa limit 1 for update")); });
    // The announcements in as few statements as the cloud's packet takes, each leaving out the codes the
    // cloud holds already.
    db::RowInserter inserter(cloud, QStringLiteral("cadcomunicado"),
                             {"codcomunicado", "comunicado", "dtcomunicado", "hrcomunicado", "codcli"});
    // Statements the cloud itself takes in about a second each; the bar moves by the time meanwhile.
    inserter.paceStatements(kAnnouncementStatementMs);
    inserter.setConstant(QStringLiteral("alterado"), QStringLiteral("N"));
    inserter.leaveOutExisting(QStringLiteral("codcomunicado"));
    const int total = int(list.size());
    const QString text = QStringLiteral("Enviando os comunicados… %p%");
    if (bar) bar->reached(0, total, text);
    // The user's stop ends the push before its next statement: the transactions undo what it wrote.
    StopPoint stop(cloud, QStringLiteral("cadcomunicado"), bar);
    inserter.onSending([&](qint64, qint64 rows, qint64 ms) {
        stop.check();
        if (bar) bar->going(rows, ms);
    });
    inserter.onSent([&](qint64 handled) {
        stop.wrote();
        if (progress) progress(int(handled), total);
        if (bar) bar->reached(handled, total, text);
    });
    for (const Announcement& a : list)
        inserter.add({a.codcomunicado, a.comunicado, a.dtcomunicado, a.hrcomunicado, a.codcli});
    result.sent = inserter.finish().rows;
    result.alreadyThere = total - result.sent;
    lock.commit();
    return result;
}

}  // namespace tessaly::communication
