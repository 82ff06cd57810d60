#pragma once

#include "print/PageReport.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <memory>

namespace tessaly::transcripts {

// The heading line of both record layouts.
QString RecordHeadingLine();

// The two landscape layouts of the individual student record, filled from named parameters (the
// record's and the header's: aluno, nomeEscola, municipio, parecer, validade, mae, pai, naturalidade,
// nacionalidade, nascimento); a parameter never set prints empty. `picture` goes at the top right.
std::unique_ptr<print::PageReport> FichaFundamental(const QHash<QString, QString>& parameters, const QImage& picture);
std::unique_ptr<print::PageReport> FichaMedio(const QHash<QString, QString>& parameters, const QImage& picture);

}  // namespace tessaly::transcripts
