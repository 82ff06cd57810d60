#include "transcripts/StudentCorrections.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace tessaly::transcripts {

namespace {

// One column of the panel to write: its name (a fixed one of the panel) and its value.
using Change = std::pair<const char*, QVariant>;

void add(std::vector<Change>& changes, const char* column, const std::optional<QString>& value) {
    if (value) changes.emplace_back(column, *value);
}

// Writes the changes to the student's row; with none, only tells whether the student is there.
int writeStudent(db::Database& db, int codcli, const std::vector<Change>& changes) {
    if (changes.empty())
        return db.first(QStringLiteral("select codcli from cadcliente where codcli = :c"), {{"c", codcli}}) ? 1 : 0;
    QStringList sets;
    db::Params params{{"c", codcli}};
    for (size_t i = 0; i < changes.size(); ++i) {
        const QString name = QStringLiteral("v%1").arg(i);
        sets << db::Identifier(QString::fromLatin1(changes[i].first)) + QStringLiteral(" = :") + name;
        params.insert(name, changes[i].second);
    }
    // The connection counts the rows found: 0 only when the student is gone.
    return db.execAffected(QStringLiteral("update cadcliente set ") + sets.join(QStringLiteral(", ")) +
                               QStringLiteral(" where codcli = :c"),
                           params);
}

}  // namespace

int SaveCertificateStudent(db::Database& db, int codcli, const CertificateStudent& student) {
    std::vector<Change> changes;
    add(changes, "cliente", student.cliente);
    if (student.dtnascimento)
        changes.emplace_back("dtnascimento", student.dtnascimento->isValid() ? QVariant(*student.dtnascimento)
                                                                             : QVariant(QMetaType(QMetaType::QDate)));
    add(changes, "naturalidade", student.naturalidade);
    add(changes, "EstadoOrigem", student.estadoOrigem);
    return writeStudent(db, codcli, changes);
}

int SaveDeclarationStudent(db::Database& db, int codcli, const DeclarationStudent& student) {
    std::vector<Change> changes;
    add(changes, "cliente", student.cliente);
    add(changes, "mae", student.mae);
    add(changes, "pai", student.pai);
    return writeStudent(db, codcli, changes);
}

}  // namespace tessaly::transcripts
