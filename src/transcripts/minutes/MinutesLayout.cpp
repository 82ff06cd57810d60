/*
 * Builds the school minutes report: the opening paragraph, the closing legend and sentence, grade
 * texts, and an A4 PageReport. The report has a page header with the school, the class and the
 * rotated discipline headings, a footer with the closing, and one band per student. Text is
 * wrapped by measured width, and the header and footer heights come from the wrapped line counts,
 * so each band is exactly as tall as its text. Grade columns are fixed at kMinutesGradeColumns;
 * disciplines and grades beyond that count are not printed.
 */
#include "transcripts/minutes/MinutesLayout.h"

#include <QLocale>
#include <QRegularExpression>

namespace tessaly::transcripts {

using print::Band;
using print::PageReport;
using print::ReportFont;

// Greedy wrap by measured width: a word that would pass the width starts a new line, but a word is
// never split, so one wider than the width takes a line alone. An empty paragraph yields an empty
// line, so blank lines survive. With width 50, space 2 and three words of 20, the first two fit
// (42) and the third would make 64, giving two lines.
QStringList WrapReportText(const QString& text, const ReportFont& font, double width) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QStringList lines;
    QString normalized = text;
    // The CRLF pairs are replaced before lone CRs, so that each pair becomes one newline instead
    // of two.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const double space = PageReport::textWidth(QStringLiteral(" "), font);
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        QString current;
        double used = 0;
        for (const QString& word : paragraph.split(blanks, Qt::SkipEmptyParts)) {
            const double w = PageReport::textWidth(word, font);
            if (!current.isEmpty() && used + space + w > width) {
                lines << current;
                current.clear();
                used = 0;
            }
            used += (current.isEmpty() ? 0 : space) + w;
            current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << current;
    }
    return lines;
}

QString MinutesOpening(const MinutesPage& page) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QDate& d = page.conclusao;
    return QStringLiteral(" Aos %1 do mês de %2 de %3, foi concluído o processo de apuração das notas finais dos "
                          "alunos da %4, do turno %5, %6, deste estabelecimento com os seguintes resultados:")
        .arg(d.toString(QStringLiteral("dd")), brazil.monthName(d.month(), QLocale::LongFormat).toLower(),
             d.toString(QStringLiteral("yyyy")), page.turma, page.turno,
             page.medio ? QStringLiteral("Ensino Médio") : QStringLiteral("Ensino Fundamental"));
}

// The legend and the sentence are split by the one newline; AtaEscolar prints the legend on its
// own line and trims these leading spaces.
QString MinutesClosing(const QString& secretario) {
    return QString(35, QLatin1Char(' ')) +
           QStringLiteral("AP - APROVADO    RP - REPROVADO    DE - DESISTENTE    TR - TRANSFERIDO\n"
                          "E, para constar, eu, %1, secretária, lavrei a presente ata que vai por mim assinada e "
                          "pelo diretor do estabelecimento")
               .arg(secretario);
}

// With digits other than 1 or 2, trailing zeros and then a bare comma are dropped: 7.5 gives
// "7,5000" and then "7,5"; 10 gives "10,0000", then "10,", then "10".
QString MinutesGradeText(const std::optional<Fixed4>& grade, int digits) {
    if (!grade) return {};
    if (digits == 1 || digits == 2) return grade->format(digits);
    // Neither one nor two decimals: the shortest form.
    QString text = grade->format(4);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
    return text;
}

namespace {

constexpr double kMinutesNumberW = 8;
constexpr double kMinutesNameW = 64;
constexpr double kMinutesGradeW = 5.6;
constexpr double kMinutesResultW = 17;
constexpr double kMinutesRowH = 4.4;
constexpr double kMinutesHeadingH = 30;

}  // namespace

