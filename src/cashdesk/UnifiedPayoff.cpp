/*
 * Settles a typed list of receivable titles in two steps. ReadUnified fetches each distinct code
 * with its client and the server's date, and stops at the first unknown, paid or over-discounted
 * title. SettleUnified takes that UnifiedRead as shown and repeats the work inside a transaction
 * under RetryOnLockConflict. It locks the titles, reads them again, and refuses if any was
 * deleted, paid or changed, or if the server date moved past readOn. Only when all checks pass
 * does one guarded update write every title. The discount and readOn carry over from the read to
 * the settle, and a read that carries a refusal never reaches the database.
 */
#include "cashdesk/UnifiedPayoff.h"

#include "cashdesk/Conciliation.h"
#include "cashdesk/DeskDay.h"
#include "db/ManyRows.h"
#include "receivables/ReceivableTitle.h"

#include <QMap>
#include <QStringList>

namespace tessaly::cashdesk {

// Adds up the stored net values without the discount; an empty list gives a default Money.
Money UnifiedRead::value() const {
    Money sum;
    for (const UnifiedTitle& t : titles) sum += t.vlliq;
    return sum;
}

// The discount is taken once per title, so titles of 100 and 50 with a discount of 10 give 90 + 40
// = 130.
Money UnifiedRead::toSettle() const {
    Money sum;
    for (const UnifiedTitle& t : titles) sum += t.vlliq - discount;
    return sum;
}

UnifiedRead ReadUnified(db::Database& db, const QList<qint64>& codes, const Money& discount) {
    UnifiedRead read;
    read.discount = discount;
    // The negative discount check runs before the empty list check, so a negative discount with no
    // codes reports the amount message.
    if (discount.isNegative()) {
        read.refusal = InvalidAmountMessage();
        return read;
    }
    if (codes.isEmpty()) {
        read.refusal = QStringLiteral("Informe os números dos lançamentos separados por vírgula.");
        return read;
    }
    db::Params params;
    // BoundKeyList returns the text that follows "contasreceber.codrec" in the where clause and
    // binds the codes into params under the "k" prefix.
    const QString in = BoundKeyList(codes, params, QStringLiteral("k"));
    QMap<qint64, db::Row> found;
    for (const db::Row& r : db.rows(QStringLiteral("select contasreceber.codrec, contasreceber.codcli, "
                                                   "cadcliente.cliente, contasreceber.parcela, contasreceber.vlliq, "
                                                   "contasreceber.dtquitacao, contasreceber.moeda, current_date as "
                                                   "dtleitura from contasreceber left join cadcliente on "
                                                   "cadcliente.codcli = contasreceber.codcli where contasreceber.codrec") +
                                        in,
                                    params)) {
        // Rows are keyed by code so the loop below can walk them in typed order; readOn takes
        // current_date from any row, and all rows come from one statement.
        found.insert(r.value(QStringLiteral("codrec")).toLongLong(), r);
        read.readOn = r.value(QStringLiteral("dtleitura")).toDate();
    }
    QList<qint64> taken;
    // Repeated codes are read once, so typing 5, 7, 5 yields titles 5 and 7.
    for (const qint64 code : codes) {
        if (taken.contains(code)) continue;
        taken << code;
        const auto r = found.constFind(code);
        if (r == found.constEnd()) {
            read.refusal = QStringLiteral("O lançamento %1 não foi encontrado. Nenhum título foi baixado.").arg(code);
            return read;
        }
        // A non-null dtquitacao counts as paid, and only this refusal sets foundPaid.
        if (!r->value(QStringLiteral("dtquitacao")).isNull()) {
            read.refusal = QStringLiteral("O lançamento %1 já está quitado. Nenhum título foi baixado.").arg(code);
            read.foundPaid = true;
            return read;
        }
        UnifiedTitle t;
        t.codrec = code;
        t.codcli = r->value(QStringLiteral("codcli")).toLongLong();
        t.cliente = r->value(QStringLiteral("cliente")).toString();
        t.parcela = r->value(QStringLiteral("parcela")).toString();
        t.vlliq = Money::fromVariant(r->value(QStringLiteral("vlliq")));
        if (!r->value(QStringLiteral("moeda")).isNull()) t.moeda = r->value(QStringLiteral("moeda")).toInt();
        // Nothing (or less than nothing) left to receive is no payment.
        if (t.vlliq - discount <= Money()) {
            // For example, a net value of 50 with a discount of 50 leaves 0 and is refused; titles
            // added before this one stay in read.titles, but the refusal keeps SettleUnified from
            // writing any of them.
            read.refusal =
                QStringLiteral("O desconto zera o valor do lançamento %1. Nenhum título foi baixado.").arg(code);
            return read;
        }
        read.titles << t;
    }
    return read;
}

UnifiedOutcome SettleUnified(db::Database& db, const UnifiedRead& shown, const QDate& paidOn, const Cashier& cashier) {
    // A refused read returns its own reason at once, before any transaction or lock.
    if (!shown.refusal.isEmpty()) return {false, false, false, shown.refusal};
    if (shown.titles.isEmpty() || shown.discount.isNegative()) return {false, false, false, InvalidAmountMessage()};
    // The lambda may run more than once, so out, the transaction and the locks are all built fresh
    // inside it on each run.
    return db::RetryOnLockConflict(db, [&] {
        UnifiedOutcome out;
        // refuse returns a copy of out carrying the text, and the lambda returns it before
        // tx.commit() is reached.
        auto refuse = [&](const QString& text) {
            out.refusal = text;
            return out;
        };
        // Another workstation's doing: the desk reads its lists again.
        auto elsewhere = [&](const QString& text) {
            out.changed = true;
            return refuse(text);
        };
        db::Transaction tx(db);
        // Every title is locked before any is looked at, in key order whatever the typed order; then
        // all of them are read at once, as stored now.
        QList<qint64> codes;
        for (const UnifiedTitle& t : shown.titles) codes << t.codrec;
        receivables::LockTitles(db, codes);
        db::Params keys;
        const QString in = BoundKeyList(codes, keys, QStringLiteral("k"));
        QMap<qint64, db::Row> stored;
        for (const db::Row& r : db.rows(QStringLiteral("select codrec, codcli, parcela, vlliq, dtquitacao, "
                                                       "dtquitacao is null as semquitacao from contasreceber "
                                                       "where codrec") +
                                            in,
                                        keys))
            stored.insert(r.value(QStringLiteral("codrec")).toLongLong(), r);
        // The first title of the typed order that cannot be settled is named.
        for (const UnifiedTitle& t : shown.titles) {
            // A code missing from the locked read means the row was deleted after it was shown.
            const auto r = stored.constFind(t.codrec);
            if (r == stored.constEnd())
                return elsewhere(QStringLiteral("O lançamento %1 foi excluído em outra estação de trabalho. Nenhum "
                                                "título foi baixado.")
                                     .arg(t.codrec));
            if (r->value(QStringLiteral("dtquitacao")).toDate().isValid())
                return elsewhere(
                    QStringLiteral("O lançamento %1 já está quitado. Nenhum título foi baixado.").arg(t.codrec));
            // The stored value, client and instalment must equal what the confirmation showed, so
            // the cashier never settles figures they did not see.
            if (Money::fromVariant(r->value(QStringLiteral("vlliq"))) != t.vlliq ||
                r->value(QStringLiteral("codcli")).toLongLong() != t.codcli ||
                r->value(QStringLiteral("parcela")).toString() != t.parcela)
                return elsewhere(QStringLiteral("O lançamento %1 foi alterado em outra estação de trabalho depois de "
                                                "mostrado. Nenhum título foi baixado: repita a operação para "
                                                "conferir os valores atuais.")
                                     .arg(t.codrec));
        }
        // The day check runs only when the read recorded a date, and it compares against the
        // server's date, not the workstation's.
        if (shown.readOn.isValid() && ServerToday(db) != shown.readOn) {
            out.dayChanged = true;
            return refuse(QStringLiteral("A data mudou desde que os títulos foram mostrados (passou da meia-noite). "
                                         "Nenhum título foi baixado: repita a operação."));
        }
        // A settlement date the program cannot read (a zero date) is no open title either: the guard
        // below would not take it.
        for (const UnifiedTitle& t : shown.titles)
            if (stored.value(t.codrec).value(QStringLiteral("semquitacao")).toInt() != 1)
                return elsewhere(
                    QStringLiteral("O lançamento %1 já está quitado. Nenhum título foi baixado.").arg(t.codrec));
        // Locked and open: one guarded update settles them all, or none.
        QList<db::KeyedValues> rows;
        // Each title stores its value less the discount and the discount itself; a title of 120
        // with a discount of 20 writes vlliq 100 and vldesc 20. A null date goes into cxencerrado.
        for (const UnifiedTitle& t : shown.titles)
            rows << db::KeyedValues{t.codrec,
                                    {{QStringLiteral("moeda"), cashier.cashMeans},
                                     {QStringLiteral("vlliq"), (t.vlliq - shown.discount).toSql()},
                                     {QStringLiteral("vldesc"), shown.discount.toSql()},
                                     {QStringLiteral("codbanco"), cashier.cashDesk},
                                     {QStringLiteral("dtquitacao"), paidOn},
                                     {QStringLiteral("codusurbaixa"), cashier.user},
                                     {QStringLiteral("cxencerrado"), QVariant(QMetaType(QMetaType::QDate))}}};
        // The guard "x.dtquitacao is null" skips any row already paid, so fewer updated rows than
        // titles means one slipped through, and the lambda returns before commit.
        if (db::UpdateRowsFromJson(db, QStringLiteral("contasreceber"), QStringLiteral("codrec"), rows, {},
                                   QStringLiteral("x.dtquitacao is null")) != rows.size())
            return elsewhere(QStringLiteral("Um dos lançamentos foi quitado em outra estação de trabalho. Nenhum "
                                            "título foi baixado."));
        tx.commit();
        out.done = true;
        return out;
    });
}

}  // namespace tessaly::cashdesk
