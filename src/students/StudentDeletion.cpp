#include "students/StudentDeletion.h"

namespace tessaly::students {

namespace {
struct DeleteGuard {
    const char* sql;
    const char* message;
};

const DeleteGuard kDeleteGuards[] = {
    {"select 1 from pedido where codcli = :codcli limit 1",
     "Não posso apagar esse registro por haver pedidos registrados neste código de aluno."},
    {"select 1 from contasreceber where codcli = :codcli limit 1",
     "Não posso apagar esse registro por haver contas a receber registradas neste código de aluno."},
    {"select 1 from notas where codcli = :codcli limit 1",
     "Não posso apagar esse registro por haver boletins registrados neste código de aluno."},
    {"select 1 from cadhistorico where codcli = :codcli limit 1",
     "Não posso apagar esse registro por haver históricos registrados neste código de aluno."},
};
}  // namespace

QString StudentDeleteRefusal(db::Database& db, qint64 codcli) {
    // The student's row is locked before anything is looked at: a merge moving rows to this student
    // (it locks both students) ends first, and the tests below read what it left.
    db.exec(QStringLiteral("select codcli from cadcliente where codcli = :codcli for update"), {{"codcli", codcli}});
    for (const DeleteGuard& g : kDeleteGuards)
        if (db.first(QString::fromUtf8(g.sql), {{"codcli", codcli}})) return QString::fromUtf8(g.message);
    return {};
}

}  // namespace tessaly::students
