// Every way the desk records money for a receivable title, against what may happen between the moment
// the cashier was shown the title and the write: nothing, another workstation changing its value,
// paying it or deleting it, or the server's date moving a day on (a desk left open past midnight). Each
// case states what the payoff does; none records an amount other than the one shown.
#include "CashDeskFixture.h"

#include "cashdesk/CurrencySwap.h"
#include "cashdesk/DeskDay.h"
#include "cashdesk/UnifiedPayoff.h"
#include "support/TestDatabase.h"

#include <functional>
#include <memory>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

Money shownBrl(const char* text) { return Money::parse(QString::fromUtf8(text)); }

enum class Situation { Nothing, ValueChanged, PaidElsewhere, DeletedElsewhere, DayChanged };
const Situation kSituations[] = {Situation::Nothing, Situation::ValueChanged, Situation::PaidElsewhere,
                                 Situation::DeletedElsewhere, Situation::DayChanged};

const char* nameOf(Situation s) {
    switch (s) {
        case Situation::Nothing:
            return "nothing changed";
        case Situation::ValueChanged:
            return "value 300,00 -> 500,00 at another workstation";
        case Situation::PaidElsewhere:
            return "paid at another workstation";
        case Situation::DeletedElsewhere:
            return "deleted at another workstation";
        case Situation::DayChanged:
            return "the server's date moved a day on";
    }
    return "";
}

// How a payoff ended, whatever its service's own type.
enum class Ended { Settled, Paid, Changed, Deleted, PaidOrDeleted, DayChanged };

const char* nameOf(Ended o) {
    switch (o) {
        case Ended::Settled:
            return "settled";
        case Ended::Paid:
            return "refused: paid";
        case Ended::Changed:
            return "refused: changed elsewhere";
        case Ended::Deleted:
            return "refused: deleted elsewhere";
        case Ended::PaidOrDeleted:
            return "refused: received or deleted elsewhere";
        case Ended::DayChanged:
            return "refused: the day changed";
    }
    return "";
}

struct PathResult {
    Ended outcome = Ended::Settled;
    QString message;  // what the cashier reads (empty when settled)
};

PathResult fromPayoff(Payoff p) {
    switch (p) {
        case Payoff::Settled:
            return {Ended::Settled, {}};
        case Payoff::AlreadyPaid:
            return {Ended::Paid, PayoffMessage(p)};
        case Payoff::ChangedElsewhere:
            return {Ended::Changed, PayoffMessage(p)};
        case Payoff::Deleted:
            return {Ended::Deleted, PayoffMessage(p)};
        case Payoff::DayChanged:
            return {Ended::DayChanged, PayoffMessage(p)};
    }
    return {};
}

class ShownAmounts : public CashDeskFixture {
protected:
    void SetUp() override {
        CashDeskFixture::SetUp();
        emptySwapTables();
        other_ = std::make_unique<db::Database>(QStringLiteral("outra_estacao"));
        ASSERT_TRUE(other_->open(TestServer(shared().name())));
    }
    void TearDown() override {
        db().exec("set timestamp = default");
        other_.reset();
        CashDeskFixture::TearDown();
    }
    void happen(Situation s, qint64 codrec) {
        const db::Params key{{"c", codrec}};
        switch (s) {
            case Situation::Nothing:
                break;
            case Situation::ValueChanged:  // "Manutenção de Títulos" at another workstation
                other_->exec("update contasreceber set vlliq = 500 where codrec = :c", key);
                break;
            case Situation::PaidElsewhere:  // "Quitar" at another desk
                other_->exec("update contasreceber set dtquitacao = current_date, moeda = 1, codbanco = 1, "
                             "codusurbaixa = 1 where codrec = :c",
                             key);
                break;
            case Situation::DeletedElsewhere:
                other_->exec("delete from contasreceber where codrec = :c", key);
                break;
            case Situation::DayChanged:  // this desk's connection: its server's date is tomorrow's
                db().exec("set timestamp = unix_timestamp(current_date + interval 1 day) + 3600");
                break;
        }
    }
    // The titles, the drafts and the credits as stored, to prove a refusal wrote nothing.
    QString snapshot() {
        QStringList rows;
        for (const db::Row& r : db().rows("select * from contasreceber order by codrec")) {
            QStringList values;
            for (auto it = r.begin(); it != r.end(); ++it) values << it.key() + '=' + it.value().toString();
            rows << values.join(',');
        }
        return rows.join('|') + QStringLiteral(" drafts=%1 credits=%2").arg(count("cadformapag")).arg(count("credcli"));
    }
    // Whether one of the desk's open lists holds the title (its dates a year either side).
    bool listed(qint64 codrec) {
        const DeskParameters p = DeskParameters::read(db());
        for (const DeskTab tab : {DeskTab::Tuition, DeskTab::Sales}) {
            const auto [sql, params] =
                DeskListQuery(db(), p.means, tab, today().addYears(-1), today().addYears(1)).wholeStatement();
            for (const db::Row& r : db().rows(sql, params))
                if (r.value("codrec").toLongLong() == codrec) return true;
        }
        return false;
    }
    std::unique_ptr<db::Database> other_;
};

