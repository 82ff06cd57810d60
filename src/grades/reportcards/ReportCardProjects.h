#pragma once

#include "grades/reportcards/ReportCardData.h"
#include "grades/reportcards/ReportCardText.h"
#include "print/PageReport.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tessaly::grades {

// The page layouts of the report-card projects: A5 landscape, a page per student.
enum class CardProject {
    RvPremio,                  // prize card of the fourth bimester ("M. Anual" left empty)
    RvRecuperacao,             // final-grade card
    RvRecuperacao_REC,         // final card with the semester recoveries
    RvBoletimBimestre4_REC,    // fourth bimester with the semester recoveries
    RvBoletimBimestre3_REC_1,  // third bimester with the first-semester recovery
    RvBoletimBimestre2_REC_1,  // second bimester with the first-semester recovery
};

struct ProjectContext {
    CardSchool school;  // picture: the logo file of the photo folder (empty when missing)
    int year = 0;
    int digits = 1;
    QDate today;
};

// Appends the project's pages of `students` (those with a student line) to `report`; a report made by
// NewProjectReport. Students without a line (no enrolment of a card status) get no page.
void AddProjectPages(print::PageReport& report, CardProject project, const QList<CardStudent>& students,
                     const ProjectContext& context);
// An empty report set up as the projects' page (A5 landscape, common header, PDF title and author).
print::PageReport NewProjectReport(const ProjectContext& context);
// The project's pages of `students` in one report.
print::PageReport ProjectReport(CardProject project, const QList<CardStudent>& students, const ProjectContext& context);

// One concept row of a pre-school student.
struct ConceptCardRow {
    QString cliente;
    QString turma;
    QString conceito;  // the text of the chosen bimester
};

// The concept rows of the year for bimester `bimester` (1..4): of one student when `codcli` is not 0,
// else of the students enrolled in class `codturma`. One statement.
QList<ConceptCardRow> LoadConceptCards(db::Database& db, int year, int bimester, int codcli, int codturma);
// "Conceito do Aluno": A5 landscape, a page per concept row; the justified text goes on over as many
// pages as it needs.
print::PageReport ConceptCardReport(const QList<ConceptCardRow>& rows, int bimester, int year, const QImage& picture);

}  // namespace tessaly::grades
