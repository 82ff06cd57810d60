#include "ReceivablesFixture.h"

#include "receivables/BookletPrints.h"
#include "receivables/PaymentBooklet.h"

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

class BookletPrintsTest : public ReceivablesFixture {
protected:
    // A generated booklet of 12 instalments of 350,00 from 10/02/2025; returns its order.
    qint64 booklet(const Enrolment& e) {
        BookletRequest r = RequestFor(*EnrolmentWithoutBooklet(db(), e.codmatricula), QDate(2025, 2, 10));
        r.userCode = "7";
        r.login = "MARIA";
        r.employeeCode = "3";
        r.today = QDate(2025, 1, 10);
        const BookletResult result = GenerateBooklet(db(), r);
        EXPECT_EQ(result.outcome, BookletResult::Outcome::Generated);
        return result.numped;
    }
    StubCompany company() {
        StubCompany c;
        c.fantasia = QStringLiteral("COLÉGIO MONTE VERDE");
        c.endereco = QStringLiteral("RUA DAS ACÁCIAS");
        c.bairro = QStringLiteral("JARDIM");
        c.cidade = QStringLiteral("CAMPINAS");
        c.uf = "SP";
        c.telefone = "(19)3333-4444";
        return c;
    }
    static QString at(const QStringList& lines, int line, int column, int length) {
        return lines.at(line - 1).mid(column - 1, length);
    }
};

TEST_F(BookletPrintsTest, StubPageAPrintsFourTitlesAPageWithTheValueLeftBlank) {
    const Enrolment e = addSchoolEnrolment(QStringLiteral("JOÃO ANDRÉ"));
    db().exec("update cadmatricula set turno = 'Matutino'");
    const qint64 numped = booklet(e);
    const QList<StubRow> rows = BookletStubRows(db(), numped);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.first().descricao, QStringLiteral("5º ANO - ENSINO FUNDAMENTAL"));

    const print::TextPage page = StubPageA(company(), rows);
    ASSERT_EQ(page.pageCount(), 3);
    const QStringList first = page.pageText(0);
    ASSERT_EQ(first.size(), 66);
    for (int col : {10, 40, 70}) {
        SCOPED_TRACE(col);
        EXPECT_EQ(at(first, 2, col, 20), QStringLiteral("|COLEGIO MONTE VERDE"));
        EXPECT_EQ(at(first, 6, col, 20), QStringLiteral("|Aluno  : JOAO ANDRE"));
        EXPECT_EQ(at(first, 8, col, 15), QStringLiteral("|Parcela      :"));
        EXPECT_EQ(at(first, 12, col, 26), QStringLiteral("|Vencimento   : 10/02/2025"));
    }
    // Placed as on paper; in the dump the narrow pitches run into the next stub.
    QStringList line8;
    for (const auto& t : page.textsAt(0, 8)) line8 << QStringLiteral("%1:%2").arg(t.column).arg(t.text);
    EXPECT_EQ(line8, QStringList({"10:|Parcela      : 1/12", "25:Turno  : Matutino", "40:|Parcela      : 1/12",
                                  "55:Turno  : Matutino", "70:|Parcela      : 1/12", "85:Turno  : Matutino"}));
    for (const auto& t : page.textsAt(0, 11))
        EXPECT_EQ(t.text, QStringLiteral("|Valor        : _ _ _ _ _ _ _ _ _ _ _ _ _")) << t.column;
    EXPECT_TRUE(first.at(7).contains(QStringLiteral("Turno  : Matutino")));
    EXPECT_EQ(first.at(14), QString(95, QLatin1Char('-')));
    EXPECT_FALSE(page.dumpText().contains(QStringLiteral("350,00")));
    EXPECT_EQ(at(page.pageText(2), 12 + 45, 10, 26), QStringLiteral("|Vencimento   : 10/01/2026"));
}

TEST_F(BookletPrintsTest, StubPageBHasTwoStubsAndTheMessageOfTheBookletsOwnEnrolment) {
    const Enrolment e = addSchoolEnrolment(QStringLiteral("ANA SOUZA"));
    const qint64 numped = booklet(e);
    // A re-enrolment for next year with another discount does not change this year's stubs.
    addEnrolment(e.codcli, e.codturma, e.codcurso, "400.00", 12, "S", "380.00");
    const StubMessages own = ReadStubMessages(db(), numped);
    EXPECT_EQ(own.discount, Money::parse("330,00"));
    EXPECT_FALSE(own.alternative);

    const QList<StubRow> rows = BookletStubRows(db(), numped);
    const struct {
        const char* name;
        StubMessages messages;
        const char* line19;
        const char* line20;
        int column;
    } cases[] = {
        {"discount", {Money::parse("330,00"), false}, "Pagando ate o dia do vencimento ",
         "o valor da mensalidade e de R$ 330,00", 53},
        {"no discount", {Money(), false}, "Pague em dia o seu carne.", "", 54},
        {"alternative", {Money::parse("330,00"), true}, "Pagando ate o dia 10 do mes de FEVEREIRO, desconto de 10%",
         "Apos vencimento, multa de 2% e juros de R$ 0,25 ao dia", 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const print::TextPage page = StubPageB(company(), rows, c.messages);
        ASSERT_EQ(page.pageCount(), 3);
        const QStringList first = page.pageText(0);
        ASSERT_EQ(first.size(), 88);
        EXPECT_EQ(at(first, 1, 23, 19), QStringLiteral("COLEGIO MONTE VERDE"));
        EXPECT_EQ(at(first, 1, 66, 19), QStringLiteral("COLEGIO MONTE VERDE"));
        EXPECT_EQ(at(first, 8, 10, 18), QStringLiteral("ALUNO(A):ANA SOUZA"));
        EXPECT_EQ(at(first, 9, 30, 12), QStringLiteral("LANC....: ") + QString::number(rows.first().codrec).left(2));
        EXPECT_EQ(at(first, 13, 73, 16), QStringLiteral("VALOR...: 350,00"));
        EXPECT_EQ(first.at(20).trimmed(), QString(96, QLatin1Char('-')));
        EXPECT_EQ(at(first, 5, 52, 1), QStringLiteral("|"));
        QStringList messages;
        for (int line : {19, 20})
            for (const auto& t : page.textsAt(0, line))
                if (t.column == 10 || t.column >= 53) messages << QStringLiteral("%1:%2").arg(t.column).arg(t.text);
        QStringList expected{QStringLiteral("10:") + QString::fromUtf8(c.line19),
                             QStringLiteral("%1:").arg(c.column) + QString::fromUtf8(c.line19)};
        if (*c.line20) expected << QStringLiteral("10:") + QString::fromUtf8(c.line20) << QStringLiteral("53:") + QString::fromUtf8(c.line20);
        EXPECT_EQ(messages, expected);
        // The fourth block starts at line 64; the fifth title opens page 2.
        EXPECT_TRUE(first.at(63 + 12).contains(QStringLiteral("VENC....: 10/05/2025")));
        EXPECT_TRUE(page.pageText(1).at(12).contains(QStringLiteral("VENC....: 10/06/2025")));
    }
    // A title due in March names the month without its accent.
    const QStringList march = StubPageB(company(), rows, {Money(), true}).pageText(0);
    EXPECT_TRUE(march.at(21 + 18).contains(QStringLiteral("do mes de MARCO,")));
}
