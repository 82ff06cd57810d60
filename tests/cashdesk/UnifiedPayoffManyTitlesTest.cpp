// "Quitar Carnê Unificado" over many titles: a fixed number of statements whatever the titles typed, and
// the same stored bytes and the same refusals as a read and a guarded update per title gave.
#include "CashDeskFixture.h"

#include "cashdesk/DeskDay.h"
#include "cashdesk/UnifiedPayoff.h"
#include "receivables/ReceivableTitle.h"
#include "support/RoundTrips.h"
#include "support/StoredBytes.h"

#include <functional>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

// The settlement as it was: each title read, then each one changed by its own guarded update.
UnifiedOutcome SettleOneTitleAtATime(db::Database& db, const UnifiedRead& shown, const QDate& paidOn,
                                     const Cashier& cashier) {
    // A refusal returns early with this outcome and done left unset, always before tx.commit(), so
    // none of the per-title updates below is committed.
    UnifiedOutcome out;
    // Every title-level refusal goes through here: it marks the outcome as changed elsewhere,
    // keeps the message and returns a copy of the outcome.
    auto elsewhere = [&](const QString& text) {
        out.changed = true;
        out.refusal = text;
        return out;
    };
    db::Transaction tx(db);
    QList<qint64> codes;
    for (const UnifiedTitle& t : shown.titles) codes << t.codrec;
    // All shown codes are locked in one call before any title is checked, so the checks and
    // updates below work on titles this transaction already holds.
    receivables::LockTitles(db, codes);
    // Titles are checked in the order they were shown, so the first failing one is named; in the
    // case typed as 503, 501 with both values changed, the refusal names 503.
    for (const UnifiedTitle& t : shown.titles) {
        const auto stored = receivables::FindTitle(db, t.codrec);
        // A title missing from the table counts as deleted at another workstation.
        if (!stored)
            return elsewhere(QStringLiteral("O lançamento %1 foi excluído em outra estação de trabalho. Nenhum "
                                            "título foi baixado.")
                                 .arg(t.codrec));
        if (!stored->isOpen())
            return elsewhere(QStringLiteral("O lançamento %1 já está quitado. Nenhum título foi baixado.").arg(t.codrec));
        // The value, the student and the installment are compared with what was shown; 502 stored
        // at 1234.57 against a shown 1234.56 is refused.
        if (stored->vlliq != t.vlliq || stored->codcli != t.codcli || stored->parcela != t.parcela)
            return elsewhere(QStringLiteral("O lançamento %1 foi alterado em outra estação de trabalho depois de "
                                            "mostrado. Nenhum título foi baixado: repita a operação para "
                                            "conferir os valores atuais.")
                                 .arg(t.codrec));
    }
    // The day is checked only after every title has passed, and only when readOn is valid; with
    // readOn moved back one day, the "read yesterday" case is refused here.
    if (shown.readOn.isValid() && ServerToday(db) != shown.readOn) {
        out.dayChanged = true;
        out.refusal = QStringLiteral("A data mudou desde que os títulos foram mostrados (passou da meia-noite). "
                                     "Nenhum título foi baixado: repita a operação.");
        return out;
    }
    for (const UnifiedTitle& t : shown.titles) {
        // Each title is settled at its shown value minus the same discount, e.g. 501: 350.00 -
        // 10.00 = 340.00 and 503: 10.01 - 10.00 = 0.01, and cxencerrado is written as a null date.
        const QList<QPair<QString, QVariant>> values{{"moeda", cashier.cashMeans},
                                                     {"vlliq", (t.vlliq - shown.discount).toSql()},
                                                     {"vldesc", shown.discount.toSql()},
                                                     {"codbanco", cashier.cashDesk},
                                                     {"dtquitacao", paidOn},
                                                     {"codusurbaixa", cashier.user},
                                                     {"cxencerrado", QVariant(QMetaType(QMetaType::QDate))}};
        // A guarded change that fails is reported as a title already paid, and the early return
        // leaves the earlier updates uncommitted.
        if (!receivables::ChangeOpenTitle(db, t.codrec, values))
            return elsewhere(QStringLiteral("O lançamento %1 já está quitado. Nenhum título foi baixado.").arg(t.codrec));
    }
    tx.commit();
    // done is set only after the commit, so a true done means every title was written.
    out.done = true;
    return out;
}

