/*
 * Lists a school year's students who are in recovery, who failed, or who passed or did not pass by
 * prize, and prints them as pages by class, as a summary by class and shift, or as counts per
 * class and discipline. Every statement is built on Where. Where binds the year, the outcome and
 * the optional class and discipline filters into the caller's parameter map and returns the shared
 * from/where text. Each caller puts its own column list before that text and its grouping and
 * order after it. The page builders read through RecoveryClasses and RecoveryListing, or through
 * their own statements on the same text.
 */
#include "grades/prints/RecoveryReport.h"

#include "core/Text.h"
#include "grades/GradeWords.h"

#include <QMap>
#include <QRegularExpression>

namespace tessaly::grades::prints {

namespace {

// The joins and conditions every statement of the window shares; the class and discipline filters
// only when chosen.
QString Where(const RecoveryFilter& f, db::Params& params) {
    // Recovery and failed rows compare the trimmed situacao with a bound word, while the prize
    // kinds test whether premio starts with 'P'. A NULL premio matches neither prize clause,
    // because both like and not like give NULL on it.
    QString outcome;
    switch (f.kind) {
        case RecoveryKind::Recuperacao:
        case RecoveryKind::Reprovados:
            outcome = QStringLiteral("trim(notas.situacao) = :kind");
            params.insert(QStringLiteral("kind"),
                          f.kind == RecoveryKind::Recuperacao ? words::Recuperacao : words::Reprovado);
            break;
        case RecoveryKind::PrizePassed:
            outcome = QStringLiteral("trim(notas.premio) like 'P%'");
            break;
        case RecoveryKind::PrizeNotPassed:
            outcome = QStringLiteral("trim(notas.premio) not like 'P%'");
            break;
    }
    // Parameters go into the caller's map, and the caller runs the returned text with that same
    // map; RecoveryCountsPage adds its class placeholders to it afterwards.
    params.insert(QStringLiteral("ano"), f.year);
    // The text starts with " from", so the select list goes before it; the filters below are
    // appended inside the where, ahead of the caller's group by and order by.
    QString sql =
        QStringLiteral(
            " from notas, cadcliente, caddisciplina, cadturmas, cadmatricula"
            " where %1 and cadcliente.codcli = notas.codcli"
            " and caddisciplina.coddisciplina = notas.coddisciplina and cadturmas.codturmas = notas.codturma"
            " and cadcliente.codcli = cadmatricula.codcli and notas.codmatricula = cadmatricula.codmatricula"
            " and notas.codperiodo = :ano and cadmatricula.status = 'CURSANDO' and cadturmas.turma is not null")
            .arg(outcome);
    // A value of 0 means no class was chosen. The :turma parameter is bound only when the clause
    // names it, and :disciplina likewise below.
    if (f.codturma != 0) {
        sql += QStringLiteral(" and cadturmas.codturmas = :turma");
        params.insert(QStringLiteral("turma"), f.codturma);
    }
    if (f.coddisciplina != 0) {
        sql += QStringLiteral(" and caddisciplina.coddisciplina = :disciplina");
        params.insert(QStringLiteral("disciplina"), f.coddisciplina);
    }
    return sql;
}

QString KindTitle(RecoveryKind kind) {
    switch (kind) {
        case RecoveryKind::Recuperacao:
            return QStringLiteral("RELAÇÃO DE ALUNOS EM RECUPERAÇÃO");
        case RecoveryKind::Reprovados:
            return QStringLiteral("RELAÇÃO DE ALUNOS REPROVADOS");
        case RecoveryKind::PrizePassed:
            return QStringLiteral("RELAÇÃO DE ALUNOS APROVADOS POR PRÊMIO");
        case RecoveryKind::PrizeNotPassed:
            return QStringLiteral("RELAÇÃO DE ALUNOS NÃO APROVADOS POR PRÊMIO");
    }
    // Reached only for a value outside the four kinds; the page head then centres an empty title.
    return {};
}

std::unique_ptr<print::TextPage> NewPage(const RecoveryFilter& f, const QString& disciplina) {
    using namespace print;
    auto page = std::make_unique<TextPage>(66, 96);
    const bool prize = IsPrizeKind(f.kind);
    page->setTitle(prize ? QStringLiteral("Relação de Alunos Aprovados por Prêmio")
                         : QStringLiteral("Alunos em Recuperação / Reprovados"));
    page->setAccentRemoval(true);
    // The lambda copies the filter and the discipline name, so it holds no reference to the
    // caller's frame.
    page->setPageHeader([f, disciplina, prize](TextPage& p) {
        p.centre(2, 45, KindTitle(f.kind), {Expanded});
        p.centre(3, 45, QStringLiteral("Ano Letivo: ") + QString::number(f.year), {12, Bold});
        // For recovery and failed students the discipline line is always drawn, even with an empty
        // name; for the prize kinds it is drawn only when a discipline was named.
        if (!prize || !disciplina.isEmpty()) p.centre(4, 45, QStringLiteral("DISCIPLINA: ") + disciplina, {12, Bold});
    });
    return page;
}

}  // namespace

std::optional<int> ParseYear(const QString& typed) {
    // The pattern is compiled once and allows exactly four digits after trimming: " 2024 " gives
    // 2024, while "24" and "02024" give no year.
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    const QString t = typed.trimmed();
    if (!fourDigits.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

QString YearRefusedMessage() { return QStringLiteral("Informe o ano letivo com quatro dígitos."); }

QList<db::Row> RecoveryClasses(db::Database& db, const RecoveryFilter& f) {
    db::Params p;
    const QString where = Where(f, p);
    // qtde counts grade rows, one per student and discipline, so a student failing two disciplines
    // counts twice. The level and series are not grouped on, so min() is what lets the order use
    // them.
    return db.rows(QStringLiteral("select cadturmas.codturmas, cadturmas.turma, count(*) qtde") + where +
                       QStringLiteral(" group by cadturmas.codturmas, cadturmas.turma "
                                      "order by min(cadturmas.grauhistorico), min(cadturmas.seriehistorico), "
                                      "cadturmas.turma"),
                   p);
}

QList<db::Row> RecoveryDisciplines(db::Database& db, const RecoveryFilter& f, bool allClasses) {
    // The chosen discipline is cleared so that the list offers every discipline with matching
    // rows; with allClasses the class filter is cleared as well.
    RecoveryFilter g = f;
    g.coddisciplina = 0;
    if (allClasses) g.codturma = 0;
    db::Params p;
    const QString where = Where(g, p);
    return db.rows(QStringLiteral("select caddisciplina.coddisciplina, caddisciplina.disciplina") + where +
                       QStringLiteral(" group by caddisciplina.coddisciplina, caddisciplina.disciplina "
                                      "order by caddisciplina.disciplina"),
                   p);
}

ListStatement RecoveryListing(const RecoveryFilter& f) {
    db::Params p;
    const QString where = Where(f, p);
    // Prize kinds show m4 and the others show media, both under the alias media so readers use one
    // name. codnota comes last to give rows that tie on class, roll number and discipline a fixed
    // order.
    return {QStringLiteral("select cadcliente.cliente, cadturmas.turma, cadturmas.turno, %1 media, "
                           "cadmatricula.numchamada, cadturmas.codturmas codturma, caddisciplina.disciplina")
                    .arg(IsPrizeKind(f.kind) ? QStringLiteral("notas.m4") : QStringLiteral("notas.media")) +
                where +
                QStringLiteral(" order by cadturmas.turma, cadmatricula.numchamada, caddisciplina.disciplina, "
                               "notas.codnota"),
            p};
}

QList<db::Row> PrizeOutcomeClasses(db::Database& db) {
    return db.rows(
        QStringLiteral("select codturmas, turma, turno from cadturmas where turma is not null "
                       "order by turma, codturmas"));
}

QList<db::Row> ClassDisciplinesWithGrades(db::Database& db, int codturma) {
    return db.rows(QStringLiteral("select caddisciplina.coddisciplina, caddisciplina.disciplina "
                                  "from notas, caddisciplina where notas.coddisciplina = caddisciplina.coddisciplina "
                                  "and notas.codturma = :turma "
                                  "group by caddisciplina.coddisciplina, caddisciplina.disciplina "
                                  "order by caddisciplina.disciplina"),
                   {{QStringLiteral("turma"), codturma}});
}

std::unique_ptr<print::TextPage> RecoveryByClassPage(db::Database& db, const RecoveryFilter& f,
                                                     const QString& disciplina) {
    using namespace print;
    RecoveryFilter summaryFilter = f;
    const QList<db::Row> classes = RecoveryClasses(db, summaryFilter);
    // When no class has matching rows, there is no page and the caller gets nullptr.
    if (classes.isEmpty()) return nullptr;
    const ListStatement listing = RecoveryListing(f);
    // Listing rows are grouped by class code and keep the listing's order within each group.
    // Classes are then printed in RecoveryClasses' order by level and series, not in the listing's
    // order by name.
    QMap<int, QList<db::Row>> byClass;
    for (const db::Row& r : db.rows(listing.sql, listing.params))
        byClass[r.value(QStringLiteral("codturma")).toInt()] << r;

    auto page = NewPage(f, disciplina);
    page->setBody(6, 63);  // nothing below line 63; a class continues on the next page under its head
    page->newPage();
    const auto classHead = [&page](const QString& turma, int line) {
        page->text(line, 1, ReportSeparator());
        page->text(line + 1, 1, QStringLiteral("Turma: ") + turma, {Expanded});
        page->text(line + 2, 1, ReportSeparator());
        page->text(line + 3, 1, ReportSeparator());
        page->text(line + 4, 1, QStringLiteral("Nº Chamada"), {12, Bold});
        page->text(line + 4, 12, QStringLiteral("Aluno(a)"), {12, Bold});
        page->text(line + 5, 1, ReportSeparator());
    };
    for (const db::Row& c : classes) {
        const QString turma = c.value(QStringLiteral("turma")).toString();
        // nextLine(6) keeps the six head lines together.
        classHead(turma, page->nextLine(6));
        for (const db::Row& s : byClass.value(c.value(QStringLiteral("codturmas")).toInt())) {
            // If a student line does not fit, a new page starts and the class head is repeated
            // above the line.
            if (!page->fits()) {
                page->newPage();
                classHead(turma, page->nextLine(6));
            }
            const int line = page->nextLine();
            page->text(line, 1, s.value(QStringLiteral("numchamada")).toString(), {12});
            page->text(line, 12, s.value(QStringLiteral("cliente")).toString(), {12});
        }
    }
    // The summary: each class with its own number of lines; its head repeats on a new page.
    const auto summaryHead = [&page](int line) {
        page->text(line, 1, ReportSeparator());
        page->text(line + 2, 1, QStringLiteral("Resumo:"), {Bold});
        page->text(line + 3, 1, QStringLiteral("Turma"), {Bold});
        page->text(line + 3, 30, QStringLiteral("Qtde"), {Bold});
    };
    summaryHead(page->nextLine(4));
    int total = 0;
    for (const db::Row& c : classes) {
        if (!page->fits()) {
            page->newPage();
            summaryHead(page->nextLine(4));
        }
        // n is the number of listing rows for the class, one per student and discipline, counted
        // under the same filter as qtde.
        const int n = int(byClass.value(c.value(QStringLiteral("codturmas")).toInt()).size());
        total += n;
        const int line = page->nextLine();
        page->text(line, 1, c.value(QStringLiteral("turma")).toString());
        page->text(line, 30, TwoDigits(n));
    }
    const int end = page->nextLine(2);
    page->text(end, 1, QStringLiteral("-------------------------"));
    page->text(end + 1, 1, QStringLiteral("Total:") + TwoDigits(total), {Bold});
    page->text(end + 1, 30, TwoDigits(total), {Bold});
    return page;
}

std::unique_ptr<print::TextPage> RecoverySummaryPage(db::Database& db, const RecoveryFilter& f,
                                                     const QString& disciplina) {
    using namespace print;
    RecoveryFilter g = f;
    // The summary always covers every class: the class filter is cleared and the discipline filter
    // is kept.
    g.codturma = 0;
    db::Params p;
    const QString where = Where(g, p);
    // Groups are made by class name and shift rather than by code, so classes that share both
    // print as one line; they are ordered by shift, then name.
    const QList<db::Row> groups = db.rows(
        QStringLiteral("select cadturmas.turma, cadturmas.turno, count(*) total") + where +
            QStringLiteral(" group by cadturmas.turma, cadturmas.turno order by cadturmas.turno, cadturmas.turma"),
        p);
    // The key is name and shift joined by a newline, the same key the group loop builds. Rows
    // arrive by roll number and name, and each list keeps that order.
    QMap<QString, QList<db::Row>> students;  // by class name and shift
    // Students are listed under each line only for recovery and failed; the prize kinds print
    // counts alone.
    if (!IsPrizeKind(f.kind))
        for (const db::Row& r :
             db.rows(QStringLiteral("select cadturmas.turma, cadturmas.turno, cadmatricula.numchamada, "
                                    "cadcliente.cliente") +
                         where + QStringLiteral(" order by cadmatricula.numchamada, cadcliente.cliente"),
                     p))
            students[r.value(QStringLiteral("turma")).toString() + QLatin1Char('\n') +
                     r.value(QStringLiteral("turno")).toString()]
                << r;

    auto page = NewPage(f, disciplina);
    const auto titles = [&page](int line) {
        page->text(line, 1, ReportSeparator());
        page->text(line + 1, 1, QStringLiteral("Turma"), {Bold});
        page->text(line + 1, 30, QStringLiteral("Turno"), {Bold});
        page->text(line + 1, 50, QStringLiteral("Total"), {Bold});
        page->text(line + 2, 1, ReportSeparator());
    };
    page->setBody(5, 66);
    page->newPage();
    titles(page->nextLine(3));
    int total = 0;
    for (const db::Row& g2 : groups) {
        if (!page->fits()) {
            page->newPage();
            titles(page->nextLine(3));
        }
        const QString turma = g2.value(QStringLiteral("turma")).toString();
        const QString turno = g2.value(QStringLiteral("turno")).toString();
        const int n = g2.value(QStringLiteral("total")).toInt();
        total += n;
        const int line = page->nextLine();
        page->text(line, 1, turma, {12});
        page->text(line, 30, turno, {12});
        page->text(line, 50, TwoDigits(n), {12});
        // A group with no student rows gets an empty list.
        const auto list = IsPrizeKind(f.kind) ? QList<db::Row>() : students.value(turma + QLatin1Char('\n') + turno);
        for (const db::Row& s : list) {
            if (!page->fits()) {
                page->newPage();
                titles(page->nextLine(3));
            }
            const int l = page->nextLine();
            page->text(l, 5, QStringLiteral("Nº ") + TwoDigits(s.value(QStringLiteral("numchamada")).toInt()),
                       {12, Italic});
            page->text(l, 15, s.value(QStringLiteral("cliente")).toString(), {12, Italic});
        }
        // An empty line closes a class only when students were listed under it.
        if (!list.isEmpty()) page->nextLine();
    }
    if (IsPrizeKind(f.kind)) page->nextLine();  // one empty line before the total
    const int end = page->nextLine(2);
    page->text(end, 1, ReportSeparator());
    page->text(end + 1, 1, QStringLiteral("Total: "), {Bold});
    page->text(end + 1, 9, TwoDigits(total), {Bold});
    return page;
}

std::unique_ptr<print::TextPage> RecoveryCountsPage(db::Database& db, const RecoveryFilter& f,
                                                    const PrintStamp& stamp) {
    using namespace print;
    // The classes of the listing, with its class and discipline filters; then, in each of them, the
    // count of every discipline.
    QList<db::Row> rows;
    // The classes are found with both filters, so with a discipline chosen only its classes
    // appear. The count statement then drops the discipline filter, so each of those classes lists
    // all of its disciplines.
    const QList<db::Row> classes = RecoveryClasses(db, f);
    // With no class the count statement is skipped, which also keeps its in list from being empty;
    // the page then has only its head.
    if (!classes.isEmpty()) {
        RecoveryFilter g = f;
        g.coddisciplina = 0;
        db::Params p;
        QString where = Where(g, p);
        QStringList holders;
        // Each class code gets its own placeholder because one parameter cannot bind a list; three
        // classes give "in (:c0,:c1,:c2)".
        for (int i = 0; i < classes.size(); ++i) {
            holders << QStringLiteral(":c%1").arg(i);
            p.insert(QStringLiteral("c%1").arg(i), classes.at(i).value(QStringLiteral("codturmas")));
        }
        where += QStringLiteral(" and cadturmas.codturmas in (%1)").arg(holders.join(','));
        rows = db.rows(
            QStringLiteral("select cadturmas.codturmas, cadturmas.turma, caddisciplina.disciplina, count(*) total") +
                where +
                QStringLiteral(" group by cadturmas.codturmas, cadturmas.turma, caddisciplina.coddisciplina, "
                               "caddisciplina.disciplina order by cadturmas.turma, cadturmas.codturmas, "
                               "caddisciplina.disciplina"),
            p);
    }
    auto page = std::make_unique<TextPage>(66, 96);
    page->setTitle(QStringLiteral("Relatório Mecanografia"));
    page->setAccentRemoval(true);
    // Any kind other than Recuperacao gets the failed title.
    const QString title = f.kind == RecoveryKind::Recuperacao
                              ? QStringLiteral("Relação de Alunos de Recuperação (Mecanografia)")
                              : QStringLiteral("Relação de Alunos de Reprovados (Mecanografia)");
    page->setPageHeader([=](TextPage& pg) {
        pg.centre(1, 48, title, {12, Bold});
        pg.centre(2, 48, QStringLiteral("Período Letivo: ") + QString::number(f.year), {12, Bold});
        pg.right(1, 96, QStringLiteral("Página %1 de &page&").arg(pg.pageNumber()), {20});
        pg.right(2, 96, QStringLiteral("Impresso em: ") + stamp.at.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                 {20});
        pg.right(3, 96, QStringLiteral("Impresso por: ") + stamp.login, {20});
        pg.text(4, 1, ReportSeparator());
    });
    page->setBody(5, 63);
    page->newPage();
    // i advances only in the inner loop, which takes the consecutive rows of one class. Ordering
    // by class name, then code, keeps each class's rows together even when two classes share a
    // name.
    for (int i = 0; i < rows.size();) {
        const int cls = rows.at(i).value(QStringLiteral("codturmas")).toInt();
        const QString turma = rows.at(i).value(QStringLiteral("turma")).toString();
        const int head = page->nextLine(3);
        page->text(head, 1, QStringLiteral("Turma: ") + turma, {12, Bold});
        page->text(head + 1, 1, ReportSeparator());
        for (; i < rows.size() && rows.at(i).value(QStringLiteral("codturmas")).toInt() == cls; ++i) {
            const int line = page->nextLine();
            page->text(line, 1, rows.at(i).value(QStringLiteral("disciplina")).toString(), {12});
            page->text(line, 40, TwoDigits(rows.at(i).value(QStringLiteral("total")).toInt()), {12});
        }
        // A rule and an empty line close each class.
        page->text(page->nextLine(), 1, ReportSeparator());
        page->nextLine();
    }
    return page;
}

}  // namespace tessaly::grades::prints
