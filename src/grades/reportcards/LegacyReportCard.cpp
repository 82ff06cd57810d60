/*
 * Reads the older per-assessment grade table and lays it out as a fixed-column text report card.
 * The SQL builders hold the statements. LegacyAssessments and LegacyAverages run two of them and
 * copy each row by column name into plain structs. LegacyCardPage then prints a school header from
 * the company row, a student header from the first assessment, the averages table and the list of
 * assessments. The page's line counter carries both lists across page breaks.
 */
#include "grades/reportcards/LegacyReportCard.h"

#include <QRegularExpression>

namespace tessaly::grades {

using print::Bold;
using print::Expanded;
using print::TextPage;

bool IsLegacyYear(const QString& text) {
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    // Surrounding spaces are ignored, so " 1234 " matches while "123" and "12345" do not.
    return fourDigits.match(text.trimmed()).hasMatch();
}

QString LegacyStudentsSql() {
    // Grouping by student gives one line per student even when they hold several enrolments in
    // that year and class.
    return QStringLiteral(
        "select cl.codcli, cl.cliente from cadcliente cl join cadmatricula m on m.codcli = cl.codcli "
        "where m.periodoletivo = :ano and m.codturma = :turma group by cl.codcli, cl.cliente order by cl.cliente");
}

// The bimester-then-discipline order is the order in which the details section prints.
QString LegacyAssessmentsSql() {
    return QStringLiteral(
        "select n.bimestre, d.disciplina, n.nota, t.turno, n.dtavaliacao, cl.cliente, t.turma, n.ano "
        "from cadnotas n join cadcliente cl on cl.codcli = n.codcli join cadturmas t on t.codturmas = n.turma "
        " join caddisciplina d on d.coddisciplina = n.disciplina "
        "where n.ano = :ano and n.turma = :turma and n.codcli = :codcli "
        "order by n.bimestre, d.disciplina, n.codnota");
}

// There is no class filter, so the averages cover all of the student's classes in that year.
// truncate cuts rather than rounds: an average of 7.456 prints as 7.45.
QString LegacyAveragesSql() {
    return QStringLiteral(
        "select n.bimestre, d.disciplina, count(*) as quantidade, sum(n.nota) as total, "
        " truncate(avg(n.nota), 2) as media "
        "from cadnotas n join caddisciplina d on d.coddisciplina = n.disciplina "
        "where n.codcli = :codcli and n.ano = :ano "
        "group by n.bimestre, n.disciplina, d.disciplina order by n.bimestre, d.disciplina");
}

QList<LegacyAssessment> LegacyAssessments(db::Database& db, int ano, int turma, int codcli) {
    QList<LegacyAssessment> out;
    for (const db::Row& r : db.rows(LegacyAssessmentsSql(), {{"ano", ano}, {"turma", turma}, {"codcli", codcli}}))
        out.append({r.value("bimestre").toInt(), r.value("disciplina").toString(), Fixed4::fromVariant(r.value("nota")),
                    r.value("cliente").toString(), r.value("turma").toString(), r.value("turno").toString(),
                    r.value("ano").toInt(), r.value("dtavaliacao").toDate()});
    return out;
}

QList<LegacyAverage> LegacyAverages(db::Database& db, int ano, int codcli) {
    QList<LegacyAverage> out;
    for (const db::Row& r : db.rows(LegacyAveragesSql(), {{"ano", ano}, {"codcli", codcli}}))
        out.append({r.value("bimestre").toInt(), r.value("disciplina").toString(), r.value("quantidade").toInt(),
                    Fixed4::fromVariant(r.value("total")), Fixed4::fromVariant(r.value("media"))});
    return out;
}

TextPage LegacyCardPage(const db::Row& company, const QList<LegacyAssessment>& assessments,
                        const QList<LegacyAverage>& averages) {
    // Each page is 66 lines by 96 columns, matching the rule string's width.
    TextPage page(66, 96, 6, 12);
    page.setTitle(QStringLiteral("Boletim Escolar"));
    page.setMargins(10);
    // Company columns are matched by name ignoring case, so "FANTASIA" and "fantasia" both match;
    // a missing column gives an empty string.
    const auto c = [&company](const char* column) {
        for (auto it = company.cbegin(); it != company.cend(); ++it)
            if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return it.value().toString();
        return QString();
    };
    const print::TextStyle bx{12, Bold | Expanded}, b{12, Bold};
    const QString rule(96, QLatin1Char('-'));
    page.newPage();
    page.text(3, 35, QStringLiteral("Boletim Escolar"), bx);
    page.text(5, 1, c("fantasia"), bx);
    // a is the last header line used: 5, or 6 when a message line is printed. The address block
    // starts two lines below it.
    int a = 5;
    if (!c("mensagem").isEmpty()) {
        page.text(6, 1, c("mensagem"), b);
        a = 6;
    }
    page.text(a + 2, 1, QStringLiteral("Endereço:"), b);
    page.text(a + 2, 10, c("endereco") + QStringLiteral(" - ") + c("bairro") + QStringLiteral(" - ") + c("cep"));
    page.text(a + 3, 1, QStringLiteral("Cidade..:"), b);
    page.text(a + 3, 10, c("cidade") + QStringLiteral(" - ") + c("uf"));
    page.text(a + 4, 1, QStringLiteral("Telefone:"), b);
    page.text(a + 4, 10, c("telefone") + QStringLiteral("   ") + c("telefone2"));
    int bl = a + 4;
    if (!c("fax").isEmpty()) {
        page.text(a + 5, 1, QStringLiteral("Fax.....:"), b);
        page.text(a + 5, 10, c("fax"));
        bl = a + 5;
    }
    // value(0) gives a default assessment for an empty list, so the student fields print empty and
    // a year of 0 prints as nothing.
    const LegacyAssessment first = assessments.value(0);
    page.text(bl + 2, 1, rule);
    page.text(bl + 4, 1, QStringLiteral("Aluno(a).:"), b);
    page.text(bl + 4, 13, first.cliente);
    page.text(bl + 4, 70, QStringLiteral("Ano Letivo:"), b);
    page.text(bl + 4, 85, first.ano ? QString::number(first.ano) : QString());
    page.text(bl + 5, 1, QStringLiteral("Turma....:"), b);
    page.text(bl + 5, 13, first.turma);
    page.text(bl + 5, 70, QStringLiteral("Turno.....:"), b);
    page.text(bl + 5, 85, first.turno);
    page.text(bl + 7, 1, rule);
    page.text(bl + 8, 1, QStringLiteral("Médias"), bx);
    page.text(bl + 10, 1, QStringLiteral("Bimestre"), b);
    page.text(bl + 10, 20, QStringLiteral("Disciplina"), b);
    page.text(bl + 10, 40, QStringLiteral("Qt.Avaliações"), b);
    page.text(bl + 10, 60, QStringLiteral("Tot. Pontos"), b);
    page.text(bl + 10, 80, QStringLiteral("Médias"), b);
    page.text(bl + 11, 1, rule);
    // From here on each line is reserved through the counter: past line 66 the card goes on over a new page.
    page.setLine(bl + 12);
    for (const LegacyAverage& r : averages) {
        const int l = page.nextLine();
        page.text(l, 1, QString::number(r.bimestre));
        page.text(l, 20, r.disciplina);
        // The assessment count is printed as a number with one decimal.
        page.text(l, 40, Fixed4::fromInt(r.quantidade).format(1));
        page.text(l, 60, r.total.format(2));
        page.text(l, 80, r.media.format(2));
    }
    // r = the line after the last averages row; the details start three lines below it.
    page.setLine(page.line() + 3);
    const int r0 = page.nextLine(5);
    page.text(r0, 1, rule);
    page.text(r0 + 1, 1, QStringLiteral("Detalhes das Notas"), bx);
    page.text(r0 + 3, 1, QStringLiteral("Bimestre"), b);
    page.text(r0 + 3, 20, QStringLiteral("Disciplina"), b);
    page.text(r0 + 3, 40, QStringLiteral("Notas"), b);
    page.text(r0 + 4, 1, rule);
    // Each assessment takes the next counted line, in the query's bimester-then-discipline order.
    for (const LegacyAssessment& r : assessments) {
        const int l = page.nextLine();
        page.text(l, 1, QString::number(r.bimestre));
        page.text(l, 20, r.disciplina);
        page.text(l, 40, r.nota.format(2));
    }
    // The page is returned by value.
    return page;
}

}  // namespace tessaly::grades