class UnifiedPayoffManyTitles : public CashDeskFixture {
protected:
    // Titles of every shape the settlement meets, stored afresh with the same keys each time.
    void storeTitles() {
        // Truncating keeps the explicit codes 501 to 504 the same on every store, which the byte
        // comparison and the pinned result rely on.
        db().exec("truncate table contasreceber");
        db().exec("delete from cadcliente where codcli in (81, 82, 83)");
        db().exec("insert into cadcliente (codcli, cliente) values (81, 'ANA SOUZA'), (82, 'D''ÁVILA'), (83, 'CAIO')");
        // The rows mix nulls, zeros, an apostrophe in the student's name, a CRLF history, an empty
        // history and a large value, so both settlements meet every stored shape.
        db().exec(
            "insert into contasreceber (codrec, numped, codcli, parcela, vlliq, vltotal, VlDescontado, dtfaturamento, "
            "dtvencimento, moeda, moedaorig, acertado, codusur, nomeusur, historico, cxencerrado, vldesc, codbanco, "
            "codusurbaixa) values "
            "(501, 40, 81, '3/12', 350.00, 350.00, 340.00, '2024-01-05', '2024-03-01', 2, '2', 'S', 7, 'MARIA', "
            "'MENSALIDADE', '2024-02-29', null, null, null),"
            "(502, 41, 82, '0', 1234.56, null, null, '2024-01-05', '2024-02-01', null, null, 'N', null, null, "
            "'Linha 1\r\nLinha 2', null, 0.00, 0, 0),"
            "(503, 42, 83, '1/1', 10.01, 10.01, null, '2024-01-05', '2024-04-01', 4, '4', 'S', 7, 'maria', '', null, "
            "5.00, 1, 3),"
            "(504, 42, 83, '2/2', 99999.99, 99999.99, null, '2024-01-05', '2024-05-01', 3, '3', 'S', 7, 'MARIA', null, "
            "null, null, null, null)");
    }
    // `n` open titles of 10,00 of one student.
    QList<qint64> storeManyTitles(int n) {
        db().exec("truncate table contasreceber");
        const qint64 ana = addStudent("ANA SOUZA");
        QList<qint64> codes;
        for (int i = 0; i < n; ++i)
            codes << addTitle(ana, "10.00", today().addDays(i - 5), kBooklet, QStringLiteral("%1/%2").arg(i + 1).arg(n));
        return codes;
    }
};

