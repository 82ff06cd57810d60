#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"
#include "grades/HubSelection.h"
#include "print/TextPage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace tessaly::grades::prints {

// A whole number with at least two digits ("00"): roll-call numbers, ranks and counts of the prints.
QString TwoDigits(int n);

// Who printed and when: the right-hand lines of every page header.
struct PrintStamp {
    QString login;
    QDateTime at;
    // The session's login and the program's clock.
    static PrintStamp now();
};

// ---- "Classificação Bimestral"

enum class ClassificationOption { Bimester1, Bimester2, Bimester3, Bimester4, Annual, AllClasses };
// "1º Bimestre" .. "ANUAL", "TODAS AS TURMAS": the captions of the panel's options.
QString ClassificationCaption(ClassificationOption option);

struct ClassificationRow {
    int numchamada = 0;
    int codcli = 0;
    QString cliente;
    Fixed4 medias;  // mean of the graded column over the student's rows, zeros included, 2 decimals
    QString turma;
};
// The students of the class (every class of the year for AllClasses) with a 'Cursando' or 'Aprovado'
// enrolment of the year, highest value first; equal values in name order. One statement.
QList<ClassificationRow> LoadClassification(db::Database& db, int year, int codturma, ClassificationOption option);
std::unique_ptr<print::TextPage> ClassificationPage(const QList<ClassificationRow>& rows, ClassificationOption option,
                                                    int year, const QString& turma, const QString& turno,
                                                    const PrintStamp& stamp);

// ---- "Clique aqui para IMPRIMIR": the hub's listed students with their recovery disciplines

struct RecoveryStudent {
    int codcli = 0;
    int numchamada = 0;
    QString cliente;
    QStringList disciplines;  // by name
};
// The students of the hub's list, in its order, each with the disciplines of the class and year whose
// situation is recovery (either spelling). Two statements whatever the number of students.
QList<RecoveryStudent> LoadRecoveryList(db::Database& db, const HubSelection& hub);
std::unique_ptr<print::TextPage> RecoveryListPage(const QList<RecoveryStudent>& students, int year,
                                                  const PrintStamp& stamp);

// ---- "Imprimir Relação de Alunos em Recuperação Semestral"

struct SemesterLine {
    QString disciplina;
    Fixed4 m1, m2, pontos;
};
struct SemesterStudent {
    int codcli = 0;
    int numchamada = 0;
    QString cliente;
    QList<SemesterLine> lines;  // the disciplines whose m1 + m2 is below 14
};
// The 'Cursando' and 'Aprovado' students of the class and year with a first-semester sum below 14, by
// roll-call number. Two statements.
QList<SemesterStudent> LoadSemesterRecovery(db::Database& db, int year, int codturma);
std::unique_ptr<print::TextPage> SemesterRecoveryPage(const QList<SemesterStudent>& students, const QString& turma,
                                                      const QString& codperiodoletivo, const PrintStamp& stamp);

}  // namespace tessaly::grades::prints
