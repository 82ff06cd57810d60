/*
 * Builds the PendingGrades filter, either for the logged-in teacher or for the whole school, and
 * the SQL list statements of the pending drill-down: classes, disciplines of a class, students of
 * a class and discipline, and totals per bimester. Each statement appends the filter's fromWhere()
 * clause and params() to its own select, so every level reads the same rows. The narrower levels
 * add the :turma and :disc parameters. The two text-page prints share one header routine, which
 * runs on each page.
 */
#include "grades/pending/PendingLists.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "ui/Session.h"

#include <QRegularExpression>

#include <functional>

namespace tessaly::grades::pending {

QString ClassAndShift(const db::Row& classRow) {
    return classRow.value(QStringLiteral("turma")).toString() + QStringLiteral(" - ") +
           classRow.value(QStringLiteral("turno")).toString();
}

// The login-time pending set is narrowed to the current employee's rows and to the bimester
// derived from the term's grade columns.
PendingGrades TeacherPendingGrades() {
    PendingGrades rows = shell::PendingGradesAtLogin().rows;
    rows.wholeSchool = false;
    rows.teacher = ui::Session::CurrentEmployeeCode();
    rows.bimester = shell::BimesterOfGradeColumns(ui::Session::CurrentTermGradeColumns());
    return rows;
}

// The whole-school filter takes its pending rule from the stored parameters and sets no teacher.
PendingGrades SchoolPendingGrades(db::Database& db, int year, int bimester) {
    PendingGrades rows;
    rows.year = year;
    rows.bimester = bimester;
    rows.rule = shell::PendingGradeRule::fromParameters(ui::Parameters::read(db));
    rows.wholeSchool = true;
    return rows;
}

int PendingYear(const QString& typed) {
    const QString text = typed.trimmed();
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // Only exactly four digits after trimming are taken: " 0042 " gives 42, while "42" or "abc"
    // falls back to the current year.
    return fourDigits.match(text).hasMatch() ? text.toInt() : Clock::today().year();
}

ListStatement PendingClasses(const PendingGrades& rows) {
    // Rows are grouped by class code, so the name and shift go through min(). Qtde counts the
    // pending grade rows of each class, and the order follows grade level, series and then name.
    return {QStringLiteral("select cadturmas.codturmas, min(cadturmas.turma) turma, min(cadturmas.turno) turno, "
                           "count(*) Qtde") +
                rows.fromWhere() +
                QStringLiteral(" group by cadturmas.codturmas order by min(cadturmas.grauhistorico), "
                               "min(cadturmas.serie), min(cadturmas.turma)"),
            rows.params()};
}

ListStatement PendingDisciplines(const PendingGrades& rows, int codturma) {
    db::Params params = rows.params();
    params.insert(QStringLiteral("turma"), codturma);
    // Ties in discipline name are broken by code, so the order is stable.
    return {QStringLiteral("select caddisciplina.coddisciplina, min(caddisciplina.disciplina) disciplina, "
                           "count(*) Qtde") +
                rows.fromWhere() +
                QStringLiteral(" and notas.codturma = :turma group by caddisciplina.coddisciplina "
                               "order by min(caddisciplina.disciplina), caddisciplina.coddisciplina"),
            params};
}

ListStatement PendingStudents(const PendingGrades& rows, int codturma, int coddisciplina) {
    db::Params params = rows.params();
    params.insert(QStringLiteral("turma"), codturma);
    params.insert(QStringLiteral("disc"), coddisciplina);
    // Only the note columns of a bimester 1..4 reach the statement (a fixed list).
    const QStringList c = shell::BimesterGradeColumns(rows.bimester);
    // A bimester without exactly three note columns gets three null columns instead, so the result
    // always has N1, N2 and N3 for the print and grid.
    const QString notes = c.size() == 3 ? QStringLiteral("notas.%1 N1, notas.%2 N2, notas.%3 N3").arg(c[0], c[1], c[2])
                                        : QStringLiteral("null N1, null N2, null N3");
    return {QStringLiteral("select cadmatricula.numchamada, cadcliente.cliente, ") + notes + rows.fromWhere() +
                QStringLiteral(" and notas.codturma = :turma and caddisciplina.coddisciplina = :disc "
                               "order by cadmatricula.numchamada, cadcliente.cliente, notas.codnota"),
            params};
}

ListStatement PendingBimesters(int year, const shell::PendingGradeRule& rule) {
    PendingGrades rows;
    rows.year = year;
    rows.rule = rule;
    // The grade rows of the year are read once; each bimester's condition is summed over them.
    QString sums;
    // Each bimester gets one coalesced sum of its pending condition, aliased p1 to p4, so a year
    // with no rows gives 0, not null.
    for (int k = 1; k <= 4; ++k)
        sums += QStringLiteral("%1coalesce(sum(%2), 0) p%3")
                    .arg(k > 1 ? QStringLiteral(", ") : QString(), shell::PendingGradeCondition(k, rule))
                    .arg(k);
    const QString fromWhere = rows.fromWhere(QStringLiteral("true"));
    QString labels;
    // A four-row derived table of order number and caption is joined by union all, one row per
    // bimester.
    for (int k = 1; k <= 4; ++k)
        labels += QStringLiteral("%1select %2 ordem, '%3' Bimestre")
                      .arg(k > 1 ? QStringLiteral(" union all ") : QString())
                      .arg(k)
                      .arg(prints::BimesterCaption(k));
    // The single-row totals are cross-joined to the four labels, and the case picks p1 to p4 by
    // ordem. This gives four rows, such as order 2 with its caption and the value of p2.
    return {QStringLiteral("select b.ordem, b.Bimestre, case b.ordem when 1 then t.p1 when 2 then t.p2 "
                           "when 3 then t.p3 else t.p4 end Pendencias "
                           "from (%1) b cross join (select %2%3) t order by b.ordem")
                .arg(labels, sums, fromWhere),
            rows.params()};
}

namespace {
// The header of both pending prints: title and three subtitles centred on column 48, the stamp on
// the right, the column headings on line 5 and the separator on line 6.
void PendingHeader(print::TextPage& p, const QString& title, const QStringList& subtitles,
                   const prints::PrintStamp& stamp, const std::function<void(print::TextPage&)>& headings) {
    using namespace print;
    p.centre(1, 48, title, {Expanded});
    for (int i = 0; i < subtitles.size() && i < 3; ++i) p.centre(2 + i, 48, subtitles[i], {12, Bold});
    p.right(1, 96, QStringLiteral("Página %1 de &page&").arg(p.pageNumber()), {20});
    p.right(2, 96, QStringLiteral("Impresso em: ") + stamp.at.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), {20});
    p.right(3, 96, QStringLiteral("Impresso por: ") + stamp.login, {20});
    headings(p);
    p.text(6, 1, ReportSeparator());
}
}  // namespace

