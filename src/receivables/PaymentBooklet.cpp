/*
 * Finds enrolments still flagged "N", turns one into a booklet request, checks it and writes it.
 * The enrolment readers all share one SELECT and one row mapper. RequestFor builds a request from
 * an enrolment and the schedule, and BookletRefusal decides whether it may be written.
 * GenerateBooklet then writes the order, its course item and one receivable title per valued row
 * inside one transaction, retried on lock conflicts. The enrolment flag is changed first, so a
 * concurrent run on the same enrolment is turned away. OpenBookletsStatement only builds the query
 * for the open-booklets list and does not run it.
 */
#include "receivables/PaymentBooklet.h"

#include "core/Text.h"
#include "receivables/Orders.h"
#include "receivables/ReceivableTitle.h"

namespace tessaly::receivables {

namespace {

// The WHERE clause ends with a trailing space so that callers can append further "and …"
// conditions and an ORDER BY.
const QString kEnrolmentSelect = QStringLiteral(
    "select cadmatricula.codmatricula, cadcliente.codcli, cadcliente.cliente, cadmatricula.codcurso, "
    "cadmatricula.vlmensalidade, cadmatricula.numparcelasmensalidade, cadturmas.codconta, cadturmas.turma, "
    "cadmatricula.Colegio, cadmatricula.VlDescontado "
    "from cadcliente join cadmatricula on cadmatricula.codcli = cadcliente.codcli "
    "join cadturmas on cadturmas.codturmas = cadmatricula.codturma "
    "where cadmatricula.carnegerado = 'N' ");

// Reads exactly the columns of kEnrolmentSelect by their selected names, including the mixed-case
// Colegio and VlDescontado. The fee and discount go through Money::fromVariant.
BookletEnrolment enrolmentOf(const db::Row& r) {
    BookletEnrolment e;
    e.codmatricula = r.value("codmatricula").toInt();
    e.codcli = r.value("codcli").toLongLong();
    e.cliente = r.value("cliente").toString();
    e.codcurso = r.value("codcurso").toInt();
    e.vlmensalidade = Money::fromVariant(r.value("vlmensalidade"));
    e.numparcelas = r.value("numparcelasmensalidade").toInt();
    e.codconta = r.value("codconta").toInt();
    e.turma = r.value("turma").toString();
    e.colegio = r.value("Colegio").toString();
    e.VlDescontado = Money::fromVariant(r.value("VlDescontado"));
    return e;
}

}  // namespace

QList<BookletEnrolment> EnrolmentsWithoutBooklet(db::Database& db, const QString& code) {
    bool ok = false;
    // The text is trimmed before parsing, so " 42 " finds client 42. "42a" or an empty box leaves
    // ok false and returns an empty list without querying.
    const qint64 codcli = code.trimmed().toLongLong(&ok);
    QList<BookletEnrolment> out;
    if (!ok) return out;
    for (const db::Row& r : db.rows(kEnrolmentSelect + QStringLiteral("and cadcliente.codcli = :codcli "
                                                                      "order by cadmatricula.codmatricula"),
                                    {{"codcli", codcli}}))
        out << enrolmentOf(r);
    return out;
}

QList<BookletEnrolment> SchoolEnrolmentsWithoutBooklet(db::Database& db, int year) {
    QList<BookletEnrolment> out;
    // Filters on the enrolment's school year, not on the client. Only enrolments still flagged "N"
    // come back, so a run repeated after a partial one lists only what remains.
    for (const db::Row& r : db.rows(kEnrolmentSelect + QStringLiteral("and cadmatricula.periodoletivo = :ano "
                                                                      "order by cadmatricula.codmatricula"),
                                    {{"ano", year}}))
        out << enrolmentOf(r);
    return out;
}

std::optional<BookletEnrolment> EnrolmentWithoutBooklet(db::Database& db, int codmatricula) {
    if (const auto r = db.first(kEnrolmentSelect + QStringLiteral("and cadmatricula.codmatricula = :codmatricula"),
                                {{"codmatricula", codmatricula}}))
        return enrolmentOf(*r);
    return std::nullopt;
}

std::optional<Course> FindCourse(db::Database& db, int codprod) {
    // Only products of kind 'C' count as courses; a code of any other kind gives nothing.
    if (const auto r = db.first(
            QStringLiteral("select codprod, descricao from cadprod where codprod = :codprod and revenda = 'C'"),
            {{"codprod", codprod}}))
        return Course{r->value("codprod").toInt(), r->value("descricao").toString()};
    return std::nullopt;
}

QList<Course> Courses(db::Database& db) {
    QList<Course> out;
    for (const db::Row& r :
         db.rows(QStringLiteral("select codprod, descricao from cadprod where revenda = 'C' order by descricao")))
        out << Course{r.value("codprod").toInt(), r.value("descricao").toString()};
    return out;
}

std::optional<BookletCurrency> ReadBookletCurrency(db::Database& db) {
    // A cross join filtered to the parameter's currency of kind 'CN'. When the parameter names a
    // currency of another kind, no row comes back.
    if (const auto r = db.first(
            QStringLiteral("select cadparametos.moedacarne, cadmoeda.moeda from cadmoeda, cadparametos "
                           "where cadmoeda.tipo = 'CN' and cadparametos.moedacarne = cadmoeda.codmoeda limit 1")))
        return BookletCurrency{r->value("moedacarne").toInt(), r->value("moeda").toString()};
    return std::nullopt;
}

void NormaliseDiscountedFees(db::Database& db) {
    // NULL is handled first. The second statement then catches values that are present but blank
    // after trimming.
    db.exec(QStringLiteral("update cadmatricula set VlDescontado = 0 where VlDescontado is null"));
    // Older installations keep the column as text, where it may also be blank.
    db.exec(QStringLiteral("update cadmatricula set VlDescontado = 0 where length(trim(VlDescontado)) = 0"));
}

QString BookletRefusal(const BookletRequest& r) {
    // The checks run in order and only the first failing one is reported. A missing fee, client or
    // course all give the same fee message.
    if (r.fee.isNegative() || r.fee.isZero() || r.codcli == 0 || r.codprod == 0)
        return QStringLiteral("Não posso gerar um boleto pelo fato de não haver valor de mensalidade informado.");
    if (r.count < 1 || r.count > kScheduleRows)
        return QStringLiteral("Por favor informe a quantidade de parcelas que seja entre 1 e 12.");
    if (r.codconta == 0)
        return QStringLiteral(
            "Por favor, verifique no cadastro da turma deste aluno o campo do código da conta gerencial.");
    bool anyValue = false;
    // Only rows inside the count are checked. A row worth 0 is skipped before the date and
    // reference checks, so it needs neither.
    for (int k = 0; k < r.rows.size() && k < r.count; ++k) {
        const auto& row = r.rows.at(k);
        if (row.value.isNegative())
            return QStringLiteral("O valor da parcela %1 não pode ser negativo.").arg(k + 1, 2, 10, QLatin1Char('0'));
        if (row.value.isZero()) continue;
        anyValue = true;
        if (!row.due.isValid())
            return QStringLiteral("A parcela %1 não tem data de vencimento.").arg(k + 1, 2, 10, QLatin1Char('0'));
        // Rejects a reference with more than 15 significant digits. This check also makes the
        // later dereference of CollectionReference in generateBookletOnce hold for every row that
        // gets written.
        if (!CollectionReference(row.reference))
            return QStringLiteral("O Nosso Número da parcela %1 tem mais de 15 dígitos. Por favor, corrija-o.")
                .arg(k + 1, 2, 10, QLatin1Char('0'));
    }
    if (!anyValue) return QStringLiteral("Não há parcela com valor para gerar o carnê.");
    return {};
}

BookletRequest RequestFor(const BookletEnrolment& e, const QDate& firstDue) {
    BookletRequest r;
    r.codmatricula = e.codmatricula;
    r.codcli = e.codcli;
    r.codprod = e.codcurso;
    r.fee = e.vlmensalidade;
    r.count = e.numparcelas;
    r.codconta = e.codconta;
    r.colegio = e.colegio;
    r.VlDescontado = e.VlDescontado;
    // The schedule always has twelve rows, so the request does too. Rows past the count carry
    // value 0, and every reference starts empty.
    const BookletSchedule s = FillBookletSchedule(firstDue, e.vlmensalidade, e.numparcelas);
    for (const ScheduleRow& row : s.rows) r.rows << BookletRequest::Row{row.due, row.value, QString()};
    return r;
}

Order BookletOrder(const BookletRequest& r) {
    Order order;
    order.codcli = r.codcli;
    order.dtpedido = r.today;
    order.dtfatura = r.today;
    // The whole tuition: the fee times the count, whatever the first instalment was changed to.
    order.vltotal = r.fee * r.count;
    order.vlliquido = r.fee * r.count;
    order.codusur = r.userCode;
    order.carnegerado = QStringLiteral("S");
    return order;
}

static BookletResult generateBookletOnce(db::Database& db, const BookletRequest& r) {
    BookletResult result;
    result.message = BookletRefusal(r);
    // A refusal returns before any transaction is opened, and its outcome keeps the default
    // Refused.
    if (!result.message.isEmpty()) return result;

    db::Transaction tx(db);
    // The course's cost, the student's payer and the booklet currency, in one read.
    const auto facts = db.first(
        QStringLiteral("select (select pcusto from cadprod where codprod = :codprod and revenda = 'C') as pcusto, "
                       "(select codpagador from cadcliente where codcli = :codcli) as codpagador, "
                       "(select cadmoeda.codmoeda from cadparametos join cadmoeda "
                       "on cadmoeda.codmoeda = cadparametos.moedacarne where cadmoeda.tipo = 'CN' limit 1) as moeda"),
        {{"codprod", r.codprod}, {"codcli", r.codcli}});
    // The whole booklet is refused when no booklet currency of kind 'CN' is configured; the
    // outcome stays Refused. This is checked before the flag update, so the flag is not touched.
    if (!facts || facts->value("moeda").isNull()) {
        result.message = QStringLiteral(
            "A moeda de carnê dos parâmetros do sistema não é uma moeda do tipo carnê (CN). "
            "Por favor, verifique os parâmetros do sistema.");
        return result;
    }
    // Then the flag, before anything is written: a second workstation that loaded the same enrolment
    // waits here for this transaction and then finds the flag "S".
    if (db.execAffected(QStringLiteral("update cadmatricula set carnegerado = 'S' "
                                       "where codmatricula = :codmatricula and carnegerado = 'N'"),
                        {{"codmatricula", r.codmatricula}}) != 1) {
        result.outcome = BookletResult::Outcome::AlreadyGenerated;
        result.message = QStringLiteral("O carnê desta matrícula já foi gerado.");
        return result;
    }
    const int currency = facts->value("moeda").toInt();
    const int payer = facts->value("codpagador").toInt();

    const qint64 numped = InsertOrder(db, BookletOrder(r));

    OrderItem item;
    item.numped = numped;
    item.codcli = r.codcli;
    item.codprod = r.codprod;
    item.codcurso = r.codprod;
    item.ptabela = r.fee;
    item.punit = r.fee;
    // The course is sold as one line whose quantity is the instalment count, priced at the monthly
    // fee.
    item.qt = Fixed4::fromInt(r.count);
    item.pcusto = Money::fromVariant(facts->value("pcusto"));
    item.dtpedido = r.today;
    // employeeCode is parsed as an int, so "0" becomes codfunc 0 rather than an empty value. The
    // same value is passed to ComputeItemValues, which therefore matches this very item.
    item.codfunc = r.employeeCode.toInt();
    item.comanda = int(numped);
    InsertOrderItem(db, item);
    // Runs with the default withCommission and no special rate, so the commission uses the
    // product's percomis.
    ComputeItemValues(db, {.numped = numped, .codprod = r.codprod, .codfunc = item.codfunc});

    QList<ReceivableTitle> titles;
    for (int k = 0; k < r.rows.size() && k < r.count; ++k) {  // rows beyond the count are never written
        const auto& row = r.rows.at(k);
        // Parcela numbering keeps the row's position even when rows are skipped. For example, with
        // count 10 and row 4 worth 0, the titles read 1/10, 2/10, 3/10, 5/10 and so on.
        if (row.value.isZero()) continue;
        ReceivableTitle t = ReceivableTitle::bookletInstalment(k + 1, r.count, currency, r.today);
        t.codmatricula = r.codmatricula;
        t.numped = numped;
        t.codcli = r.codcli;
        t.codpagador = payer;
        t.vlliq = row.value;
        t.dtvencimento = row.due;
        t.codusur = r.userCode.toInt();
        t.nomeusur = r.login;
        t.codconta = r.codconta;
        t.colegio = r.colegio;
        t.VlDescontado = r.VlDescontado;
        t.NossoNumero = *CollectionReference(row.reference);
        titles << t;
    }
    // All titles go in one multi-row INSERT, which keeps the statement count fixed whatever the
    // count. Commit comes only after it.
    InsertTitles(db, titles);
    tx.commit();
    result.outcome = BookletResult::Outcome::Generated;
    result.numped = numped;
    // Clears the message so callers can test for an empty message on success.
    result.message.clear();
    return result;
}

BookletResult GenerateBooklet(db::Database& db, const BookletRequest& r) {
    // Run again from the start after a lock conflict: the try given up was rolled back whole, its flag with it,
    // so the second finds the enrolment as the other workstations left it ("já foi gerado" only when another
    // booklet landed).
    return db::RetryOnLockConflict(db, [&] { return generateBookletOnce(db, r); });
}

void CorrectBookletCourse(db::Database& db, qint64 numped, int codprod) {
    // Sets codcurso on every item of the order; codprod itself is left unchanged.
    db.exec(QStringLiteral("update pedidoitens set codcurso = :codprod where numped = :numped"),
            {{"codprod", codprod}, {"numped", numped}});
}

std::pair<QString, db::Params> OpenBookletsStatement(int year, const QString& name) {
    // The school year is one value per enrolment; max() keeps the grouping valid in strict mode.
    QString sql = QStringLiteral(
        "select cadcliente.codcli, cadcliente.cliente, sum(contasreceber.vlliq) as vlliq, "
        "max(cadmatricula.periodoletivo) as periodoletivo, contasreceber.numped, contasreceber.codmatricula "
        "from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli "
        "left join cadmatricula on contasreceber.codmatricula = cadmatricula.codmatricula "
        "where contasreceber.dtquitacao is null "
        "and contasreceber.moeda in (select codmoeda from cadmoeda where tipo = 'CN') ");
    db::Params params;
    // Any year of 2000 or below, 0 included, adds no school-year filter.
    if (year > 2000) {
        sql += QStringLiteral("and cadmatricula.periodoletivo = :ano ");
        params.insert("ano", year);
    }
    if (!name.trimmed().isEmpty()) {
        sql += QStringLiteral("and cadcliente.cliente like :nome ");
        // The trimmed name is passed through LikeLiteral and wrapped in '%' on both sides, so it
        // matches anywhere in the client's name.
        params.insert("nome", QLatin1Char('%') + LikeLiteral(name.trimmed()) + QLatin1Char('%'));
    }
    sql += QStringLiteral(
        "group by cadcliente.codcli, cadcliente.cliente, contasreceber.numped, contasreceber.codmatricula "
        "order by cadcliente.cliente, contasreceber.numped");
    // Returns the text and its parameters together, so the caller can run or page the query
    // itself.
    return {sql, params};
}

}  // namespace tessaly::receivables
