#include "cashdesk/ReceivingDesk.h"

#include "core/Text.h"
#include "receivables/ReceivableTitle.h"

#include <QStringList>

#include <algorithm>

namespace tessaly::cashdesk {

using receivables::ChangeOpenTitle;
using receivables::ReceivableTitle;

namespace {

// The conditions of a tab's titles on the title alone: billed, due between :de and :ate, and the
// tab's state. The payment means come apart (meansCondition).
QStringList titleConditions(DeskTab tab) {
    QStringList where{QStringLiteral("contasreceber.DTFATURAMENTO is not null"),
                      QStringLiteral("contasreceber.dtvencimento between :de and :ate")};
    switch (tab) {
        case DeskTab::Tuition:
        case DeskTab::Sales:
            return where << QStringLiteral("contasreceber.DTQUITACAO is null");
        case DeskTab::Paid:
            return where << QStringLiteral("contasreceber.DTQUITACAO is not null");
        case DeskTab::Scheduled:
            return where << QStringLiteral("contasreceber.dtagendamento is not null")
                         << QStringLiteral("contasreceber.DTQUITACAO is null");
    }
    return where;
}

// The payment means of the tab's titles, as conditions on the title's `moeda`. The paid and scheduled
// tabs take any means the registry holds; the open tabs the codes of their means, bound: the list by
// pages is read means by means along the index of the title's means, each in the list's order, and the
// total takes them all at once.
QStringList meansCodes(const DeskMeans& means, DeskTab tab, db::Params& params) {
    const QList<int>& codes = tab == DeskTab::Tuition ? means.tuition : means.sales;
    QStringList holders;
    for (const int code : codes) {
        const QString name = QStringLiteral("meio%1").arg(holders.size());
        holders << QLatin1Char(':') + name;
        params.insert(name, code);
    }
    return holders;
}

QString meansCondition(const DeskMeans& means, DeskTab tab, db::Params& params) {
    if (tab == DeskTab::Paid || tab == DeskTab::Scheduled)
        return QStringLiteral("contasreceber.moeda in (select codmoeda from cadmoeda)");
    const QStringList codes = meansCodes(means, tab, params);
    if (codes.isEmpty()) return QStringLiteral("1 = 0");  // no such means: no such titles
    return QStringLiteral("contasreceber.moeda in (%1)").arg(codes.join(QStringLiteral(", ")));
}

void addMeans(db::PagedQuery& q, const DeskMeans& means, DeskTab tab) {
    if (tab == DeskTab::Paid || tab == DeskTab::Scheduled) {
        q.where << meansCondition(means, tab, q.params);
        return;
    }
    const QStringList codes = meansCodes(means, tab, q.params);
    if (codes.isEmpty()) q.where << QStringLiteral("1 = 0");
    for (const QString& code : codes) q.parts << QStringLiteral("contasreceber.moeda = ") + code;
}

// The desk's joins, spelt once: the title, its payment means, its debtor, the user who created it
// (a title missing any of them is in no list) and his employee. The first table named is read first
// (straight_join): the title through `titleIndex` (the server's choice when empty), or the debtors
// (named by the search) first.
QString deskFrom(const QString& titleIndex, bool namesFirst) {
    const QString title = titleIndex.isEmpty() ? QStringLiteral("contasreceber")
                                               : QStringLiteral("contasreceber force index (%1)").arg(titleIndex);
    const QString rest = QStringLiteral(
        "straight_join cadmoeda on contasreceber.moeda = cadmoeda.codmoeda "
        "straight_join cadusuario on contasreceber.codusur = cadusuario.codusur "
        "left join cadfunc on cadusuario.CodFunc = cadfunc.codfunc");
    return namesFirst
               ? QStringLiteral("cadcliente straight_join %1 on contasreceber.codcli = cadcliente.codcli ").arg(title) +
                     rest
               : title + QStringLiteral(" straight_join cadcliente on contasreceber.codcli = cadcliente.codcli ") +
                     rest;
}

// The index that reaches the tab's titles alone, in the order of its list where it can. The open
// scheduled titles are few and have an index of their own (open titles by schedule), which the server
// takes by itself: it is not named, so that a database whose upkeep has not added it yet still reads.
QString tabIndex(DeskTab tab) {
    switch (tab) {
        case DeskTab::Tuition:
        case DeskTab::Sales:
            return QStringLiteral("ix_contasreceber_moeda");
        case DeskTab::Paid:
            return QStringLiteral("ix_contasreceber_quitacao");
        case DeskTab::Scheduled:
            return {};
    }
    return {};
}

QList<db::PagedQuery::Key> orderKeys(DeskTab tab) {
    switch (tab) {
        case DeskTab::Paid:
            return {{QStringLiteral("contasreceber.DTQUITACAO"), true}, {QStringLiteral("contasreceber.codrec"), true}};
        case DeskTab::Scheduled:
            return {{QStringLiteral("contasreceber.dtvencimento"), true},
                    {QStringLiteral("contasreceber.codrec"), false}};
        default:
            return {{QStringLiteral("contasreceber.dtvencimento"), false},
                    {QStringLiteral("contasreceber.codrec"), false}};
    }
}

// The columns of every list, those its grid shows first and in their order (the grid then has nothing
// to move); `Vldescontado` is shown on the tuition tab only, the scheduled tab shows `dtagendamento`
// in place of the payment date.
QString selectList(DeskTab tab) {
    const QString discounted = tab == DeskTab::Tuition
                                   ? QStringLiteral(
                                         "ifnull(if(contasreceber.VlDescontado > 0, contasreceber.VlDescontado, "
                                         "contasreceber.vlliq), 0) as Vldescontado")
                                   : QStringLiteral(
                                         "if(contasreceber.VlDescontado > 0, contasreceber.VlDescontado, "
                                         "contasreceber.vlliq) as Vldescontado");
    QStringList shown{QStringLiteral("contasreceber.codrec"),
                      QStringLiteral("contasreceber.codcli"),
                      QStringLiteral("cadcliente.cliente"),
                      QStringLiteral("cadmoeda.moeda"),
                      QStringLiteral("contasreceber.historico"),
                      QStringLiteral("contasreceber.dtvencimento"),
                      tab == DeskTab::Scheduled ? QStringLiteral("contasreceber.dtagendamento")
                                                : QStringLiteral("contasreceber.DTQUITACAO"),
                      QStringLiteral("datediff(current_date, contasreceber.dtvencimento) as atraso")};
    if (tab == DeskTab::Tuition) shown << discounted;
    shown << QStringLiteral("contasreceber.vlliq");
    QStringList rest{QStringLiteral("contasreceber.parcela"),
                     QStringLiteral("contasreceber.DTFATURAMENTO"),
                     QStringLiteral("contasreceber.NossoNumero"),
                     QStringLiteral("cadcliente.endereco"),
                     QStringLiteral("cadcliente.bairro"),
                     QStringLiteral("cadcliente.cidade"),
                     QStringLiteral("cadcliente.uf"),
                     QStringLiteral("cadcliente.tel1"),
                     QStringLiteral("cadcliente.tel2"),
                     QStringLiteral("cadcliente.tel3"),
                     QStringLiteral("contasreceber.codusur"),
                     QStringLiteral("contasreceber.numped"),
                     QStringLiteral("cadfunc.nome"),
                     QStringLiteral("cadmoeda.tipo")};
    if (tab == DeskTab::Scheduled) rest << QStringLiteral("contasreceber.DTQUITACAO");
    if (tab != DeskTab::Tuition) rest << discounted;
    // The server's date of this read: the day `atraso` counts to, which a payoff holds against its own.
    rest << QStringLiteral("current_date as dtleitura");
    return (shown + rest).join(QStringLiteral(", "));
}

QDate serverToday(db::Database& db) { return db.scalar(QStringLiteral("select current_date")).toDate(); }

// Locks the title's row (by its key) for the rest of the transaction; the title as stored, or nothing.
std::optional<ReceivableTitle> lockTitle(db::Database& db, qint64 codrec) {
    if (receivables::LockTitles(db, {codrec}).isEmpty()) return std::nullopt;
    return receivables::FindTitle(db, codrec);
}

QList<QPair<QString, QVariant>> cashSettlement(const Cashier& c, const QDate& on) {
    return {{"moeda", c.cashMeans},
            {"cxencerrado", QVariant(QMetaType(QMetaType::QDate))},
            {"codbanco", c.cashDesk},
            {"dtquitacao", on},
            {"codusurbaixa", c.user}};
}

// A companion title carries the paid title's order (0 when none) and instalment label ("1" when it
// is "0" or empty).
ReceivableTitle companionOf(const ReceivableTitle& t, const Money& value, const QDate& today, const Cashier& c) {
    ReceivableTitle n;
    n.numped = t.numped;
    n.codcli = t.codcli;
    n.parcela = (t.parcela.isEmpty() || t.parcela == QLatin1String("0")) ? QStringLiteral("1") : t.parcela;
    n.vlliq = value;
    n.dtfaturamento = today;
    n.acertado = QStringLiteral("S");
    n.dtvencimento = t.dtvencimento;
    n.txadministrativa = Money();
    n.lote = t.lote;
    n.numerodocumento = t.numerodocumento;
    n.codusur = c.user;
    n.nomeusur = c.login;
    n.moedaorig = t.moeda ? QString::number(*t.moeda) : QString();
    return n;
}

}  // namespace

namespace {

// Up to this many students named by the search, their titles are found from them.
constexpr int kFewNames = 300;

// A means of the registry in the list whose titles it pays (none for card, "VB" or a means of no kind,
// as the lists' "not in" leaves it out).
void classifyMeans(DeskMeans& means, int code, const QVariant& kind) {
    if (kind.isNull()) return;
    const QString k = kind.toString().trimmed();
    if (k.compare(QLatin1String("CN"), Qt::CaseInsensitive) == 0)
        means.tuition << code;
    else if (k.compare(QLatin1String("CC"), Qt::CaseInsensitive) != 0 &&
             k.compare(QLatin1String("VB"), Qt::CaseInsensitive) != 0)
        means.sales << code;
}

}  // namespace

DeskMeans DeskMeans::read(db::Database& db) {
    DeskMeans means;
    for (const db::Row& r : db.rows(QStringLiteral("select codmoeda, tipo from cadmoeda order by codmoeda")))
        classifyMeans(means, r.value(QStringLiteral("codmoeda")).toInt(), r.value(QStringLiteral("tipo")));
    return means;
}

DeskParameters DeskParameters::read(db::Database& db) {
    DeskParameters p;
    // The parameters row ('P') and the registry's means ('M'), in one statement.
    for (const db::Row& r : db.rows(QStringLiteral(
             "select 'P' as linha, moedadinheiro as a, ImpCupomParc as b from (select moedadinheiro, ImpCupomParc "
             "from cadparametos limit 1) p union all select 'M', codmoeda, tipo from cadmoeda order by 1, 2"))) {
        if (r.value(QStringLiteral("linha")).toString() == QLatin1String("P")) {
            p.cashMeans = r.value(QStringLiteral("a")).toString().trimmed().toInt();
            p.receiptPrinterAtOpening = r.value(QStringLiteral("b")).toString() == QLatin1String("S");
        } else {
            classifyMeans(p.means, r.value(QStringLiteral("a")).toInt(), r.value(QStringLiteral("b")));
        }
    }
    return p;
}

db::PagedQuery DeskListQuery(db::Database& db, const DeskMeans& means, DeskTab tab, const QDate& from, const QDate& to,
                             DeskSearchBy by, const QString& text) {
    db::PagedQuery q;
    q.select = selectList(tab);
    // On a MariaDB server the joined rows are read one by one (no join buffer), which keeps the order
    // in which the titles are read.
    if (db.isMariaDb()) q.options = QStringLiteral("set statement join_cache_level = 0 for ");
    q.params = {{"de", from}, {"ate", to}};
    q.where = titleConditions(tab);
    addMeans(q, means, tab);
    q.order = orderKeys(tab);
    q.from = deskFrom(tabIndex(tab), false);
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return q;
    if (by == DeskSearchBy::Name) {
        const QString pattern = QLatin1Char('%') + LikeLiteral(typed) + QLatin1Char('%');
        q.where << QStringLiteral("cadcliente.cliente like :busca");
        q.params.insert(QStringLiteral("busca"), pattern);
        const int named = db.scalar(QStringLiteral("select count(*) from (select 1 from cadcliente where cliente like "
                                                   ":busca limit %1) named")
                                        .arg(kFewNames + 1),
                                    {{QStringLiteral("busca"), pattern}})
                              .toInt();
        // A name that few students carry: from those students to their titles. Otherwise the titles
        // are walked in the list's order, each looked up by its student.
        if (named <= kFewNames) q.from = deskFrom(QStringLiteral("ix_contasreceber_codcli"), true);
        return q;
    }
    // The title's code takes the digits of the text; the student's code must be a number.
    const bool byTitle = tab == DeskTab::Paid || tab == DeskTab::Scheduled;
    bool ok = false;
    const qint64 code = (byTitle ? DigitsOnly(typed) : typed).toLongLong(&ok);
    q.where << (byTitle ? QStringLiteral("contasreceber.codrec = :codigo")
                        : QStringLiteral("contasreceber.codcli = :codigo"));
    q.params.insert(QStringLiteral("codigo"), ok ? code : qint64(-1));
    q.from = deskFrom(byTitle ? QStringLiteral("primary") : QStringLiteral("ix_contasreceber_codcli"), false);
    return q;
}

Money DeskTotal(db::Database& db, const DeskMeans& means, DeskTab tab, const QDate& from, const QDate& to) {
    // The same titles as the list: its conditions on the title, summed per student and user first
    // (read from the index alone), then only those of a student and a user that exist, without a
    // lookup per title.
    db::Params params{{"de", from}, {"ate", to}};
    const QStringList where = titleConditions(tab) << meansCondition(means, tab, params);
    return Money::fromVariant(db.scalar(
        QStringLiteral(
            "select ifnull(sum(t.valor), 0) as valor from (select contasreceber.codcli, contasreceber.codusur, "
            "sum(contasreceber.vlliq) as valor from contasreceber") +
            db::Where(where) +
            QStringLiteral("group by contasreceber.codcli, contasreceber.codusur) t "
                           "join cadcliente on cadcliente.codcli = t.codcli "
                           "join cadusuario on cadusuario.codusur = t.codusur"),
        params));
}

QString CashierProblem(db::Database& db, const Cashier& cashier) {
    if (cashier.cashDesk <= 0)
        return QStringLiteral(
            "Este usuário não tem um caixa cadastrado. Informe o código do caixa no cadastro de usuários.");
    if (!db.first(QStringLiteral("select codbanco from cadbanco where codbanco = :c"), {{"c", cashier.cashDesk}}))
        return QStringLiteral("O caixa %1 deste usuário não está cadastrado. Verifique o cadastro de usuários.")
            .arg(cashier.cashDesk);
    if (cashier.cashMeans <= 0)
        return QStringLiteral(
            "Por favor, verifique no cadastro de parâmetros do sistema se a moeda dinheiro está informada "
            "corretamente.");
    return {};
}

namespace {

// The title locked for a payoff and how the payoff may go on with it.
struct Locked {
    std::optional<ReceivableTitle> title;
    Payoff refusal = Payoff::Settled;  // Settled: it may be settled
};

// Locks the title the cashier chose and holds it against what he was shown: gone, paid, stored with
// another value (the amount to settle would not be the one shown), or shown on another day than the
// server's today (its days past due were another day's). Another workstation's change is told first.
Locked lockSeen(db::Database& db, const SeenTitle& seen) {
    Locked out;
    out.title = lockTitle(db, seen.codrec);
    if (!out.title)
        out.refusal = Payoff::Deleted;
    else if (!out.title->isOpen())
        out.refusal = Payoff::AlreadyPaid;
    else if (out.title->vlliq != seen.vlliq)
        out.refusal = Payoff::ChangedElsewhere;
    else if (seen.readOn.isValid() && seen.readOn != serverToday(db))
        out.refusal = Payoff::DayChanged;
    return out;
}

}  // namespace

QString PayoffMessage(Payoff outcome) {
    switch (outcome) {
        case Payoff::Settled:
            return {};
        case Payoff::AlreadyPaid:
            return AlreadyPaidMessage();
        case Payoff::ChangedElsewhere:
            return ChangedElsewhereMessage();
        case Payoff::Deleted:
            return DeletedElsewhereMessage();
        case Payoff::DayChanged:
            return DayChangedMessage();
    }
    return {};
}

Payoff SettleInFull(db::Database& db, const SeenTitle& seen, const Cashier& cashier) {
    return db::RetryOnLockConflict(db, [&] {
        db::Transaction tx(db);
        const Locked locked = lockSeen(db, seen);
        if (locked.refusal != Payoff::Settled) return locked.refusal;
        if (!ChangeOpenTitle(db, seen.codrec, cashSettlement(cashier, serverToday(db)))) return Payoff::AlreadyPaid;
        tx.commit();
        return Payoff::Settled;
    });
}

Payoff SettleDifferentAmount(db::Database& db, const SeenTitle& seen, const Money& amount, const Cashier& cashier) {
    // Nothing received is no payment: the title would count as paid with no money in the drawer.
    if (amount <= Money()) throw db::DbError(InvalidAmountMessage(), {}, {});
    return db::RetryOnLockConflict(db, [&] {
        db::Transaction tx(db);
        const Locked locked = lockSeen(db, seen);
        if (locked.refusal != Payoff::Settled) return locked.refusal;
        auto values = cashSettlement(cashier, serverToday(db));
        values << qMakePair(QStringLiteral("vldesc"), QVariant((seen.vlliq - amount).toSql()))
               << qMakePair(QStringLiteral("vlliq"), QVariant(amount.toSql()));
        if (!ChangeOpenTitle(db, seen.codrec, values)) return Payoff::AlreadyPaid;
        tx.commit();
        return Payoff::Settled;
    });
}

std::optional<QList<qint64>> ParseCodeList(const QString& text) {
    QList<qint64> codes;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 code = part.trimmed().toLongLong(&ok);
        if (!ok || code <= 0) return std::nullopt;
        if (!codes.contains(code)) codes << code;
    }
    if (codes.isEmpty()) return std::nullopt;
    return codes;
}

