/*
 * Tests for the printed forms of a generated booklet. Booklets are built through the real
 * generation path, and their rows are read back with BookletStubRows or UnifiedBookletRows. The
 * tests then lay them out as fixed-column text pages (StubPageA, StubPageB, UnifiedLeaves,
 * StudentLeaves) or as graphic page reports. Text pages are checked two ways: through the
 * flattened per-page text, where neighbouring texts can overwrite each other, and through the
 * texts as placed, each with its column. The last test renders the widest discount line, confirms
 * it is squeezed into its stub with visible word gaps, and counts it in the written PDF.
 */
#include "ReceivablesFixture.h"

#include "print/PdfTools.h"
#include "receivables/BookletMaintenance.h"
#include "receivables/BookletPrints.h"
#include "receivables/PaymentBooklet.h"
#include "support/PageInk.h"

#include <QTemporaryDir>

#include <algorithm>

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ReceivablesFixture;

class BookletPrintsTest : public ReceivablesFixture {
protected:
    // A generated booklet of 12 instalments of 350,00 from 10/02/2025; returns its order.
    qint64 booklet(const Enrolment& e) {
        // The booklet's first due date is 10/02/2025, generated as if on 10/01/2025. Every due
        // date and instalment label asserted below is derived from that start.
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
    // "column:text" of every text on a line, left to right.
    static QStringList placed(const print::TextPage& page, int index, int line) {
        QList<print::TextPage::Text> texts = page.textsAt(index, line);
        // A stable sort keeps texts that share a column in the order textsAt returned them, so the
        // expected lists stay deterministic.
        std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.column < b.column; });
        QStringList out;
        for (const auto& t : texts) out << QStringLiteral("%1:%2").arg(t.column).arg(t.text);
        return out;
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
    // Twelve titles at four per page give three pages.
    ASSERT_EQ(page.pageCount(), 3);
    const QStringList first = page.pageText(0);
    ASSERT_EQ(first.size(), 66);
    // Each title is printed three times across the line, at columns 10, 40 and 70, and every copy
    // must carry the same texts.
    for (int col : {10, 40, 70}) {
        SCOPED_TRACE(col);
        EXPECT_EQ(at(first, 2, col, 20), QStringLiteral("|COLEGIO MONTE VERDE"));
        EXPECT_EQ(at(first, 6, col, 20), QStringLiteral("|Aluno  : JOAO ANDRE"));
        EXPECT_EQ(at(first, 8, col, 15), QStringLiteral("|Parcela      :"));
        EXPECT_EQ(at(first, 12, col, 26), QStringLiteral("|Vencimento   : 10/02/2025"));
    }
    // Placed as on paper; in the dump the narrow pitches run into the next stub.
    QStringList line8;
    // This list is built without sorting, so it also checks that textsAt returns the placed texts
    // from left to right.
    for (const auto& t : page.textsAt(0, 8)) line8 << QStringLiteral("%1:%2").arg(t.column).arg(t.text);
    EXPECT_EQ(line8, QStringList({"10:|Parcela      : 1/12", "25:Turno  : Matutino", "40:|Parcela      : 1/12",
                                  "55:Turno  : Matutino", "70:|Parcela      : 1/12", "85:Turno  : Matutino"}));
    for (const auto& t : page.textsAt(0, 11))
        EXPECT_EQ(t.text, QStringLiteral("|Valor        : _ _ _ _ _ _ _ _ _ _ _ _ _")) << t.column;
    EXPECT_TRUE(first.at(7).contains(QStringLiteral("Turno  : Matutino")));
    EXPECT_EQ(first.at(14), QString(95, QLatin1Char('-')));
    // The value is never printed on these stubs, only the blank of underscores.
    EXPECT_FALSE(page.dumpText().contains(QStringLiteral("350,00")));
    EXPECT_EQ(at(page.pageText(2), 12 + 45, 10, 26), QStringLiteral("|Vencimento   : 10/01/2026"));
}

