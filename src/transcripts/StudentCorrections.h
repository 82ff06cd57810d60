#pragma once

#include "db/Database.h"

#include <QDate>
#include <QString>

namespace tessaly::transcripts {

// Corrections of a student's own data made where a school document is issued: the document's
// panel shows the student's row, the office mends what the document will print, and the mended
// values go back to the student (`cadcliente`). Each returns 0 when the student is no longer there.

// The diploma's panel: name, birth date, birthplace and state of origin.
struct CertificateStudent {
    QString cliente, naturalidade, estadoOrigem;
    QDate dtnascimento;  // invalid: the date is cleared
};
int SaveCertificateStudent(db::Database& db, int codcli, const CertificateStudent& student);

// The declaration's panel: the names of the student, the mother and the father.
struct DeclarationStudent {
    QString cliente, mae, pai;
};
int SaveDeclarationStudent(db::Database& db, int codcli, const DeclarationStudent& student);

}  // namespace tessaly::transcripts
