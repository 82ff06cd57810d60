#pragma once

#include "core/Fixed4.h"
#include "grades/reportcards/ReportCardData.h"
#include "print/TextPage.h"

#include <QDateTime>
#include <QImage>
#include <QString>

namespace tessaly::grades {

// "Tipo de Impressão:": the device of the text cards.
enum class CardDevice { A4, A5 };

// The school lines of a card's header.
struct CardSchool {
    QString fantasia, endereco, bairro, cidade, uf, telefone, mensagem;
    QImage picture;  // the company picture; a null picture prints nothing
};

// Everything a text card reads besides its student.
struct CardLayoutOptions {
    CardDevice device = CardDevice::A5;
    QString typeface = QStringLiteral("Courier New");  // "Tipo de Fonte:"
    bool lowInRed = false;                             // "Nota Baixa:" "Em Vermelho"
    int stage = 0;                                     // ReportCardStage
    int digits = 1;                                    // QtDigNotas
    bool showPoints = false;                           // BoletimMostraPontuacao
    Fixed4 mediaBimestre = Fixed4::fromInt(7);
    Fixed4 mediaAnual = Fixed4::fromInt(7);
    QString turma, turno;
    int year = 0;
    QDateTime now;
    CardSchool school;
};

// The card grade mask: "##,##0.0" for one grade digit, "##,##0.00" for two.
QString CardGradeMask(int digits);
// A value as printed with a mask: formatted with the mask's decimals, blanks on the left to its length.
QString MaskedValue(Fixed4 value, const QString& mask);

// A text page set up as the device of the cards ("BOLETIM ESCOLAR", margins 5, 8 lines per inch, 12 cpi):
// A4 portrait 88 × 96, A5 landscape 44 × 96.
print::TextPage NewCardPage(CardDevice device, const QString& typeface);

// Appends the annual card of `student` to `page` (accents removed). On A5 each card starts a page; on A4
// the student's list position picks the half of the sheet. A card longer than its page goes on over a
// new page under its column headings.
void PrintReportCardText(print::TextPage& page, const CardStudent& student, const CardLayoutOptions& options);
// The same with the semester layout (the semester recovery columns).
void PrintSemesterReportCard(print::TextPage& page, const CardStudent& student, const CardLayoutOptions& options);

}  // namespace tessaly::grades
