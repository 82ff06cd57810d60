#pragma once

#include "db/Database.h"
#include "print/Barcode.h"
#include "print/PageReport.h"

#include <QImage>
#include <QString>

namespace tessaly::students {

// The student ID card ("CarteiraEscolar"), a layout that ships with the program: an A4 page with
// 10 mm margins, a framed box with the company logo and block, the heading "IDENTIFICAÇÃO DO(A)
// ALUNO(A)", the labelled fields, the student's photo and a Code 39 bar code of the student code.
//
// Every value sits in an item named after its object, so it can be read back by name:
//   "fotoempresa" (the logo), "fantasia", "cnpj", "endereco" (street + "," + number), "bairro",
//   "cidade", "uf", "cep", "telefone" (the company); "codcli", "cliente", "dtnascimento", "tel1",
//   "pai", "telpai", "mae", "telmae", "turma", "turno", "observacao" (the student); "fotocli" (the
//   photo, or the caption "FOTO" in its empty frame); "codigobarras" (the bar code's picture).
//
// `company` is IdCardCompany(); `student` a row of IdCardStudentStatement().
print::PageReport IdCardReport(const db::Row& company, const QImage& logo, const db::Row& student, const QImage& photo);

// The bar code printed on the card: Code 39 of the student code.
print::Barcode IdCardBarcode(qint64 codcli);

// The company logo file of the photo folder (`cadempresa.logotipo` there); empty when the company
// names none or the file does not exist.
QString CompanyLogoFile(db::Database& db, const db::Row& company);

// "Logomarca da empresa não encontrada, verifique!"
QString MissingLogoMessage();

}  // namespace tessaly::students
