/*
 * Decides which grade-entry window a discipline line opens, and builds the statements behind the
 * hub's discipline list, student header and recovery student list. It also checks and performs the
 * removal of a discipline's grade rows. Finally, it lays out the printed report card from the
 * discipline lines, the student header and the school row. The List statements only return SQL
 * text with its parameters; the caller runs them. RemoveDisciplineRows and ReadReportCardCompany
 * run their own queries.
 */
#include "grades/DisciplineChooser.h"

#include "core/Fixed4.h"
#include "grades/GradeWords.h"
#include "print/PageReport.h"
#include "students/LockOrder.h"

namespace tessaly::grades {

GradeEntryWindow ChooseGradeEntryWindow(bool hasLine, const GradeParameters& p) {
    // The checks run in order, so per-student entry wins over average entry even when
    // usaMediasBimestrais is also set.
    if (!hasLine) return GradeEntryWindow::None;
    if (p.usaLancamentoPorAluno) return GradeEntryWindow::PerStudent;
    if (p.usaMediasBimestrais) return GradeEntryWindow::Averages;
    return GradeEntryWindow::ThreeNotes;
}

QString EntryWindowClass(GradeEntryWindow window) {
    switch (window) {
        case GradeEntryWindow::PerStudent:
            return QStringLiteral("TfrmNotas");
        case GradeEntryWindow::Averages:
            return QStringLiteral("TfrmLancNotas");
        case GradeEntryWindow::ThreeNotes:
            return QStringLiteral("TfrmLancNotas2");
        case GradeEntryWindow::None:
            break;
    }
    // Reached only for None, which returns an empty class name.
    return {};
}

bool TeacherHasAssignments(db::Database& db, const QString& employeeCode, int year) {
    bool ok = false;
    // The code is trimmed and parsed. A non-numeric or zero code returns false without querying.
    const int employee = employeeCode.trimmed().toInt(&ok);
    if (!ok || employee == 0) return false;
    return db
        .first(QStringLiteral("select 1 from listadisciplina where CodFunc = :f and CodTurma in "
                              "(select codturmas from cadturmas where codperiodoletivo = :ano) limit 1"),
               {{QStringLiteral("f"), employee}, {QStringLiteral("ano"), year}})
        .has_value();
}

ListStatement ChooserDisciplines(const HubSelection& s, const QString& employeeCode, bool onlyRecovery) {
    // The status words are bound rather than written into the text. The recovery and normal
    // branches below add only the extra parameters their own conditions name.
    db::Params p{{QStringLiteral("turma"), s.codturma()},
                 {QStringLiteral("ano"), s.year},
                 {QStringLiteral("c"), s.codcli()},
                 {QStringLiteral("m"), s.codmatricula()},
                 {QStringLiteral("cursando"), QStringLiteral("Cursando")},
                 {QStringLiteral("transferido"), QStringLiteral("Transferido")}};
    QString conditions;
    if (onlyRecovery) {
        // The recovery list filters on the trimmed situacao, so padding stored around the word
        // still matches. It never applies the teacher restriction, whatever employeeCode holds.
        conditions = QStringLiteral(
            " and trim(notas.situacao) = :recuperacao and cadmatricula.status in (:cursando, :transferido)");
        p.insert(QStringLiteral("recuperacao"), words::Recuperacao);
    } else {
        conditions = QStringLiteral(" and cadmatricula.status in (:aprovado, :cursando, :transferido)");
        p.insert(QStringLiteral("aprovado"), QStringLiteral("Aprovado"));
        // The restriction is added only when the caller passes a code; an empty code lists every
        // discipline of the enrolment.
        if (!employeeCode.isEmpty()) {
            conditions += QStringLiteral(
                " and caddisciplina.coddisciplina in (select CodDisplina from listadisciplina "
                "where CodFunc = :func and CodTurma = :turma)");
            p.insert(QStringLiteral("func"), employeeCode.trimmed().toInt());
        }
    }
    // The cadcliente join requires the enrolment's client and the grade row's client to be the
    // same. The extra conditions go between the fixed where clause and the order by.
    return {QStringLiteral(
                "select notas.codnota, notas.coddisciplina, caddisciplina.disciplina, notas.codturma, "
                "cadturmas.turma, cadturmas.codperiodoletivo, caddisciplina.coddisciplinah, "
                "cadturmas.seriehistorico, cadturmas.grauhistorico, cadturmas.peso2, cadturmas.QtNotas, "
                "cadturmas.serie, notas.codperiodo, notas.m1, notas.m2, notas.m3, notas.m4, notas.recuperacao, "
                "notas.media, notas.situacao, notas.f1, notas.f2, notas.f3, notas.f4, notas.f_recuperacao, "
                "notas.qtfaltas "
                "from notas join cadturmas on cadturmas.codturmas = notas.codturma "
                "join caddisciplina on caddisciplina.coddisciplina = notas.coddisciplina "
                "join cadmatricula on cadmatricula.codmatricula = notas.codmatricula "
                "join cadcliente on cadcliente.codcli = cadmatricula.codcli and cadcliente.codcli = notas.codcli "
                "where cadturmas.codturmas = :turma and notas.codperiodo = :ano and notas.codcli = :c "
                "and notas.codmatricula = :m") +
                conditions + QStringLiteral(" order by caddisciplina.ordemboletim, caddisciplina.disciplina"),
            p};
}

ListStatement ChooserStudent(const HubSelection& s) {
    // The left join keeps the student when the class has no matching cadprod row; serie then reads
    // NULL.
    return {QStringLiteral("select cadcliente.codcli, cadmatricula.numchamada chamada, cadcliente.cliente aluno, "
                           "cadturmas.turma, cadprod.descricao serie "
                           "from cadcliente join cadmatricula on cadcliente.codcli = cadmatricula.codcli "
                           "join cadturmas on cadturmas.codturmas = cadmatricula.codturma "
                           "left join cadprod on cadprod.codprod = cadturmas.serie "
                           "where cadmatricula.codmatricula = :m"),
            {{QStringLiteral("m"), s.codmatricula()}}};
}

StudentListQuery ChooserRecoveryStudents(const HubSelection& s) {
    return {
        QStringLiteral(
            "select distinct cadcliente.codcli, cadcliente.cliente, cadmatricula.numchamada, cadmatricula.codturma, "
            "cadmatricula.periodoletivo, cadmatricula.codmatricula, cadmatricula.status "
            "from cadcliente, cadmatricula, notas where cadcliente.codcli = cadmatricula.codcli "
            "and notas.codcli = cadcliente.codcli and notas.codmatricula = cadmatricula.codmatricula "
            "and notas.codperiodo = :ano and cadmatricula.periodoletivo = :ano "
            "and cadmatricula.codturma = :turma and cadmatricula.status in (:cursando, :outro) "
            "order by cadmatricula.numchamada"),
        {{QStringLiteral("ano"), s.year},
         {QStringLiteral("turma"), s.codturma()},
         {QStringLiteral("cursando"), QStringLiteral("Cursando")},
         {QStringLiteral("outro"), s.showTransferred ? QStringLiteral("Transferido") : QStringLiteral("Cursando")}}};
}

std::optional<QString> DisciplineRemovalRefusal(int lineYear, const QDate& today, const QString& mayDelete) {
    // The year check comes first, so a line of a past year is refused with that message even for a
    // session allowed to delete.
    if (lineYear != today.year()) return QStringLiteral("Não posso apagar uma disciplina do período anterior.");
    // Only the exact string "S" grants the right. Lowercase or padded values refuse.
    if (mayDelete != QLatin1String("S")) return QStringLiteral("Você não possui acesso para excluir esta disciplina.");
    return std::nullopt;
}

int RemoveDisciplineRows(db::Database& db, int year, int codturma, int coddisciplina,
                         const std::optional<std::pair<int, int>>& student) {
    db::Params p{
        {QStringLiteral("ano"), year}, {QStringLiteral("turma"), codturma}, {QStringLiteral("d"), coddisciplina}};
    QString only;
    // Without a student, the delete covers every enrolment's rows for that discipline, class and
    // year.
    if (student) {
        only = QStringLiteral(" and codcli = :c and codmatricula = :m");
        p.insert(QStringLiteral("c"), student->first);
        p.insert(QStringLiteral("m"), student->second);
    }
    // The delete runs inside students::RunClassWork for the class and is committed through
    // locks.commit() before the affected-row count is returned.
    return students::RunClassWork(db, codturma, [&](students::ClassLocks& locks) {
        const int removed = db.execAffected(
            QStringLiteral("delete from notas where codperiodo = :ano and codturma = :turma and coddisciplina = :d") +
                only,
            p);
        locks.commit();
        return removed;
    });
}

db::Row ReadReportCardCompany(db::Database& db) {
    // The photo folder and the logo file name are concatenated into one path. With no row from the
    // cross join, an empty Row is returned, so the card prints blank school fields.
    return db
        .first(QStringLiteral("select cadempresa.cnpj, cadempresa.fantasia, cadempresa.mensagem, "
                              "concat(cadparametos.fotos, cadempresa.logotipo) foto, cadempresa.FotoEmpresa "
                              "from cadempresa, cadparametos "
                              "limit 1"))
        .value_or(db::Row{});
}

namespace {
// Grade gives two places and Count gives a whole number. A NULL reads blank rather than zero, so
// missing bimesters stay empty on the card.
QString Grade(const QVariant& v) { return v.isNull() ? QString() : Fixed4::fromVariant(v).format(2); }
QString Count(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }
}  // namespace

std::unique_ptr<print::PageReport> BuildReportCard(const db::Row& student, const QList<db::Row>& lines,
                                                   const db::Row& company) {
    using print::Band;
    using print::ReportTable;
    auto report = std::make_unique<print::PageReport>(QPageSize::A4, QPageLayout::Portrait);
    report->setTitle(QStringLiteral("Boletim Escolar"));
    // The logo file of the photo folder; the picture stored with the school when there is no such file.
    QImage logo = print::PageReport::loadPicture(company.value(QStringLiteral("foto")).toString());
    if (logo.isNull())
        logo = print::PageReport::pictureFromBlob(company.value(QStringLiteral("FotoEmpresa")).toByteArray());
    const QString fantasia = company.value(QStringLiteral("fantasia")).toString();
    const QString mensagem = company.value(QStringLiteral("mensagem")).toString();
    // The lambda captures logo, fantasia and mensagem by value, so the header callback keeps its
    // own copies after this function returns. The text block starts at x 32, just right of the
    // 30-wide logo, and the rule at y 30 sits inside the 32-high band.
    report->setPageHeader(32, [=](Band& b) {
        b.picture(0, 0, 30, 22, logo);
        b.text(32, 0, b.width() - 32, 9, fantasia, {14, print::Bold}, Qt::AlignCenter);
        b.text(32, 10, b.width() - 32, 6, mensagem, {9}, Qt::AlignCenter);
        b.text(32, 17, b.width() - 32, 8, QStringLiteral("BOLETIM ESCOLAR"), {12, print::Bold}, Qt::AlignCenter);
        b.line(0, 30, b.width(), 30);
    });
    // The counter is 50 wide and flush with the right edge of the band.
    report->setPageFooter(8, [](Band& b) { b.pageCounter(b.width() - 50, 1, 50, 6, {8}); });
    Band who = report->band(14);
    const print::ReportFont label{9, print::Bold};
    who.text(0, 0, 22, 6, QStringLiteral("Aluno(a):"), label);
    who.text(22, 0, 110, 6, student.value(QStringLiteral("aluno")).toString());
    who.text(134, 0, 24, 6, QStringLiteral("Nº Chamada:"), label);
    who.text(158, 0, 30, 6, student.value(QStringLiteral("chamada")).toString());
    who.text(0, 7, 22, 6, QStringLiteral("Turma:"), label);
    who.text(22, 7, 70, 6, student.value(QStringLiteral("turma")).toString());
    who.text(94, 7, 14, 6, QStringLiteral("Série:"), label);
    who.text(108, 7, 82, 6, student.value(QStringLiteral("serie")).toString());

    // Group headings over the pairs of columns.
    Band groups = report->band(6);
    const print::ReportFont small{7, print::Bold};
    const double disciplineWidth = 42;
    // The heading boxes line up with the table columns below. Discipline is 42 wide. Each 24-wide
    // bimester or recovery heading spans a 12-wide grade column and a 12-wide absences column: 42
    // + 5×24 = 162. Média sits at 162 and Faltas at 176, each 14 wide, for a total of 190.
    double x = disciplineWidth;
    for (const QString& g :
         {QStringLiteral("1º Bimestre"), QStringLiteral("2º Bimestre"), QStringLiteral("3º Bimestre"),
          QStringLiteral("4º Bimestre"), QStringLiteral("Recuperação")}) {
        groups.box(x, 0, 24, 6, 0.2, QColor(225, 225, 225));
        groups.text(x, 0, 24, 6, g, small, Qt::AlignCenter);
        x += 24;
    }
    groups.box(x, 0, 14, 6, 0.2, QColor(225, 225, 225));
    groups.text(x, 0, 14, 6, QStringLiteral("Média"), small, Qt::AlignCenter);
    groups.box(x + 14, 0, 14, 6, 0.2, QColor(225, 225, 225));
    groups.text(x + 14, 0, 14, 6, QStringLiteral("Faltas"), small, Qt::AlignCenter);

    QList<ReportTable::Column> columns{{QStringLiteral("Disciplina"), disciplineWidth}};
    for (int k = 0; k < 5; ++k) {
        // The first four pairs are titled Média and the fifth, recovery, Nota. Under the Média and
        // Faltas headings come Final and Total.
        columns << ReportTable::Column{k < 4 ? QStringLiteral("Média") : QStringLiteral("Nota"), 12, Qt::AlignRight};
        columns << ReportTable::Column{QStringLiteral("Faltas"), 12, Qt::AlignRight};
    }
    columns << ReportTable::Column{QStringLiteral("Final"), 14, Qt::AlignRight};
    columns << ReportTable::Column{QStringLiteral("Total"), 14, Qt::AlignRight};
    ReportTable table(*report, columns);
    table.header();
    for (const db::Row& l : lines) {
        // The cells follow the column order exactly: the discipline, m1..m4 each with f1..f4,
        // recuperacao with f_recuperacao, then media and qtfaltas. That makes 13 cells for 13
        // columns.
        QStringList cells{l.value(QStringLiteral("disciplina")).toString()};
        for (int k = 1; k <= 4; ++k)
            cells << Grade(l.value(QStringLiteral("m%1").arg(k))) << Count(l.value(QStringLiteral("f%1").arg(k)));
        cells << Grade(l.value(QStringLiteral("recuperacao"))) << Count(l.value(QStringLiteral("f_recuperacao")));
        cells << Grade(l.value(QStringLiteral("media"))) << Count(l.value(QStringLiteral("qtfaltas")));
        table.row(cells);
    }
    return report;
}

}  // namespace tessaly::grades