Payoff SettleWithInterest(db::Database& db, const SeenTitle& seen, const LateCharges& charges, const Money& discount,
                          const Cashier& cashier, std::optional<int> interestAccount) {
    // The cash must receive something: a discount that takes the whole balance (or more) would
    // settle the title with nothing (or less than nothing) in the drawer.
    if (discount.isNegative()) throw db::DbError(InvalidAmountMessage(), {}, {});
    if (charges.balance(discount) <= Money()) throw db::DbError(DiscountTakesEverythingMessage(), {}, {});
    return db::RetryOnLockConflict(db, [&] {
        db::Transaction tx(db);
        const Locked locked = lockSeen(db, seen);
        if (locked.refusal != Payoff::Settled) return locked.refusal;
        const ReceivableTitle& title = *locked.title;
        const QDate today = serverToday(db);
        // The charges count the days past the due date as stored: a due date moved meanwhile makes
        // them another amount; with the due date shown, so does a new day since they were shown.
        const int days = std::max<qint64>(0, title.dtvencimento.daysTo(today));
        if (charges.value != title.vlliq) return Payoff::ChangedElsewhere;
        if (charges.days != days)
            return title.dtvencimento == seen.dtvencimento ? Payoff::DayChanged : Payoff::ChangedElsewhere;
        const Money balance = charges.balance(discount);
        auto values = cashSettlement(cashier, today);
        values << qMakePair(QStringLiteral("codcaixa"), QVariant(cashier.cashDesk))
               << qMakePair(QStringLiteral("txjuros"), QVariant(charges.interest.toSql()))
               << qMakePair(QStringLiteral("txadministrativa"), QVariant(charges.lateFee.toSql()))
               << qMakePair(QStringLiteral("vldesc"), QVariant(discount.toSql()))
               << qMakePair(QStringLiteral("acertado"), QVariant(QStringLiteral("S")));
        // A discount beyond every charge: the cash holds the balance, not the value.
        if (balance < charges.value) values << qMakePair(QStringLiteral("vlliq"), QVariant(balance.toSql()));
        if (!ChangeOpenTitle(db, seen.codrec, values)) return Payoff::AlreadyPaid;
        const Money difference = charges.interestTitle(discount);
        if (difference > Money()) {
            ReceivableTitle interest = companionOf(title, difference, today, cashier);
            interest.moeda = cashier.cashMeans;
            interest.dtquitacao = today;
            interest.codconta = interestAccount;
            interest.codbanco = cashier.cashDesk;
            interest.codcaixa = cashier.cashDesk;
            interest.codusurbaixa = cashier.user;
            receivables::InsertTitles(db, {interest});
        }
        tx.commit();
        return Payoff::Settled;
    });
}

