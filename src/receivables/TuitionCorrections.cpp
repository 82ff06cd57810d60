/*
 * Tuition editing, tuition increase and tuition waiver. Saving, deleting, raising and waiving each
 * run in one transaction inside db::RetryOnLockConflict. The edit, delete and waiver writes are
 * guarded: their statements match the title only as it was listed or shown, and when the affected
 * row count is not 1 they return before commit() with a changed-meanwhile message. The list
 * statements return SQL plus named parameters for the caller to run.
 */
#include "receivables/TuitionCorrections.h"

#include "core/Decimal.h"
#include "core/Text.h"
#include "receivables/Binding.h"

#include <QLocale>
#include <QSqlQuery>

namespace tessaly::receivables {

// ---- Tuition editing ----

std::pair<QString, db::Params> TuitionEditingStatement(const QString& name, bool onlyReceived, const QDate& from,
                                                       const QDate& to) {
    QString sql = QStringLiteral(
        "select contasreceber.codrec, cadcliente.codcli, cadcliente.cliente, contasreceber.parcela, "
        "contasreceber.vlliq, contasreceber.dtvencimento, contasreceber.VlDescontado, contasreceber.dtquitacao "
        "from cadcliente join contasreceber on cadcliente.codcli = contasreceber.codcli where ");
    // onlyReceived picks received titles (payment date set) or open ones; the two sets never mix
    // in one list.
    sql += onlyReceived ? QStringLiteral("contasreceber.dtquitacao is not null ")
                        : QStringLiteral("contasreceber.dtquitacao is null ");
    sql += QStringLiteral(
        "and cadcliente.cliente like :nome and contasreceber.dtvencimento between :de and :ate "
        "order by cadcliente.cliente, contasreceber.dtvencimento, contasreceber.codrec");
    // The trimmed name goes through LikeLiteral with a trailing % so it matches as a prefix; an
    // empty name matches every client. `between` keeps both dates, so from = to lists a single due
    // day.
    return {sql,
            {{"nome", LikeLiteral(name.trimmed()) + QLatin1Char('%')}, {"de", from}, {"ate", to}}};
}

namespace {

// Returned by both guarded statements whenever the affected row count is not 1.
const QString kChangedMeanwhile =
    QStringLiteral("Esta parcela foi recebida, alterada ou excluída em outra estação depois de listada; nada foi "
                   "gravado. A lista será atualizada.");

// The conditions by which a guarded statement finds the title only as it was listed (a missing value
// as missing): in its state (open, or received on the same day), and, of the columns `compared`, with the
// values listed.
enum Compared { Value = 1, DueDate = 2, Discounted = 4, Everything = 7 };
QString ListedCondition(const EditableTitle& listed, int compared, db::Params& params) {
    // An invalid date becomes a typed NULL, so `<=>` matches a NULL column instead of comparing
    // with an empty date.
    const auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); };
    params.insert("c", listed.codrec);
    params.insert("listadoQuitacao", date(listed.dtquitacao));
    // `<=>` is null-safe equality: a title listed open (NULL payment date) matches only while
    // still open, and a received one only with the same payment date.
    QString where = QStringLiteral("codrec = :c and dtquitacao <=> :listadoQuitacao");
    if (compared & Value) {
        where += QStringLiteral(" and vlliq <=> cast(:listadoValor as decimal(15,2))");
        params.insert("listadoValor", binding::money(listed.vlliq));
    }
    if (compared & DueDate) {
        where += QStringLiteral(" and dtvencimento <=> :listadoVencimento");
        params.insert("listadoVencimento", date(listed.dtvencimento));
    }
    if (compared & Discounted) {
        where += QStringLiteral(" and VlDescontado <=> cast(:listadoDescontado as decimal(15,2))");
        params.insert("listadoDescontado", binding::money(listed.VlDescontado));
    }
    return where;
}

}  // namespace