// A title of 300,00, five days late, shown to the cashier by each path; then a situation; then the
// cashier's yes. Every situation can happen on every path here (each is produced below, on a second
// connection or by moving this connection's server date). The swap names a title received and a title
// deleted elsewhere in one sentence ("recebido ou excluído").
TEST_F(ShownAmounts, EveryReceivingPathRecordsOnlyWhatItShowed) {
    const LateChargeRates rates = LateChargeRates::fromValues("2", "0.50", "5.00");
    const LateCharges charges = CalculateLateCharges(shownBrl("300,00"), 5, rates);
    // Interest 1,00, late fee 2,50 and fine 5,00: a paid interest title of 8,50 beside the title.
    ASSERT_EQ(charges.interestTitle(Money()), shownBrl("8,50"));
    struct Path {
        const char* name;
        int means;  // of the title
        bool listed;
        // Shows the title and gives the write the cashier's yes runs.
        std::function<std::function<PathResult()>(qint64 codrec)> show;
        // After a settlement: what was recorded is what was shown.
        std::function<void(qint64 codrec)> recorded;
        Ended expected[5];  // nothing, value changed, paid, deleted, day changed
    };
    const Path paths[] = {
        {"Quitar", kBooklet, true,
         [&](qint64 c) -> std::function<PathResult()> {
             const SeenTitle seen = deskTitle(c, 5).seen();
             return [&, seen] { return fromPayoff(SettleInFull(db(), seen, cashier())); };
         },
         [&](qint64 c) {
             EXPECT_EQ(column(c, "vlliq"), "300.00");
             EXPECT_EQ(count("contasreceber", "dtquitacao is not null"), 1);
         },
         {Ended::Settled, Ended::Changed, Ended::Paid, Ended::Deleted, Ended::DayChanged}},
        {"Quitar com Juros", kBooklet, true,
         [&](qint64 c) -> std::function<PathResult()> {
             const SeenTitle seen = deskTitle(c, 5).seen();
             return [&, seen] {
                 return fromPayoff(SettleWithInterest(db(), seen, charges, Money(), cashier(), kInterestAccount));
             };
         },
         [&](qint64 c) {
             EXPECT_EQ(column(c, "vlliq"), "300.00");
             EXPECT_EQ(Money::fromSql(column(c, "txjuros")), charges.interest);
             EXPECT_EQ(count("contasreceber", "codrec <> :c and vlliq = :v and dtquitacao is not null",
                             {{"c", c}, {"v", charges.interestTitle(Money()).toSql()}}),
                       1);
         },
         {Ended::Settled, Ended::Changed, Ended::Paid, Ended::Deleted, Ended::DayChanged}},
        {"Receber Valor Diferente", kBooklet, true,
         [&](qint64 c) -> std::function<PathResult()> {
             const SeenTitle seen = deskTitle(c, 5).seen();
             return [&, seen] { return fromPayoff(SettleDifferentAmount(db(), seen, shownBrl("250,00"), cashier())); };
         },
         [&](qint64 c) {
             EXPECT_EQ(column(c, "vlliq"), "250.00");
             EXPECT_EQ(column(c, "vldesc"), "50.00");
         },
         {Ended::Settled, Ended::Changed, Ended::Paid, Ended::Deleted, Ended::DayChanged}},
        {"Quitar Parcial", kBooklet, true,
         [&](qint64 c) -> std::function<PathResult()> {
             const SeenTitle seen = deskTitle(c, 5).seen();
             return [&, seen] {
                 return fromPayoff(SettlePartial(db(), seen, shownBrl("100,00"), cashier(), kSalesAccount));
             };
         },
         [&](qint64 c) {
             EXPECT_EQ(column(c, "vlliq"), "100.00");
             EXPECT_EQ(count("contasreceber", "dtquitacao is null and vlliq = 200"), 1);
         },
         {Ended::Settled, Ended::Changed, Ended::Paid, Ended::Deleted, Ended::DayChanged}},
        // The swap window shows the amount to pay (late: the value) and takes a cash means of it.
        {"Troca Numerários", kBooklet, true,
         [&](qint64 c) -> std::function<PathResult()> {
             const DeskTitle t = deskTitle(c, 5);
             const SwapContext swap{t.numped, t.codcli, {}, LoadSwapTotals(db(), {c}, Money(), t.dtvencimento),
                                    Money(),  c};
             EXPECT_EQ(swap.totals.amountToPay, shownBrl("300,00"));
             SwapMeans cash;
             cash.parcela = 1;
             cash.codmoeda = kCash;
             cash.valor = swap.totals.amountToPay;
             cash.dtvencimento = today();
             EXPECT_EQ(AddSwapMeans(db(), t.numped, cash), QString());
             return [&, swap] {
                 const SwapOutcome out =
                     ConcludeCurrencySwap(db(), swap, {kUser, "MARIA", 3, kDesk, kSalesAccount, true});
                 if (out.done) return PathResult{Ended::Settled, {}};
                 if (out.dayChanged) return PathResult{Ended::DayChanged, out.refusal};
                 if (out.changed) return PathResult{Ended::Changed, out.refusal};
                 return PathResult{Ended::PaidOrDeleted, out.refusal};
             };
         },
         [&](qint64 c) {
             EXPECT_EQ(count("contasreceber", "codrec = :c", {{"c", c}}), 0);
             EXPECT_EQ(count("contasreceber", "vlliq = 300 and moeda = 1 and dtquitacao is not null"), 1);
             EXPECT_EQ(count("credcli"), 0);
         },
         {Ended::Settled, Ended::Changed, Ended::PaidOrDeleted, Ended::PaidOrDeleted, Ended::DayChanged}},
    };
    // "Quitar Carnê Unificado": the titles read and shown in the confirmation, each 300,00 less the
    // discount of 10,00; of a booklet title (the tuition list holds it) and of a card title, typed,
    // which no list holds.
    auto unified = [&](qint64 c) -> std::function<PathResult()> {
        const UnifiedRead shown = ReadUnified(db(), {c}, shownBrl("10,00"));
        EXPECT_EQ(shown.refusal, QString());
        EXPECT_EQ(shown.toSettle(), shownBrl("290,00"));
        return [&, shown] {
            const UnifiedOutcome out = SettleUnified(db(), shown, today().addDays(-1), cashier());
            if (out.done) return PathResult{Ended::Settled, {}};
            if (out.dayChanged) return PathResult{Ended::DayChanged, out.refusal};
            if (out.refusal.contains("excluído")) return PathResult{Ended::Deleted, out.refusal};
            if (out.refusal.contains("quitado")) return PathResult{Ended::Paid, out.refusal};
            return PathResult{out.changed ? Ended::Changed : Ended::Settled, out.refusal};
        };
    };
    auto unifiedRecorded = [&](qint64 c) {
        EXPECT_EQ(column(c, "vlliq"), "290.00");
        EXPECT_EQ(column(c, "vldesc"), "10.00");
        EXPECT_EQ(column(c, "dtquitacao"), today().addDays(-1).toString(Qt::ISODate));
    };
    const Ended unifiedExpected[5] = {Ended::Settled, Ended::Changed, Ended::Paid, Ended::Deleted,
                                        Ended::DayChanged};
    QList<Path> all(std::begin(paths), std::end(paths));
    for (const auto& [name, means, isListed] :
         {std::tuple{"Quitar Carnê Unificado, a title a list holds", kBooklet, true},
          std::tuple{"Quitar Carnê Unificado, a typed title no list holds", kCard, false}}) {
        Path p{name, means, isListed, unified, unifiedRecorded, {}};
        std::copy(std::begin(unifiedExpected), std::end(unifiedExpected), p.expected);
        all << p;
    }

    const QString dayChanged = DayChangedMessage();
    for (const Path& path : all) {
        for (const Situation situation : kSituations) {
            const Ended expected = path.expected[int(situation)];
            SCOPED_TRACE(std::string(path.name) + ", " + nameOf(situation) + ": " + nameOf(expected));
            db().exec("set timestamp = default");
            db().exec("delete from contasreceber");
            emptySwapTables();
            const qint64 codrec = addTitle(addStudent("ANA SOUZA"), "300.00", today().addDays(-5), path.means);
            ASSERT_EQ(listed(codrec), path.listed);
            const std::function<PathResult()> pay = path.show(codrec);
            happen(situation, codrec);
            const QString before = snapshot();
            const PathResult result = pay();
            EXPECT_EQ(result.outcome, expected) << "got " << nameOf(result.outcome) << ": "
                                                << result.message.toStdString();
            if (result.outcome == Ended::Settled) {
                path.recorded(codrec);
                continue;
            }
            EXPECT_EQ(snapshot(), before) << "a refusal writes nothing";
            EXPECT_FALSE(result.message.isEmpty());
            // The day is told as the day, never as another workstation's doing; a deleted title as deleted.
            EXPECT_EQ(result.message.contains("mudou"), expected == Ended::DayChanged) << result.message.toStdString();
            EXPECT_EQ(result.message.contains("excluído"),
                      expected == Ended::Deleted || expected == Ended::PaidOrDeleted)
                << result.message.toStdString();
            if (expected == Ended::DayChanged) {
                EXPECT_FALSE(result.message.contains("outra estação")) << result.message.toStdString();
                if (path.name == std::string("Quitar") || path.name == std::string("Quitar com Juros"))
                    EXPECT_EQ(result.message, dayChanged);
            }
        }
    }
}