TEST_F(BookletPrintsTest, StubPageBHasTwoStubsAndTheMessageOfTheBookletsOwnEnrolment) {
    const Enrolment e = addSchoolEnrolment(QStringLiteral("ANA SOUZA"));
    const qint64 numped = booklet(e);
    // A re-enrolment for next year with another discount does not change this year's stubs.
    addEnrolment(e.codcli, e.codturma, e.codcurso, "400.00", 12, "S", "380.00");
    // Messages are read through the booklet's order, so they come from the enrolment the booklet
    // was generated for. The re-enrolment's 380,00 is ignored.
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
        // In the flattened text the school stub's LANC field is cut to 12 columns, so only the
        // first two digits of the code survive. The placed text at column 83 keeps the whole code.
        EXPECT_EQ(at(first, 9, 30, 12), QStringLiteral("LANC....: ") + QString::number(rows.first().codrec).left(2));
        EXPECT_EQ(at(first, 13, 30, 16), QStringLiteral("VALOR...: 350,00"));
        // The family's stub: the code and the value at column 83.
        auto placedAt = [&](int line, int column) {
            for (const auto& t : page.textsAt(0, line))
                if (t.column == column) return t.text;
            return QString();
        };
        EXPECT_EQ(placedAt(9, 83), QStringLiteral("LANC....: %1").arg(rows.first().codrec));
        EXPECT_EQ(placedAt(13, 83), QStringLiteral("VALOR...: 350,00"));
        EXPECT_EQ(first.at(20).trimmed(), QString(96, QLatin1Char('-')));
        // A bar at column 52 separates the school's stub from the family's.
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

TEST_F(BookletPrintsTest, UnifiedLeavesGatherTheBrothersInstalmentsWithTheirTotal) {
    const Enrolment ana = addSchoolEnrolment(QStringLiteral("ANA LIMA"));
    const Enrolment bia = addSchoolEnrolment(QStringLiteral("BIÁ LIMA"));
    const qint64 anaOrder = booklet(ana);
    booklet(bia);
    ASSERT_EQ(UnifyBooklets(db(), {ana.codcli, bia.codcli}).outcome, UnifyResult::Outcome::Unified);
    // A received instalment leaves the leaf; the other currencies never print.
    db().exec("update contasreceber set dtquitacao = '2025-02-10' where numped = :n and parcela = '1/12'",
              {{"n", anaOrder}});

    // Asking for either brother returns the whole unified number. The rows are 24 titles minus
    // Ana's received 1/12, leaving 23.
    const UnifiedStubRows unified = UnifiedBookletRows(db(), bia.codcli);
    EXPECT_EQ(unified.CodUni, 1);
    ASSERT_EQ(unified.rows.size(), 23);
    const print::TextPage page = UnifiedLeaves(unified.rows);
    // One leaf per instalment number gives 12 leaves of 24 lines each.
    ASSERT_EQ(page.pageCount(), 12);
    EXPECT_EQ(page.pageText(0).size(), 24);
    auto texts = [&](int index, int line) { return placed(page, index, line); };
    const StubRow& first = unified.rows.first();  // Bia's 1/12, the only open title of the first label
    const QString code = QString::number(first.codrec);
    // Each title's line carries three stubs starting at columns 2, 48 and 72. On the two narrower
    // stubs the description is cut to fit.
    EXPECT_EQ(texts(0, 8), QStringList({"2:" + code + " BIA LIMA", "21:5º ANO - ENSINO FUNDAMENTAL", "37:350,00",
                                        "48:" + code + " BIA LIMA", "59:5º ANO", "62:350,00", "72:" + code + " BIA LIMA",
                                        "83:5º ANO", "86:350,00"}));
    EXPECT_TRUE(texts(0, 9).isEmpty());
    const QString student = QString::number(bia.codcli);
    EXPECT_EQ(texts(0, 5), QStringList({"37:" + student, "49:" + student, "72:" + student}));
    EXPECT_EQ(texts(0, 18), QStringList({"35:350,00", "59:350,00", "82:350,00"}));
    EXPECT_EQ(texts(0, 20), QStringList({"2:01", "10:10/02/2025", "49:01", "57:10/02/2025", "66:01", "81:10/02/2025"}));
    EXPECT_EQ(texts(0, 16), QStringList({"2:OBS.: O pagamento efetuado antes do vencimento tera 10% de desconto."}));
    // The second instalment: both students, the sum of the two.
    EXPECT_EQ(page.textsAt(1, 8).size() + page.textsAt(1, 9).size(), 18);
    // The second leaf's total is 350,00 + 350,00 = 700,00.
    EXPECT_EQ(texts(1, 18), QStringList({"35:700,00", "59:700,00", "82:700,00"}));
    EXPECT_EQ(texts(11, 20).first(), QStringLiteral("2:12"));

    // Ten titles of one instalment: eight on a leaf without foot, two on a leaf with the total.
    QList<StubRow> many;
    for (int k = 0; k < 10; ++k) {
        // These are copies of one title with new codes, so all ten share the same instalment and
        // fall on the same leaf sequence.
        StubRow r = first;
        r.codrec = 100 + k;
        r.vlliq = Money::parse("10,05");
        many << r;
    }
    const print::TextPage long_ = UnifiedLeaves(many);
    ASSERT_EQ(long_.pageCount(), 2);
    EXPECT_FALSE(long_.textsAt(0, 15).isEmpty());
    EXPECT_TRUE(long_.textsAt(0, 18).isEmpty());
    EXPECT_TRUE(long_.textsAt(1, 10).isEmpty());
    EXPECT_EQ(placed(long_, 1, 18).first(), QStringLiteral("35:100,50"));

    // The part before the slash, trimmed and padded to two digits, becomes the number. For
    // example, " 7/9" gives "07", and a label with no number, such as "X", gives "00".
    for (const auto& [label, number] : {std::pair{"3/12", "03"}, {"12/12", "12"}, {" 7/9", "07"}, {"X", "00"}})
        EXPECT_EQ(InstalmentNumber(QString::fromLatin1(label)), QString::fromLatin1(number)) << label;
}

TEST_F(BookletPrintsTest, AStudentOutsideAnyUnifiedBookletGetsALeafPerTitle) {
    const Enrolment e = addSchoolEnrolment(QStringLiteral("CAIO LIMA"));
    booklet(e);
    // A student outside any unified number gets number 0 and only their own twelve titles.
    const UnifiedStubRows own = UnifiedBookletRows(db(), e.codcli);
    EXPECT_EQ(own.CodUni, 0);
    ASSERT_EQ(own.rows.size(), 12);
    const print::TextPage page = StudentLeaves(own.rows);
    ASSERT_EQ(page.pageCount(), 12);
    const QStringList line8 = placed(page, 2, 8), line9 = placed(page, 2, 9);
    const QString code = QString::number(own.rows.at(2).codrec);
    EXPECT_EQ(line8, QStringList({"2:" + code + " CAIO LIMA", "21:5º ANO - ENSINO FUNDAMENTAL", "37:350,00",
                                  "48:CAIO LIMA", "55:5º ANO - E", "62:350,00", "72:CAIO LIMA", "79:5º ANO - E",
                                  "86:350,00"}));
    EXPECT_EQ(line9, QStringList({"48:" + code, "72:" + code}));
    EXPECT_EQ(placed(page, 2, 20).first(), QStringLiteral("2:03"));
}

TEST_F(BookletPrintsTest, PageReportsPrintFourTitlesAPageWithOrWithoutValues) {
    const Enrolment e = addSchoolEnrolment(QStringLiteral("ANA SOUZA"));
    const qint64 numped = booklet(e);
    const QList<StubRow> rows = BookletStubRows(db(), numped);
    EXPECT_EQ(InkjetDiscountLine(ReadStubMessages(db(), numped)),
              QStringLiteral("Pagando até o dia do vencimento o valor da mensalidade é de R$ 330,00"));
    EXPECT_EQ(InkjetDiscountLine({Money(), false}), QStringLiteral("Evite acréscimos pague em dias o seu carnê."));
    EXPECT_EQ(InkjetDiscountLine({Money::parse("330,00"), true}), QStringLiteral("Pagando até o dia 10"));

    const print::PageReport with = BookletPageReport(company(), rows, true, QStringLiteral("Pagando até o dia 10"));
    const print::PageReport without = BookletPageReport(company(), rows, false);
    for (const print::PageReport* report : {&with, &without}) {
        ASSERT_EQ(report->pageCount(), 3);
        const QStringList first = report->pageTexts(0);
        // Each page holds four titles with two stubs each, the school's and the family's, so each
        // company and student text appears eight times.
        EXPECT_EQ(first.count(QStringLiteral("COLÉGIO MONTE VERDE")), 8);
        EXPECT_EQ(first.count(QStringLiteral("RUA DAS ACÁCIAS - JARDIM")), 8);
        EXPECT_EQ(first.count(QStringLiteral("TELEFONE: (19)3333-4444")), 8);
        EXPECT_EQ(first.count(QStringLiteral("ANA SOUZA")), 8);
        // An instalment appears only on its own title's two stubs, and the fifth title starts the
        // next page.
        EXPECT_EQ(first.count(QStringLiteral("4/12")), 2);
        EXPECT_EQ(first.count(QStringLiteral("Vl. Recebido:")), 8);
        EXPECT_EQ(first.count(QStringLiteral("10/04/2025")), 2);
        EXPECT_FALSE(first.contains(QStringLiteral("5/12")));
        EXPECT_TRUE(report->pageTexts(2).contains(QStringLiteral("10/01/2026")));
    }
    // Values and the discount line are printed only when requested; without them, neither text
    // appears anywhere.
    EXPECT_EQ(with.pageTexts(0).count(QStringLiteral("350,00")), 8);
    EXPECT_EQ(with.pageTexts(0).count(QStringLiteral("Pagando até o dia 10")), 8);
    EXPECT_FALSE(without.dumpText().contains(QStringLiteral("350,00")));
    EXPECT_FALSE(without.dumpText().contains(QStringLiteral("Pagando")));
    // The school's and the family's stub side by side, the band's four stubs one under the other.
    const QString dump = with.dumpText();
    EXPECT_TRUE(dump.contains(QStringLiteral("Lançamento:")));
    EXPECT_TRUE(dump.contains(QStringLiteral("Pago  em _____/______/_____")));
}

// The discount line of the inkjet stubs with the largest discount an enrolment holds: wider than its
// stub, it is reduced into it, and on the page and in the PDF its words stand apart, on both stubs of
// every title.
TEST_F(BookletPrintsTest, TheLongestDiscountLineFitsItsStubWithItsWordsApart) {
    const Enrolment e = addSchoolEnrolment(QStringLiteral("ANA SOUZA"));
    const qint64 numped = booklet(e);
    // The enrolment's discounted value is set to the largest this column is used with here,
    // producing the widest discount line the stubs must hold.
    db().exec("update cadmatricula set VlDescontado = 9999999999999.99 where codmatricula = :m",
              {{"m", e.codmatricula}});
    const QString line = InkjetDiscountLine(ReadStubMessages(db(), numped));
    ASSERT_EQ(line,
              QStringLiteral("Pagando até o dia do vencimento o valor da mensalidade é de R$ 9.999.999.999.999,99"));
    const print::PageReport report = BookletPageReport(company(), BookletStubRows(db(), numped), true, line);
    ASSERT_EQ(report.pageCount(), 3);

    const double dpi = 600;
    const QImage page = report.renderPage(0, dpi);
    int drawn = 0;
    for (const print::ReportItem& item : report.items(0)) {
        if (item.kind != print::ReportItem::Text || item.text != line) continue;
        ++drawn;
        SCOPED_TRACE(drawn);
        const QRectF box = item.rect;
        // Natural is the line's unscaled width in its font. The scale factor box.width() /
        // natural, applied to a space's width, gives the width a space has once the line is
        // reduced into its box.
        const double natural = print::PageReport::textWidth(line, item.font);
        ASSERT_GT(natural, box.width());  // the case in point: the line is wider than its stub
        const double blank = print::PageReport::textWidth(QStringLiteral(" "), item.font) * box.width() / natural;
        // The ink search is widened by 1 on each side. Any blank run of at least 0.85 of the
        // reduced space width counts as a gap between words.
        const test::LineInk ink = test::InkOfLine(page, dpi, box.adjusted(-1, 0, 1, 0), 0.85 * blank);
        ASSERT_FALSE(ink.ink.isNull());
        EXPECT_GE(ink.ink.left(), box.left() - 0.2);
        EXPECT_LE(ink.ink.right(), box.right() + 0.2);
        // Finding at least as many gaps as the line has spaces shows that no two words were
        // printed touching.
        EXPECT_GE(ink.gaps, int(line.count(QLatin1Char(' '))));
    }
    // Four titles with two stubs each put the line on the first page eight times.
    EXPECT_EQ(drawn, 8);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("carne.pdf"));
    QString error;
    ASSERT_TRUE(report.writePdf(path, &error)) << error.toStdString();
    EXPECT_EQ(test::PdfText(path).simplified().count(line), 24);
}
