/*
 * Builds the announcement list query for one student and writes single cadcomunicado rows (insert,
 * toggle of the Ativo flag, delete), plus the caption of the toggle item.
 */
#include "students/Announcements.h"

namespace tessaly::students {

QString AnnouncementListSql() {
    return QStringLiteral(
        "select CodComunicado, Comunicado, dtComunicado, HrComunicado, Ativo from cadcomunicado "
        "where CodCli = :codcli order by CodComunicado");
}

qint64 InsertAnnouncement(db::Database& db, qint64 codcli, const QString& text, const QDateTime& now) {
    // The date and time go to separate columns, the time as an HH:mm:ss string; a new row is
    // always stored active ('S').
    db.exec(QStringLiteral("insert into cadcomunicado (Comunicado, dtComunicado, HrComunicado, Ativo, CodCli) "
                           "values (:texto, :data, :hora, 'S', :codcli)"),
            {{"texto", text.left(500)},
             {"data", now.date()},
             {"hora", now.time().toString(QStringLiteral("HH:mm:ss"))},
             {"codcli", codcli}});
    return db.lastInsertId();
}

void ToggleAnnouncement(db::Database& db, qint64 codcomunicado) {
    // binary makes the match case-sensitive: only an exact 'S' turns to 'N', while 'N', 's' or any
    // other value becomes 'S'.
    db.exec(QStringLiteral("update cadcomunicado set Ativo = case when Ativo = binary 'S' then 'N' else 'S' end "
                           "where CodComunicado = :cod"),
            {{"cod", codcomunicado}});
}

void DeleteAnnouncement(db::Database& db, qint64 codcomunicado) {
    db.exec(QStringLiteral("delete from cadcomunicado where CodComunicado = :cod"), {{"cod", codcomunicado}});
}

QString ToggleCaption(const QString& ativo) {
    return ativo == QLatin1String("S") ? QStringLiteral("Desativar Comunicado") : QStringLiteral("Ativar Comunicado");
}

}  // namespace tessaly::students
