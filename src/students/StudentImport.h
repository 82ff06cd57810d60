#pragma once

#include "db/Database.h"

#include <QStringList>

#include <optional>

namespace tessaly::students {

// The family columns that "IMPORTAR DADOS DE OUTRO ALUNO(A)" copies from a sibling into the student
// being entered: the student's address, phones 1 and 2, parents' situation, nationality and town of
// birth; the father's and the mother's name, CPF, address, phones, state, identity, postal code,
// contact, employer and profession. Nothing else (the student's CEP and third phone, the parents'
// districts, towns, birth dates, e-mails, numbers and phone identifiers, the guardian) is copied.
const QStringList& ImportedColumns();

// Those columns of a student; nothing when the student is not found.
std::optional<db::Row> ImportSource(db::Database& db, qint64 codcli);

}  // namespace tessaly::students