EditableTitle EditableTitleOf(const db::Row& r) {
    EditableTitle t;
    t.codrec = r.value("codrec").toLongLong();
    // A NULL column reads as an invalid QDate, which ListedCondition turns back into NULL.
    t.dtquitacao = r.value("dtquitacao").toDate();
    t.vlliq = binding::storedMoney(r.value("vlliq"));
    t.dtvencimento = r.value("dtvencimento").toDate();
    t.VlDescontado = binding::storedMoney(r.value("VlDescontado"));
    return t;
}

std::optional<EditableTitle> ReadEditableTitle(db::Database& db, qint64 codrec) {
    const auto row = db.first(QStringLiteral("select codrec, dtquitacao, vlliq, dtvencimento, VlDescontado "
                                             "from contasreceber where codrec = :c"),
                              {{"c", codrec}});
    if (!row) return std::nullopt;
    return EditableTitleOf(*row);
}

// Only fields that differ from the listing are checked, so an unchanged bad value passes. A
// cleared discount (no value) is allowed, while a cleared or non-positive value is not. An empty
// string means no refusal.
QString EditRefusal(const EditableTitle& listed, const EditableTitle& edited) {
    if (edited.vlliq != listed.vlliq && (!edited.vlliq || *edited.vlliq <= Money()))
        return QStringLiteral("Informe um valor maior que zero para a parcela.");
    if (edited.dtvencimento != listed.dtvencimento && !edited.dtvencimento.isValid())
        return QStringLiteral("Informe uma data de vencimento válida.");
    if (edited.VlDescontado != listed.VlDescontado && edited.VlDescontado && *edited.VlDescontado < Money())
        return QStringLiteral("O valor descontado não pode ser negativo.");
    return {};
}

// One run of SaveEditedTitle; the public function runs it again once after a lock conflict.
static EditOutcome saveEditedTitleOnce(db::Database& db, const EditableTitle& listed, const EditableTitle& edited) {
    EditOutcome out;
    const QString refusal = EditRefusal(listed, edited);
    if (!refusal.isEmpty()) return {EditOutcome::Kind::Refused, refusal};
    // Each column written over the value listed, never over one written elsewhere meanwhile; a column left
    // as listed is neither written nor compared (a raise made meanwhile survives a moved due date).
    QStringList sets;
    db::Params params;
    int compared = 0;
    // Each changed column adds its SET clause and its bit in `compared`, so the WHERE checks
    // exactly the columns being written.
    if (edited.vlliq != listed.vlliq) {
        sets << QStringLiteral("vlliq = :vlliq");
        params.insert("vlliq", binding::money(edited.vlliq));
        compared |= Value;
    }
    if (edited.dtvencimento != listed.dtvencimento) {
        sets << QStringLiteral("dtvencimento = :venc");
        params.insert("venc", edited.dtvencimento);
        compared |= DueDate;
    }
    if (edited.VlDescontado != listed.VlDescontado) {
        sets << QStringLiteral("VlDescontado = :desc");
        params.insert("desc", binding::money(edited.VlDescontado));
        compared |= Discounted;
    }
    // With no column changed, nothing is sent to the server and no transaction is opened.
    if (sets.isEmpty()) return out;
    db::Transaction transaction(db);
    // The listed values share `params` with the new ones under distinct names (":listadoValor"
    // against ":vlliq"), so the two never clash.
    const QString where = ListedCondition(listed, compared, params);
    // Zero rows means the title was received, changed in a compared column, or deleted since
    // listing; the early return leaves the transaction uncommitted.
    if (db.execAffected(QStringLiteral("update contasreceber set %1 where %2").arg(sets.join(QStringLiteral(", ")), where),
                        params) != 1)
        return {EditOutcome::Kind::ChangedMeanwhile, kChangedMeanwhile};
    transaction.commit();
    out.kind = EditOutcome::Kind::Saved;
    return out;
}

EditOutcome SaveEditedTitle(db::Database& db, const EditableTitle& listed, const EditableTitle& edited) {
    return db::RetryOnLockConflict(db, [&] { return saveEditedTitleOnce(db, listed, edited); });
}