Payoff SettlePartial(db::Database& db, const SeenTitle& seen, const Money& received, const Cashier& cashier,
                     std::optional<int> salesAccount) {
    const QString notBelowValue =
        QStringLiteral("Não posso receber um valor menor ou igual a zero. Por favor, corrija o valor recebido.");
    if (received <= Money() || received >= seen.vlliq) throw db::DbError(notBelowValue, {}, {});
    return db::RetryOnLockConflict(db, [&] {
        db::Transaction tx(db);
        const Locked locked = lockSeen(db, seen);
        if (locked.refusal != Payoff::Settled) return locked.refusal;
        const ReceivableTitle& title = *locked.title;
        const QDate today = serverToday(db);
        auto values = cashSettlement(cashier, today);
        values << qMakePair(QStringLiteral("codconta"), salesAccount ? QVariant(*salesAccount) : QVariant())
               << qMakePair(QStringLiteral("codcaixa"), QVariant(cashier.cashDesk))
               << qMakePair(QStringLiteral("vlliq"), QVariant(received.toSql()))
               << qMakePair(QStringLiteral("acertado"), QVariant(QStringLiteral("S")));
        if (!ChangeOpenTitle(db, seen.codrec, values)) return Payoff::AlreadyPaid;
        ReceivableTitle remainder = companionOf(title, title.vlliq - received, today, cashier);
        remainder.moeda = title.moeda;  // the remainder keeps its payment means
        remainder.cxencerrado = title.cxencerrado;
        receivables::InsertTitles(db, {remainder});
        tx.commit();
        return Payoff::Settled;
    });
}

