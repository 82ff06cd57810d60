#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tessaly::students {

// The status words of an enrolment, in the order the status window offers them.
const QStringList& EnrolmentStatusWords();

// The situation a final status writes into the enrolment's grade rows ("Aprovado" -> "APROVADO",
// likewise "Reprovado", "Transferido", "Desistente"); nothing for the other words.
std::optional<QString> MirroredSituation(const QString& status);

// Stores the status and, for a final one, mirrors it into the enrolment's grade rows: the situation
// the grade rules computed is kept once in SituacaoOrig (while it is still null), then the word is
// written into situacao. One transaction, its locks taken in the order of every writer of grade rows
// (RunEnrolmentWork, students/LockOrder.h), run again when the server gives it up on a lock conflict. False
// when the enrolment no longer exists.
bool ChangeEnrolmentStatus(db::Database& db, int codmatricula, const QString& status);

}  // namespace tessaly::students
