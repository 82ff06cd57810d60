/*
 * Gathers unread announcements from the school's database and pushes the ones the cloud lacks to
 * the cloud's cadcomunicado. PendingAnnouncements picks one announcement per student for the
 * chosen scope, and AddToSendList merges results into a send list without repeating codes.
 * PushAnnouncements first locks the school's first company row inside a SchoolTransaction. It then
 * reads the codes the cloud already holds in packet-sized batches (CodesInTheCloud, which also
 * times the link). Finally it inserts the rest through a paced RowInserter that checks the stop
 * point and reports progress counting the skipped codes as done.
 */
#include "communication/AnnouncementSend.h"

#include "communication/CloudConnection.h"
#include "db/ManyRows.h"
#include "db/StatementValues.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <optional>

namespace tessaly::communication {

// The switch picks the student filter and binds either :code or :ano. The inner subquery keeps,
// per student, the lowest code among active unread announcements, so each student yields at most
// one.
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
    // Columns are read by position, so this order must match the select list.
    while (q.next())
        out << Announcement{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                            q.value(3).toString(), q.value(4).toDate(), q.value(5).toTime()};
    return out;
}

// Codes already in list and codes repeated inside found are both skipped, so list {1} with found
// {1, 2, 2} adds one and returns 1.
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

// What a statement sent to the cloud should take it, of its own.
constexpr int kAnnouncementStatementMs = 1000;

// Which of `codes` the cloud's cadcomunicado holds: in one read, or as few as its packet takes.
QSet<qint64> CodesInTheCloud(db::Database& cloud, const QVariantList& codes, db::ServerTime& time) {
    QSet<qint64> found;
    const QString head = QStringLiteral("select codcomunicado from cadcomunicado where codcomunicado in (");
    // The +1 reserves room for the closing parenthesis that read() appends.
    const qint64 headBytes = head.toUtf8().size() + 1;
    QByteArray in;
    QByteArray one;
    const auto read = [&] {
        QElapsedTimer took;
        took.start();
        QSqlQuery q = cloud.read(head + QString::fromUtf8(in) + QLatin1Char(')'));
        // nsecsElapsed()/1000 gives microseconds, floored at 1 so a very fast read still records a
        // positive time.
        time.pinged(std::max<qint64>(took.nsecsElapsed() / 1000, 1));
        while (q.next()) found.insert(q.value(0).toLongLong());
        // Clearing in starts the next batch empty, which the loop's isEmpty checks depend on.
        in.clear();
    };
    for (const QVariant& code : codes) {
        one.clear();
        db::AppendValues(one, cloud.handle(), {code});
        // A batch is sent before adding a code only when the batch is not empty and the comma plus
        // the code would overflow the packet. A single code is therefore always sent, even one too
        // long on its own.
        if (!in.isEmpty() && !cloud.fits(headBytes + in.size() + 1 + one.size())) read();
        if (!in.isEmpty()) in += ',';
        in += one;
    }
    // This sends the final partial batch, and it never sends an empty "in ()".
    if (!in.isEmpty()) read();
    return found;
}

}  // namespace

AnnouncementPushResult PushAnnouncements(db::Database& local, db::Database& cloud, const QList<Announcement>& list,
                                         const std::function<void(int sent, int total)>& progress, WorkBar* bar) {
    AnnouncementPushResult result;
    // An empty list returns zeros without opening the school transaction or touching the cloud.
    if (list.isEmpty()) return result;
    SchoolTransaction lock(local);
    // The company row stays locked until lock.commit() below, so a second workstation's push waits
    // here instead of reading the same cloud codes.
    RunOnCaller([&] { local.exec(QStringLiteral("select codempresa from cadempresa order by codempresa limit 1 for update")); });
    const int total = int(list.size());
    const QString text = QStringLiteral("Enviando os comunicados… %p%");
    if (bar) bar->reached(0, total, text);
    // The user's stop ends the push before its next statement: the transactions undo what it wrote.
    StopPoint stop(cloud, QStringLiteral("cadcomunicado"), bar);
    stop.check();
    // The codes the cloud holds already, read once for the whole list (it measures the link too).
    db::ServerTime time(cloud);
    QVariantList codes;
    for (const Announcement& a : list) codes << a.codcomunicado;
    const QSet<qint64> there = CodesInTheCloud(cloud, codes, time);
    // The others in as few statements as the cloud's packet takes.
    db::RowInserter inserter(cloud, QStringLiteral("cadcomunicado"),
                             {"codcomunicado", "comunicado", "dtcomunicado", "hrcomunicado", "codcli"});
    // Statements the cloud itself takes in about a second each; the bar moves by the time meanwhile.
    inserter.paceStatements(kAnnouncementStatementMs, &time);
    inserter.setConstant(QStringLiteral("alterado"), QStringLiteral("N"));
    inserter.onSending([&](qint64, qint64 rows, qint64 ms) {
        stop.check();
        if (bar) bar->going(rows, ms);
    });
    // Codes already in the cloud count as handled from the start; with a total of 10 and 3 already
    // there, 4 sent reports 7 of 10.
    const int leftOut = int(there.size());
    inserter.onSent([&](qint64 handled) {
        stop.wrote();
        if (progress) progress(int(handled) + leftOut, total);
        if (bar) bar->reached(handled + leftOut, total, text);
    });
    for (const Announcement& a : list)
        if (!there.contains(a.codcomunicado))
            inserter.add({a.codcomunicado, a.comunicado, a.dtcomunicado, a.hrcomunicado, a.codcli});
    result.sent = inserter.finish().rows;
    // Anything not inserted counts as already there, so this is total minus sent rather than the
    // size of the set.
    result.alreadyThere = total - result.sent;
    if (progress) progress(total, total);
    if (bar) bar->reached(total, total, text);
    lock.commit();
    return result;
}

}  // namespace tessaly::communication
