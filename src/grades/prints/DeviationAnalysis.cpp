/*
 * Builds the server-side statistics selects for bimester averages, per class, per student and per
 * discipline, and one student's averages by discipline. It also lays out the text prints of those
 * lists. The four selects share one column expression, one set of statistics, one join and one
 * filter-and-order clause, so they agree on what counts. DecimalText turns the server's decimal
 * text into the printed form, and DeviationPage places each kind of row in fixed columns under
 * repeated page headings.
 */
#include "grades/prints/DeviationAnalysis.h"

#include <QStringList>

namespace tessaly::grades::prints {

namespace {

// The bimester average column (a fixed list: never text from outside).
QString Column(int bimester) { return QStringLiteral("notas.m%1").arg(qBound(1, bimester, 4)); }

// Each figure is cast to decimal(20,6), so DecimalText gets text with six places to pad or cut.
// count(*) counts every joined row, including ones with a null average.
QString Statistics(int bimester) {
    return QStringLiteral(
               "cast(round(stddev_samp(%1), 6) as decimal(20,6)) desvio, cast(avg(%1) as decimal(20,6)) media, "
               "sum(%1) pontos, count(*) count")
        .arg(Column(bimester));
}

// Joins each grade row to its student, enrolment and class. Only enrolments with status 'Cursando'
// in the year bound as :ano are kept.
const QString kFrom = QStringLiteral(
    " from cadcliente, notas, cadmatricula, cadturmas where notas.codcli = cadcliente.codcli"
    " and cadmatricula.codmatricula = notas.codmatricula and notas.codturma = cadturmas.codturmas"
    " and cadmatricula.status = 'Cursando' and notas.codperiodo = :ano");

// count(column) counts only non-null averages. Groups with fewer than two, whose sample deviation
// is null, sort after all others ("false" before "true"), then by largest deviation. Each caller
// appends its own last tie-breaker after the comma.
QString Having(int bimester) {
    return QStringLiteral(" having avg(%1) > 0 order by count(%1) < 2, desvio desc").arg(Column(bimester));
}

}  // namespace

ListStatement ClassDeviations(int year, int bimester) {
    // One row per class; the caller's year is bound to :ano. The order ends with the class name.
    return {QStringLiteral("select cadturmas.codturmas, cadturmas.turma, ") + Statistics(bimester) + kFrom +
                QStringLiteral(" group by cadturmas.codturmas, cadturmas.turma") + Having(bimester) +
                QStringLiteral(", cadturmas.turma"),
            {{QStringLiteral("ano"), year}}};
}

ListStatement StudentDeviations(int year, int bimester) {
    // Grouping by codcli inside each class gives one row per student per class. cliente and
    // codmatricula are taken with min because they are not in the group by.
    return {QStringLiteral("select cadturmas.turma, ") + Statistics(bimester) +
                QStringLiteral(", min(cadcliente.cliente) cliente, min(notas.codmatricula) codmatricula, "
                               "cadcliente.codcli, cadturmas.codturmas codturma") +
                kFrom + QStringLiteral(" group by cadturmas.codturmas, cadturmas.turma, cadcliente.codcli") +
                Having(bimester) + QStringLiteral(", cliente"),
            {{QStringLiteral("ano"), year}}};
}

ListStatement DisciplineDeviations(int year, int bimester, int codturma) {
    // Uses its own join with caddisciplina and binds both :turma and :ano. Groups by
    // notas.coddisciplina, so each discipline of the class is one row.
    return {QStringLiteral("select min(caddisciplina.disciplina) disciplina, ") + Statistics(bimester) +
                QStringLiteral(" from cadcliente, notas, cadmatricula, cadturmas, caddisciplina "
                               "where notas.codcli = cadcliente.codcli "
                               "and cadmatricula.codmatricula = notas.codmatricula "
                               "and notas.codturma = cadturmas.codturmas and cadmatricula.status = 'Cursando' "
                               "and notas.codturma = :turma and notas.codperiodo = :ano "
                               "and caddisciplina.coddisciplina = notas.coddisciplina "
                               "group by notas.coddisciplina") +
                Having(bimester) + QStringLiteral(", disciplina"),
            {{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}}};
}

ListStatement StudentBimesterAverages(int year, int bimester, int codturma, int codcli, int codmatricula) {
    // Not grouped: each grade row of the student's enrolment is one line. The join to disciplinas
    // limits the rows to disciplines listed for the class. The order follows ordemboletim, then
    // name, then codnota.
    return {QStringLiteral("select caddisciplina.disciplina, %1 media "
                           "from disciplinas, caddisciplina, notas, cadmatricula "
                           "where caddisciplina.coddisciplina = disciplinas.coddisciplina "
                           "and disciplinas.codturma = :turma and notas.coddisciplina = disciplinas.coddisciplina "
                           "and cadmatricula.codmatricula = notas.codmatricula and cadmatricula.status = 'Cursando' "
                           "and notas.codperiodo = :ano and notas.codcli = :cli and notas.codmatricula = :mat "
                           "order by caddisciplina.ordemboletim, caddisciplina.disciplina, notas.codnota")
                .arg(Column(bimester)),
            {{QStringLiteral("ano"), year},
             {QStringLiteral("turma"), codturma},
             {QStringLiteral("cli"), codcli},
             {QStringLiteral("mat"), codmatricula}}};
}

// Bimesters outside 1..4 are clamped: 0 gives "1º Bimestre" and 7 gives "4º Bimestre".
QString BimesterCaption(int bimester) { return QStringLiteral("%1º Bimestre").arg(qBound(1, bimester, 4)); }

// Worked example: "1234567.5" with 2 places. whole is "1234567" and fraction "5" padded to "50".
// Dots go in at 4, then 1, giving "1.234.567,50". For "-0.1234567" with 6 places the fraction is
// cut to "123456", giving "-0,123456". An empty whole part prints as "0", and with 0 places no
// comma is added.
QString DecimalText(const QVariant& value, int decimals) {
    if (value.isNull()) return {};
    QString text = value.toString().trimmed();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative) text.remove(0, 1);
    QString whole = text.section(QLatin1Char('.'), 0, 0);
    QString fraction = text.section(QLatin1Char('.'), 1, 1);
    // The server already rounded to the places shown; pad (or cut a longer text) to them.
    fraction = fraction.leftJustified(decimals, QLatin1Char('0'), true);
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole) +
           (decimals > 0 ? QLatin1Char(',') + fraction : QString());
}

