#pragma once

#include "print/PageReport.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QString>

#include <memory>

namespace tessaly::transcripts {

// What the layouts print besides the fill's parameters: the chosen establishment, the student's
// identity and the recognition line.
struct LayoutSources {
    // establishment
    QString mensagem, cidade, uf, telefone, endereco, bairro, cep;
    QImage logo;
    // student
    QString cliente, rg, nacionalidade, naturalidade, mae, pai;
    QDate dtnascimento;
    // parameters
    QString parecer;
    QDate validadeparecer;
    QDate today;  // the date of the run
};

// The state coat of arms printed on the transcript, drawn by the program (177 × 232 pixels).
QImage CoatOfArms();

// The one-page transcript: twelve slots, disciplines as 21 columns, grade, workload and attendance.
std::unique_ptr<print::PageReport> Model1Layout(const QHash<QString, QString>& params, const LayoutSources& src);
// The two-page transcript: Ensino Fundamental on the first page, Ensino Médio, remarks, place, date
// and signatures on the second.
std::unique_ptr<print::PageReport> Model2Layout(const QHash<QString, QString>& params, const LayoutSources& src);

}  // namespace tessaly::transcripts
