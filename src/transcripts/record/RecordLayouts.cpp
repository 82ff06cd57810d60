/*
 * Builds the two landscape A4 "Ficha Individual" layouts out of PageReport bands: a heading with
 * the picture, one grade table per block of school years, the curriculum caption, a legend beside
 * the tables and a signature footer. Every printed value is read by name from the report's
 * parameters, so the keys built here (such as "3S1GN1_2" or "1S4SD5") must match the keys the
 * record builder fills. fichaReport runs first so the parameters exist before any band reads them.
 * The legend is drawn last, at a cursor position taken before the tables, so it stands beside
 * them.
 */
#include "transcripts/record/RecordLayouts.h"

#include <QStringList>

namespace tessaly::transcripts {

using print::Band;
using print::PageReport;
using print::ReportFont;

QString RecordHeadingLine() {
    return QStringLiteral("SECRETARIA DE ESTADO DA EDUCAÇÃO BÁSICA - GERÊNCIA REGIONAL DE EDUCAÇÃO");
}

namespace {

// Shared sizes: the first three are the widths of the side caption column, the discipline name
// column and the legend box; the rest are the heights of the year row, the sub-column row and each
// discipline row.
constexpr double kFichaCaptionW = 5;
constexpr double kFichaDisciplineW = 34;
constexpr double kFichaLegendW = 44;
constexpr double kFichaYearH = 4;
constexpr double kFichaSubH = 3.4;
constexpr double kFichaRowH = 3.15;

// The nine sub-column titles under each year. fichaTable always splits a year's width into nine
// equal columns and indexes this list by 0 to 8, so it must keep nine entries.
const QStringList& fichaSubColumns() {
    static const QStringList columns{QStringLiteral("1B"),  QStringLiteral("2B"),    QStringLiteral("3B"),
                                     QStringLiteral("4B"),  QStringLiteral("NA"),    QStringLiteral("REC"),
                                     QStringLiteral("RF"),  QStringLiteral("Falt."), QStringLiteral("CH")};
    return columns;
}

// One grade table: the years it spans, and the prefixes that turn a year and a row slot into
// parameter names.
struct FichaTable {
    QList<int> years;            // 1..9 or 1..3
    QString yearCaption;         // "%1ª SÉRIE" or "%1ª ANO"
    QString gradePrefix;         // "S1G" or "A2G"
    QString disciplinePrefix;    // "1S4SD", "5S9SD", "1A3AD"
    QString heading;             // "ATIVIDADES", "ÁREA DE ESTUDO"
    // Number of discipline rows; row n reads the parameter disciplinePrefix + n, for n from 1 to
    // rows.
    int rows = 13;
    int firstOther = 9;          // the rows of "PARTE DIVERSIFICADA" start here
};

// Copies every given parameter into a fresh landscape report before any band is built, since
// fichaValue reads them back while drawing.
std::unique_ptr<PageReport> fichaReport(const QHash<QString, QString>& parameters) {
    auto report = std::make_unique<PageReport>(QPageSize::A4, QPageLayout::Landscape);
    report->setTitle(QStringLiteral("Ficha Individual"));
    report->setMargins(7);
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) report->setParameter(it.key(), it.value());
    return report;
}

// A value printed from a parameter, named after it so the dump shows where it came from.
void fichaValue(Band& b, const PageReport& report, const QString& name, double x, double y, double w, double h,
                const ReportFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    const QString value = report.parameter(name);
    // An absent or empty parameter adds no item at all, so a blank cell leaves nothing in the
    // report.
    if (value.isEmpty()) return;
    print::ReportItem& item = b.text(x, y, w, h, value, font, align);
    item.name = name;
    // Clipping keeps a long value inside its own cell instead of running into the next column.
    item.clip = true;
}

void fichaHeading(PageReport& report, const QImage& picture) {
    Band b = report.band(31);
    const double w = b.width();
    b.text(0, 0, w - 30, 6, RecordHeadingLine(), {12, print::Bold, QStringLiteral("DejaVu Sans")}, Qt::AlignCenter);
    fichaValue(b, report, QStringLiteral("nomeEscola"), 0, 6, w - 30, 6, {12, print::Bold}, Qt::AlignCenter);
    b.text(0, 12, w - 30, 4, QStringLiteral("FICHA INDIVIDUAL DO ALUNO"), {9, print::Bold}, Qt::AlignCenter);
    b.picture(w - 26, 0, 24, 20, picture, Qt::AlignRight | Qt::AlignTop);
    const ReportFont label(8, print::Bold);
    const ReportFont value(9);
    struct Field {
        const char* caption;
        const char* name;
        double x, labelW, valueW;
    };
    // Three label rows of up to four fields; each value starts right after its label, at x +
    // labelW. A null caption marks an unused place, as on the third row, which holds only the
    // parents.
    const Field lines[3][4] = {
        {{"Unidade Escolar:", "nomeEscola", 0, 27, 90},
         {"Município:", "municipio", 118, 17, 40},
         {"Autorização Parecer nº:", "parecer", 176, 36, 26},
         {"Validade até:", "validade", 239, 21, 23}},
        {{"Nome do Aluno:", "aluno", 0, 24, 93},
         {"Naturalidade:", "naturalidade", 118, 21, 36},
         {"Nacionalidade:", "nacionalidade", 176, 23, 39},
         {"Nascimento:", "nascimento", 239, 19, 25}},
        {{"Nome do Pai:", "pai", 0, 21, 96}, {"Nome da Mãe:", "mae", 118, 22, 110}, {nullptr, nullptr, 0, 0, 0},
         {nullptr, nullptr, 0, 0, 0}},
    };
    for (int l = 0; l < 3; ++l)
        for (const Field& f : lines[l]) {
            if (!f.caption) continue;
            // Rows fall at 17, 21.6 and 26.2, below the three title lines and inside the band's
            // height of 31.
            const double y = 17 + l * 4.6;
            b.text(f.x, y, f.labelW, 4.4, QString::fromUtf8(f.caption), label);
            fichaValue(b, report, QString::fromLatin1(f.name), f.x + f.labelW, y, f.valueW, 4.4, value);
        }
}

// gradeW splits the space right of the captions and discipline names evenly over nine columns per
// year: with four years it is (width - 39) / 36.
void fichaTable(PageReport& report, const FichaTable& t, double width) {
    const int years = int(t.years.size());
    const double gradeW = (width - kFichaCaptionW - kFichaDisciplineW) / (years * 9);
    // Year row, sub-column row, the discipline rows and the total row; for 13 rows that is 4 + 3.4
    // + 40.95 + 3.4 = 51.75.
    const double height = kFichaYearH + kFichaSubH + t.rows * kFichaRowH + kFichaSubH;
    Band b = report.band(height + 1);
    const double left = kFichaCaptionW + kFichaDisciplineW;
    const ReportFont head(6.5, print::Bold);
    const ReportFont sub(5);
    const ReportFont cell(5.5);
    b.box(0, 0, width, height);
    b.text(0, 0, left, kFichaYearH + kFichaSubH, t.heading, head, Qt::AlignCenter);
    for (int y = 0; y < years; ++y) {
        const double x = left + y * 9 * gradeW;
        b.line(x, 0, x, height, 0.35);
        b.text(x, 0, 9 * gradeW, kFichaYearH, t.yearCaption.arg(t.years[y]), head, Qt::AlignCenter);
        for (int c = 0; c < 9; ++c) {
            // Thin separators between the sub-columns, stopping above the total row.
            if (c > 0) b.line(x + c * gradeW, kFichaYearH, x + c * gradeW, height - kFichaSubH, 0.1);
            b.text(x + c * gradeW, kFichaYearH, gradeW, kFichaSubH, fichaSubColumns()[c], sub, Qt::AlignCenter).clip =
                true;
        }
    }
    b.line(left, kFichaYearH, width, kFichaYearH, 0.1);
    const double top = kFichaYearH + kFichaSubH;
    b.line(0, top, width, top, 0.3);
    b.line(kFichaCaptionW, top, kFichaCaptionW, height - kFichaSubH, 0.1);
    b.line(left, 0, left, height, 0.3);
    // The side captions of the two parts of the table.
    const double split = top + (t.firstOther - 1) * kFichaRowH;
    // split is the top of row firstOther: with firstOther 9 it is 7.4 + 8 × 3.15 = 32.6, so rows 1
    // to 8 stand beside NÚCLEO COMUM and the rest beside PARTE DIVERSIFICADA.
    b.text(0, top, kFichaCaptionW, split - top, QStringLiteral("NÚCLEO COMUM"), {4.5, print::Bold},
           Qt::AlignCenter, 90)
        .clip = true;
    b.text(0, split, kFichaCaptionW, top + t.rows * kFichaRowH - split, QStringLiteral("PARTE DIVERSIFICADA"),
           {4.5, print::Bold}, Qt::AlignCenter, 90)
        .clip = true;
    b.line(0, split, kFichaCaptionW, split, 0.1);
    // Seven value keys per year, filling sub-columns 1B to RF; the Falt. and CH columns of each
    // row get no parameter.
    const QStringList grades{QStringLiteral("N1_"), QStringLiteral("N2_"), QStringLiteral("N3_"), QStringLiteral("N4_"),
                             QStringLiteral("NA_"), QStringLiteral("RC_"), QStringLiteral("SIT_")};
    for (int r = 0; r < t.rows; ++r) {
        const double y = top + r * kFichaRowH;
        if (r > 0) b.line(kFichaCaptionW, y, width, y, 0.1);
        const QString slot = QString::number(r + 1);
        // Discipline name of slot r + 1, for example 1S4SD3 on the third row.
        fichaValue(b, report, t.disciplinePrefix + slot, kFichaCaptionW + 0.8, y, kFichaDisciplineW - 1, kFichaRowH,
                   cell);
        for (int yi = 0; yi < years; ++yi) {
            const double x = left + yi * 9 * gradeW;
            // A grade key is year, table prefix, grade code and slot: year 3, row 2, first column
            // reads 3S1GN1_2.
            const QString prefix = QString::number(t.years[yi]) + t.gradePrefix;
            for (int c = 0; c < grades.size(); ++c)
                fichaValue(b, report, prefix + grades[c] + slot, x + c * gradeW, y, gradeW, kFichaRowH, cell,
                           Qt::AlignCenter);
        }
    }
    const double totalY = height - kFichaSubH;
    b.line(0, totalY, width, totalY, 0.3);
    b.text(0.8, totalY, left - 1, kFichaSubH, QStringLiteral("CARGA HORÁRIA TOTAL"), {5.5, print::Bold});
    // The total row prints cargaHoraria<year> across all nine sub-columns of its year.
    for (int yi = 0; yi < years; ++yi)
        fichaValue(b, report, QStringLiteral("cargaHoraria%1").arg(t.years[yi]), left + yi * 9 * gradeW, totalY,
                   9 * gradeW, kFichaSubH, {5.5, print::Bold}, Qt::AlignCenter);
}

// Draws both legend boxes at a fixed x and the given top. yearCaptions must hold at least as many
// entries as years, because both lists are indexed together.
void fichaLegend(PageReport& report, double x, double top, const QStringList& yearCaptions, const QList<int>& years) {
    // Drawn in a band of no height at the legend's top: the legend stands beside the tables.
    Band b(report, QRectF(report.contentRect().left(), top, report.contentWidth(), 0));
    const ReportFont bold(7, print::Bold);
    const ReportFont plain(7);
    // The abbreviation box is 26 high for four pairs at y 5, 9.5, 14 and 18.5. The legend list
    // holds abbreviation and meaning pairs, so its count must stay even.
    b.box(x, 0, kFichaLegendW, 26);
    b.text(x, 0.5, kFichaLegendW, 4, QStringLiteral("LEGENDA"), bold, Qt::AlignCenter);
    const QStringList legend{QStringLiteral("NA"), QStringLiteral("= Nota Anual"), QStringLiteral("REC"),
                             QStringLiteral("= Recuperação"), QStringLiteral("RF"), QStringLiteral("= Resultado Final"),
                             QStringLiteral("CH"), QStringLiteral("= Carga Horária")};
    for (int i = 0; i < legend.size(); i += 2) {
        const double y = 5 + (i / 2) * 4.5;
        b.text(x + 2, y, 9, 4, legend[i], bold);
        b.text(x + 11, y, kFichaLegendW - 12, 4, legend[i + 1], plain);
    }
    const double y0 = 30;
    // The final-result box grows with the years: nine years make it 6 + 40.5 = 46.5 high.
    b.box(x, y0, kFichaLegendW, 6 + years.size() * 4.5);
    b.text(x, y0 + 0.5, kFichaLegendW, 4, QStringLiteral("CONCEITO FINAL"), bold, Qt::AlignCenter);
    for (int i = 0; i < years.size(); ++i) {
        const double y = y0 + 5 + i * 4.5;
        b.text(x + 2, y, 17, 4, yearCaptions[i], plain);
        // Each year prints the anoloetivo<year> parameter beside its caption.
        fichaValue(b, report, QStringLiteral("anoloetivo%1").arg(years[i]), x + 19, y, kFichaLegendW - 20, 4, plain);
    }
}

void fichaFooter(PageReport& report) {
    Band b = report.band(16);
    const double w = b.width();
    b.text(0, 0, w, 4, QStringLiteral("OBS.: Em caso de Reprovação serão utilizados Fichas Suplementares"), {7});
    b.text(0, 4, w, 4,
           QStringLiteral("Os espaços em branco deverão ser preenchidos de acordo com as opções do estabelecimento."),
           {7});
    b.line(20, 13, 110, 13);
    b.line(w - 110, 13, w - 20, 13);
    b.text(20, 13, 90, 3.5, QStringLiteral("Secretário Reg. Nº"), {7}, Qt::AlignCenter);
    b.text(w - 110, 13, 90, 3.5, QStringLiteral("Diretor Reg Nº"), {7}, Qt::AlignCenter);
}

}  // namespace

