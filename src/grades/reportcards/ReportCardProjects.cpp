/*
 * Lays out the report-card projects and the pre-school concept cards as A5 landscape page reports.
 * ShapeOf turns a CardProject into its column headings and a function that gives one row's cells.
 * AddProjectPages writes each student's name block, that table and, when the shape asks, a
 * signature band. It expects a report made by NewProjectReport, which fixes the paper and the
 * school header; ProjectReport chains the two. LoadConceptCards reads concept texts in one
 * statement, and ConceptCardReport puts each on pages of its own under a picture header, above a
 * two-signature footer.
 */
#include "grades/reportcards/ReportCardProjects.h"

namespace tessaly::grades {

using print::Band;
using print::Bold;
using print::Italic;
using print::PageReport;
using print::ReportFont;
using print::ReportTable;

namespace {

const QString Arial = QStringLiteral("Arial");

// values must return exactly as many cells as there are headings, because AddProjectPages builds
// one column per heading after the discipline column. Every case of ShapeOf keeps the counts
// equal, including the blank cells.
struct ProjectShape {
    QStringList headings;                                           // after "Disciplinas"
    std::function<QStringList(const CardRow&, int digits)> values;  // one cell per heading
    // When true, a band with the guardian's signature line follows each student's table. The four
    // semester-recovery projects turn it off.
    bool signature = true;
};

// A missing value also gives an empty cell. Any other value goes through Fixed4::format with
// `digits` decimal places.
QString Cell(const std::optional<Fixed4>& v, int digits) {
    // A zero average reaches the projects as empty.
    if (!v || *v == Fixed4()) return {};
    return v->format(digits);
}

// The helper m takes bimester k as 1..4 and reads index k-1 of the row's m array. The "Final" cell
// of every shape formats media with two decimals, whatever digit setting the card has.
ProjectShape ShapeOf(CardProject project) {
    const auto m = [](const CardRow& r, int k, int d) { return Cell(r.m.at(k - 1), d); };
    switch (project) {
        // "M. Anual" always gets an empty cell, so only the four bimesters and the situation
        // string are filled.
        case CardProject::RvPremio:
            return {{"1º Bimestre", "2º Bimestre", "3º Bimestre", "4º Bimestre", "M. Anual", "Resultado"},
                    [m](const CardRow& r, int d) {
                        return QStringList{m(r, 1, d), m(r, 2, d), m(r, 3, d), m(r, 4, d), {}, r.situacao};
                    },
                    true};
        case CardProject::RvRecuperacao:
            return {{"1º Bimestre", "2º Bimestre", "3º Bimestre", "4º Bimestre", "Final", "Recuperação", "Resultado"},
                    [m](const CardRow& r, int d) {
                        return QStringList{m(r, 1, d), m(r, 2, d),       m(r, 3, d),
                                           m(r, 4, d), Cell(r.media, 2), Cell(r.recuperacao, d),
                                           r.situacao};
                    },
                    true};
        // The row holds only the first-semester recovery r1, so the first REC column shows it and
        // the second REC column is always blank.
        case CardProject::RvRecuperacao_REC:
            return {{"1º Bimes.", "2º Bimes.", "REC", "3º Bimes.", "REC", "4º Bimes.", "Final", "Recup.", "Resultado"},
                    [m](const CardRow& r, int d) {
                        return QStringList{m(r, 1, d), m(r, 2, d),       Cell(r.r1, d),          m(r, 3, d), {},
                                           m(r, 4, d), Cell(r.media, 2), Cell(r.recuperacao, d), r.situacao};
                    },
                    true};
        case CardProject::RvBoletimBimestre4_REC:
            return {{"1º Bimestre", "2º Bimestre", "REC", "3º Bimestre", "REC", "4º Bimestre", "Final", "Situação"},
                    [m](const CardRow& r, int d) {
                        return QStringList{m(r, 1, d), m(r, 2, d), Cell(r.r1, d),    m(r, 3, d),
                                           {},         m(r, 4, d), Cell(r.media, 2), r.situacao};
                    },
                    false};
        // The fourth bimester, the final and the recovery keep their headings but get blank cells,
        // so the table is as wide as the later cards.
        case CardProject::RvBoletimBimestre3_REC_1:
            return {{"1º Bimestre", "2º Bimestre", "REC", "3º Bimestre", "REC", "4º Bimestre", "Final", "Recuperação"},
                    [m](const CardRow& r, int d) {
                        return QStringList{m(r, 1, d), m(r, 2, d), Cell(r.r1, d), m(r, 3, d), {}, {}, {}, {}};
                    },
                    false};
        // Only the first two bimesters and r1 are filled; the four later columns are blank.
        case CardProject::RvBoletimBimestre2_REC_1:
            return {{"1º Bimestre", "2º Bimestre", "REC", "3º Bimestre", "4º Bimestre", "Final", "Recuperação"},
                    [m](const CardRow& r, int d) {
                        return QStringList{m(r, 1, d), m(r, 2, d), Cell(r.r1, d), {}, {}, {}, {}};
                    },
                    false};
    }
    return {};
}

// Draws the school block into the 29-unit page header that NewProjectReport reserves. The logo
// sits at the top left, and the title, name, address, phone and message are centred across the
// whole band. The address parts are joined with " - ", and the closing rule at 27 stays inside the
// header's height.
void CommonHeader(Band& b, const CardSchool& s) {
    const double w = b.width();
    b.picture(0, 0, 41.4, 20.6, s.picture);
    b.text(0, 0, w, 7, QStringLiteral("Boletim Escolar"), ReportFont(14, Bold, Arial), Qt::AlignCenter);
    b.text(0, 7, w, 6, s.fantasia, ReportFont(11, Bold, Arial), Qt::AlignCenter);
    b.text(
        0, 13, w, 4,
        s.endereco + QStringLiteral(" - ") + s.bairro + QStringLiteral(" - ") + s.cidade + QStringLiteral(" - ") + s.uf,
        ReportFont(8, print::Plain, Arial), Qt::AlignCenter);
    b.text(0, 17, w, 4, QStringLiteral("Fone/Fax: ") + s.telefone, ReportFont(8, print::Plain, Arial), Qt::AlignCenter);
    b.text(0, 21, w, 5, s.mensagem, ReportFont(10, Italic, Arial), Qt::AlignCenter);
    b.line(0, 27, w, 27);
}

}  // namespace

// Sets A5 landscape with 8-unit margins, the PDF title and author, and a header band that repeats
// on every page.
PageReport NewProjectReport(const ProjectContext& context) {
    PageReport report(QPageSize::A5, QPageLayout::Landscape);
    report.setMargins(8);
    report.setTitle(QStringLiteral("Boletim Escolar - Lumora"));
    report.setAuthor(QStringLiteral("Lumora Sistemas"));
    // The school is copied and captured by value, so the header lambda can still draw after
    // `context` has gone out of scope.
    const CardSchool school = context.school;
    report.setPageHeader(29, [school](Band& b) { CommonHeader(b, school); });
    return report;
}

// The shape is built once per call and reused for every student.
void AddProjectPages(PageReport& report, CardProject project, const QList<CardStudent>& students,
                     const ProjectContext& context) {
    const ProjectShape shape = ShapeOf(project);
    const ReportFont label(8, Bold, Arial), value(8, print::Plain, Arial);
    for (const CardStudent& s : students) {
        // A student whose enrolment has no card status has no student line and is skipped
        // entirely.
        if (!s.line) continue;
        report.beginGroup();
        Band b = report.band(12);
        const CardStudentLine& l = *s.line;
        b.text(0, 0, 18, 5, QStringLiteral("Aluno(a):"), label);
        b.text(18, 0, 100, 5, l.aluno, value);
        b.text(120, 0, 22, 5, QStringLiteral("Nº Chamada:"), label);
        b.text(142, 0, 12, 5, QString::number(l.chamada), value);
        b.text(156, 0, 20, 5, QStringLiteral("Ano Letivo:"), label);
        b.text(176, 0, 14, 5, QString::number(context.year), value);
        b.text(0, 6, 12, 5, QStringLiteral("Turma:"), label);
        b.text(12, 6, 50, 5, l.turma, value);
        b.text(64, 6, 12, 5, QStringLiteral("Série:"), label);
        b.text(76, 6, 60, 5, l.serie, value);
        b.text(138, 6, 22, 5, QStringLiteral("Emissão....:"), label);
        b.text(160, 6, 30, 5, context.today.toString(QStringLiteral("dd/MM/yyyy")), value);

        // The discipline column takes 58 units, and the rest of the content width is split evenly
        // among the project's headings. For example, with a content width of 194 and seven
        // headings, each column is (194-58)/7 ≈ 19.4.
        const double rest = report.contentWidth() - 58;
        QList<ReportTable::Column> columns{{QStringLiteral("Disciplinas"), 58, Qt::AlignLeft}};
        for (const QString& h : shape.headings) columns.append({h, rest / shape.headings.size(), Qt::AlignRight});
        ReportTable table(report, columns);
        table.setFont(ReportFont(7, print::Plain, Arial));
        table.setHeaderFont(ReportFont(8, Bold, Arial));
        table.header();
        // Each table row is the discipline name followed by the shape's cells, formatted with the
        // context's digit count.
        for (const CardRow& r : s.rows) table.row(QStringList{r.disciplina} + shape.values(r, context.digits));
        // The signature band comes right after the table, inside the student's group.
        if (shape.signature) {
            Band sign = report.band(14);
            sign.line(70, 10, sign.width(), 10);
            sign.text(0, 5, 70, 6, QStringLiteral("Assinatura do Pai ou Responsável:"), ReportFont(12, Bold, Arial));
        }
    }
}

// Makes the header-ready report, appends the students' pages and calls pageCount before handing
// the report back.
PageReport ProjectReport(CardProject project, const QList<CardStudent>& students, const ProjectContext& context) {
    PageReport report = NewProjectReport(context);
    AddProjectPages(report, project, students, context);
    report.pageCount();
    return report;
}

// qBound clamps the bimester, so 0 picks conceito1b and 7 picks conceito4b. Only the column name
// and the filter are spliced into the text; codcli, codturma and the year are bound as parameters.
QList<ConceptCardRow> LoadConceptCards(db::Database& db, int year, int bimester, int codcli, int codturma) {
    // The bimester picks one of four fixed columns.
    static const QStringList columns{QStringLiteral("conceito1b"), QStringLiteral("conceito2b"),
                                     QStringLiteral("conceito3b"), QStringLiteral("conceito4b")};
    const QString column = columns.value(qBound(1, bimester, 4) - 1);
    // A non-zero codcli filters by student and ignores codturma. Otherwise the filter is by the
    // enrolment's class, which drops concept rows whose enrolment is missing from the left join.
    const QString who = codcli != 0 ? QStringLiteral("nc.codcli = :c") : QStringLiteral("m.codturma = :t");
    const QList<db::Row> rows =
        db.rows(QStringLiteral("select cl.cliente, t.turma, nc.%1 as conceito from notasconceito nc "
                               "left join cadcliente cl on cl.codcli = nc.codcli "
                               "left join cadmatricula m on m.codmatricula = nc.codmatricula "
                               "left join cadturmas t on t.codturmas = m.codturma "
                               "where %2 and nc.codperiodo = :y order by m.numchamada, cl.cliente, nc.codmatricula")
                    .arg(column, who),
                {{"c", codcli}, {"t", codturma}, {"y", year}});
    // Each result row becomes one ConceptCardRow in query order: call number, then name, then
    // enrolment.
    QList<ConceptCardRow> out;
    for (const db::Row& r : rows)
        out.append({r.value("cliente").toString(), r.value("turma").toString(), r.value("conceito").toString()});
    return out;
}

// The footer splits the band width in half, with a signature line and caption for the teacher on
// the left and for the coordinator on the right.
PageReport ConceptCardReport(const QList<ConceptCardRow>& rows, int bimester, int year, const QImage& picture) {
    PageReport report(QPageSize::A5, QPageLayout::Landscape);
    report.setMargins(10);
    report.setTitle(QStringLiteral("Conceito do Aluno"));
    report.setPageFooter(18, [](Band& b) {
        const double half = b.width() / 2;
        b.line(10, 8, half - 10, 8);
        b.line(half + 10, 8, b.width() - 10, 8);
        b.text(10, 9, half - 20, 5, QStringLiteral("Professora Infantil"), ReportFont(9), Qt::AlignCenter);
        b.text(half + 10, 9, half - 20, 5, QStringLiteral("Coordenadora Pedagógica"), ReportFont(9), Qt::AlignCenter);
    });
    // The title is built once, because only the bimester and the year go into it; for bimester 2
    // it reads "...DO: 2º Bimestre do Ano de: " followed by the year.
    const QString title = QStringLiteral("RELATÓRIO ESCOLAR DO: %1º Bimestre do Ano de: %2").arg(bimester).arg(year);
    for (const ConceptCardRow& row : rows) {
        // Each concept row starts a new page, so every student's text begins under its own header
        // band.
        report.newPage();
        Band b = report.band(40);
        const double w = b.width();
        b.picture(0, 0, 40, 20, picture);
        b.text(0, 0, w, 7, QStringLiteral("EDUCAÇÃO INFANTIL"), ReportFont(14, Bold), Qt::AlignCenter);
        b.text(0, 9, w, 6, title, ReportFont(11, Bold), Qt::AlignCenter).name = QStringLiteral("lblDados1");
        b.text(0, 22, w, 6, row.cliente, ReportFont(11, Bold), Qt::AlignCenter);
        b.text(0, 29, w, 6, row.turma, ReportFont(10), Qt::AlignCenter);
        b.line(0, 38, w, 38);
        // The memo goes under the 40-unit header band; the rule at 38 separates the two.
        report.memo(row.conceito, ReportFont(10));
    }
    report.pageCount();
    return report;
}

}  // namespace tessaly::grades
