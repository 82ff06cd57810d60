/*
 * Turns a customer's selected open titles into new titles paid by other means. Kind-2 rows of
 * cadformapag under one order act as drafts that can be added, listed and removed at any time.
 * ConcludeCurrencySwap locks those drafts and the titles, reads the totals again and refuses if
 * anything shown has changed; otherwise it deletes the old titles, inserts one title per draft,
 * and adds a carrier row for each new title. The SwapTotals handed to the conclusion must come
 * from LoadSwapTotals on the same selection and discount, because they are compared with a fresh
 * read. SwapReference reads the titles by key, so it must run before the conclusion deletes them.
 */
#include "cashdesk/CurrencySwap.h"

#include "cashdesk/Conciliation.h"
#include "cashdesk/ReceivingDesk.h"
#include "core/AmountInWords.h"
#include "core/Clock.h"
#include "core/Decimal.h"
#include "core/Text.h"
#include "db/ManyRows.h"
#include "receivables/ReceivableTitle.h"

#include <QLocale>
#include <QSqlQuery>

namespace tessaly::cashdesk {

namespace {

// The tipo value that marks a cadformapag row as a swap draft. Every query here filters on it, so
// rows of other kinds under the same order are never read, removed or abandoned by this code.
constexpr int kSwapKind = 2;

// a × b / c, rounded half away from zero (c > 0).
qint64 swapMulDiv(qint64 a, qint64 b, qint64 c) {
    // The product is taken in 128 bits, so cents times a scaled factor cannot overflow 64 bits
    // before the division. For example, 10000 × 1000 / 30000 = 333.33 rounds to 333.
    return detail::DivideRounded(__int128(a) * b, c, Rounding::HalfAwayFromZero);
}

}  // namespace

// Only billed titles count. Titles with no billing date are left out of codrecs and of every sum,
// so the returned codrecs can be shorter than the selection. Rows come in ascending codrec order,
// so firstBilling and numPedOrig are those of the lowest key.
SwapTotals LoadSwapTotals(db::Database& db, const QList<qint64>& selected, const Money& discount,
                          const QDate& currentDue) {
    SwapTotals t;
    // An empty selection skips the query and returns all zeros with an invalid readOn.
    if (selected.isEmpty()) return t;
    db::Params params;
    const QString in = BoundKeyList(selected, params, QStringLiteral("s"));
    for (const db::Row& r :
         db.rows(QStringLiteral("select codrec, vlliq, VlDescontado, VlComissao, dtfaturamento, NumPedOrig, "
                                "current_date as dtleitura from contasreceber where dtfaturamento is not null "
                                "and codrec") +
                     in + QStringLiteral(" order by codrec"),
                 params)) {
        // Every row carries the same server date from the query itself, not the workstation clock.
        // It stays invalid when no selected title is billed.
        t.readOn = r.value(QStringLiteral("dtleitura")).toDate();
        if (t.codrecs.isEmpty()) {
            t.firstBilling = r.value(QStringLiteral("dtfaturamento")).toDate();
            t.numPedOrig = r.value(QStringLiteral("NumPedOrig")).toLongLong();
        }
        t.codrecs << r.value(QStringLiteral("codrec")).toLongLong();
        const Money vlliq = Money::fromVariant(r.value(QStringLiteral("vlliq")));
        const Money punctual = Money::fromVariant(r.value(QStringLiteral("VlDescontado")));
        t.titles += vlliq;
        // A title without a positive discounted value counts at full value in the punctual total.
        // For example, vlliq 100.00 with VlDescontado 90.00 adds 90.00, while VlDescontado 0 adds
        // 100.00.
        t.punctual += punctual > Money() ? punctual : vlliq;
        t.commission += Money::fromVariant(r.value(QStringLiteral("VlComissao")));
    }
    // S is zero or negative when the discount reaches the titles' total; the conclusion refuses a
    // swap in that case.
    t.S = t.titles - discount;
    t.amountToPay = currentDue < t.readOn ? t.S : t.punctual;
    // The percent is kept at Fixed4 scale. For example, commission 150.00 over S 3000.00 gives
    // 15000 × 100 × Scale / 300000 = 5 × Scale, that is 5%.
    t.percent =
        t.S > Money() ? Fixed4::fromRaw(swapMulDiv(t.commission.cents(), 100 * Fixed4::Scale, t.S.cents())) : Fixed4();
    return t;
}

QList<Money> SpreadSwapCommission(const QList<Money>& values, const Money& S, const Money& commission) {
    QList<Money> out;
    // Dividing by an S that is not above zero is avoided: each value gets a zero commission, and
    // the output keeps one entry per value.
    if (S <= Money()) {
        for (int i = 0; i < values.size(); ++i) out << Money();
        return out;
    }
    Money sum, given;
    for (const Money& v : values) {
        sum += v;
        out << Money::fromCents(swapMulDiv(v.cents(), commission.cents(), S.cents()));
        given += out.last();
    }
    // The last share is corrected only when the values add up exactly to S. With three values of
    // 100.00, S 300.00 and commission 10.00, each share is 333 cents and given is 999, so the last
    // share becomes 334. Otherwise each share stays rounded on its own.
    if (!out.isEmpty() && sum == S) out.last() += commission - given;
    return out;
}

// Checks come before any write, and each failed check returns its message. The forma name and
// administrative rate are read from cadmoeda now and stored in the draft row, so SwapDrafts
// returns the values that were in force when the draft was added.
QString AddSwapMeans(db::Database& db, qint64 numped, const SwapMeans& m) {
    if (m.valor <= Money()) return QStringLiteral("Informe um valor válido");
    if (!m.dtvencimento.isValid()) return QStringLiteral("Informe uma data de vencimento válida.");
    const auto means = db.first(
        QStringLiteral("select moeda, txadministrativa, tipo from cadmoeda where codmoeda = :c"), {{"c", m.codmoeda}});
    if (!means) return QStringLiteral("Escolha a forma de pagamento.");
    if (means->value(QStringLiteral("tipo")).toString() == QLatin1String("CH") &&
        !db.first(QStringLiteral("select codbanco from bancos where codbanco = :b"), {{"b", m.numBanco}}))
        return QStringLiteral("O banco informado não existe.");
    db.exec(QStringLiteral("insert into cadformapag (parcela, dtvencimento, forma, numped, valor, tipo, codmoeda, "
                           "txadministrativa, documento, autorizacao, NumCheque, NumBanco, NossoNumero) values "
                           "(:parcela, :due, :forma, :numped, :valor, :tipo, :codmoeda, :tx, :doc, :aut, :cheque, "
                           ":banco, :nosso)"),
            {{"parcela", m.parcela},
             {"due", m.dtvencimento},
             {"forma", means->value(QStringLiteral("moeda")).toString()},
             {"numped", numped},
             {"valor", m.valor.toSql()},
             {"tipo", kSwapKind},
             {"codmoeda", m.codmoeda},
             {"tx", Fixed4::fromVariant(means->value(QStringLiteral("txadministrativa"))).toSql()},
             {"doc", m.documento},
             {"aut", m.autorizacao},
             {"cheque", m.numCheque},
             {"banco", m.numBanco},
             {"nosso", m.nossoNumero}});
    return {};
}

QList<SwapMeans> SwapDrafts(db::Database& db, qint64 numped) {
    QList<SwapMeans> out;
    // Drafts are ordered by due date, then by codforma; the conclusion numbers the new titles in
    // this order. tipo comes through the left join, so a draft whose codmoeda is gone reads an
    // empty kind and is not treated as cash.
    for (const db::Row& r :
         db.rows(QStringLiteral("select cadformapag.*, cadmoeda.tipo as tipomoeda from cadformapag "
                                "left join cadmoeda on cadmoeda.codmoeda = cadformapag.codmoeda "
                                "where numped = :numped and cadformapag.tipo = :tipo order by dtvencimento, codforma"),
                 {{"numped", numped}, {"tipo", kSwapKind}})) {
        SwapMeans m;
        m.codforma = r.value(QStringLiteral("codforma")).toLongLong();
        m.parcela = r.value(QStringLiteral("parcela")).toInt();
        m.dtvencimento = r.value(QStringLiteral("dtvencimento")).toDate();
        m.codmoeda = r.value(QStringLiteral("codmoeda")).toInt();
        m.forma = r.value(QStringLiteral("forma")).toString();
        m.tipo = r.value(QStringLiteral("tipomoeda")).toString();
        m.valor = Money::fromVariant(r.value(QStringLiteral("valor")));
        m.txadministrativa = Fixed4::fromVariant(r.value(QStringLiteral("txadministrativa")));
        m.documento = r.value(QStringLiteral("documento")).toString();
        m.autorizacao = r.value(QStringLiteral("autorizacao")).toString();
        m.numCheque = r.value(QStringLiteral("NumCheque")).toString();
        m.numBanco = r.value(QStringLiteral("NumBanco")).toInt();
        m.nossoNumero = r.value(QStringLiteral("NossoNumero")).toString();
        out << m;
    }
    return out;
}

bool RemoveSwapMeans(db::Database& db, qint64 codforma) {
    // Filtering on the kind means a key of a non-swap row is never deleted here. Returns false
    // when no such draft remained, for example one already removed at another workstation.
    return db.execAffected(QStringLiteral("delete from cadformapag where codforma = :c and tipo = :tipo"),
                           {{"c", codforma}, {"tipo", kSwapKind}}) > 0;
}

void AbandonSwap(db::Database& db, qint64 numped) {
    // Deletes every swap draft of the order. The conclusion calls it last inside its transaction,
    // so the drafts go only together with a committed swap.
    db.exec(QStringLiteral("delete from cadformapag where numped = :numped and tipo = :tipo"),
            {{"numped", numped}, {"tipo", kSwapKind}});
}

// One run of ConcludeCurrencySwap; the public function runs it again once after a lock conflict.
static SwapOutcome concludeSwapOnce(db::Database& db, const SwapContext& swap, const SwapClerk& clerk) {
    SwapOutcome out;
    // refuse stores the reason and returns out as it stands, so flags set earlier (changed,
    // dayChanged) travel with the refusal. Every refusal returns before tx.commit().
    auto refuse = [&](const QString& why) {
        out.refusal = why;
        return out;
    };
    // Nothing left to pay is no swap: the titles would go for nothing.
    if (swap.totals.S <= Money()) return refuse(DiscountTakesEverythingMessage());
    db::Transaction tx(db);
    // Locks the order's drafts before anything else. A second workstation concluding the same swap
    // waits here; once the first one commits, the drafts are deleted, so the second finds none and
    // is refused just below.
    db.exec(QStringLiteral("select codforma from cadformapag where numped = :numped and tipo = :tipo for update"),
            {{"numped", swap.numped}, {"tipo", kSwapKind}});
    const QList<SwapMeans> drafts = SwapDrafts(db, swap.numped);
    if (drafts.isEmpty()) return refuse(QStringLiteral("Esta troca de numerários já foi gravada em outra estação."));

    // The replaced titles go only while still open: locked by key in ascending order, deleted by key.
    const QList<qint64> locked = receivables::LockTitles(db, swap.totals.codrecs);
    // ... and only as they were shown: the amount to pay is computed again from them as stored (the
    // desk's current title, by its due date, tells whether it is the punctual one).
    const QVariant storedDue = db.scalar(QStringLiteral("select dtvencimento from contasreceber where codrec = :c"),
                                         {{"c", swap.currentCodrec}});
    // Recomputed under the locks with the stored due date of the current title. A due date changed
    // elsewhere therefore changes amountToPay and is caught below.
    const SwapTotals stored = LoadSwapTotals(db, swap.totals.codrecs, swap.discount, storedDue.toDate());
    // A title is still open while it has no settlement date; both the check and the deletion apply
    // this condition.
    const QString stillOpen = QStringLiteral("contasreceber.dtquitacao is null");
    const auto takenElsewhere = [&](qint64 codrec) {
        return refuse(QStringLiteral("O título %1 foi recebido ou excluído em outra estação. A troca de numerários "
                                     "não foi gravada.")
                          .arg(codrec));
    };
    // A nonzero key is the first selected title that no longer meets the condition, and the
    // refusal names it.
    if (const qint64 codrec = receivables::FirstTitleNotMeeting(db, swap.totals.codrecs, locked, stillOpen))
        return takenElsewhere(codrec);
    const QString changedElsewhere =
        QStringLiteral("Os títulos desta troca foram alterados em outra estação de trabalho. A troca de "
                       "numerários não foi gravada: confira os valores, lidos novamente, e repita.");
    // changed is set before the comparisons so that each refusal below carries it; it is cleared
    // only after all of them pass.
    out.changed = true;
    // Values changed elsewhere are told first; then a new day (the late or punctual amount is
    // another day's); then a value with discount or a due date changed elsewhere.
    if (!storedDue.isValid() || stored.titles != swap.totals.titles) return refuse(changedElsewhere);
    // Checked only when the shown totals carry a read date. A different server date refuses even
    // when every value matches, because it decides whether S or the punctual total is owed.
    if (swap.totals.readOn.isValid() && stored.readOn != swap.totals.readOn) {
        out.dayChanged = true;
        return refuse(
            QStringLiteral("A data mudou desde que os valores desta troca foram lidos (passou da meia-noite). A troca "
                           "de numerários não foi gravada: confira os valores, lidos novamente, e repita."));
    }
    if (stored.amountToPay != swap.totals.amountToPay) return refuse(changedElsewhere);
    out.changed = false;
    // Every check is behind: the replaced titles go (held and checked, all of them), then the new ones come.
    if (const qint64 codrec = receivables::DeleteTitlesWhile(db, swap.totals.codrecs, locked, stillOpen))
        return takenElsewhere(codrec);

    // One clock reading serves the credit row, the titles' dates, StatusCH and the log text, so
    // all of them record the same moment.
    const QDateTime now = Clock::now();
    const QDate today = now.date();
    Money handed;
    QList<Money> values;
    for (const SwapMeans& d : drafts) {
        handed += d.valor;
        values << d.valor;
    }
    // The amount handed beyond the amount to pay becomes customer credit. For example, drafts of
    // 300.00 and 250.00 against 500.00 write 50.00 to credcli.
    if (handed > swap.totals.amountToPay) {
        out.credit = handed - swap.totals.amountToPay;
        db.exec(QStringLiteral("insert into credcli (NumPedOrig, codcli, valor, codusuario, usuario, dtlancamento, "
                               "hrlancamento) values (:numped, :codcli, :valor, :codusur, :login, :d, :t)"),
                {{"numped", swap.numped},
                 {"codcli", swap.codcli},
                 {"valor", out.credit.toSql()},
                 {"codusur", clerk.codusur},
                 {"login", clerk.login},
                 {"d", today},
                 {"t", now.time()}});
    }

    // The commissions, not shown, are the titles' own as stored.
    const QList<Money> commissions = SpreadSwapCommission(values, stored.S, stored.commission);
    const QString historico = StripAccents(swap.historico);
    // A single log text, written once, goes into every carrier row of this swap.
    const QString logText = QStringLiteral("Troca de numerários dia %1 às %2 por %3")
                                .arg(today.toString(QStringLiteral("dd/MM/yyyy")),
                                     now.time().toString(QStringLiteral("HH:mm:ss")), clerk.login);
    // The new titles in one insert, numbered in the drafts' order; then their carrier rows in another.
    QList<QVariantList> titles;
    // parcela is the draft's position plus one in due-date order, not the draft's own parcela
    // field.
    for (int i = 0; i < drafts.size(); ++i) {
        const SwapMeans& d = drafts.at(i);
        // A means of the cash kind is received at once, at the user's desk.
        const bool cash = d.tipo == QLatin1String("D");
        // Values follow the column list of the InsertRows call below position by position, so a
        // new column must go in the same place in both. StatusCH is CA when the due date is today
        // or earlier, else CP. cxencerrado is today only when the clerk's cash session is closed.
        // txadministrativa is rounded from four decimals to Money, half away from zero.
        titles << QVariantList{
            swap.numped,
            swap.codcli,
            QString::number(i + 1),
            d.valor.toSql(),
            stored.firstBilling,
            QStringLiteral("S"),
            d.dtvencimento,
            Money::fromScaled(d.txadministrativa.raw(), 4, Rounding::HalfAwayFromZero).toSql(),
            d.codmoeda,
            QStringLiteral("0"),
            clerk.codusur,
            clerk.login,
            QString::number(d.codmoeda),
            d.documento,
            d.autorizacao,
            d.numCheque,
            QString::number(d.numBanco),
            clerk.cashSessionOpen ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(today),
            today >= d.dtvencimento ? QStringLiteral("CA") : QStringLiteral("CP"),
            historico,
            commissions.at(i).toSql(),
            stored.percent.toSql(),
            stored.numPedOrig,
            d.nossoNumero,
            cash ? QVariant(today) : QVariant(QMetaType(QMetaType::QDate)),
            cash ? QVariant(clerk.cashDesk) : QVariant(QMetaType(QMetaType::Int)),
            cash ? QVariant(clerk.codusur) : QVariant(QMetaType(QMetaType::Int)),
            cash && clerk.salesAccount ? QVariant(*clerk.salesAccount) : QVariant(QMetaType(QMetaType::Int)),
            cash ? QVariant(clerk.cashDesk) : QVariant(QMetaType(QMetaType::Int))};
    }
    // All titles go in one statement. inserted.firstKey is the first generated codrec, and the
    // read-back below starts from it.
    const db::InsertedRows inserted = db::InsertRows(
        db, QStringLiteral("contasreceber"),
        {"numped",       "codcli",           "parcela",      "vlliq",      "dtfaturamento", "acertado",
         "dtvencimento", "txadministrativa", "moeda",        "lote",       "codusur",       "nomeusur",
         "moedaorig",    "numerodocumento",  "autorizacao",  "NumCheque",  "NumBanco",      "cxencerrado",
         "StatusCH",     "historico",        "VlComissao",   "PERCCOMISS", "NumPedOrig",    "NossoNumero",
         "dtquitacao",   "codbanco",         "codusurbaixa", "codconta",   "codcaixa"},
        titles);
    // Their keys ascend in the drafts' order from the first one. Read back by the order and that key, they
    // are this transaction's rows and no other's: any other row found (one another workstation added
    // to the order meanwhile) leaves nothing written.
    const QList<db::Row> made = db.rows(
        QStringLiteral("select codrec, parcela from contasreceber where numped = :numped and codrec >= :primeiro "
                       "order by codrec"),
        {{"numped", swap.numped}, {"primeiro", inserted.firstKey}});
    // For example, three drafts must read back exactly three rows with parcela 1, 2 and 3 in key
    // order; an extra row or a different numbering fails the check.
    bool ours = made.size() == drafts.size();
    for (int i = 0; ours && i < made.size(); ++i)
        ours = made.at(i).value(QStringLiteral("parcela")).toString() == QString::number(i + 1);
    // Thrown rather than returned as a refusal, so tx.commit() is never reached and the error
    // propagates to the caller.
    if (!ours)
        throw db::DbError(QStringLiteral("Os títulos da troca de numerários não foram encontrados; nada foi gravado."),
                          {}, {});
    QList<QVariantList> carried;
    // out.created follows codrec order, which is also the parcela order checked above. Each title
    // gets one portador row with the same date, time and log text.
    for (const db::Row& r : made) {
        const qint64 codrec = r.value(QStringLiteral("codrec")).toLongLong();
        out.created << codrec;
        carried << QVariantList{today, now.time(), clerk.codfunc, logText, clerk.codusur, clerk.login, codrec};
    }
    db::InsertRows(db, QStringLiteral("portador"),
                   {"DtPorte", "HrPorte", "CodFunc", "Historico", "CodUsuario", "Usuario", "CodRec"}, carried);
    // The drafts are deleted inside the same transaction as the new titles, so a failed commit
    // keeps them for another attempt.
    AbandonSwap(db, swap.numped);
    tx.commit();
    out.done = true;
    return out;
}

SwapOutcome ConcludeCurrencySwap(db::Database& db, const SwapContext& swap, const SwapClerk& clerk) {
    // Each run opens its own transaction, so a retried run reads the drafts, the titles and the
    // server date again from scratch.
    return db::RetryOnLockConflict(db, [&] { return concludeSwapOnce(db, swap, clerk); });
}

// Rows come sorted by order, then due date, then codrec. Each new order opens a "pedido N, parcela
// P" part, and further titles of the same order append ", P". For example, parcelas 1 and 2 of
// order 40 and parcela 3 of order 41 give "pedido 40, parcela 1, 2; pedido 41, parcela 3". Keys
// that are not found contribute nothing.
QString SwapReference(db::Database& db, const QList<qint64>& codrecs) {
    if (codrecs.isEmpty()) return {};
    db::Params params;
    const QString in = BoundKeyList(codrecs, params, QStringLiteral("s"));
    QStringList parts;
    qint64 order = -1;
    for (const db::Row& r : db.rows(QStringLiteral("select numped, parcela from contasreceber where codrec") + in +
                                        QStringLiteral(" order by numped, dtvencimento, codrec"),
                                    params)) {
        const qint64 numped = r.value(QStringLiteral("numped")).toLongLong();
        if (numped != order) {
            parts << QStringLiteral("pedido %1, parcela %2")
                         .arg(numped)
                         .arg(r.value(QStringLiteral("parcela")).toString());
            order = numped;
        } else {
            parts.last() += QStringLiteral(", ") + r.value(QStringLiteral("parcela")).toString();
        }
    }
    return parts.join(QStringLiteral("; "));
}

std::unique_ptr<print::TextPage> SwapReceiptPage(db::Database& db, const SwapReceipt& r) {
    auto page = std::make_unique<print::TextPage>(66, 96, 6, 12);
    page->setTitle(QStringLiteral("Recibo"));
    page->setAccentRemoval(true);
    // The company comes from the row with the lowest codempresa. Without any company row, c
    // returns empty text and each company field prints blank.
    const auto company = db.first(QStringLiteral(
        "select fantasia, endereco, numero, cidade, uf, bairro, telefone from cadempresa order by codempresa limit 1"));
    auto c = [&](const char* column) {
        return company ? company->value(QString::fromLatin1(column)).toString() : QString();
    };
    const QString date = QStringLiteral("dd/MM/yyyy");
    page->right(1, 96, QStringLiteral("Impresso em.: ") + r.printedAt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                {20});
    page->right(2, 96, QStringLiteral("Impresso por: ") + r.login, {20});
    page->centre(3, 46, QStringLiteral("RECIBO"), print::Expanded);
    page->right(3, 96, QStringLiteral("Faturamento.: ") + r.billing.toString(date), {20});
    page->right(4, 96, QStringLiteral("Vencimento..: ") + r.due.toString(date), {20});
    // The settlement date printed is the date of the print moment, not a stored settlement date.
    page->right(5, 96, QStringLiteral("Quitação....: ") + r.printedAt.date().toString(date), {20});
    page->centre(6, 46, c("fantasia"), {12, print::Bold});
    page->centre(7, 46,
                 c("endereco") + QStringLiteral(", ") + c("numero") + QStringLiteral(" - ") + c("cidade") +
                     QStringLiteral("-") + c("uf"),
                 {12});
    page->centre(8, 46, c("bairro") + QStringLiteral(" - Fone: ") + c("telefone"), {12});
    page->text(15, 1, QStringLiteral("   Recebemos de "), {12});
    page->text(15, 1, QString(16, QLatin1Char(' ')) + r.cliente, {12, print::Bold});
    page->text(16, 1, QStringLiteral("a quantia de "), {12});
    page->text(16, 1,
               QString(13, QLatin1Char(' ')) + r.amount.format() + QStringLiteral(" (") + AmountInWords(r.amount) +
                   QLatin1Char(')'),
               {12, print::Bold});
    page->text(17, 1, QStringLiteral("referente ao título ") + r.reference + QLatin1Char('.'), {12});
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // QLocale gives Portuguese weekday and month names, which are then upper-cased and stripped of
    // accents.
    const QString longDate =
        StripAccents(brazil.toString(r.printedAt.date(), QStringLiteral("dddd' , 'dd' de 'MMMM' de 'yyyy")).toUpper());
    page->right(21, 96, c("cidade") + QStringLiteral(", ") + longDate + QLatin1Char('.'), {17});
    page->centre(24, 46, QString(50, QLatin1Char('_')), {12});
    page->centre(25, 46, QStringLiteral("ASSINATURA"), {12});
    return page;
}

}  // namespace tessaly::cashdesk
