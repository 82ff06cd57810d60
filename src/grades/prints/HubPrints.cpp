/*
 * Loads and lays out three class prints: the ranking by mean, the recovery list and the
 * first-semester recovery list. Each Load function runs its SQL through db::Database and returns
 * plain structs. The matching Page function turns those structs into a 66-line, 96-column
 * TextPage. Loading and layout are separate, so the caller loads the rows, takes a PrintStamp and
 * passes both to the page builder. Each page's header lambda captures its strings and stamp by
 * copy, so the page can call it after the builder has returned.
 */
#include "grades/prints/HubPrints.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "grades/GradeWords.h"
#include "ui/Session.h"

#include <QHash>

namespace tessaly::grades::prints {

namespace {

// The three right-hand lines of the headers (20 cpi, ending at column 96).
void StampLines(print::TextPage& p, const PrintStamp& stamp, const QString& pageWord) {
    // Each line is right-aligned to column 96 at 20 cpi. The page word is followed by the current
    // page number and the "&page&" token, which is left for TextPage to handle.
    p.right(1, 96, QStringLiteral("%1 %2 de &page&").arg(pageWord).arg(p.pageNumber()), {20});
    p.right(2, 96, QStringLiteral("Impresso em: ") + stamp.at.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), {20});
    p.right(3, 96, QStringLiteral("Impresso por: ") + stamp.login, {20});
}

// The graded column of each classification option (a fixed list: never text from outside).
QString ClassificationColumn(ClassificationOption option) {
    // Annual and AllClasses fall through to the same column. The result is pasted into the SQL
    // with arg(), so it must stay one of these fixed strings.
    switch (option) {
        case ClassificationOption::Bimester1:
            return QStringLiteral("notas.m1");
        case ClassificationOption::Bimester2:
            return QStringLiteral("notas.m2");
        case ClassificationOption::Bimester3:
            return QStringLiteral("notas.m3");
        case ClassificationOption::Bimester4:
            return QStringLiteral("notas.m4");
        case ClassificationOption::Annual:
        case ClassificationOption::AllClasses:
            return QStringLiteral("notas.media");
    }
    // This is reached only for a value outside the enum, such as a cast integer.
    return QStringLiteral("notas.media");
}

}  // namespace

// Pads to a width of two with zeros, so 7 gives "07". Three digits pass unchanged, so 123 stays
// "123".
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

PrintStamp PrintStamp::now() { return {ui::Session::CurrentLogin(), Clock::now()}; }

QString ClassificationCaption(ClassificationOption option) {
    switch (option) {
        case ClassificationOption::Bimester1:
            return QStringLiteral("1º Bimestre");
        case ClassificationOption::Bimester2:
            return QStringLiteral("2º Bimestre");
        case ClassificationOption::Bimester3:
            return QStringLiteral("3º Bimestre");
        case ClassificationOption::Bimester4:
            return QStringLiteral("4º Bimestre");
        case ClassificationOption::Annual:
            return QStringLiteral("ANUAL");
        case ClassificationOption::AllClasses:
            return QStringLiteral("TODAS AS TURMAS");
    }
    // An out-of-range option gives an empty caption.
    return {};
}

QList<ClassificationRow> LoadClassification(db::Database& db, int year, int codturma, ClassificationOption option) {
    // For AllClasses the statement has no class condition and no :turma parameter. It then ranks
    // every class of the year together.
    const bool all = option == ClassificationOption::AllClasses;
    // The mean over every grade row of the enrolment, zeros included (null rows are left out by avg),
    // rounded half away from zero to two decimals by the server's decimal ROUND. Ties: by name.
    const QString sql =
        QStringLiteral(
            "select min(cadmatricula.numchamada) numchamada, cadcliente.codcli, min(cadcliente.cliente) cliente, "
            "round(avg(%1), 2) medias, min(cadturmas.turma) turma "
            "from cadcliente, cadmatricula, notas, caddisciplina, cadturmas "
            "where cadcliente.codcli = cadmatricula.codcli and cadturmas.codturmas = notas.codturma "
            "and cadmatricula.periodoletivo = :ano and notas.coddisciplina = caddisciplina.coddisciplina "
            "and cadmatricula.codmatricula = notas.codmatricula and notas.codcli = cadmatricula.codcli "
            "and cadmatricula.status in ('Cursando', 'Aprovado') %2 "
            "group by cadcliente.codcli order by medias desc, cliente, cadcliente.codcli")
            .arg(ClassificationColumn(option), all ? QString() : QStringLiteral("and notas.codturma = :turma"));
    // :turma is bound only when the statement contains it, which keeps the parameters and
    // placeholders in step.
    db::Params params{{QStringLiteral("ano"), year}};
    if (!all) params.insert(QStringLiteral("turma"), codturma);
    QList<ClassificationRow> out;
    // Grouping by codcli gives one row per student. The min() columns pick a single value from
    // that student's rows; for a student in two classes under AllClasses, turma is the smaller
    // name. For example, rows of 7, 8 and 0 give medias 5.00, because the zero counts in the
    // average.
    for (const db::Row& r : db.rows(sql, params))
        out.append({r.value(QStringLiteral("numchamada")).toInt(), r.value(QStringLiteral("codcli")).toInt(),
                    r.value(QStringLiteral("cliente")).toString(),
                    Fixed4::fromVariant(r.value(QStringLiteral("medias"))),
                    r.value(QStringLiteral("turma")).toString()});
    return out;
}

