#pragma once

#include "db/Database.h"

#include <QDate>
#include <QString>
#include <QTime>

namespace tessaly::students {

// Disciplinary occurrences of a student (`ocorrencias`).
struct Occurrence {
    QDate data;
    QTime hora;
    QString ocorrencia;   // what the student did
    QString aplicacao;    // the measure applied
    bool avisou = false;  // parents or guardian told
    QString usuario;      // login of the user who wrote it
    QString codUsuario;   // that user's code
};

// "O campo de ocorrências não pode ficar em branco"
QString ShortOccurrenceMessage();
// An occurrence needs at least five characters once trimmed.
bool OccurrenceTextAcceptable(const QString& text);

// The student's occurrences, newest first: CodOcor, Data, Hora, CodUsuario, Avisou, Ocorrencia,
// Aplicacao, Usuario. Bound value `:codcli`.
QString OccurrenceListSql();

// The new occurrence's code.
qint64 InsertOccurrence(db::Database& db, qint64 codcli, const Occurrence& o);
// The columns of an occurrence the user changed (column -> value, among Data, Hora, Ocorrencia, Avisou
// and Aplicacao); nothing changed writes nothing. False when the occurrence is gone.
bool UpdateOccurrence(db::Database& db, qint64 codocor, const db::Row& changes);
void DeleteOccurrence(db::Database& db, qint64 codocor);

}  // namespace tessaly::students
