/*
 * Gathers what the main window reads and runs when it becomes active: birthdays and calendar dates
 * read through db::Database, the removal of stale rows without a value, and the texts for backup,
 * update, version, date and server. Every query and statement passes its failure to
 * IsMissingTable; a missing table or column gives an empty result or a skipped step, and any other
 * db::DbError goes on to the caller. The text helpers take today, file times and settings as
 * arguments, so callers decide which clock and connection they reflect.
 */
#include "shell/MainWindowData.h"

#include "db/Schema.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSqlQuery>

#include <limits>

namespace tessaly::shell {

// The server's native code is compared as text. Only these two codes are tolerated, so lost
// connections, syntax errors and refused rights still reach the callers.
bool IsMissingTable(const db::DbError& e) {
    // 1146: no such table; 1054: no such column (a table of an older database).
    return e.nativeCode() == QLatin1String("1146") || e.nativeCode() == QLatin1String("1054");
}

QList<BirthdayRow> BirthdaysAround(db::Database& db, const QDate& today) {
    const QDate yesterday = today.addDays(-1);
    const QDate tomorrow = today.addDays(1);
    const QString from = yesterday.toString("MMdd");
    const QString to = tomorrow.toString("MMdd");
    // Day and month compared as "mmdd": 29 February falls between 28 February and 1 March of any year.
    const bool acrossYearEnd = from > to;
    // Only the day and month of the birth date are compared, so the birth year never affects
    // whether a row falls in the window.
    const QString monthDay = "date_format(cadcliente.dtnascimento, '%m%d')";
    const QString window =
        acrossYearEnd ? "(" + monthDay + " >= :de or " + monthDay + " <= :ate)" : monthDay + " between :de and :ate";
    QList<BirthdayRow> out;
    try {
        // The window text is pasted into the SQL, but its values come only through the bound :de
        // and :ate. :ano keeps enrolments to today's calendar year.
        QSqlQuery q = db.read(
            "select cadcliente.cliente, cadcliente.tel1, cadcliente.tel2, cadcliente.tel3, cadcliente.dtnascimento, "
            "cadturmas.turma, cadturmas.turno "
            "from cadcliente, cadmatricula, cadturmas "
            "where cadcliente.codcli = cadmatricula.codcli and cadturmas.codturmas = cadmatricula.codturma "
            "and cadmatricula.status = 'Cursando' and cadmatricula.periodoletivo = :ano and " +
                window +
                " order by cadturmas.turma, cadturmas.turno, month(cadcliente.dtnascimento), "
                "day(cadcliente.dtnascimento), cadcliente.cliente",
            {{"ano", today.year()}, {"de", from}, {"ate", to}});
        const QString todayText = today.toString("dd/MM/yyyy");
        while (q.next()) {
            const QDate born = q.value("dtnascimento").toDate();
            // The year shown is the one in which the birthday falls inside the window. On 1
            // January, a 31 December birthday belongs to the year before. On 31 December, a 1
            // January birthday belongs to the year after.
            int year = today.year();
            if (acrossYearEnd && born.month() == 12 && today.month() == 1)
                year -= 1;
            else if (acrossYearEnd && born.month() == 1 && today.month() == 12)
                year += 1;
            BirthdayRow row;
            // A 29 February birth date stays "29/02/" with a non-leap year, which is why the row
            // holds text and not a QDate.
            row.data = born.toString("dd/MM/") + QString::number(year);
            row.cliente = q.value("cliente").toString();
            row.turma = q.value("turma").toString();
            row.turno = q.value("turno").toString();
            row.tel1 = q.value("tel1").toString();
            row.tel2 = q.value("tel2").toString();
            row.tel3 = q.value("tel3").toString();
            // The match is on text, so outside leap years a 29 February birthday is never marked
            // as today.
            row.isToday = row.data == todayText;
            out.append(row);
        }
    } catch (const db::DbError& e) {
        if (!IsMissingTable(e)) throw;
    }
    return out;
}

QStringList CommemorativeDates(db::Database& db, const QDate& today) {
    QStringList out;
    try {
        // The range is inclusive at both ends: today plus 30 days covers 31 calendar days.
        QSqlQuery q = db.read("select data, descricao from calendario where data between :hoje and :ate order by data",
                              {{"hoje", today}, {"ate", today.addDays(30)}});
        while (q.next()) out << q.value(0).toDate().toString("dd/MM/yyyy") + " - " + q.value(1).toString();
    } catch (const db::DbError& e) {
        if (!IsMissingTable(e)) throw;
    }
    return out;
}

namespace {
// Runs a clean-up statement; a table that is not there yet has nothing to clean.
void runCleanUp(db::Database& db, const QString& sql, const db::Params& params) {
    try {
        db.exec(sql, params);
    } catch (const db::DbError& e) {
        if (!IsMissingTable(e)) throw;
    }
}
}  // namespace

void DeleteAbandonedRows(db::Database& db, const QDate& today) {
    const db::Params before{{"hoje", today}};
    // An order goes with its items in one statement.
    try {
        // The left join lets an order with no items still match, and both tables lose their rows
        // in one statement.
        db.exec(
            "delete pedido, pedidoitens from pedido "
            "left join pedidoitens on pedidoitens.numped = pedido.numped "
            "where (pedido.vlliquido = 0 or pedido.vlliquido is null) and pedido.dtpedido < :hoje",
            before);
    } catch (const db::DbError& e) {
        // A missing pedidoitens table or column fails the joined statement. Orders are then
        // removed alone, and runCleanUp tolerates a missing pedido too.
        if (!IsMissingTable(e)) throw;
        runCleanUp(db, "delete from pedido where (vlliquido = 0 or vlliquido is null) and dtpedido < :hoje", before);
    }
    // A nameless student without a registration date is as abandoned as an older one.
    runCleanUp(db, "delete from cadcliente where cliente is null and (dtcadastro < :hoje or dtcadastro is null)", before);
    // Statements run in this order, and a failure that is not a missing table stops the ones after
    // it.
    runCleanUp(db, "delete from contasreceber where (vlliq is null or vlliq = 0) and dtfaturamento < :hoje", before);
    runCleanUp(db, "delete from contaspagar where (valor is null or valor = 0) and dtlancamento < :hoje", before);
}

BackupNotice BackupNoticeFor(const QVariant& lastBackup, const QDate& today, const QString& host,
                             const QString& database) {
    // Counted by days and time of day, never on the local clock: a backup stored in an hour that clock
    // skipped is a backup like any other.
    const db::StoredDateTime last = db::StoredDateTimeOf(lastBackup);
    // No backup recorded counts as a very old one.
    const double days = last.isValid() ? double(last.date.daysTo(today)) -
                                             double(last.time.msecsSinceStartOfDay()) / 86400000.0
                                       : std::numeric_limits<double>::max();
    // Worked example: a backup at 12:00 on the 10th, with today the 13th, gives 3 − 0.5 = 2.5
    // days, so neither flag is set. The same backup at 00:00 gives 3, which sets startManager for
    // that host and database. An invalid value gives the double maximum, which sets both flags.
    BackupNotice n;
    n.startManager = days >= 3 && host == QLatin1String("localhost") && database == QLatin1String("quivra");
    n.showLabel = days > 5;
    QString when;
    if (last.isValid()) {
        when = last.date.toString("dd/MM/yyyy");
        // A time of exactly midnight is treated as a date alone, so such a backup shows no time.
        if (last.time != QTime(0, 0)) when += QLatin1Char(' ') + last.time.toString("hh:mm:ss");
    }
    // Without a valid backup, `when` stays empty and the text ends right after "em ".
    n.labelText = QStringLiteral("Última Cópia de Segurança feita foi em ") + when;
    return n;
}

QString UpdatedLabelText(const QDateTime& programFileTime) {
    return QStringLiteral("Atualizado em ") + programFileTime.toString("dd/MM/yyyy") + " - " +
           programFileTime.toString("hh:mm:ss");
}

bool NeedsUpdateWarning(const QDateTime& programFileTime, const QDate& today) {
    if (!programFileTime.isValid()) return false;
    // This measures from the file time to today's midnight in local time. A file from 1 January at
    // 10:00 gives 29.58 days on 31 January (false) and 30.58 on 1 February (true). A file time
    // after today's midnight is negative, so no warning.
    return double(programFileTime.msecsTo(QDateTime(today, QTime(0, 0)))) / 86400000.0 > 30;
}

QString UpdateWarningText() {
    return QStringLiteral("Já fazem mais de 30 dias que o sistema não é atualizado. Por favor, atualize");
}

QString ExeVersion() {
    QStringList parts = QCoreApplication::applicationVersion().split('.', Qt::SkipEmptyParts);
    while (parts.size() < 4) parts << "0";
    return parts.mid(0, 4).join('.');
}

QString TodayPanelText(const QDate& today) {
    // The locale is fixed to Brazilian Portuguese, so weekday and month names do not follow the
    // system's locale.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral(" Hoje é") + br.toString(today, QStringLiteral(" dddd , dd 'de' MMMM 'de' yyyy"));
}

QString ServerPanelText(const QString& server, const QString& database) {
    // The separator is upper-cased along with the names, which leaves it unchanged.
    return QStringLiteral("Servidor: ") + (server + " | " + database).toUpper();
}

}  // namespace tessaly::shell
