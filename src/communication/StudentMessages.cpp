/*
 * Two single-row updates on cadmensagens by codmensagem; each returns the count execAffected
 * reports, so 0 means no row matched.
 */
#include "communication/StudentMessages.h"

namespace tessaly::communication {

// Sets status 'A' whatever the current status is, and zeroes repeticaoefetuada.
int ReactivateMessage(db::Database& db, qint64 codmensagem) {
    return db.execAffected(
        QStringLiteral("update cadmensagens set status = 'A', repeticaoefetuada = 0 where codmensagem = :k"),
        {{"k", codmensagem}});
}

int EndMessage(db::Database& db, qint64 codmensagem) {
    return db.execAffected(QStringLiteral("update cadmensagens set status = 'E' where codmensagem = :k"),
                           {{"k", codmensagem}});
}

}  // namespace tessaly::communication