namespace {
// A change of an open title that may already hold the value: true while the title is open.
bool changeOpen(db::Database& db, qint64 codrec, const QList<QPair<QString, QVariant>>& values) {
    if (ChangeOpenTitle(db, codrec, values)) return true;
    return db
        .first(QStringLiteral("select codrec from contasreceber where codrec = :codrec and dtquitacao is null"),
               {{"codrec", codrec}})
        .has_value();
}
}  // namespace

bool TitleOpen(db::Database& db, qint64 codrec) {
    return db.first(QStringLiteral("select codrec from contasreceber where codrec = :c and dtquitacao is null"),
                    {{QStringLiteral("c"), codrec}})
        .has_value();
}

bool ScheduleTitle(db::Database& db, qint64 codrec, const QDate& on) {
    return changeOpen(db, codrec, {{"dtagendamento", on}});
}

bool UnscheduleTitle(db::Database& db, qint64 codrec) {
    return changeOpen(db, codrec, {{"dtagendamento", QVariant(QMetaType(QMetaType::QDate))}});
}

bool SetTitleNote(db::Database& db, qint64 codrec, const QString& note) {
    return changeOpen(db, codrec, {{"historico", note.left(100)}});
}

bool CashAccountInUse(db::Database& db, int codbanco) {
    return db
        .first(QStringLiteral("select codbanco from contaspagar where codbanco = :c1 "
                              "union select codbanco from contasreceber where codbanco = :c2 limit 1"),
               {{"c1", codbanco}, {"c2", codbanco}})
        .has_value();
}

}  // namespace tessaly::cashdesk