std::unique_ptr<PageReport> AtaEscolar(const Minutes& minutes, const MinutesPage& page) {
    auto report = std::make_unique<PageReport>(QPageSize::A4);
    report->setTitle(QStringLiteral("Ata Escolar"));
    report->setMargins(10);
    const QDate& d = page.conclusao;
    report->setParameter(QStringLiteral("DIA"), d.toString(QStringLiteral("dd")));
    report->setParameter(QStringLiteral("mes"),
                         QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(d.month()).toLower());
    report->setParameter(QStringLiteral("AnoConcl"), d.toString(QStringLiteral("yyyy")));
    report->setParameter(QStringLiteral("carga"), page.carga);
    // Only the first kMinutesGradeColumns disciplines get a heading and an M1..Mn parameter;
    // further columns are left out of the report.
    const int shown = std::min(int(minutes.columns.size()), kMinutesGradeColumns);
    QStringList heads;
    for (int n = 0; n < shown; ++n) {
        heads << minutes.columns[n].disciplinah;
        report->setParameter(QStringLiteral("M%1").arg(n + 1), heads.last());
    }

    const double width = report->contentWidth();
    const ReportFont paragraphFont(10);
    const QStringList opening = WrapReportText(MinutesOpening(page), paragraphFont, width);
    const double paragraphH = PageReport::lineHeight(paragraphFont) * 1.1;
    const double openingTop = 31;
    // The grade heading sits below the wrapped opening: with 3 lines and a paragraphH of 5,
    // headingTop is 31 + 15 + 2 = 48 and the header is 48 + 30 + 1 = 79 tall.
    const double headingTop = openingTop + opening.size() * paragraphH + 2;
    const double headerH = headingTop + kMinutesHeadingH + 1;
    const double gradesLeft = kMinutesNumberW + kMinutesNameW;
    // The result column starts after the number, the name and every grade column, 8 + 64 +
    // kMinutesGradeColumns × 5.6, whether or not those columns have disciplines.
    const double resultLeft = gradesLeft + kMinutesGradeColumns * kMinutesGradeW;

    // The lambda captures by value, so the header can still draw the page data, the headings and
    // the wrapped lines on every page after AtaEscolar returns.
    report->setPageHeader(headerH, [=](Band& b) {
        b.picture(0, 0, 30, 20, page.logo);
        b.text(32, 0, b.width() - 64, 7, page.fantasia, {12, print::Bold}, Qt::AlignCenter);
        b.text(32, 8, b.width() - 64, 5,
               QStringLiteral("%1 - %2 - %3 - %4").arg(page.endereco, page.bairro, page.cidade, page.uf), {8},
               Qt::AlignCenter);
        b.text(0, 23, 20, 6, QStringLiteral("Turma:"), {10, print::Bold});
        b.text(20, 23, 80, 6, page.turma, {10});
        b.text(110, 23, 20, 6, QStringLiteral("Turno:"), {10, print::Bold});
        b.text(130, 23, 60, 6, page.turno, {10});
        for (int i = 0; i < opening.size(); ++i) {
            print::ReportItem& line = b.text(0, openingTop + i * paragraphH, b.width(), paragraphH, opening[i],
                                             paragraphFont);
            // Every wrapped line but the last is justified, so the paragraph's last line is not
            // stretched across the page.
            line.justify = i + 1 < opening.size();
        }
        b.box(0, headingTop, resultLeft + kMinutesResultW, kMinutesHeadingH);
        b.text(0, headingTop, gradesLeft, kMinutesHeadingH, QStringLiteral("A L U N O S"), {10, print::Bold},
               Qt::AlignCenter);
        // Column lines are drawn for all grade columns, so the grid keeps its width; headings are
        // rotated 90 degrees and clipped to the column.
        for (int n = 0; n < kMinutesGradeColumns; ++n) {
            const double x = gradesLeft + n * kMinutesGradeW;
            b.line(x, headingTop, x, headingTop + kMinutesHeadingH);
            if (n < shown)
                b.text(x, headingTop + 0.5, kMinutesGradeW, kMinutesHeadingH - 1, heads[n],
                       {6.5}, Qt::AlignLeft | Qt::AlignVCenter, 90)
                    .clip = true;
        }
        b.line(resultLeft, headingTop, resultLeft, headingTop + kMinutesHeadingH);
        b.text(resultLeft, headingTop, kMinutesResultW, kMinutesHeadingH, QStringLiteral("RESULTADO"),
               {7, print::Bold}, Qt::AlignCenter);
    });

    // The legend keeps its spacing on a line of its own; the secretary's sentence is justified.
    const ReportFont closingFont(10);
    const QString closingText = MinutesClosing(page.secretario);
    const QString legend = closingText.section(QLatin1Char('\n'), 0, 0).trimmed();
    const QStringList closing = WrapReportText(closingText.section(QLatin1Char('\n'), 1), closingFont, width);
    const double closingH = PageReport::lineHeight(closingFont) * 1.1;
    // The footer holds the legend line, the closing lines and 8 more units, of which the workload
    // line uses 1 + 6, leaving 1 to spare.
    report->setPageFooter((closing.size() + 1) * closingH + 8, [=](Band& b) {
        b.text(0, 0, b.width(), closingH, legend, closingFont, Qt::AlignCenter);
        for (int i = 0; i < closing.size(); ++i) {
            print::ReportItem& line =
                b.text(0, (i + 1) * closingH, b.width(), closingH, closing[i], closingFont);
            line.justify = i + 1 < closing.size();
        }
        b.text(0, (closing.size() + 1) * closingH + 1, b.width(), 6,
               QStringLiteral("Carga Horária Ministrada: ") + page.carga, {10, print::Bold});
    });

    const ReportFont lineFont(7);
    for (const MinutesLine& line : minutes.lines) {
        Band b = report->band(kMinutesRowH);
        b.box(0, 0, resultLeft + kMinutesResultW, kMinutesRowH);
        // The student number is padded to two digits, so 7 prints as "07".
        b.text(0, 0, kMinutesNumberW, kMinutesRowH, QStringLiteral("%1").arg(line.numero, 2, 10, QLatin1Char('0')),
               lineFont, Qt::AlignCenter);
        b.line(kMinutesNumberW, 0, kMinutesNumberW, kMinutesRowH);
        b.text(kMinutesNumberW + 1, 0, kMinutesNameW - 1, kMinutesRowH, line.cliente, lineFont).clip = true;
        for (int n = 0; n < kMinutesGradeColumns; ++n) {
            const double x = gradesLeft + n * kMinutesGradeW;
            b.line(x, 0, x, kMinutesRowH);
            // A cell gets text only when the line has a grade at that index and the grade is
            // present; other cells stay blank inside the grid.
            if (n < line.grades.size() && line.grades[n])
                b.text(x, 0, kMinutesGradeW - 0.3, kMinutesRowH, MinutesGradeText(line.grades[n], page.digits),
                       {6}, Qt::AlignRight | Qt::AlignVCenter);
        }
        b.line(resultLeft, 0, resultLeft, kMinutesRowH);
        b.text(resultLeft, 0, kMinutesResultW, kMinutesRowH, line.status, lineFont, Qt::AlignCenter);
    }
    return report;
}

}  // namespace tessaly::transcripts
