#pragma once

#include "core/Fixed4.h"
#include "grades/HubSelection.h"

namespace tessaly::grades::prints {

// The analyses of a school year's bimester averages (`m1`..`m4`) over the grade rows of 'Cursando'
// enrolments, each one statement computed by the server. `bimester` is 1..4; `codturma` 0 means
// every class.
enum class PedagogicalView {
    BestGrades,      // "Melhores Alunos": turma, cliente, disciplina, nota = max(mK) >= pass grade
    LowestGrades,    // "Menores Notas": turma, cliente, disciplina, nota = min(mK) < pass grade
    GradeCounts,     // "Análises por notas": turma, disciplina, nota = mK, Quantidade
    AverageByClass,  // "Média por Turma": turma, disciplina, media = avg(mK)
};
ListStatement PedagogicalAnalysis(PedagogicalView view, int year, int bimester, Fixed4 passGrade, int codturma);
// "Mais Faltas": turma, cliente, Faltas (the year's "FALTOU" days of the student), most first.
ListStatement MostAbsences(int year);
// "Melhores Desempenhos": per student and class, turma, cliente, media = sum(mK) / count(*), max_nota,
// soma_pontos, codcli, codturma, qt_disciplinas; those with media >= target, best first, then by name.
ListStatement BestPerformances(int year, int bimester, Fixed4 target);

}  // namespace tessaly::grades::prints