// The returned page starts on its first page with one body line per row, in the order of rows. It
// does no sorting of its own.
std::unique_ptr<print::TextPage> ClassificationPage(const QList<ClassificationRow>& rows, ClassificationOption option,
                                                    int year, const QString& turma, const QString& turno,
                                                    const PrintStamp& stamp) {
    using namespace print;
    const bool all = option == ClassificationOption::AllClasses;
    auto page = std::make_unique<TextPage>(66, 96);
    page->setTitle(QStringLiteral("Classificação Bimestral"));
    page->setAccentRemoval(true);
    page->setPageHeader([=](TextPage& p) {
        p.centre(1, 48, QStringLiteral("CLASSIFICAÇÃO BIMESTRAL"), {12, Bold | Underline});
        p.centre(2, 48, ClassificationCaption(option).toUpper() + QStringLiteral(" - PERÍODO ") + QString::number(year),
                 {12, Bold | Italic});
        p.centre(3, 48, all ? QStringLiteral("TODAS AS TURMAS") : QStringLiteral("TURMA: %1 - %2").arg(turma, turno),
                 {12, Bold | Italic});
        StampLines(p, stamp, QStringLiteral("Página:"));
        p.text(4, 1, QStringLiteral("CLASSIFICAÇÃO"), {17, Bold});
        p.text(4, 20, QStringLiteral("Nº CHAMADA"), {17, Bold});
        p.text(4, 40, QStringLiteral("ALUNO(A)"), {17, Bold});
        p.text(4, 82, QStringLiteral("MÉDIA GERAL"), {17, Bold});
        p.text(5, 1, ReportSeparator());
    });
    page->setBody(6, 66);
    // A page must be open before nextLine() can hand out body lines.
    page->newPage();
    // Ranks follow the row order, so students with equal means still get distinct, consecutive
    // ranks (01, 02...).
    int rank = 0;
    for (const ClassificationRow& r : rows) {
        const int line = page->nextLine();
        page->text(line, 1, TwoDigits(++rank) + QStringLiteral(" º"), {17});
        page->text(line, 15, TwoDigits(r.numchamada), {17});
        // The name is cut to 30 characters so it ends before the class column at 60.
        page->text(line, 30, r.cliente.left(30), {17});
        // The class column appears only when the print mixes classes.
        if (all) page->text(line, 60, r.turma.left(30), {17});
        page->right(line, 98, r.medias.format(2), {17, Bold | Italic});  // "##,##0.00": nine places from column 90
    }
    return page;
}