// Each case: the titles typed, the discount, and what another workstation does after the desk read them.
TEST_F(UnifiedPayoffManyTitles, LeavesWhatAnUpdatePerTitleLeft) {
    // Saves the session's sql_mode, clears it so the server accepts a statement such as a zero
    // date, and restores it afterwards.
    const auto relaxed = [&](const char* statement) {
        db().exec("set @modo = @@session.sql_mode");
        db().exec("set session sql_mode = ''");
        db().exec(QString::fromLatin1(statement));
        db().exec("set session sql_mode = @modo");
    };
    struct Case {
        const char* what;
        QList<qint64> codes;
        const char* discount;
        std::function<void(UnifiedRead&)> meanwhile;
    };
    const Case cases[] = {
        {"three titles, typed out of key order, with a discount", {503, 501, 502}, "10.00", {}},
        {"every shape without a discount", {504, 502, 501, 503}, "0", {}},
        {"one title", {502}, "0.56", {}},
        {"one deleted elsewhere", {501, 502, 503}, "1", [&](UnifiedRead&) { db().exec("delete from contasreceber where codrec = 502"); }},
        {"one paid elsewhere", {501, 502, 503}, "1",
         [&](UnifiedRead&) { db().exec("update contasreceber set dtquitacao = '2024-03-04' where codrec = 503"); }},
        {"one changed elsewhere", {501, 502, 503}, "1",
         [&](UnifiedRead&) { db().exec("update contasreceber set vlliq = 1234.57 where codrec = 502"); }},
        {"one of another student now", {501, 502}, "1",
         [&](UnifiedRead&) { db().exec("update contasreceber set codcli = 83 where codrec = 501"); }},
        {"one with a zero settlement date", {501, 503, 502}, "1",
         [&](UnifiedRead&) { relaxed("update contasreceber set dtquitacao = '0000-00-00' where codrec = 503"); }},
        {"two refusals: the first typed is named", {503, 501}, "1",
         [&](UnifiedRead&) { db().exec("update contasreceber set vlliq = 1 where codrec in (501, 503)"); }},
        {"read yesterday", {501, 502}, "1", [&](UnifiedRead& r) { r.readOn = r.readOn.addDays(-1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each run stores the titles afresh, reads them, lets the case change them as another
        // workstation would, settles them and snapshots every stored row, so both settlements
        // start from equal data.
        const auto run = [&](const std::function<UnifiedOutcome(const UnifiedRead&)>& settle) {
            storeTitles();
            UnifiedRead shown = ReadUnified(db(), c.codes, Money::fromSql(QString::fromLatin1(c.discount)));
            // Every case's typed codes and discount read cleanly; any refusal must come from the
            // change made afterwards.
            EXPECT_TRUE(shown.refusal.isEmpty()) << shown.refusal.toStdString();
            if (c.meanwhile) c.meanwhile(shown);
            const UnifiedOutcome out = settle(shown);
            return std::make_pair(out, RowBytes(db(), QStringLiteral("contasreceber"), QStringLiteral("1=1")));
        };
        // The settlement that checks and updates one title at a time gives the expected flags,
        // message and stored bytes for the unified settlement.
        const auto [before, oneAtATime] =
            run([&](const UnifiedRead& s) { return SettleOneTitleAtATime(db(), s, QDate(2024, 3, 5), cashier()); });
        const auto [now, stored] =
            run([&](const UnifiedRead& s) { return SettleUnified(db(), s, QDate(2024, 3, 5), cashier()); });
        EXPECT_EQ(now.done, before.done);
        EXPECT_EQ(now.changed, before.changed);
        EXPECT_EQ(now.dayChanged, before.dayChanged);
        EXPECT_EQ(now.refusal, before.refusal);
        // Byte equality of every row, refused cases included, shows that a refusal left the table
        // just as the old settlement did.
        EXPECT_EQ(stored, oneAtATime) << ChangedBytesText(oneAtATime, stored);
    }

    // Pinned: the first case settles the three at 340,00, 1.224,56 and 0,01, in cash at desk 2.
    storeTitles();
    ASSERT_TRUE(SettleUnified(db(), ReadUnified(db(), {503, 501, 502}, Money::fromSql("10.00")), QDate(2024, 3, 5),
                              cashier())
                    .done);
    // Nulls in cxencerrado show as '-', so the expected string shows the closing date cleared on
    // each settled title.
    EXPECT_EQ(db().scalar("select group_concat(concat(codrec, ' ', vlliq, ' ', vldesc, ' ', moeda, ' ', codbanco, ' ', "
                          "dtquitacao, ' ', codusurbaixa, ' ', coalesce(cxencerrado, '-')) order by codrec) "
                          "from contasreceber where dtquitacao is not null")
                  .toString(),
              "501 340.00 10.00 1 2 2024-03-05 7 -,502 1224.56 10.00 1 2 2024-03-05 7 -,"
              "503 0.01 10.00 1 2 2024-03-05 7 -");
}

// The same statements for 2 titles and for 40.
TEST_F(UnifiedPayoffManyTitles, SendsAFixedNumberOfStatementsWhateverTheTitles) {
    QList<qint64> trips;
    for (int n : {2, 40}) {
        const QList<qint64> codes = storeManyTitles(n);
        const UnifiedRead shown = ReadUnified(db(), codes, Money::fromSql("1.00"));
        ASSERT_EQ(shown.titles.size(), n) << shown.refusal.toStdString();
        // Counting starts after the read, so only the settlement's own statements are compared.
        RoundTrips counted(db());
        const UnifiedOutcome out = SettleUnified(db(), shown, today(), cashier());
        trips << counted.sinceLast();
        ASSERT_TRUE(out.done) << out.refusal.toStdString();
        // Each 10,00 title is settled at 10.00 - 1.00 = 9.00 with a discount of 1.00.
        EXPECT_EQ(count("contasreceber", "dtquitacao is not null and vlliq = 9.00 and vldesc = 1.00"), n);
    }
    // The same count for 2 and 40 titles means the statements do not grow with the number of
    // titles, and the count stays at 8 or fewer.
    EXPECT_EQ(trips[0], trips[1]);
    EXPECT_LE(trips[1], 8);
}

}  // namespace
}  // namespace tessaly::test
