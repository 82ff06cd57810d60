/*
 * Builds the prize list: the classes to choose from, the statement that lists a class's students
 * who have a grade row of the year whose m1 + m2 + m3 reaches the annual points parameter, and a
 * text page showing each such student with the disciplines that reached it. LoadPrizeList runs the
 * roster statement from PrizeListStudents. It then runs one statement for the disciplines of all
 * listed students and matches its rows to them by student code. Both statements splice in the same
 * status list and points condition, so disciplines are looked for among the same enrolments as the
 * roster. PrizeListPage only prints the list it is given.
 */
#include "grades/prints/PrizeList.h"

#include "core/Text.h"

#include <QHash>

namespace tessaly::grades::prints {

namespace {

// Spliced into "status in (%1)" as fixed text; it is never taken from outside.
const QString kStatus = QStringLiteral("'Cursando', 'Aprovado'");
// The withLeft list also keeps enrolments of students who left, as 'Transferido' or 'DESISTENTE'.
const QString kStatusWithLeft = QStringLiteral("'Aprovado', 'Cursando', 'Transferido', 'DESISTENTE'");

// A grade row of the year that reaches the annual points (the parameters row holds one value).
const QString kReaches = QStringLiteral(
    "n.codcli = cadcliente.codcli and n.codperiodo = cadmatricula.periodoletivo "
    "and (select max(pontuacaoanual) from cadparametos) <= n.m1 + n.m2 + n.m3");

}  // namespace

QList<db::Row> PrizeListClasses(db::Database& db, int year) {
    const QString order = QStringLiteral(" order by grauhistorico, seriehistorico, turma, codturmas");
    QList<db::Row> rows = db.rows(QStringLiteral("select codturmas, turma, turno from cadturmas "
                                                 "where codperiodoletivo = :ano and length(trim(turma)) > 2") +
                                      order,
                                  {{QStringLiteral("ano"), year}});
    // The fallback runs only when the year has no class of its own. It lists classes of any year
    // for which notas holds rows of `year`, in the same appended order.
    if (rows.isEmpty())
        rows = db.rows(QStringLiteral("select codturmas, turma, turno from cadturmas where length(trim(turma)) > 2 "
                                      "and codturmas in (select codturma from notas where codperiodo = :ano)") +
                           order,
                       {{QStringLiteral("ano"), year}});
    return rows;
}

ListStatement PrizeListStudents(int year, int codturma, bool withLeft) {
    // If any of m1, m2 or m3 is NULL, the sum is NULL and the comparison is not true, so such a
    // row never makes a student qualify.
    return {QStringLiteral("select cadcliente.codcli, cadcliente.cliente, cadmatricula.numchamada, "
                           "cadmatricula.codturma, cadmatricula.periodoletivo, cadmatricula.codmatricula, "
                           "cadmatricula.status from cadcliente, cadmatricula "
                           "where cadcliente.codcli = cadmatricula.codcli and cadmatricula.periodoletivo = :ano "
                           "and cadmatricula.codturma = :turma and cadmatricula.status in (%1) "
                           "and exists (select 1 from notas n where %2) "
                           "order by cadmatricula.numchamada, cadcliente.cliente")
                .arg(withLeft ? kStatusWithLeft : kStatus, kReaches),
            {{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}}};
}

QList<PrizeStudent> LoadPrizeList(db::Database& db, int year, int codturma, bool withLeft) {
    QList<PrizeStudent> out;
    // Maps a student code to its index in `out`; the second statement's rows find their student
    // through it.
    QHash<int, int> at;
    const ListStatement list = PrizeListStudents(year, codturma, withLeft);
    for (const db::Row& r : db.rows(list.sql, list.params)) {
        const int codcli = r.value(QStringLiteral("codcli")).toInt();
        // A student with several matching enrolment rows is listed once, from the first row, which
        // has the lowest roll-call number under the statement's order.
        if (at.contains(codcli)) continue;
        at.insert(codcli, int(out.size()));
        out.append(
            {codcli, r.value(QStringLiteral("numchamada")).toInt(), r.value(QStringLiteral("cliente")).toString(), {}});
    }
    // With no student the discipline statement is skipped.
    if (out.isEmpty()) return out;
    // The disciplines of every listed student at once; a discipline with two qualifying rows counts once,
    // with its best points.
    const QString sql = QStringLiteral(
                            "select n.codcli, min(caddisciplina.disciplina) disciplina, "
                            "round(max(n.m1 + n.m2 + n.m3), 1) pontuacao "
                            "from cadcliente, cadmatricula, notas n, caddisciplina "
                            "where cadcliente.codcli = cadmatricula.codcli and cadmatricula.periodoletivo = :ano "
                            "and cadmatricula.codturma = :turma and cadmatricula.status in (%1) "
                            "and n.coddisciplina = caddisciplina.coddisciplina and %2 "
                            "group by n.codcli, n.coddisciplina order by n.codcli, disciplina")
                            .arg(withLeft ? kStatusWithLeft : kStatus, kReaches);
    // The rows come by student code, then discipline name, so each student's disciplines are
    // appended in name order. The statement reuses the roster's :ano and :turma parameters.
    for (const db::Row& r : db.rows(sql, list.params)) {
        const auto it = at.constFind(r.value(QStringLiteral("codcli")).toInt());
        if (it != at.constEnd())
            out[*it].disciplines.append({r.value(QStringLiteral("disciplina")).toString(),
                                         Fixed4::fromVariant(r.value(QStringLiteral("pontuacao")))});
    }
    return out;
}

std::unique_ptr<print::TextPage> PrizeListPage(const QList<PrizeStudent>& students, const QString& turma,
                                               const QString& turno, int year, const PrintStamp& stamp) {
    using namespace print;
    auto page = std::make_unique<TextPage>(66, 96);
    page->setTitle(QStringLiteral("Relação de Alunos que passaram por Prêmio"));
    page->setAccentRemoval(true);
    // [=] copies turma, turno, year and stamp, so the header does not hold references to the
    // caller's arguments.
    page->setPageHeader([=](TextPage& p) {
        p.centre(1, 48, QStringLiteral("Alunos Aprovados por Prêmio"), {12, Bold});
        p.centre(2, 48, QStringLiteral("Turma: %1 - %2").arg(turma, turno));
        p.centre(3, 48, QStringLiteral("Perído Letivo: ") + QString::number(year));
        p.right(1, 96, QStringLiteral("Página: %1 de &page&").arg(p.pageNumber()), {20});
        p.right(2, 96, QStringLiteral("Impresso em: ") + stamp.at.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                {20});
        p.right(3, 96, QStringLiteral("Impresso por: ") + stamp.login, {20});
    });
    page->setBody(6, 66);
    page->newPage();
    for (const PrizeStudent& s : students) {
        // The student's block head (separator, name, separator) stays on one page.
        const int head = page->nextLine(3);
        page->text(head, 1, ReportSeparator());
        // The roll-call number is zero-padded to two digits, so 7 prints as "07".
        page->text(head + 1, 1, QStringLiteral("Número  : %1").arg(s.numchamada, 2, 10, QLatin1Char('0')), {12, Bold});
        page->text(head + 1, 25, QStringLiteral("Aluno(a):") + s.cliente, {12, Bold});
        page->text(head + 2, 1, ReportSeparator());
        for (const PrizeDiscipline& d : s.disciplines) {
            const int line = page->nextLine();
            page->text(line, 10, d.disciplina, {12});
            // The statement rounded the points to one place; format(2) prints them with two.
            page->text(line, 50, d.pontuacao.format(2), {12});
        }
        // Leaves an empty line between students.
        page->nextLine();
    }
    return page;
}

}  // namespace tessaly::grades::prints