// The first statement is the hub's own student list, and its row order is the print's order. The
// second statement fetches recovery disciplines for the whole class and year and attaches them by
// codcli.
QList<RecoveryStudent> LoadRecoveryList(db::Database& db, const HubSelection& hub) {
    QList<RecoveryStudent> out;
    // With no list statement, nothing is queried and the result is empty.
    if (hub.studentList.isEmpty()) return out;
    // If a codcli appears twice in the list, the later insert wins, and only that entry receives
    // disciplines.
    QHash<int, int> at;  // codcli -> position
    for (const db::Row& r : db.rows(hub.studentList.sql, hub.studentList.params)) {
        const int codcli = r.value(QStringLiteral("codcli")).toInt();
        at.insert(codcli, int(out.size()));
        out.append(
            {codcli, r.value(QStringLiteral("numchamada")).toInt(), r.value(QStringLiteral("cliente")).toString(), {}});
    }
    // With no students listed, the discipline statement is skipped.
    if (out.isEmpty()) return out;
    // Every listed student's recovery disciplines at once; the list's students pick theirs.
    const QString sql = QStringLiteral(
                            "select notas.codcli, caddisciplina.disciplina "
                            "from notas, cadcliente, caddisciplina, cadturmas, cadmatricula "
                            "where trim(notas.situacao) = :recuperacao and cadcliente.codcli = notas.codcli "
                            "and caddisciplina.coddisciplina = notas.coddisciplina "
                            "and cadturmas.codturmas = notas.codturma and cadcliente.codcli = cadmatricula.codcli "
                            "and cadmatricula.status in (%1) and notas.codmatricula = cadmatricula.codmatricula "
                            "and notas.codturma = :turma and notas.codperiodo = :ano "
                            "group by notas.codcli, notas.coddisciplina, caddisciplina.disciplina "
                            "order by notas.codcli, caddisciplina.disciplina")
                            .arg(hub.showTransferred ? QStringLiteral("'Cursando', 'Transferido', 'DESISTENTE'")
                                                     : QStringLiteral("'Cursando'"));
    for (const db::Row& r : db.rows(sql, {{QStringLiteral("recuperacao"), words::Recuperacao},
                                          {QStringLiteral("turma"), hub.codturma()},
                                          {QStringLiteral("ano"), hub.year}})) {
        const auto it = at.constFind(r.value(QStringLiteral("codcli")).toInt());
        // Rows for students outside the hub's list are dropped. Grouping by discipline gives each
        // discipline at most once per student, in name order.
        if (it != at.constEnd()) out[*it].disciplines << r.value(QStringLiteral("disciplina")).toString();
    }
    return out;
}

// Each student uses 2 + n lines: the roll-call number and name, one indented line per discipline,
// and a blank line. A student with three disciplines therefore takes five lines.
std::unique_ptr<print::TextPage> RecoveryListPage(const QList<RecoveryStudent>& students, int year,
                                                  const PrintStamp& stamp) {
    using namespace print;
    auto page = std::make_unique<TextPage>(66, 96);
    page->setTitle(QStringLiteral("Relação de Alunos em Recuperação"));
    page->setAccentRemoval(true);
    page->setPageHeader([=](TextPage& p) {
        p.centre(2, 45, QStringLiteral("RELAÇÃO DE ALUNOS EM RECUPERAÇÃO"), {12, Bold | Underline});
        p.centre(3, 45, QStringLiteral("Ano Letivo: ") + QString::number(year), {12, Bold});
        StampLines(p, stamp, QStringLiteral("Página:"));
        p.text(5, 1, ReportSeparator());
    });
    page->setBody(6, 66);
    page->newPage();
    for (const RecoveryStudent& s : students) {
        const int line = page->nextLine();
        page->text(line, 1, TwoDigits(s.numchamada), {12});
        page->text(line, 5, s.cliente, {12, Bold});
        for (const QString& d : s.disciplines) page->text(page->nextLine(), 5, d, {12});
        page->nextLine();  // the blank line after the student
    }
    return page;
}

