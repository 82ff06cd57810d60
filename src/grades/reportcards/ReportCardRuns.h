#pragma once

#include "db/Database.h"
#include "grades/reportcards/ReportCardData.h"
#include "grades/reportcards/ReportCardProjects.h"
#include "grades/reportcards/ReportCardText.h"

#include <QImage>
#include <QList>

namespace tessaly::grades {

// The hub's three option groups.
struct CardPrintChoice {
    CardDevice device = CardDevice::A5;                // "Tipo de Impressão:"
    QString typeface = QStringLiteral("Courier New");  // "Tipo de Fonte:"
    bool lowInRed = false;                             // "Nota Baixa:"
};

// What the hub has selected for a print.
struct CardRunInput {
    int year = 0;
    db::Row classRow;  // codturmas, turma, turno, peso2
    QList<CardStudentRef> students;
    QImage hubPicture;  // the company picture of the hub (text cards)
};

// The report-card prints of the hub. They only read: a print never changes a grade row. Each run reads
// the parameters and the school afresh and its card data in a fixed number of statements.
class ReportCardPrinter {
public:
    explicit ReportCardPrinter(db::Database& db) : db_(db) {}

    // The card of the first student of `input` to the preview: the text card, or at the fourth bimester
    // with the prize rule the prize card.
    void printStudent(const CardRunInput& input, const CardPrintChoice& choice);
    // Every student's card in one text document to the preview; the projects the stage asks for
    // (prize, semester recovery) in one document to the printer.
    void printClass(const CardRunInput& input, const CardPrintChoice& choice);
    // The final-grade card of the first student to the preview.
    void printFinalGrade(const CardRunInput& input);
    // The concept cards of bimester `bimester`: of one student (codcli) or of the class.
    void printConcepts(int year, int bimester, int codcli, int codturma);

    // The stage the cards of `year` print at today.
    int stage(int year);

private:
    struct Context;
    Context read(const CardRunInput& input, const CardPrintChoice& choice);
    db::Database& db_;
};

}  // namespace tessaly::grades
