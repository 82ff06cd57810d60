#pragma once

#include "db/Database.h"
#include "grades/prints/HubPrints.h"

#include <QList>
#include <QString>

#include <memory>

namespace tessaly::grades::prints {

// The classes of a year for the prize list (names longer than two characters, by level, series and
// name); when the year has none, the classes of any year with grade rows of that year.
QList<db::Row> PrizeListClasses(db::Database& db, int year);

// The class's enrolments of the year ('Cursando' and 'Aprovado', or also 'Transferido' and
// 'DESISTENTE') with a grade row of that year, of any class, whose m1 + m2 + m3 reaches the annual
// points parameter `pontuacaoanual`; by roll-call number. Columns: codcli, cliente, numchamada,
// codturma, periodoletivo, codmatricula, status.
ListStatement PrizeListStudents(int year, int codturma, bool withLeft);

struct PrizeDiscipline {
    QString disciplina;
    Fixed4 pontuacao;  // m1 + m2 + m3, rounded to one decimal
};
struct PrizeStudent {
    int codcli = 0;
    int numchamada = 0;
    QString cliente;
    QList<PrizeDiscipline> disciplines;  // those that reach the points, by name
};
// The listed students with their disciplines that reach the points (two statements).
QList<PrizeStudent> LoadPrizeList(db::Database& db, int year, int codturma, bool withLeft);
std::unique_ptr<print::TextPage> PrizeListPage(const QList<PrizeStudent>& students, const QString& turma,
                                               const QString& turno, int year, const PrintStamp& stamp);

}  // namespace tessaly::grades::prints
