/*
 * Prints the cash desk list as paged text. One overload feeds a QList through an index closure;
 * the other pulls rows from a DeskRowSource until it returns nothing. The header, repeated on
 * every page, shows the caption, page count and print moment. Its seventh column names the
 * scheduling date on the Scheduled tab and the settlement date otherwise, and the row loop reads
 * the matching column. A separator and the caller's total close the listing.
 */
#include "cashdesk/DeskListPrint.h"

#include "core/Text.h"
#include "ui/Grid.h"
#include "ui/RecordBinder.h"

namespace tessaly::cashdesk {

namespace {
QString deskField(const db::Row& r, const char* name) { return ui::RowValue(r, QLatin1String(name)).toString().trimmed(); }
QVariant deskRaw(const db::Row& r, const char* name) { return ui::RowValue(r, QLatin1String(name)); }
// A masked value is right-aligned in a field as wide as its mask.
QString deskMasked(const QString& text, int width) { return text.rightJustified(width); }
}  // namespace

print::TextPage DeskListPrint(const QList<db::Row>& rows, DeskTab tab, const QString& caption, const Money& total,
                              const QDateTime& printedAt) {
    qsizetype at = 0;
    // at is captured by reference and advances on each call, so the closure yields each row once,
    // in list order, then nullopt.
    return DeskListPrint(
        [&]() -> std::optional<db::Row> {
            if (at >= rows.size()) return std::nullopt;
            return rows.at(at++);
        },
        tab, caption, total, printedAt);
}

print::TextPage DeskListPrint(const DeskRowSource& next, DeskTab tab, const QString& caption, const Money& total,
                              const QDateTime& printedAt) {
    const QString title = QStringLiteral("Relação de Simples Conferência do Caixa");
    print::TextPage page(66, 96, 6, 12);
    page.setTitle(title);
    page.setAccentRemoval(true);
    const bool scheduled = tab == DeskTab::Scheduled;
    const QString printedOn = printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const print::TextStyle small{17};
    page.setPageHeader([=](print::TextPage& p) {
        p.centre(1, 48, caption, {12, print::Bold});
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), small);
        p.right(2, 96, QStringLiteral("Impresso em: ") + printedOn, small);
        p.text(3, 1, ReportSeparator());
        p.text(4, 1, QStringLiteral("Código "), small);
        p.text(4, 10, QStringLiteral("Alunos"), small);
        p.text(4, 40, QStringLiteral("Moeda "), small);
        p.text(4, 55, QStringLiteral("Vencimento"), small);
        p.text(4, 63, scheduled ? QStringLiteral("Agendamento") : QStringLiteral("Quitação"), small);
        p.text(4, 73, QStringLiteral("Dias"), small);
        p.text(4, 79, QStringLiteral("Vl. Descontado"), small);
        p.text(4, 90, QStringLiteral("Vl. Total"), small);
        p.text(5, 1, ReportSeparator());
    });
    // Rows on lines 6 to 64: at line 65 a new page starts.
    page.setBody(6, 64);
    while (const std::optional<db::Row> row = next()) {
        const db::Row& r = *row;
        const int line = page.nextLine();
        page.text(line, 1, deskField(r, "codrec"), small);
        // Text fields are trimmed, and the customer and means are cut to 40 and 20 characters so
        // they fit in their columns.
        page.text(line, 10, deskField(r, "cliente").left(40), small);
        page.text(line, 40, deskField(r, "moeda").left(20), small);
        page.text(line, 55, ui::FormatDate(deskRaw(r, "dtvencimento")), small);
        page.text(line, 63, ui::FormatDate(deskRaw(r, scheduled ? "dtagendamento" : "dtquitacao")), small);
        const QVariant days = deskRaw(r, "atraso");
        // A null atraso prints blank. Otherwise the value has at least two digits: 5 prints 05,
        // and 123 prints 123 uncut.
        page.text(line, 73, days.isNull() ? QString() : deskMasked(QString::number(days.toInt()).rightJustified(2, '0'), 2),
                  small);
        // Amounts are right-aligned in 9 characters; a longer formatted value is not cut.
        page.text(line, 79, deskMasked(Money::fromVariant(deskRaw(r, "Vldescontado")).format(), 9), small);
        page.text(line, 90, deskMasked(Money::fromVariant(deskRaw(r, "vlliq")).format(), 9), small);
    }
    const int end = page.nextLine(2);
    page.text(end, 1, ReportSeparator());
    // The total is the caller's figure; the rows printed are not summed here.
    page.text(end + 1, 1, QStringLiteral("Total Vencimento: ") + total.format(), small);
    return page;
}

}  // namespace tessaly::cashdesk