std::unique_ptr<print::TextPage> DeviationPage(DeviationPrint kind, const QList<db::Row>& rows,
                                               const QStringList& subtitles) {
    using namespace print;
    struct Layout {
        QString title;
        QList<QPair<int, QString>> headings;
    };
    // The array follows the enum order Classes, Students, Disciplines, StudentAverages, because it
    // is indexed by int(kind). Each heading pair is a column and a label.
    static const Layout layouts[] = {
        {QStringLiteral("Relatório de Desvio Padrão por Turma"), {{20, "Turma"}, {65, "Desvio"}}},
        {QStringLiteral("Relatório de Desvio Padrão por Aluno"), {{2, "Aluno(a)"}, {45, "Turma"}, {85, "Desvio"}}},
        {QStringLiteral("Relatório de Desvio Padrão por Disciplina"),
         {{10, "Disciplina"}, {43, "Média"}, {59, "Pontos"}, {79, "Desvio"}}},
        {QStringLiteral("Impressão de Boletim"), {{26, "Disciplina"}, {59, "Média"}}},
    };
    const Layout& layout = layouts[int(kind)];
    auto page = std::make_unique<TextPage>(66, 96);
    page->setTitle(layout.title);
    page->setAccentRemoval(true);
    const int rule = kind == DeviationPrint::StudentAverages ? 7 : 6;
    // layout, subtitles and rule are captured by value, so the header can be drawn again on each
    // new page after this function returns.
    page->setPageHeader([layout, subtitles, rule](TextPage& p) {
        p.centre(2, 45, layout.title, {Expanded});
        for (int i = 0; i < subtitles.size(); ++i) p.centre(4 + i, 45, subtitles.at(i), {Bold});
        p.text(rule, 2, QString(94, QLatin1Char('-')));
        for (const auto& h : layout.headings) p.text(10, h.first, h.second, {Bold});
    });
    page->setBody(12, 63);  // past line 63 a new page, headings again, rows from 12
    page->newPage();
    for (const db::Row& r : rows) {
        const int line = page->nextLine();
        const auto v = [&r](const char* c) { return r.value(QString::fromLatin1(c)); };
        switch (kind) {
            case DeviationPrint::Classes:
                page->text(line, 20, v("turma").toString());
                // Deviations are right-aligned and end at a fixed column, so the decimal commas
                // line up. Averages and points in the discipline print are left-aligned.
                page->right(line, 71, DecimalText(v("desvio"), 6));
                break;
            case DeviationPrint::Students:
                page->text(line, 2, v("cliente").toString());
                page->text(line, 45, v("turma").toString());
                page->right(line, 92, DecimalText(v("desvio"), 6));
                break;
            case DeviationPrint::Disciplines:
                page->text(line, 10, v("disciplina").toString());
                page->text(line, 35, DecimalText(v("media"), 6));
                page->text(line, 56, DecimalText(v("pontos"), 2));
                page->right(line, 85, DecimalText(v("desvio"), 6));
                break;
            case DeviationPrint::StudentAverages:
                page->text(line, 26, v("disciplina").toString());
                page->text(line, 55, DecimalText(v("media"), 2));
                break;
        }
    }
    return page;
}

}  // namespace tessaly::grades::prints
