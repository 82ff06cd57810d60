#include "transcripts/StudentCorrections.h"

namespace tessaly::transcripts {

int SaveCertificateStudent(db::Database& db, int codcli, const CertificateStudent& student) {
    const QVariant birth = student.dtnascimento.isValid() ? QVariant(student.dtnascimento)
                                                          : QVariant(QMetaType(QMetaType::QDate));
    return db.execAffected(QStringLiteral("update cadcliente set cliente = :cliente, dtnascimento = :nasc, "
                                          "naturalidade = :nat, EstadoOrigem = :uf where codcli = :c"),
                           {{"cliente", student.cliente},
                            {"nasc", birth},
                            {"nat", student.naturalidade},
                            {"uf", student.estadoOrigem},
                            {"c", codcli}});
}

int SaveDeclarationStudent(db::Database& db, int codcli, const DeclarationStudent& student) {
    return db.execAffected(
        QStringLiteral("update cadcliente set cliente = :cliente, mae = :mae, pai = :pai where codcli = :c"),
        {{"cliente", student.cliente}, {"mae", student.mae}, {"pai", student.pai}, {"c", codcli}});
}

}  // namespace tessaly::transcripts
