#include "students/StudentListPrint.h"

#include "core/Text.h"

namespace tessaly::students {

print::TextPage StudentListPrint(const QList<db::Row>& rows, const QString& login, const QDateTime& printedAt) {
    print::TextPage page(66, 96, 6, 12);
    page.setTitle(QStringLiteral("Relação de Alunos"));
    page.setAccentRemoval(true);
    const QString printedOn = printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    page.setPageHeader([&](print::TextPage& p) {
        p.centre(1, 48, QStringLiteral("Relação de Alunos"), {12, print::Bold});
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {20});
        p.right(2, 96, QStringLiteral("Impresso em: ") + printedOn, {20});
        p.right(3, 96, QStringLiteral("Impresso por: ") + login, {20});
        p.text(5, 1, ReportSeparator());
    });
    // The counter passes line 65: the next line is line 6 of a new page.
    page.setBody(6, 65);
    // Reads a column as trimmed text, so padded database values print without trailing spaces.
    auto text = [](const db::Row& r, const char* column) {
        return r.value(QString::fromLatin1(column)).toString().trimmed();
    };
    const print::TextStyle body{17};
    for (const db::Row& r : rows) {
        int line = page.nextLine();
        const qlonglong code = r.value("codcli").toLongLong();
        // Codes are zero-padded to five digits, so 42 prints as 00042; longer codes print in full.
        page.text(line, 1, QString::number(code).rightJustified(5, QLatin1Char('0')), body);
        // The name is cut to 40 characters, so from column 8 it ends at column 47, before the
        // address at column 55.
        page.text(line, 8, text(r, "cliente").left(40), body);
        page.text(line, 55, QStringLiteral("Endereço: ") + text(r, "endereco") + QStringLiteral(" - ") + text(r, "cep"),
                  body);
        line = page.nextLine();
        page.text(line, 1,
                  QStringLiteral("Bairro..: ") + text(r, "bairro") + QStringLiteral(" / ") + text(r, "cidade") +
                      QLatin1Char('-') + text(r, "uf"),
                  body);
        page.text(line, 55,
                  QStringLiteral("Fone....: ") + text(r, "tel1") + QLatin1Char('/') + text(r, "tel2") +
                      QLatin1Char('/') + text(r, "tel3"),
                  body);
        line = page.nextLine();
        page.text(line, 1, ReportSeparator(), body);
    }
    // With no rows, no line is ever requested; the extra page gives an empty list one page.
    if (page.pageCount() == 0) page.newPage();
    return page;
}

}  // namespace tessaly::students
