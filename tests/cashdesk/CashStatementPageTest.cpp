#include "cashdesk/CashSession.h"
#include "core/AmountInWords.h"
#include "core/Text.h"
#include "print/TextPage.h"

#include <QDateTime>
#include <QtMath>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace tessaly::test {
namespace {

using namespace tessaly::cashdesk;

Money Cents(qint64 cents) { return Money::fromCents(cents); }

// A busy day whose cash figure is large and negative: the words and the formula are long.
CashStatement BusyDay() {
    CashStatement s;
    const QDate day(2026, 12, 14);
    for (int i = 0; i < 90; ++i)
        s.receipts.append({1000 + i, i % 7 == 0, QStringLiteral("ALUNO NÚMERO %1 DA SILVA").arg(i), QStringLiteral("3/12"),
                           QStringLiteral("DINHEIRO"), day.addDays(10), Cents(123456)});
    s.perCurrency = {{1, QStringLiteral("DINHEIRO"), Cents(123456)}};
    s.withdrawals = {{day, QTime(9, 15), QStringLiteral("MARIA DAS DORES"), QStringLiteral("DEPÓSITO NO BANCO"),
                      Cents(15000000)}};
    s.supplies = {{day, QTime(8, 0), QStringLiteral("JOSÉ"), QStringLiteral("FUNDO DE CAIXA"), Cents(20000)}};
    s.payables = {{98765, day, QStringLiteral("TRANSFERÊNCIA BANCÁRIA"),
                   QStringLiteral("PAGAMENTO DA FOLHA DE NOVEMBRO DOS PROFESSORES E FUNCIONÁRIOS DA ESCOLA"),
                   Cents(1056179)}};
    s.receiptsTotal = Cents(123456 * 90);
    s.cashReceipts = Cents(123456);
    s.withdrawalsTotal = Cents(15000000);
    s.suppliesTotal = Cents(20000);
    s.payablesTotal = Cents(1056179);
    return s;
}

// Where a text lies on the drawn page, in columns of the page's pitch: each character takes the
// advance of its own pitch.
std::pair<double, double> DrawnSpan(const print::TextPage& page, const print::TextPage::Text& t) {
    const double advance = double(page.defaultPitch()) / (t.style.cpi > 0 ? t.style.cpi : page.defaultPitch()) *
                           (t.style.has(print::Expanded) ? 2 : 1);
    const double width = t.text.size() * advance;
    double start = t.column - 1;
    if (t.align == print::Align::Right) start = t.column - width;
    if (t.align == print::Align::Centre) start = t.column - 0.5 - width / 2;
    return {start, start + width};
}

}  // namespace

TEST(CashStatementPage, EveryLineOfTheLastPageFitsItsPage) {
    const CashStatement s = BusyDay();
    ASSERT_EQ(s.cash(), Cents(-15912723));
    const auto page = CashStatementPage(s, "MARIA", QDateTime(QDate(2026, 12, 14), QTime(17, 5, 9)));
    const int last = page->pageCount() - 1;
    ASSERT_GE(last, 1);

    // The dump: the closing block keeps to the 96 columns, and its words and formula read whole.
    const QStringList lines = page->pageText(last);
    int from = -1;
    for (int i = 0; i < lines.size() && from < 0; ++i)
        if (lines.at(i).startsWith("Total Sangria")) from = i;
    ASSERT_GE(from, 0) << page->dumpText().toStdString();
    QStringList block;
    for (int i = from; i < lines.size(); ++i) {
        EXPECT_LE(lines.at(i).size(), 96) << lines.at(i).toStdString();
        if (!lines.at(i).isEmpty()) block.append(lines.at(i).trimmed());
    }
    const QString joined = block.join(' ');
    const QString words = StripAccents(AmountInWords(s.cash()));
    EXPECT_TRUE(joined.contains("Dinheiro...........: " + words)) << joined.toStdString();
    EXPECT_TRUE(words.endsWith("vinte e tres centavos"));
    EXPECT_TRUE(joined.endsWith("* (Dinheiro=1.234,56 + Abastecimento=200,00) - Sangria=150.000,00 - "
                                "Pagamentos = 10.561,79: -159.127,23"))
        << joined.toStdString();
    // Continuation lines start under what they continue.
    const int words1 = int(lines.indexOf(QRegularExpression("^Dinheiro.*")));
    ASSERT_GT(words1, 0);
    EXPECT_TRUE(lines.at(words1 + 1).contains(QRegularExpression("^ {21}[a-z]"))) << lines.at(words1 + 1).toStdString();

    // The drawn page: nothing runs past the 96 columns on any page (values included), and as laid
    // out the drawing keeps clear of the sheet's outer 5 mm, so it is printed exactly so.
    for (int p = 0; p <= last; ++p)
        for (const print::TextPage::Text& t : page->page(p).texts)
            EXPECT_LE(DrawnSpan(*page, t).second, 96.0 + 1e-9) << "page " << p + 1 << ": " << t.text.toStdString();
    const QRectF ink = page->inkBox(last);
    EXPECT_GE(ink.left(), 5.0 - 1e-6);
    EXPECT_LE(ink.right(), 205.0 + 1e-6);
    EXPECT_TRUE(page->placement(last, page->sheetSizeMm(last), QMarginsF(5, 5, 5, 5)).isIdentity());
    const QImage drawn = page->renderPage(last, 100);
    const int band = qCeil(5.0 / 25.4 * 100) - 1;  // pixels of the outer 5 mm, less one for rounding
    int outside = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if ((x < band || x >= drawn.width() - band || y < band || y >= drawn.height() - band) &&
                qGray(drawn.pixel(x, y)) < 200)
                ++outside;
    EXPECT_EQ(outside, 0);
}

TEST(CashStatementPage, PayableHeadingsStandOverTheirOwnColumns) {
    const auto page = CashStatementPage(BusyDay(), "MARIA", QDateTime(QDate(2026, 12, 14), QTime(17, 5, 9)));
    const int last = page->pageCount() - 1;
    const QStringList lines = page->pageText(last);
    const int heads = int(lines.indexOf(QRegularExpression("^Codigo .*")));
    ASSERT_GT(heads, 0) << page->dumpText().toStdString();
    // In the dump each heading has its own cells, a blank before the next.
    EXPECT_TRUE(lines.at(heads).contains(QRegularExpression("^Codigo +Dt\\. Vencimento +Moeda +Historico +Valor$")))
        << lines.at(heads).toStdString();
    // On the drawn page a blank of the heading's pitch at least between two headings, and between
    // the values of a row.
    for (const int line : {heads + 1, heads + 3}) {
        QList<print::TextPage::Text> texts = page->textsAt(last, line);
        ASSERT_GE(texts.size(), 5) << line;
        std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.column < b.column; });
        for (qsizetype i = 1; i < texts.size(); ++i)
            EXPECT_GE(DrawnSpan(*page, texts.at(i)).first - DrawnSpan(*page, texts.at(i - 1)).second, 12.0 / 17 - 1e-9)
                << texts.at(i - 1).text.toStdString() << " | " << texts.at(i).text.toStdString();
    }
}

}  // namespace tessaly::test