// One run of DeleteEditedTitle; the public function runs it again once after a lock conflict.
static EditOutcome deleteEditedTitleOnce(db::Database& db, const EditableTitle& listed) {
    db::Transaction transaction(db);
    db::Params params;
    // A delete compares every column, unlike a save, so any change made meanwhile blocks it.
    const QString where = ListedCondition(listed, Everything, params);
    if (db.execAffected(QStringLiteral("delete from contasreceber where ") + where, params) != 1)
        return {EditOutcome::Kind::ChangedMeanwhile, kChangedMeanwhile};
    transaction.commit();
    return {EditOutcome::Kind::Saved, QStringLiteral("Mensalidade excluída com sucesso!")};
}

EditOutcome DeleteEditedTitle(db::Database& db, const EditableTitle& listed) {
    return db::RetryOnLockConflict(db, [&] { return deleteEditedTitleOnce(db, listed); });
}

// ---- Tuition increase ----

std::optional<qint64> ParseIncreasePercent(const QString& text) {
    // Either '.' or ',' is accepted as the decimal mark, with up to 4 decimals, scaled to
    // ten-thousandths of a percent: "2,5" gives 25000 and "0.0001" gives 1.
    detail::DecimalSyntax syntax;
    syntax.decimalSep = QLatin1Char('.');
    syntax.altDecimalSep = QLatin1Char(',');
    syntax.maxDecimals = 4;
    qint64 value = 0;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !detail::ParseScaled(trimmed, syntax, 4, Rounding::HalfAwayFromZero, &value))
        return std::nullopt;
    // Zero and negative percents are refused, like empty or unparsable text.
    if (value <= 0) return std::nullopt;
    return value;
}

QString IncreaseFactor(qint64 percent4) {
    // P/100 with P in ten-thousandths is exact in millionths.
    const qint64 millionths = 1000000 + percent4;
    // 2.5% arrives as 25000; millionths = 1025000, giving "1.025000"; 150% (1500000) gives
    // "2.500000". The remainder is zero-padded to six digits.
    return QStringLiteral("%1.%2").arg(millionths / 1000000).arg(millionths % 1000000, 6, 10, QLatin1Char('0'));
}

static int raiseTuitionOnce(db::Database& db, qint64 percent4, const QDate& from) {
    db::Transaction transaction(db);
    // decimal × decimal is exact on the server; round() of a decimal rounds half away from zero.
    const int raised = db.execAffected(
        QStringLiteral("update contasreceber set vlliq = round(vlliq * cast(:fator as decimal(20,8)), 2) "
                       "where dtvencimento >= :inicio and dtquitacao is null "
                       "and moeda in (select codmoeda from cadmoeda where tipo = 'CN')"),
        {{"fator", IncreaseFactor(percent4)}, {"inicio", from}});
    transaction.commit();
    return raised;
}

int RaiseTuition(db::Database& db, qint64 percent4, const QDate& from) {
    return db::RetryOnLockConflict(db, [&] { return raiseTuitionOnce(db, percent4, from); });
}

// ---- Tuition waiver ----

// Each title finds its currency by key: the currency table is so small that the server would
// otherwise read it through a join buffer, and sorting the joined rows by name then costs half as
// much again as reading them.
std::pair<QString, db::Params> WaiverListStatement(WaiverFilter filter, const QString& text) {
    // Indexed by the WaiverFilter value, so the order of this array must follow that enum's order.
    static const char* const kColumns[] = {"cadcliente.cliente", "cadcliente.pai", "cadcliente.mae", "cadcliente.cpf"};
    QString sql = QStringLiteral(
        "select cadcliente.codcli, cadcliente.cliente, cadmoeda.parcela as parc, contasreceber.dtfaturamento, "
        "contasreceber.dtvencimento, contasreceber.vlliq, contasreceber.codrec, cadmoeda.moeda, cadcliente.mae, "
        "cadcliente.pai, contasreceber.parcela "
        "from contasreceber join cadcliente on cadcliente.codcli = contasreceber.codcli "
        "join cadmoeda force index (primary) on contasreceber.moeda = cadmoeda.codmoeda "
        "where contasreceber.dtquitacao is null and cadmoeda.tipo = 'CN' ");
    db::Params params;
    // Empty text adds no filter, so every open 'CN' title is listed.
    const QString typed = text.trimmed();
    if (!typed.isEmpty()) {
        sql += QStringLiteral("and %1 like :texto ").arg(QLatin1String(kColumns[static_cast<int>(filter)]));
        params.insert("texto", LikeLiteral(typed) + QLatin1Char('%'));
    }
    sql += QStringLiteral("order by cadcliente.cliente, contasreceber.dtvencimento");
    return {sql, params};
}

