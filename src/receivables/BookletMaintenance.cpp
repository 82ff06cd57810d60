/*
 * Unifies the titles of several students under one new booklet number, and deletes the titles of
 * one booklet. Each operation is a once-function that db::RetryOnLockConflict runs. Every run
 * opens its own db::Transaction, takes its locking reads first, decides from what they return, and
 * only then writes. The refusals return before commit(). InList builds the in-list that the
 * unification's count and insert share, binding the same codes into one Params.
 */
#include "receivables/BookletMaintenance.h"
#include "receivables/TitleMaintenance.h"

#include "core/Text.h"

#include <QSet>
#include <QSqlQuery>

namespace tessaly::receivables {

namespace {

// "(:c0,:c1,...)" with the codes bound, for an `in` list.
QString InList(const QList<qint64>& codes, db::Params& params) {
    // Placeholders are named by position, so codes {5, 7} give "(:c0,:c1)" with c0 = 5 and c1 = 7.
    // A repeated code is bound twice and matches the same titles. The returned text only works
    // with these params, so both must reach each statement that embeds the list.
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        const QString name = QStringLiteral("c%1").arg(i);
        names << QLatin1Char(':') + name;
        params.insert(name, codes.at(i));
    }
    return QLatin1Char('(') + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace

static UnifyResult unifyBookletsOnce(db::Database& db, const QList<qint64>& students) {
    UnifyResult result;
    if (students.size() < 2) {
        result.outcome = UnifyResult::Outcome::TooFewRows;
        result.message = QStringLiteral("Não está selecionado mais de um aluno para que possamos prosseguir.");
        return result;
    }
    // The lock row is made once, on its own: two transactions inserting it together would deadlock.
    db.exec(QStringLiteral("insert ignore into contasreceberauxnumero (chave) values (1)"));
    db::Transaction transaction(db);
    // Unifications take turns on this row; the reads below are locking reads, so each sees what
    // the one before it committed.
    db.exec(QStringLiteral("select chave from contasreceberauxnumero where chave = 1 for update"));

    db::Params params;
    const QString in = InList(students, params);
    // This counts titles, not students. One already unified title among all the students passes,
    // and the insert below leaves it out of the new booklet. A second such title refuses the
    // unification.
    const int alreadyUnified =
        db.scalar(QStringLiteral("select count(*) from contasreceber where codcli in %1 "
                                 "and codrec in (select CodRec from contasreceberaux)")
                      .arg(in),
                  params)
            .toInt();
    if (alreadyUnified > 1) {
        result.outcome = UnifyResult::Outcome::AlreadyUnified;
        result.message = QStringLiteral("Já existe lançamentos para este(a) aluno(a). Não posso permitir a operação");
        return result;
    }
    // The number is read under the same lock row, so it follows whatever the previous unification
    // committed. An empty contasreceberaux gives 0 + 1 = 1.
    const int number =
        db.scalar(QStringLiteral("select ifnull(max(CodUni), 0) + 1 from contasreceberaux for update")).toInt();
    params.insert(QStringLiteral("uni"), number);
    const QString members = QStringLiteral(
                                "from contasreceber where codcli in %1 "
                                "and codrec not in (select CodRec from contasreceberaux)")
                                .arg(in);
    // Set-based: the members are written by two statements whatever their count.
    db.exec(QStringLiteral("insert into contasreceberaux (CodRec, CodUni) select codrec, :uni %1")
                .arg(members),
            params);
    // The number is copied onto the member titles by joining on the contasreceberaux rows just
    // inserted. This must follow the insert, because those rows are what make a title a member.
    db.exec(QStringLiteral("update contasreceber join contasreceberaux on contasreceberaux.CodRec = contasreceber.codrec "
                           "set contasreceber.CodUni = contasreceberaux.CodUni where contasreceberaux.CodUni = :uni"),
            {{"uni", number}});
    // Read after both writes, so it counts the rows actually inserted. It is 0 when the students
    // have no title left to join, and the outcome is still Unified.
    result.members =
        db.scalar(QStringLiteral("select count(*) from contasreceberaux where CodUni = :uni"), {{"uni", number}})
            .toInt();
    transaction.commit();
    result.outcome = UnifyResult::Outcome::Unified;
    result.CodUni = number;
    result.message = QStringLiteral("União Gerada com Sucesso!!!");
    return result;
}

UnifyResult UnifyBooklets(db::Database& db, const QList<qint64>& students) {
    // The lambda reruns the whole once-function, lock and count included, so a rerun takes its
    // booklet number afresh.
    return db::RetryOnLockConflict(db, [&] { return unifyBookletsOnce(db, students); });
}

QString BookletDeletionLog(const BookletRow& row, const QString& login) {
    // The login and the formatted open total go in as given, while the client's name loses its
    // accents.
    return QStringLiteral(
               "Contas a receber excluido pelo usuário: %1. Esse contas a receber pertencia ao cliente %2 e era no "
               "valor de %3 numero do lancamento: %4")
        .arg(login, StripAccents(row.cliente), row.openTotal.formatCurrency(), QString::number(row.numped));
}

static DeleteResult deleteBookletOnce(db::Database& db, const BookletRow& row, const QString& login) {
    DeleteResult result;
    db::Transaction transaction(db);
    // The for update locks every title of the order. No receipt can be recorded on them between
    // this check and the delete below.
    const QList<db::Row> titles =
        db.rows(QStringLiteral("select codrec, dtquitacao from contasreceber where numped = :n for update"),
                {{"n", row.numped}});
    if (titles.isEmpty()) {
        result.outcome = DeleteResult::Outcome::Gone;
        result.message = QStringLiteral("Este carnê não existe mais.");
        return result;
    }
    // A single received title refuses the whole booklet, before anything is written.
    for (const db::Row& t : titles) {
        if (!t.value("dtquitacao").isNull()) {
            result.outcome = DeleteResult::Outcome::HasReceivedTitles;
            result.message = QStringLiteral("Este carnê possui parcelas quitadas e não pode ser excluído.");
            return result;
        }
    }
    // The delete uses the same numped condition as the locked read. titles holds the number of
    // rows the server reports as deleted.
    result.titles = db.execAffected(QStringLiteral("delete from contasreceber where numped = :n"), {{"n", row.numped}});
    WriteAuditRow(db, row.numped, BookletDeletionLog(row, login));
    // A codmatricula of 0 means the titles name no enrolment, so no enrolment is reset.
    if (row.codmatricula > 0)
        db.exec(QStringLiteral("update cadmatricula set carnegerado = 'N' where codmatricula = :m"),
                {{"m", row.codmatricula}});
    transaction.commit();
    result.outcome = DeleteResult::Outcome::Deleted;
    result.message = QStringLiteral("Excluido com sucesso!");
    return result;
}

DeleteResult DeleteBooklet(db::Database& db, const BookletRow& row, const QString& login) {
    return db::RetryOnLockConflict(db, [&] { return deleteBookletOnce(db, row, login); });
}

}  // namespace tessaly::receivables
