#pragma once

#include "print/PageReport.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly::transcripts {

// "JANEIRO" .. "DEZEMBRO", March written "MARÇO"; empty for a month outside 1..12.
QString MonthNameUpper(int month);

// A date typed in a "dd/mm/yyyy" box; nullopt when it is not a date.
std::optional<QDate> TypedDate(const QString& text);

// "Reconhecimento Parecer 123/2010 de 05/03/2010 – C.E.C. – Válido até 31/12/2026" (en dashes; the
// date boxes as typed).
QString ParecerText(const QString& reconhecimento, const QString& emissao, const QString& validade);

// What the window's boxes and the chosen student give the front.
struct CertificateInput {
    bool medio = false;  // "Conclusão do:" Ensino Médio
    QString cliente, naturalidade, estadoOrigem;
    QDate dtnascimento;  // invalid: the three parts print a single blank each
    int anoLetivo = 0;
    QString escola, endereco, cidade, reconhecimento, emissaoParecer, validade, mantenedor, diretor, secretario;
    QDate emissao;  // "Data de Emissão:"
};

// The named values of the front (Tipo, ALUNO, NATURALIDADE, ESTADO, DIA, MES, ANO, ANOLETIVO, PARECER,
// ENDERECO, COLEGIO, CIDADE, DIRETOR, MATENEDOR, SECRETARIO, EMIS_DIA, EMIS_MES, EMIS_ANO).
QHash<QString, QString> CertificateValues(const CertificateInput& in);

// The front on A4 landscape: the standard or the alternative design, Fundamental or Médio.
std::unique_ptr<print::PageReport> CertificateFront(const QHash<QString, QString>& values, bool medio,
                                                    bool alternative, const QImage& logo);
// The back with the registration data.
std::unique_ptr<print::PageReport> CertificateBack(const QString& instituicao, const QString& folha,
                                                   const QString& livro, const QString& data);

// The pictures of the designs, drawn by the program.
QImage OrnamentalBorder();
QImage GlobeBands();
QImage NationalSeal();

}  // namespace tessaly::transcripts