QString WaiverNote(const WaiverContext& c) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The weekday is spelled in Brazilian Portuguese, followed by the date as dd/MM/yyyy and the
    // time as HH:mm.
    return QStringLiteral("Mensalidade dispensada pelo usuário %1 código %2 - %3 dia %4 às %5")
        .arg(c.login, c.userCode, brazil.toString(c.now.date(), QStringLiteral("dddd")),
             c.now.date().toString(QStringLiteral("dd/MM/yyyy")), c.now.time().toString(QStringLiteral("HH:mm")));
}

// One run of WaiveTitle; the public function runs it again once after a lock conflict.
static WaiverOutcome waiveTitleOnce(db::Database& db, const ShownReceivable& shown, const WaiverContext& c) {
    WaiverOutcome out;
    db::Transaction transaction(db);
    // `for update` locks the title row until commit or rollback. A deleted title gets the same "já
    // está quitado" message as a paid one.
    const auto title = db.first(QStringLiteral("select codrec, codcli, vlliq, dtfaturamento, dtvencimento, dtquitacao "
                                               "from contasreceber where codrec = :c for update"),
                                {{"c", shown.codrec}});
    if (!title || !title->value("dtquitacao").isNull()) {
        out.message = QStringLiteral("Este título já está quitado.");
        return out;
    }
    // The value waived, and posted as paid, is the one the list showed.
    out.value = shown.vlliq.value_or(Money());
    // These parameters sit alongside the ones ShownReceivableCondition adds to the same `params`.
    db::Params params{{"moeda", c.cashCurrency}, {"nota", WaiverNote(c)}, {"conta", c.account}};
    const QString where = ShownReceivableCondition(shown, params);
    // The shown conditions plus `dtquitacao is null` mean only an open title still matching the
    // list is settled, with the current server date and the cash currency.
    const int settled = db.execAffected(
        QStringLiteral("update contasreceber set dtquitacao = current_date, acertado = 'S', moeda = :moeda, "
                       "historico = :nota, codconta = :conta where %1 and dtquitacao is null")
            .arg(where),
        params);
    if (settled != 1) {
        out.message = ChangedMeanwhileText();
        return out;
    }
    // Each placeholder has its own name, hence the repeated value and user code under valor2 and
    // usur2. A user code or cash desk that is not a number binds as 0 through toInt(). The posting
    // is written only after the settlement affected exactly one row.
    db.exec(QStringLiteral(
                "insert into contaspagar (codcli, dtlancamento, dtpagamento, valor, vlpago, moeda, quitado, codusur, "
                "nomeusur, codusurbaixa, codcaixa, codconta) values (:cli, current_date, current_date, :valor, "
                ":valor2, :moeda, 'S', :usur, :login, :usur2, :caixa, :conta)"),
            {{"cli", title->value("codcli")},
             {"valor", out.value.toSql()},
             {"valor2", out.value.toSql()},
             {"moeda", QString::number(c.cashCurrency)},
             {"usur", c.userCode.toInt()},
             {"login", c.login},
             {"usur2", c.userCode.toInt()},
             {"caixa", c.cashDesk.toInt()},
             {"conta", c.account}});
    transaction.commit();
    out.waived = true;
    return out;
}

WaiverOutcome WaiveTitle(db::Database& db, const ShownReceivable& shown, const WaiverContext& c) {
    return db::RetryOnLockConflict(db, [&] { return waiveTitleOnce(db, shown, c); });
}

}  // namespace tessaly::receivables
