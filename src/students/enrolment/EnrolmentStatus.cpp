#include "students/enrolment/EnrolmentStatus.h"

namespace tessaly::students {

const QStringList& EnrolmentStatusWords() {
    static const QStringList words{"Aprovado", "Cancelado", "Cursando",  "Desistente",
                                   "Remanejado", "Reprovado", "Trancado", "Transferido"};
    return words;
}

std::optional<QString> MirroredSituation(const QString& status) {
    static const QStringList finals{"Aprovado", "Reprovado", "Transferido", "Desistente"};
    if (!finals.contains(status)) return std::nullopt;
    return status.toUpper();
}

bool ChangeEnrolmentStatus(db::Database& db, int codmatricula, const QString& status) {
    db::Transaction tx(db);
    const auto row = db.first(QStringLiteral("select codmatricula from cadmatricula where codmatricula = :m for update"),
                              {{"m", codmatricula}});
    if (!row) return false;
    db.exec(QStringLiteral("update cadmatricula set status = :s where codmatricula = :m"),
            {{"s", status}, {"m", codmatricula}});
    if (const auto situation = MirroredSituation(status)) {
        db.exec(QStringLiteral("update notas set SituacaoOrig = situacao where codmatricula = :m and SituacaoOrig is null"),
                {{"m", codmatricula}});
        db.exec(QStringLiteral("update notas set situacao = :w where codmatricula = :m"),
                {{"w", *situation}, {"m", codmatricula}});
    }
    tx.commit();
    return true;
}

}  // namespace tessaly::students
