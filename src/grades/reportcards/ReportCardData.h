#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tessaly::grades {

// The three forms of the card data: the card of one student, the cards of a class run, and the
// final-grade card. They differ in how averages are cut to the grade digits and in the points extra.
enum class CardForm { OneStudent, ClassRun, FinalGrade };

// One discipline row of a card. Averages and recoveries are cut to the grade digits as the form says;
// a zero bimester average, final recovery or first-semester recovery is empty (nullopt), as is a null.
struct CardRow {
    int codcli = 0;
    int codnota = 0;
    int coddisciplina = 0;
    int coddisciplinah = 0;
    QString it;  // formative-itinerary code of the class discipline; empty for a common discipline
    QString disciplina;
    QString serie, turma;
    std::array<std::optional<Fixed4>, 4> m;  // m1..m4
    std::optional<Fixed4> recuperacao;
    std::optional<Fixed4> medSem1, medSem2;  // (m1+m2)/2, (m3+m4)/2
    std::optional<Fixed4> r1;                // first-semester recovery (r1_1)
    std::optional<Fixed4> media;             // as stored
    std::array<int, 4> f{};                  // absences per bimester
    int fRecuperacao = 0;
    int qtfaltas = 0;
    QString peso2;
    QString situacao;
    Fixed4 pontos;  // m1+m2+m3+m4, plus m4 again with the points extra

    Fixed4 value(int bimester) const { return m.at(bimester - 1).value_or(Fixed4()); }
    bool itinerary() const { return !it.trimmed().isEmpty(); }
};

// The student line of the card projects.
struct CardStudentLine {
    int codcli = 0;
    int chamada = 0;
    QString aluno;
    QString turma;
    QString serie;  // the description of the class's tuition product
};

// A transcript discipline of the year that gathers more than one discipline of the student's grades.
struct CardTranscriptRow {
    int codhistorico = 0;
    int coddisciplinah = 0;
    QString disciplinah;
    std::optional<Fixed4> resultadofinal;
    std::array<std::optional<Fixed4>, 4> m;
};

// A student to print, as the hub lists it.
struct CardStudentRef {
    int codcli = 0;
    int codmatricula = 0;
    QString cliente;
    int numchamada = 0;
    int position = 1;  // place in the hub's list, from 1
};

struct CardStudent {
    CardStudentRef ref;
    QList<CardRow> rows;
    std::optional<CardStudentLine> line;  // missing when the enrolment is of no listed status
    QList<CardTranscriptRow> transcript;
};

struct CardRequest {
    CardForm form = CardForm::OneStudent;
    int year = 0;              // codletivo of the hub
    int codturma = 0;          // the hub's class
    QString peso2;             // the class's switch: "N" rounds the final-grade card
    int digits = 1;            // QtDigNotas: 1 or 2
    bool pointsExtra = false;  // DtLimDigPremio is past: the fourth bimester counts twice in pontos
    QList<CardStudentRef> students;
};

// The card data of every student of the request, in the request's order, read in three statements
// whatever the number of students. Reads only.
QList<CardStudent> LoadCards(db::Database& db, const CardRequest& request);

// The enrolment statuses whose grade rows a card shows.
QString CardStatusList();

}  // namespace tessaly::grades
