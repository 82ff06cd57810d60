/*
 * Changes the state of rows in `contaspagar` so that concurrent workstations cannot both act on
 * one open title. Payments run inside db::RetryOnLockConflict, each attempt in its own transaction
 * that first locks the row by primary key with FOR UPDATE, compares the stored value with the one
 * shown and only then runs an update guarded by `dtpagamento is null`, whose affected count
 * decides the result. Edits go through db::UpdateRowsStillHolding keyed on the money and state
 * columns the window read. Instalment series are inserted in one statement from a JSON array of
 * due dates, and AccountUse probes every table that can name an account code.
 */
#include "payables/PayableTitle.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "db/ManyRows.h"
#include "db/RowStatements.h"

#include <QSet>
#include <QStringList>

namespace tessaly::payables {

QString PaidRefusalText() {
    return QStringLiteral("Não posso fazer essa alteração pelo fato desse lançamento já está baixado.");
}
QString PaidDeleteRefusalText() { return QStringLiteral("Este título já está pago, não posso excluir!"); }
QString InvalidValueText() { return QStringLiteral("Por favor, digite um valor real válido."); }
QString PaidMeanwhileText() {
    return QStringLiteral("Este título já foi baixado (ou excluído) em outra estação. A lista foi atualizada.");
}
QString FullChangedText() {
    return QStringLiteral("Este título foi alterado em outra estação de trabalho e não foi baixado. A lista foi "
                          "atualizada: confira o novo valor antes de baixá-lo.");
}
QString PartialChangedText() {
    return QStringLiteral("Este título foi alterado em outra estação de trabalho e não foi baixado. O título foi lido "
                          "novamente: confira o valor e o saldo antes de processar o pagamento.");
}

// The carriage return separates the explanation from the question the window asks.
QString EditChangedText() {
    return QStringLiteral(
        "Este lançamento foi alterado em outra estação de trabalho depois que foi aberto aqui (pago, pago em parte ou "
        "com outro valor ou data), e nada foi gravado.\rDeseja fechar a janela sem gravar o que foi digitado?");
}

// An empty change set returns Saved without touching the database. Otherwise the title's value,
// discount, interest, amount paid, both dates and paid flag as the window read them form the
// condition; only an update count of exactly 1 counts as saved, and anything else is told apart by
// whether the row still exists.
EditResult SaveShownPayable(db::Database& db, qint64 coddebito, const db::Row& shown, const db::Row& changed) {
    if (changed.isEmpty()) return EditResult::Saved;
    QVariantMap held;
    for (const char* column : {"valor", "vldesconto", "vljuros", "vlpago", "dtvencimento", "dtpagamento", "quitado"})
        held.insert(QLatin1String(column), shown.value(QLatin1String(column)));
    if (db::UpdateRowsStillHolding(db, QStringLiteral("contaspagar"), QStringLiteral("coddebito"), changed,
                                   {{coddebito, held}}) == 1)
        return EditResult::Saved;
    return db::RowExists(db, QStringLiteral("contaspagar"), QStringLiteral("coddebito"), coddebito)
               ? EditResult::ChangedMeanwhile
               : EditResult::Gone;
}

// Money::parse must succeed and the result must be above zero, so "0,00", "-5" and "abc" all give
// nothing, as does a blank text.
std::optional<Money> PayableValue(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    bool ok = false;
    const Money value = Money::parse(text, &ok);
    if (!ok || value <= Money()) return std::nullopt;
    return value;
}

// A missing row counts zero, like a paid one, so both give false.
bool IsOpen(db::Database& db, qint64 coddebito) {
    return db.scalar(QStringLiteral("select count(*) from contaspagar where coddebito = :id and dtpagamento is null"),
                     {{QStringLiteral("id"), coddebito}})
               .toInt() > 0;
}

namespace {
// Locks the title's row by its key; its value as stored when it is open, nothing when it is paid or gone.
std::optional<Money> lockOpenValue(db::Database& db, qint64 coddebito) {
    // Forcing the primary index makes every caller lock the row by its key, in the same order as
    // DeleteOpen and both payment paths.
    const auto row = db.first(QStringLiteral("select dtpagamento, valor from contaspagar force index (primary) "
                                             "where coddebito = :id for update"),
                              {{QStringLiteral("id"), coddebito}});
    // No row at all and a row with a payment date both give nothing, so callers treat deleted and
    // paid alike.
    if (!row || !row->value(QStringLiteral("dtpagamento")).isNull()) return std::nullopt;
    return Money::fromVariant(row->value(QStringLiteral("valor")));
}
}  // namespace

bool LockOpen(db::Database& db, qint64 coddebito) { return lockOpenValue(db, coddebito).has_value(); }

bool DeleteOpen(db::Database& db, qint64 coddebito) {
    // By its key alone: the due-date index would take its locks in another order than LockOpen.
    return db.execAffected(QStringLiteral("delete contaspagar from contaspagar force index (primary) "
                                          "where coddebito = :id and dtpagamento is null"),
                           {{QStringLiteral("id"), coddebito}}) == 1;
}

FullResult PayInFull(db::Database& db, qint64 coddebito, const Money& shown, const QString& userCode) {
    // RetryOnLockConflict may run this lambda again; each run opens a new transaction and reads
    // the row afresh.
    return db::RetryOnLockConflict(db, [&] {
        db::Transaction transaction(db);
        // The row first, by its key (as the partial payment takes it), then the write by key only. Under
        // the lock the value cannot change any more: it is paid only while it is still the one shown.
        const std::optional<Money> stored = lockOpenValue(db, coddebito);
        if (!stored) return FullResult::AlreadyPaid;
        // Compared with the stored value, so a title whose value was edited after the list showed
        // it is not paid at the new amount.
        if (*stored != shown) return FullResult::Changed;
        // `valor` is paid as it stands: interest and discount are not read here.
        if (db.execAffected(QStringLiteral("update contaspagar force index (primary) set dtpagamento = :hoje, "
                                           "vlpago = valor, moeda = '1', quitado = 'S', codusurbaixa = :usuario, "
                                           "cxencerrado = null where coddebito = :id and dtpagamento is null"),
                            {{QStringLiteral("hoje"), Clock::today()},
                             {QStringLiteral("usuario"), userCode.toInt()},
                             {QStringLiteral("id"), coddebito}}) != 1)
            return FullResult::AlreadyPaid;
        // Committed only once the guarded update changed exactly one row.
        transaction.commit();
        return FullResult::Done;
    });
}

// For a value of 100,00: paid 40,00 gives 60,00; paid 100,00 or 120,00 leaves no positive balance
// and gives nothing; paid 0 gives nothing.
std::optional<Money> PartialBalance(const Money& value, const Money& paid) {
    if (paid <= Money()) return std::nullopt;
    const Money balance = value - paid;
    if (balance <= Money()) return std::nullopt;
    return balance;
}

PartialResult PayInPart(db::Database& db, const PartialPayment& payment, qint64* balanceId) {
    return db::RetryOnLockConflict(db, [&] {
        db::Transaction transaction(db);
        // The whole row is read because the balance title copies its creditor, dates, history,
        // account, type and invoice from it.
        const auto title = db.first(QStringLiteral("select * from contaspagar force index (primary) "
                                                   "where coddebito = :id for update"),
                                    {{QStringLiteral("id"), payment.coddebito}});
        if (!title || !title->value(QStringLiteral("dtpagamento")).isNull()) return PartialResult::AlreadyPaid;
        // The balance is the value shown less the amount paid; a title stored with another value would
        // leave a balance the treasurer never saw.
        if (Money::fromVariant(title->value(QStringLiteral("valor"))) != payment.shown) return PartialResult::Changed;
        // By this point the stored value equals the shown one, so the balance matches what the
        // treasurer saw.
        const auto balance = PartialBalance(payment.shown, payment.paid);
        // Returned before any write, so a paid amount equal to or above the value leaves the title
        // untouched.
        if (!balance) return PartialResult::NoBalance;

        // The guarded update first, then the balance it justifies: a title paid meanwhile (the lock holds
        // it only where the table keeps locks) leaves no balance behind, with or without a rollback. The
        // part paid joins the open cash session, whatever closing stamp the title carried from a
        // payment reversed since.
        const int settled = db.execAffected(
            QStringLiteral("update contaspagar force index (primary) set dtpagamento = :hoje, vlpago = :pago, "
                           "valor = :pago, moeda = :moeda, quitado = 'S', codbanco = :banco, codusurbaixa = :usuario, "
                           "cxencerrado = null where coddebito = :id and dtpagamento is null"),
            {{QStringLiteral("hoje"), Clock::today()},
             {QStringLiteral("pago"), payment.paid.toSql()},
             {QStringLiteral("moeda"), payment.codmoeda.isNull() ? QVariant() : QVariant(payment.codmoeda.toString())},
             {QStringLiteral("banco"), payment.codbanco},
             {QStringLiteral("usuario"), payment.userCode.toInt()},
             {QStringLiteral("id"), payment.coddebito}});
        // Returning here skips the insert, so no balance title exists for a title someone else
        // settled.
        if (settled != 1) return PartialResult::AlreadyPaid;
        // A title without an invoice number gives its balance the number 0 instead of NULL.
        const QVariant numnota = title->value(QStringLiteral("numnota"));
        db.exec(QStringLiteral("insert into contaspagar (codfornec, codfunc, dtlancamento, dtvencimento, valor, "
                               "historico, codconta, quitado, codusur, nomeusur, tipo, numnota, dtemissaonf) values "
                               "(:codfornec, :codfunc, :dtlancamento, :dtvencimento, :valor, :historico, :codconta, "
                               "'N', :codusur, :nomeusur, :tipo, :numnota, :dtemissaonf)"),
                {{QStringLiteral("codfornec"), title->value(QStringLiteral("codfornec"))},
                 {QStringLiteral("codfunc"), title->value(QStringLiteral("codfunc"))},
                 {QStringLiteral("dtlancamento"), title->value(QStringLiteral("dtlancamento"))},
                 {QStringLiteral("dtvencimento"), title->value(QStringLiteral("dtvencimento"))},
                 {QStringLiteral("valor"), balance->toSql()},
                 {QStringLiteral("historico"), title->value(QStringLiteral("historico"))},
                 {QStringLiteral("codconta"), title->value(QStringLiteral("codconta"))},
                 {QStringLiteral("codusur"), payment.userCode.toInt()},
                 {QStringLiteral("nomeusur"), payment.login},
                 {QStringLiteral("tipo"), title->value(QStringLiteral("tipo"))},
                 {QStringLiteral("numnota"), numnota.isNull() ? QVariant(0) : numnota},
                 {QStringLiteral("dtemissaonf"), title->value(QStringLiteral("dtemissaonf"))}});
        // Read on the same connection before commit; `balanceId` is set only after the commit, so
        // a failed or retried attempt never leaves a number behind.
        const qint64 newId = db.lastInsertId();
        transaction.commit();
        if (balanceId) *balanceId = newId;
        return PartialResult::Done;
    });
}

// Monthly, starting on the 31st of January in a leap year with count 3: the 31st of January, the
// 29th of February, the 31st of March. Daily with days 30: first, first+30, first+60. A count of
// zero or less gives an empty list; the qint64 cast keeps k*days from overflowing int.
QList<QDate> InstalmentDueDates(const QDate& first, int count, StepMode mode, int days) {
    QList<QDate> dates;
    for (int k = 0; k < count; ++k) {
        // Counted from the first date each time, so a day clamped at the end of February does not
        // stay clamped for the rest of the series.
        dates << (mode == StepMode::Months ? first.addMonths(k) : first.addDays(qint64(k) * days));
    }
    return dates;
}

static int insertInstalmentsOnce(db::Database& db, const InstalmentSeries& s) {
    // Nothing to write gives 0 without opening a transaction.
    if (s.count <= 0) return 0;
    // The due dates travel as one bound JSON array that the server unrolls in order: one statement with
    // a dozen values whatever the number of instalments.
    QStringList due;
    // Each date becomes a quoted ISO text, so the bound parameter reads like
    // ["yyyy-mm-dd","yyyy-mm-dd",...].
    for (const QDate& d : InstalmentDueDates(s.firstDue, s.count, s.mode, s.days))
        due << '"' + d.toString(Qt::ISODate) + '"';
    // A branch code with no digits becomes 0 through toLongLong of an empty string.
    const db::Params params{{QStringLiteral("vencimentos"), '[' + due.join(',') + ']'},
                            {QStringLiteral("codfornec"), s.codfornec},
                            {QStringLiteral("codconta"), s.codconta},
                            {QStringLiteral("historico"), s.historico},
                            {QStringLiteral("valor"), s.valor.toSql()},
                            {QStringLiteral("numnota"), s.numnota},
                            {QStringLiteral("emissao"), s.issued},
                            {QStringLiteral("tipo"), s.tipo},
                            {QStringLiteral("hoje"), Clock::today()},
                            {QStringLiteral("usuario"), s.login},
                            {QStringLiteral("codusuario"), s.userCode.toInt()},
                            {QStringLiteral("filial"), DigitsOnly(s.branchCode).toLongLong()}};
    db::Transaction transaction(db);
    // `for ordinality` numbers the array elements, and ordering by that number inserts the rows in
    // series order; every other column takes the same bound value in each row.
    const int written = db.execAffected(
        QStringLiteral("insert into contaspagar (codfornec, codconta, historico, dtvencimento, valor, numnota, "
                       "dtemissaonf, tipo, dtlancamento, Usuario, codusuario, CodFilial) "
                       "select :codfornec, :codconta, :historico, parcela.vencimento, :valor, :numnota, :emissao, :tipo, "
                       ":hoje, :usuario, :codusuario, :filial from json_table(:vencimentos, '$[*]' columns "
                       "(ordem for ordinality, vencimento date path '$')) parcela order by parcela.ordem"),
        params);
    transaction.commit();
    // The affected count is the number of instalments written.
    return written;
}

int InsertInstalments(db::Database& db, const InstalmentSeries& s) {
    // A lock conflict reruns the whole single-statement insert, so a series is never written in
    // part.
    return db::RetryOnLockConflict(db, [&] { return insertInstalmentsOnce(db, s); });
}

// Counts every row naming the supplier, paid or open.
int SupplierPayables(db::Database& db, qint64 codfornec) {
    return db.scalar(QStringLiteral("select count(*) from contaspagar where codfornec = :c"),
                     {{QStringLiteral("c"), codfornec}})
        .toInt();
}

namespace {

// One column that can hold an account code, with the Portuguese name reported for it.
struct AccountPlace {
    const char* table;
    const char* column;
    const char* what;  // as the message names it
};

// Every place that keeps an account code; tables of parts not installed yet are skipped.
const AccountPlace kAccountPlaces[] = {
    {"contaspagar", "codconta", "contas a pagar"},
    {"contasreceber", "codconta", "contas a receber"},
    {"cadturmas", "codconta", "turmas"},
    {"cadsangria", "codconta", "sangrias do caixa"},
    {"cadabastecimento", "codconta", "suprimentos do caixa"},
    {"extratocaixa", "codconta", "movimentos do caixa"},
    {"cadparametos", "contacomissao", "parâmetros"},
    {"cadparametos", "contavale", "parâmetros"},
    {"cadparametos", "contaadmcartao", "parâmetros"},
    {"cadparametos", "contajurospagos", "parâmetros"},
    {"cadparametos", "contajurosrecebidos", "parâmetros"},
    {"cadparametos", "contadescontosconcedidos", "parâmetros"},
    {"cadparametos", "contamatricula", "parâmetros"},
    {"cadparametos", "contavendamerc", "parâmetros"},
    {"cadparametos", "contadispensamensalidade", "parâmetros"},
    {"cadparametos", "codcontataxa", "parâmetros"},
    {"cadparametos", "contaverbafornec", "parâmetros"},
    {"cadparametos", "contaadiantfornec", "parâmetros"},
    {"cadparametos", "containadimplencia", "parâmetros"},
    {"cadparametos", "contamensalidade", "parâmetros"},
    {"cadparametos", "CodContFolha", "parâmetros"},
    {"cadparametos", "CodContaRecebimentoAvulso", "parâmetros"},
};

}  // namespace

// The current database's columns are gathered lower-cased as "table.column", so a place whose
// table or column is absent is left out of the query instead of making it fail.
QString AccountUse(db::Database& db, qint64 codconta) {
    QSet<QString> present;
    for (const db::Row& r : db.rows(QStringLiteral("select lower(TABLE_NAME) t, lower(COLUMN_NAME) c from "
                                                   "information_schema.COLUMNS where TABLE_SCHEMA = database()")))
        present.insert(r.value(QStringLiteral("t")).toString() + '.' + r.value(QStringLiteral("c")).toString());
    QStringList probes;
    // `i` is the index into kAccountPlaces; it advances for skipped places too, so each probe's
    // number still points at its own entry.
    int i = 0;
    for (const AccountPlace& p : kAccountPlaces) {
        const QString table = QString::fromLatin1(p.table), column = QString::fromLatin1(p.column);
        if (!present.contains(table.toLower() + '.' + column.toLower())) {
            ++i;
            continue;
        }
        // Each probe yields its place's index once if any row holds the code; limit 1 stops at the
        // first match.
        probes << QStringLiteral("(select %1 as p from %2 where %3 = :c limit 1)")
                      .arg(i++)
                      .arg(db::Identifier(table), db::Identifier(column));
    }
    // With no place present there is nothing to ask and the account counts as unused.
    if (probes.isEmpty()) return {};
    // min(p) picks the earliest place in table order: a code found in `cadturmas` (index 2) and in
    // a parameter column (index 6 or later) reports "turmas".
    const QVariant hit = db.scalar(QStringLiteral("select min(p) from (") +
                                       probes.join(QStringLiteral(" union all ")) + QStringLiteral(") used"),
                                   {{QStringLiteral("c"), codconta}});
    // No probe matched when the minimum over no rows comes back NULL.
    if (!hit.isValid() || hit.isNull()) return {};
    return QString::fromUtf8(kAccountPlaces[hit.toInt()].what);
}

}  // namespace tessaly::payables
