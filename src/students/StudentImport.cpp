/*
 * Names the family columns that are copied between students and reads them from cadcliente in one
 * query. ImportSource joins the shared list into its select list, so the columns read always match
 * the columns listed.
 */
#include "students/StudentImport.h"

namespace tessaly::students {

const QStringList& ImportedColumns() {
    // Built on the first call; callers keep a reference to this one static list.
    static const QStringList columns{
        // student
        "endereco", "cidade", "bairro", "uf", "tel1", "tel2", "situacaocasal", "nacionalidade", "naturalidade",
        // father
        "pai", "cpfpai", "enderecopai", "telpai", "telcontatopai", "telemppai", "ufpai", "identidadepai", "ceppai",
        "contatopai", "empresapai", "profissaopai",
        // mother
        "mae", "cpfmae", "enderecomae", "telmae", "telcontatomae", "telampmae", "ufmae", "identidademae", "cepmae",
        "contatomae", "empresamae", "profissaomae"};
    return columns;
}

std::optional<db::Row> ImportSource(db::Database& db, qint64 codcli) {
    return db.first(QStringLiteral("select ") + ImportedColumns().join(QStringLiteral(", ")) +
                        QStringLiteral(" from cadcliente where codcli = :codcli"),
                    {{"codcli", codcli}});
}

}  // namespace tessaly::students
