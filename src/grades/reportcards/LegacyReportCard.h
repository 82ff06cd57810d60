#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"
#include "print/TextPage.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tessaly::grades {

// The report card of the older grade table `cadnotas` (one row per assessment). Read only.

// True when `text` is a four-digit school year.
bool IsLegacyYear(const QString& text);

// One assessment of the student in the chosen class.
struct LegacyAssessment {
    int bimestre = 0;
    QString disciplina;
    Fixed4 nota;
    QString cliente, turma, turno;
    int ano = 0;
    QDate dtavaliacao;
};
// One bimester and discipline of the student's year (every class).
struct LegacyAverage {
    int bimestre = 0;
    QString disciplina;
    int quantidade = 0;
    Fixed4 total;
    Fixed4 media;  // truncated to two decimals
};

// The statements of the window's lists, each with its values bound.
QString LegacyStudentsSql();     // :ano, :turma → codcli, cliente
QString LegacyAssessmentsSql();  // :ano, :turma, :codcli → bimestre, disciplina, nota, turno, dtavaliacao, ...
QString LegacyAveragesSql();     // :ano, :codcli → bimestre, disciplina, quantidade, total, media

QList<LegacyAssessment> LegacyAssessments(db::Database& db, int ano, int turma, int codcli);
QList<LegacyAverage> LegacyAverages(db::Database& db, int ano, int codcli);

// The card on pages of 66 lines × 96 columns ("Boletim Escolar"): school header, student, averages and
// assessments; a card longer than a page goes on over the next.
print::TextPage LegacyCardPage(const db::Row& company, const QList<LegacyAssessment>& assessments,
                               const QList<LegacyAverage>& averages);

}  // namespace tessaly::grades