std::unique_ptr<print::TextPage> PendingDisciplinesPage(const QList<PendingDisciplineLine>& lines,
                                                        const PendingHeading& heading,
                                                        const prints::PrintStamp& stamp) {
    auto page = std::make_unique<print::TextPage>(66, 96);
    page->setTitle(QStringLiteral("Disciplinas Pendentes"));
    page->setAccentRemoval(true);
    const QStringList subtitles{heading.bimester, QString::number(heading.year), heading.turma};
    // The header lambda captures subtitles and stamp by value, so they remain valid after this
    // function returns and while each page is laid out.
    page->setPageHeader([=](print::TextPage& p) {
        PendingHeader(p, QStringLiteral("Disciplinas Pendentes"), subtitles, stamp, [](print::TextPage& h) {
            h.text(5, 1, QStringLiteral("Disciplinas"), {12});
            h.text(5, 40, QStringLiteral("Pendências"), {12});
        });
    });
    // A class has a few dozen disciplines at most: a new page only when one is full.
    page->setBody(7, 66);
    page->newPage();
    for (const PendingDisciplineLine& l : lines) {
        const int line = page->nextLine();
        page->text(line, 1, l.disciplina, {12});
        // Each count is right-aligned to column 36 as two digits.
        page->right(line, 36, prints::TwoDigits(l.count), {12});
    }
    // A closing separator follows the last line.
    page->text(page->nextLine(), 1, ReportSeparator());
    return page;
}

std::unique_ptr<print::TextPage> PendingStudentsPage(const QList<PendingStudentLine>& lines,
                                                     const PendingHeading& heading, const prints::PrintStamp& stamp) {
    auto page = std::make_unique<print::TextPage>(66, 96);
    page->setTitle(QStringLiteral("Relação de Pendencias"));
    page->setAccentRemoval(true);
    // This print joins bimester and year on the first subtitle and adds the discipline as a
    // second.
    const QStringList subtitles{heading.bimester + QStringLiteral(" - ") + QString::number(heading.year),
                                heading.disciplina, heading.turma};
    page->setPageHeader([=](print::TextPage& p) {
        PendingHeader(p, QStringLiteral("Relação de Pendencias"), subtitles, stamp, [](print::TextPage& h) {
            h.text(5, 1, QStringLiteral("Chamada"), {12});
            h.text(5, 10, QStringLiteral("Alunos(as)"), {12});
            h.right(5, 70, QStringLiteral("Nota 1"), {12});
            h.right(5, 80, QStringLiteral("Nota 2"), {12});
            h.right(5, 90, QStringLiteral("Nota 3"), {12});
        });
    });
    // Lines 7 to 63; the next row goes to line 7 of a new page.
    page->setBody(7, 63);
    page->newPage();
    for (const PendingStudentLine& l : lines) {
        const int line = page->nextLine();
        page->text(line, 1, prints::TwoDigits(l.numchamada), {12});
        page->text(line, 10, l.cliente, {12});
        // Up to three notes are right-aligned at columns 70, 80 and 90, under the "Nota" headings;
        // extra notes are not printed.
        for (int i = 0; i < 3 && i < l.notes.size(); ++i) page->right(line, 70 + 10 * i, l.notes[i], {12});
    }
    page->text(page->nextLine(), 1, ReportSeparator());
    return page;
}

}  // namespace tessaly::grades::pending
