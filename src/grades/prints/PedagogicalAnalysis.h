#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"
#include "grades/HubSelection.h"
#include "grades/prints/RowsModel.h"

#include <QList>

#include <limits>

namespace tessaly::grades::prints {

// The analyses of a school year's bimester averages (`m1`..`m4`) over the grade rows of 'Cursando'
// enrolments. `bimester` is 1..4.
enum class PedagogicalView {
    BestGrades,      // "Melhores Alunos": turma, cliente, disciplina, nota = max(mK) >= pass grade
    LowestGrades,    // "Menores Notas": turma, cliente, disciplina, nota = min(mK) < pass grade
    GradeCounts,     // "Análises por notas": turma, disciplina, nota = mK, Quantidade
    AverageByClass,  // "Média por Turma": turma, disciplina, media = avg(mK)
};

// The grade rows of the analyses, read once, from which every view is built in code.
//
// Each view is a table of the fields named below, in that order. Values come as the server would
// give them: grades and sums as decimal text with two places
// ("7.50"), means as sum / count with six places rounded half away from zero ("7.250000"), counts
// as whole numbers, NULL where no grade is there. Names are ordered as the server orders them.
class PedagogicalGrades {
public:
    // Two statements: the names of the classes and disciplines with their order, then the grade rows
    // of the year's 'Cursando' enrolments (of class `codturma` only when it is above 0) with the
    // averages of the given bimesters.
    static PedagogicalGrades read(db::Database& db, int year, const QList<int>& bimesters, int codturma = 0);

    // A grade tab's view; `bimester` must be one of those read.
    //   BestGrades, LowestGrades: per class, discipline and student; nota descending (ascending for the
    //     lowest), then discipline, class and student names.
    //   GradeCounts: per class, discipline and grade value (a missing grade is a value of its own);
    //     by discipline, class, grade descending (the missing last).
    //   AverageByClass: per class and discipline, the mean of the grades there are; by class, discipline.
    RowTable view(PedagogicalView view, int bimester, Fixed4 passGrade) const;
    // "Melhores Desempenhos": per student and class, turma, cliente, media = sum(mK) / count(*) (rows
    // without the grade count), max_nota, soma_pontos, codcli, codturma, qt_disciplinas; those whose
    // media reaches `target`, best first, then by name.
    RowTable bestPerformances(int bimester, Fixed4 target) const;

    qsizetype size() const { return lines_.size(); }

private:
    static constexpr qint64 kNoGrade = std::numeric_limits<qint64>::min();
    struct Name {
        int code = 0;
        QVariant text;
        int order = 0;  // equal names have equal orders
    };
    struct Line {
        int turma = 0;  // indexes into the name lists
        int disciplina = 0;
        int cliente = 0;
        qint64 grade[4] = {kNoGrade, kNoGrade, kNoGrade, kNoGrade};  // Fixed4 raw of m1..m4
    };
    bool holds(int bimester) const { return bimesters_.contains(bimester); }

    QList<Name> turmas_, disciplinas_, clientes_;
    QList<Line> lines_;
    QList<int> bimesters_;
};

// "Mais Faltas": turma, cliente, Faltas (the year's "FALTOU" days of the student), most first.
ListStatement MostAbsences(int year);

}  // namespace tessaly::grades::prints
