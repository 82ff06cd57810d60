#pragma once

#include "db/Database.h"
#include "grades/prints/HubPrints.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly::grades::prints {

// "Relação de Alunos em Recuperação": the students in recovery (or failed) in a discipline, per class,
// for a school year. Every statement reads the situation word in either spelling and any case.
enum class RecoveryKind { Recuperacao, Reprovados };

// A typed school year: four digits, else nothing.
std::optional<int> ParseYear(const QString& typed);
QString YearRefusedMessage();

struct RecoveryFilter {
    RecoveryKind kind = RecoveryKind::Recuperacao;
    int year = 0;
    int codturma = 0;       // 0: every class
    int coddisciplina = 0;  // 0: every discipline
};

// Classes with students of the kind in the year (codturmas, turma, qtde), by level, series and name.
QList<db::Row> RecoveryClasses(db::Database& db, const RecoveryFilter& f);
// Disciplines with students of the kind (coddisciplina, disciplina) of the class, or of every class.
QList<db::Row> RecoveryDisciplines(db::Database& db, const RecoveryFilter& f, bool allClasses);
// The grid: cliente, turma, turno, media, numchamada (plus codturma, disciplina), by class and roll call.
ListStatement RecoveryListing(const RecoveryFilter& f);

// "Imprimir": per class its students, then the summary with each class's own count. Empty (nullptr)
// when no class has students of the kind. Two statements.
std::unique_ptr<print::TextPage> RecoveryByClassPage(db::Database& db, const RecoveryFilter& f,
                                                     const QString& disciplina);
// "Sintético": per class and shift the count and the students of the chosen discipline. Two statements.
std::unique_ptr<print::TextPage> RecoverySummaryPage(db::Database& db, const RecoveryFilter& f,
                                                     const QString& disciplina);
// "Mecanografia": per class the count of students of each discipline. One statement.
std::unique_ptr<print::TextPage> RecoveryCountsPage(db::Database& db, const RecoveryFilter& f, const PrintStamp& stamp);

}  // namespace tessaly::grades::prints