// Both statements share the `from` clause, so the student list and the discipline lines use the
// same filter. A discipline qualifies when m1 + m2 < 14: 6.5 + 7 = 13.5 is listed, 7 + 7 = 14 is
// not. If either grade is null, the sum is null and the comparison fails, so the row is left out.
QList<SemesterStudent> LoadSemesterRecovery(db::Database& db, int year, int codturma) {
    const db::Params params{{QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}};
    const QString from = QStringLiteral(
        "from notas, caddisciplina, cadcliente, cadmatricula "
        "where notas.coddisciplina = caddisciplina.coddisciplina and notas.m1 + notas.m2 < 14 "
        "and notas.codperiodo = :ano and notas.codcli = cadcliente.codcli and notas.codturma = :turma "
        "and notas.codmatricula = cadmatricula.codmatricula and notas.codcli = cadmatricula.codcli "
        "and cadmatricula.status in ('Cursando', 'Aprovado') ");
    QList<SemesterStudent> out;
    QHash<int, int> at;
    // Rows are grouped by roll-call number. The name and codcli are the min() over that number's
    // rows, and the list is ordered by number.
    for (const db::Row& r :
         db.rows(QStringLiteral("select cadmatricula.numchamada, min(cadcliente.cliente) cliente, "
                                "min(cadcliente.codcli) codcli ") +
                     from + QStringLiteral("group by cadmatricula.numchamada order by cadmatricula.numchamada"),
                 params)) {
        const int codcli = r.value(QStringLiteral("codcli")).toInt();
        at.insert(codcli, int(out.size()));
        out.append(
            {codcli, r.value(QStringLiteral("numchamada")).toInt(), r.value(QStringLiteral("cliente")).toString(), {}});
    }
    // With nobody below 14, the line statement is skipped.
    if (out.isEmpty()) return out;
    // Lines come in report-card order (ordemboletim), then by name, then codnota, within each
    // student.
    for (const db::Row& r : db.rows(QStringLiteral("select notas.codcli, caddisciplina.disciplina, notas.m1, notas.m2, "
                                                   "notas.m1 + notas.m2 pontos ") +
                                        from +
                                        QStringLiteral("order by notas.codcli, caddisciplina.ordemboletim, "
                                                       "caddisciplina.disciplina, notas.codnota"),
                                    params)) {
        const auto it = at.constFind(r.value(QStringLiteral("codcli")).toInt());
        // Lines whose codcli is not the one kept for a roll-call number have no student entry and
        // are skipped.
        if (it == at.constEnd()) continue;
        out[*it].lines.append({r.value(QStringLiteral("disciplina")).toString(),
                               Fixed4::fromVariant(r.value(QStringLiteral("m1"))),
                               Fixed4::fromVariant(r.value(QStringLiteral("m2"))),
                               Fixed4::fromVariant(r.value(QStringLiteral("pontos")))});
    }
    return out;
}

// Each student block is a name line, a blank line, the column titles, one line per discipline, a
// separator and a blank line.
std::unique_ptr<print::TextPage> SemesterRecoveryPage(const QList<SemesterStudent>& students, const QString& turma,
                                                      const QString& codperiodoletivo, const PrintStamp& stamp) {
    using namespace print;
    auto page = std::make_unique<TextPage>(66, 96);
    page->setTitle(QStringLiteral("Alunos em Recuperação Semestral"));
    page->setAccentRemoval(true);
    // This header has no column titles. They are repeated inside each student block instead.
    page->setPageHeader([=](TextPage& p) {
        p.centre(1, 46, QStringLiteral("RELAÇÃO DE ALUNOS EM RECUPERAÇÃO SEMESTRAL - 1º SEMESTRE"), {12, Bold});
        p.centre(2, 46, QStringLiteral("TURMA: ") + turma, {12, Bold});
        p.centre(3, 46, QStringLiteral("PERÍODO LETIVO: ") + codperiodoletivo, {12, Bold});
        StampLines(p, stamp, QStringLiteral("Página"));
        p.text(4, 1, ReportSeparator());
    });
    page->setBody(5, 66);
    page->newPage();
    // The lambda captures page by reference and is used only while this function runs.
    const auto titles = [&page](int line) {
        page->text(line, 1, QStringLiteral("DISCIPLINA"), {17, Bold});
        page->text(line, 25, QStringLiteral("MEDIA 01"), {17, Bold});
        page->text(line, 35, QStringLiteral("MEDIA 02"), {17, Bold});
        page->text(line, 45, QStringLiteral("PONTOS"), {17, Bold});
    };
    for (const SemesterStudent& s : students) {
        // The student's name, a blank line and the titles stay together.
        const int head = page->nextLine(3);
        page->text(head, 1, QStringLiteral("CHAMADA: %1          ALUNO(A): %2").arg(TwoDigits(s.numchamada), s.cliente),
                   {12, Bold});
        // The titles go two lines below the name, leaving the blank line that nextLine(3) reserved
        // between them.
        titles(head + 2);
        for (const SemesterLine& l : s.lines) {
            // The check runs before each discipline line, so a page break inside a student's lines
            // always gets fresh titles.
            if (!page->fits()) {
                page->newPage();
                titles(page->nextLine());  // a student's lines that go on to the next page keep their titles
            }
            const int line = page->nextLine();
            page->text(line, 1, l.disciplina, {17});
            page->text(line, 25, l.m1.format(2), {17});
            page->text(line, 35, l.m2.format(2), {17});
            // rightJustified only pads: a four-character sum gets one leading zero, and five
            // characters or more pass unchanged.
            page->text(line, 45, l.pontos.format(2).rightJustified(5, QLatin1Char('0')), {17});
        }
        // The separator and the blank line close the student's block.
        page->text(page->nextLine(), 1, ReportSeparator());
        page->nextLine();
    }
    return page;
}

}  // namespace tessaly::grades::prints
