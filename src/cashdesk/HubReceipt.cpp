/*
 * Lays out the receipt of one receivable title on a 33-line by 96-column text page and previews
 * it. ReceivedValueReceipt reads the title joined with its client, plus the first company row, and
 * places each line through centredOrLeft. PrintReceivedValueReceipt takes the title code from a
 * list row and hands the page to print::Preview, showing database errors in a dialog.
 */
#include "cashdesk/HubReceipt.h"

#include "core/AmountInWords.h"
#include "core/Money.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

namespace tessaly::cashdesk {

namespace {

// Centred on `column`; a line too long to centre there starts at column 1.
void centredOrLeft(print::TextPage& page, int line, int column, const QString& text, const print::TextStyle& style) {
    // The text would start at column minus half its length: at column 10 a 30-character line would
    // start at -5, so it goes to column 1. With column 1, any text of two or more characters goes
    // left.
    if (column - int(text.size()) / 2 < 1)
        page.text(line, 1, text, style);
    else
        page.centre(line, column, text, style);
}

}  // namespace

std::unique_ptr<print::TextPage> ReceivedValueReceipt(db::Database& db, qint64 codrec) {
    const auto row = db.first(
        "select contasreceber.codcli, contasreceber.vlliq, contasreceber.parcela, contasreceber.dtvencimento, "
        "cadcliente.cliente, cadcliente.endereco, cadcliente.bairro, cadcliente.cidade, cadcliente.uf "
        "from contasreceber left join cadcliente on cadcliente.codcli = contasreceber.codcli "
        "where contasreceber.codrec = :c",
        {{"c", codrec}});
    // No matching title gives a null page, which the caller skips; a missing client still yields a
    // row, with null client fields, because of the left join.
    if (!row) return nullptr;
    // Without a company row the name and CNPJ lines under the signature are left out.
    const auto company = db.first("select razaosocial, cnpj from cadempresa limit 1");
    auto page = std::make_unique<print::TextPage>(33, 96, 6, 12);
    page->setTitle(QStringLiteral("Recibo"));
    page->setFontFamily(QStringLiteral("Courier New"));
    page->setAccentRemoval(true);
    const print::TextStyle strong{12, print::Bold};
    // The figure in the header and the amount in words both come from this one value.
    const Money value = Money::fromVariant(row->value("vlliq"));
    // Empty address parts still keep their separating spaces in the joined line.
    const QStringList address{row->value("endereco").toString(), row->value("bairro").toString(),
                              row->value("cidade").toString(), row->value("uf").toString()};
    centredOrLeft(*page, 1, 48, QStringLiteral("RECIBO"), {12, print::Bold | print::Expanded});
    centredOrLeft(*page, 3, 1, QStringLiteral("CÓDIGO DO CLIENTE: ") + row->value("codcli").toString(), strong);
    centredOrLeft(*page, 3, 85, QStringLiteral("VALOR R$ ") + value.format(), strong);
    centredOrLeft(*page, 5, 10, QStringLiteral("RECEBEMOS DE ") + row->value("cliente").toString(), strong);
    centredOrLeft(*page, 7, 10, QStringLiteral("ENDEREÇO: ") + address.join(QLatin1Char(' ')), strong);
    centredOrLeft(*page, 9, 10, QStringLiteral("A IMPORTÂNCIA DE: ") + AmountInWords(value).toUpper(), strong);
    centredOrLeft(*page, 11, 10,
                  QStringLiteral("REFERENTE A PARCELA Nº: ") + row->value("parcela").toString() +
                      QStringLiteral(" COM VENCIMENTO: ") + ui::FormatDate(row->value("dtvencimento")),
                  strong);
    centredOrLeft(*page, 15, 40, QStringLiteral("ASSINATURA:") + QString(50, QLatin1Char('_')), strong);
    if (company) {
        centredOrLeft(*page, 16, 40, company->value("razaosocial").toString(), strong);
        centredOrLeft(*page, 17, 40, company->value("cnpj").toString(), strong);
    }
    return page;
}

void PrintReceivedValueReceipt(QWidget* window, ui::QueryModel* list, int row) {
    // An out-of-range row, such as -1 when nothing is selected, returns before any read.
    if (row < 0 || row >= list->rowCount()) return;
    try {
        const auto page = ReceivedValueReceipt(db::Database::main(), list->value(row, QStringLiteral("codrec")).toLongLong());
        if (page) print::Preview(*page);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, window);
    }
}

}  // namespace tessaly::cashdesk
