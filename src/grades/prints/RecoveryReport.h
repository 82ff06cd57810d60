#pragma once

#include "db/Database.h"
#include "grades/prints/HubPrints.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly::grades::prints {

// The students of an outcome in a discipline, per class, for a school year: in recovery or failed
// ("Relação de Alunos em Recuperação": the situation word in either spelling and any case), or passed
// or not passed by the prize ("Relação de Alunos Aprovados por Prêmio": a prize word beginning with
// "P" is a pass, an empty one is not, a null one is neither).
enum class RecoveryKind { Recuperacao, Reprovados, PrizePassed, PrizeNotPassed };
inline bool IsPrizeKind(RecoveryKind k) { return k == RecoveryKind::PrizePassed || k == RecoveryKind::PrizeNotPassed; }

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
// The grid: cliente, turma, turno, media (the fourth bimester's average for the prize kinds), numchamada
// (plus codturma, disciplina), by class and roll call.
ListStatement RecoveryListing(const RecoveryFilter& f);

// "Imprimir": per class its students, then the summary with each class's own count. Empty (nullptr)
// when no class has students of the kind. Two statements.
std::unique_ptr<print::TextPage> RecoveryByClassPage(db::Database& db, const RecoveryFilter& f,
                                                     const QString& disciplina);
// "Sintético": per class and shift the count (and, but for the prize kinds, the students) of the chosen
// discipline over every class. Two statements.
std::unique_ptr<print::TextPage> RecoverySummaryPage(db::Database& db, const RecoveryFilter& f,
                                                     const QString& disciplina);
// The prize outcome list's classes (every class with a name) and a class's disciplines with grade rows.
QList<db::Row> PrizeOutcomeClasses(db::Database& db);
QList<db::Row> ClassDisciplinesWithGrades(db::Database& db, int codturma);

// "Mecanografia": over the classes of the listing `f` (its class and discipline filters), per class the
// count of students of each discipline. Two statements.
std::unique_ptr<print::TextPage> RecoveryCountsPage(db::Database& db, const RecoveryFilter& f, const PrintStamp& stamp);

}  // namespace tessaly::grades::prints
