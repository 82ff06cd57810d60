#pragma once

#include "db/Database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tessaly::transcripts {

// Corrections of a student's own data made where a school document is issued: the document's
// panel shows the student's row, the office mends what the document will print, and the mended
// values go back to the student (`cadcliente`). Only the columns given are written (those the user
// changed); the others keep their stored bytes. Each returns 0 when the student is no longer there,
// also when there is nothing to write.

// The diploma's panel: name, birth date, birthplace and state of origin.
struct CertificateStudent {
    std::optional<QString> cliente, naturalidade, estadoOrigem;
    std::optional<QDate> dtnascimento;  // an invalid date clears it
};
int SaveCertificateStudent(db::Database& db, int codcli, const CertificateStudent& student);

// The declaration's panel: the names of the student, the mother and the father.
struct DeclarationStudent {
    std::optional<QString> cliente, mae, pai;
};
int SaveDeclarationStudent(db::Database& db, int codcli, const DeclarationStudent& student);

}  // namespace tessaly::transcripts
