#pragma once

#include "print/PageReport.h"
#include "transcripts/minutes/SchoolMinutes.h"

#include <QDate>
#include <QImage>
#include <QString>

#include <memory>

namespace tessaly::transcripts {

// The printed columns of grades; disciplines beyond them are left out after a question.
inline constexpr int kMinutesGradeColumns = 18;

// What the minutes print around the lines.
struct MinutesPage {
    QString fantasia, endereco, bairro, cidade, uf;  // the chosen establishment
    QImage logo;
    QString turma, turno;
    QDate conclusao;
    bool medio = false;  // "Ensino Médio" (else "Ensino Fundamental")
    QString carga;       // "Carga Horária Ministrada: "
    QString secretario;
    int digits = 1;  // `QtDigNotas`: "0,0" for 1, "0,00" for 2
};

// The opening paragraph (" Aos 27 do mês de novembro de 2025, foi concluído ...").
QString MinutesOpening(const MinutesPage& page);
// The closing text under the lines (legend, then the secretary's sentence).
QString MinutesClosing(const QString& secretario);
// A grade as the minutes print it.
QString MinutesGradeText(const std::optional<Fixed4>& grade, int digits);

// Layout "AtaEscolar": A4 portrait, the first 18 columns of the minutes.
std::unique_ptr<print::PageReport> AtaEscolar(const Minutes& minutes, const MinutesPage& page);

// Breaks a text into lines no wider than `width` millimetres in `font` (paragraphs at "\n").
QStringList WrapReportText(const QString& text, const print::ReportFont& font, double width);

}  // namespace tessaly::transcripts