std::unique_ptr<PageReport> FichaFundamental(const QHash<QString, QString>& parameters, const QImage& picture) {
    auto report = fichaReport(parameters);
    fichaHeading(*report, picture);
    // The tables take the content width less the legend and a gap of 2; the legend goes against
    // the right edge.
    const double width = report->contentWidth() - kFichaLegendW - 2;
    // Taken after the heading but before the tables move the cursor on, so the legend's top lines
    // up with the first table.
    const double legendTop = report->cursor();
    // The fundamental record stacks a four-year table of 13 rows, second part from row 9, over a
    // five-year table of 22 rows, second part from row 11.
    fichaTable(*report, {{1, 2, 3, 4}, QStringLiteral("%1ª SÉRIE"), QStringLiteral("S1G"), QStringLiteral("1S4SD"),
                         QStringLiteral("ATIVIDADES"), 13, 9},
               width);
    fichaTable(*report, {{5, 6, 7, 8, 9}, QStringLiteral("%1ª SÉRIE"), QStringLiteral("S1G"), QStringLiteral("5S9SD"),
                         QStringLiteral("ÁREA DE ESTUDO"), 22, 11},
               width);
    report->band(4).text(0, 0, width, 4, QStringLiteral("MAPA CURRICULAR - LEI 9394/96"), {7, print::Bold},
                         Qt::AlignCenter);
    QStringList captions;
    for (int s = 1; s <= 9; ++s) captions << QStringLiteral("%1ª Série ").arg(s);
    fichaLegend(*report, report->contentWidth() - kFichaLegendW, legendTop, captions, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    fichaFooter(*report);
    return report;
}

// Same order of steps as FichaFundamental, with a single three-year table of 22 rows whose second
// part begins at row 15.
std::unique_ptr<PageReport> FichaMedio(const QHash<QString, QString>& parameters, const QImage& picture) {
    auto report = fichaReport(parameters);
    fichaHeading(*report, picture);
    const double width = report->contentWidth() - kFichaLegendW - 2;
    const double legendTop = report->cursor();
    fichaTable(*report, {{1, 2, 3}, QStringLiteral("%1ª ANO"), QStringLiteral("A2G"), QStringLiteral("1A3AD"),
                         QStringLiteral("ÁREA DE ESTUDO"), 22, 15},
               width);
    report->band(4).text(0, 0, width, 4, QStringLiteral("MAPA CURRICULAR - LEI 9394/96"), {7, print::Bold},
                         Qt::AlignCenter);
    fichaLegend(*report, report->contentWidth() - kFichaLegendW, legendTop,
                {QStringLiteral("1ª Ano"), QStringLiteral("2ª Ano"), QStringLiteral("3ª Ano")}, {1, 2, 3});
    fichaFooter(*report);
    return report;
}

}  // namespace tessaly::transcripts
