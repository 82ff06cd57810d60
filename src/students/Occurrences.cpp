/*
 * Builds the SQL and bound values for a student's disciplinary occurrences in `ocorrencias`, and
 * runs their insert, update and delete. One shared helper turns an Occurrence into the bound date,
 * time, text, measure and S/N flag. The insert adds the student's code, the login cut to 20
 * characters and the user code. The update passes only a fixed set of columns on to the shared row
 * update, keyed by CodOcor.
 */
#include "students/Occurrences.h"

#include "db/RowStatements.h"

namespace tessaly::students {

QString ShortOccurrenceMessage() { return QStringLiteral("O campo de ocorrências não pode ficar em branco"); }

// Whitespace does not count: "  abcd  " trims to 4 characters and is refused, while "abcde"
// passes.
bool OccurrenceTextAcceptable(const QString& text) { return text.trimmed().size() >= 5; }

// Ties on date and time fall back to CodOcor descending, so occurrences written in the same second
// still come back in a fixed order.
QString OccurrenceListSql() {
    return QStringLiteral(
        "select CodOcor, Data, Hora, CodUsuario, Avisou, Ocorrencia, Aplicacao, Usuario "
        "from ocorrencias where CodCli = :codcli order by Data desc, Hora desc, CodOcor desc");
}

namespace {
db::Params occurrenceValues(const Occurrence& o) {
    // An invalid date or time binds a typed null instead of an invalid value. The time is sent as
    // HH:mm:ss text, so 9:05 becomes "09:05:00". The flag is stored as "S" or "N".
    return {{"data", o.data.isValid() ? QVariant(o.data) : QVariant(QMetaType(QMetaType::QDate))},
            {"hora", o.hora.isValid() ? QVariant(o.hora.toString(QStringLiteral("HH:mm:ss")))
                                      : QVariant(QMetaType(QMetaType::QString))},
            {"ocorrencia", o.ocorrencia},
            {"aplicacao", o.aplicacao},
            {"avisou", o.avisou ? QStringLiteral("S") : QStringLiteral("N")}};
}
}  // namespace

qint64 InsertOccurrence(db::Database& db, qint64 codcli, const Occurrence& o) {
    db::Params p = occurrenceValues(o);
    p.insert("codcli", codcli);
    p.insert("usuario", o.usuario.left(20));
    // toInt() yields 0 when codUsuario is not a number, an empty string included.
    p.insert("codusuario", o.codUsuario.toInt());
    db.exec(QStringLiteral("insert into ocorrencias (Data, Hora, Usuario, CodUsuario, CodCli, Ocorrencia, Avisou, "
                           "Aplicacao) values (:data, :hora, :usuario, :codusuario, :codcli, :ocorrencia, :avisou, "
                           ":aplicacao)"),
            p);
    return db.lastInsertId();
}

bool UpdateOccurrence(db::Database& db, qint64 codocor, const db::Row& changes) {
    // Only these five columns reach the update; any other key in `changes` is ignored.
    static const QStringList columns{"Data", "Hora", "Ocorrencia", "Avisou", "Aplicacao"};
    db::Row written;
    for (const QString& column : columns)
        if (changes.contains(column)) written.insert(column, changes.value(column));
    return db::UpdateFoundRow(db, QStringLiteral("ocorrencias"), QStringLiteral("CodOcor"), codocor, written);
}

void DeleteOccurrence(db::Database& db, qint64 codocor) {
    db.exec(QStringLiteral("delete from ocorrencias where CodOcor = :codocor"), {{"codocor", codocor}});
}

}  // namespace tessaly::students
