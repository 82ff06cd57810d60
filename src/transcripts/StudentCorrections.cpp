#include "transcripts/StudentCorrections.h"

#include "db/RowStatements.h"

namespace tessaly::transcripts {

namespace {

// A column of the panel (a fixed name of the panel) goes in only when the panel gives it.
void add(db::Row& changes, const char* column, const std::optional<QString>& value) {
    if (value) changes.insert(QString::fromLatin1(column), *value);
}

// Writes the changes to the student's row; with none, only tells whether the student is there.
int writeStudent(db::Database& db, int codcli, const db::Row& changes) {
    return db::UpdateFoundRow(db, QStringLiteral("cadcliente"), QStringLiteral("codcli"), codcli, changes) ? 1 : 0;
}

}  // namespace

int SaveCertificateStudent(db::Database& db, int codcli, const CertificateStudent& student) {
    db::Row changes;
    add(changes, "cliente", student.cliente);
    if (student.dtnascimento)
        changes.insert(QStringLiteral("dtnascimento"), student.dtnascimento->isValid()
                                                           ? QVariant(*student.dtnascimento)
                                                           : QVariant(QMetaType(QMetaType::QDate)));
    add(changes, "naturalidade", student.naturalidade);
    add(changes, "EstadoOrigem", student.estadoOrigem);
    return writeStudent(db, codcli, changes);
}

int SaveDeclarationStudent(db::Database& db, int codcli, const DeclarationStudent& student) {
    db::Row changes;
    add(changes, "cliente", student.cliente);
    add(changes, "mae", student.mae);
    add(changes, "pai", student.pai);
    return writeStudent(db, codcli, changes);
}

}  // namespace tessaly::transcripts
