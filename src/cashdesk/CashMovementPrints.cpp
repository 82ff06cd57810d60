/*
 * Builds the printable receipts of a withdrawal and a supply from their stored rows, on a text
 * page of fixed lines and columns. Both share the page setup of movementPage and the closing block
 * of placeMovementClosing: history, value, value in words, signature line and receiver. They
 * differ in what sits above that block: a withdrawal carrying cheques lists them and pushes the
 * block down, lengthening the page when needed, while a supply adds a header with page number,
 * print time and login. Either returns null when its row is missing.
 */
#include "cashdesk/CashMovementPrints.h"

#include "core/AmountInWords.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "core/Text.h"

namespace tessaly::cashdesk {

namespace {

using print::TextPage;

QString receiptMoney(const QVariant& v) { return Money::fromVariant(v).format(); }

// Lines from `at`: history, value, words, signature and the receiver, at the distances of the
// plain receipt (history on 16, value on 22...).
void placeMovementClosing(TextPage& page, int at, const QString& history, const Money& value, const QString& receiver) {
    const print::TextStyle plain{12};
    const print::TextStyle strong{12, print::Bold};
    page.text(at, 1, QStringLiteral("Histórico:"), plain);
    page.text(at + 1, 1, history, strong);
    page.text(at + 6, 1, QStringLiteral("Valor: "), plain);
    page.text(at + 6, 8, value.format(), strong);
    page.text(at + 7, 1, QStringLiteral("(") + AmountInWords(value) + QStringLiteral(")"), strong);
    page.centre(at + 12, 46, QString(52, QLatin1Char('_')), plain);
    page.centre(at + 13, 46, QStringLiteral("Recebedor: ") + receiver, strong);
}

std::unique_ptr<TextPage> movementPage(const QString& title) {
    auto page = std::make_unique<TextPage>(33, 96, 6, 12);
    page->setTitle(title);
    page->setFontFamily(QStringLiteral("Courier New"));
    page->setAccentRemoval(true);
    return page;
}

}  // namespace

std::unique_ptr<print::TextPage> WithdrawalReceipt(db::Database& db, qint64 codsangria, const QString& login) {
    (void)login;
    const auto row = db.first(
        "select s.Historico, s.Valor, s.cheque, dest.nome as destino, caixa.nome as caixa from cadsangria s "
        "left join cadfunc dest on dest.codfunc = s.CodFuncDest left join cadfunc caixa on caixa.codfunc = s.CodFuncCaixa "
        "where s.CodSangria = :s",
        {{"s", codsangria}});
    if (!row) return nullptr;
    // Cheques are read only when the withdrawal's cheque flag is "S", ordered by client and then
    // by title.
    const QList<db::Row> cheques =
        row->value("cheque").toString() == QLatin1String("S")
            ? db.rows("select contasreceber.NumCheque, contasreceber.vlliq, cadcliente.cliente from contasreceber "
                      "left join cadcliente on cadcliente.codcli = contasreceber.codcli "
                      "where contasreceber.codsangria = :s order by cadcliente.cliente, contasreceber.codrec",
                      {{"s", codsangria}})
            : QList<db::Row>{};
    auto page = movementPage(QStringLiteral("Impressão de Sangria"));
    const print::TextStyle plain{12};
    const print::TextStyle strong{12, print::Bold};
    page->centre(2, 46, QStringLiteral("SANGRIA"), {12, print::Bold | print::Expanded});
    page->centre(3, 46, QStringLiteral("Dt.Operação: ") + Clock::today().toString(QStringLiteral("dd/MM/yyyy")), strong);
    const QString destino = row->value("destino").toString();
    const QString caixa = row->value("caixa").toString();
    const Money value = Money::fromVariant(row->value("Valor"));
    int employees = 10;
    int closingAt = 16;
    if (!cheques.isEmpty()) {
        employees = 5;
        page->text(8, 1, QStringLiteral("RELAÇÃO DE CHEQUE(S):"), plain);
        page->text(10, 1, QStringLiteral("Cheque"), plain);
        page->text(10, 15, QStringLiteral("Cliente"), plain);
        page->text(10, 60, QStringLiteral("Valor"), plain);
        int line = 11;
        for (const db::Row& c : cheques) {
            // A cheque number with letters keeps its digits only.
            const QString number = DigitsOnly(c.value("NumCheque").toString()).right(6).rightJustified(6, QLatin1Char('0'));
            page->text(line, 1, number, plain);
            page->text(line, 15, c.value("cliente").toString().left(30), plain);
            page->right(line, 68, receiptMoney(c.value("vlliq")), plain);
            ++line;
        }
        closingAt = line - 1 + 3;
        // A long list of cheques makes the page longer rather than breaking it.
        if (closingAt + 13 > 33) page->setPageLength(closingAt + 13 + 10);
    }
    page->text(employees, 1, QStringLiteral("Funcionário de Destino: "), plain);
    page->text(employees, 25, destino, strong);
    page->text(employees + 1, 1, QStringLiteral("Funcionário de Origem.: "), plain);
    page->text(employees + 1, 25, caixa, strong);
    // The cashier's name is printed as the receiver.
    placeMovementClosing(*page, closingAt, row->value("Historico").toString(), value, caixa);
    return page;
}

std::unique_ptr<print::TextPage> SupplyReceipt(db::Database& db, qint64 codabastecimento, const QString& login) {
    const auto row = db.first(
        "select a.Historico, a.Valor, orig.nome as origem, caixa.nome as caixa from cadabastecimento a "
        "left join cadfunc orig on orig.codfunc = a.CodFuncOrigem left join cadfunc caixa on caixa.codfunc = a.CodFuncCaixa "
        "where a.CodAbastecimento = :a",
        {{"a", codabastecimento}});
    if (!row) return nullptr;
    auto page = movementPage(QStringLiteral("Impressão de Abastecimento"));
    const QDateTime now = Clock::now();
    // The header captures login and the single `now` by value, so every page shows the same print
    // time as the operation date below.
    page->setPageHeader([login, now](TextPage& p) {
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {20});
        p.right(2, 96, QStringLiteral("Impresso em: ") + now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), {20});
        p.right(3, 96, QStringLiteral("Impresso por: ") + login, {20});
    });
    page->newPage();
    const print::TextStyle plain{12};
    const print::TextStyle strong{12, print::Bold};
    page->centre(2, 46, QStringLiteral("ABASTECIMENTO"), {12, print::Bold | print::Expanded});
    page->centre(3, 46, QStringLiteral("Dt.Operação: ") + now.date().toString(QStringLiteral("dd/MM/yyyy")), strong);
    const QString caixa = row->value("caixa").toString();
    page->text(10, 1, QStringLiteral("Funcionário de Origem.: "), plain);
    page->text(10, 25, row->value("origem").toString(), strong);
    page->text(11, 1, QStringLiteral("Funcionário de Destino: "), plain);
    page->text(11, 25, caixa, strong);
    placeMovementClosing(*page, 16, row->value("Historico").toString(), Money::fromVariant(row->value("Valor")), caixa);
    return page;
}

}  // namespace tessaly::cashdesk