// The desk's rows carry the server's date of their read, which the desk holds against the server's
// date at the moment of an action.
TEST_F(ShownAmounts, TheListsCarryTheDateTheirDaysPastDueCountTo) {
    const qint64 codrec = addTitle(addStudent("ANA SOUZA"), "300.00", today());
    const DeskParameters p = DeskParameters::read(db());
    const auto [sql, params] = DeskListQuery(db(), p.means, DeskTab::Tuition, today().addYears(-1), today().addYears(1))
                                   .wholeStatement();
    const DeskTitle read = DeskTitle::fromRow(db().first(sql, params).value());
    ASSERT_EQ(read.codrec, codrec);
    EXPECT_EQ(read.readOn, today());
    EXPECT_EQ(read.atraso, 0);
    EXPECT_FALSE(DayMovedOn(db(), {read.readOn}));
    EXPECT_FALSE(DayMovedOn(db(), {QDate()})) << "an unknown date is left out";
    happen(Situation::DayChanged, codrec);
    EXPECT_TRUE(DayMovedOn(db(), {read.readOn}));
    const DeskTitle again = DeskTitle::fromRow(db().first(sql, params).value());
    EXPECT_EQ(again.readOn, read.readOn.addDays(1));
    EXPECT_EQ(again.atraso, 1);
}

}  // namespace
}  // namespace tessaly::test
