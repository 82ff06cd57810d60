/*
 * Loads the grade map, bimester list and grade sheet data and builds their page reports. Selects
 * are assembled from shared conditions and read into MapRow values, in which a null grade is kept
 * apart from zero. The map and list reports then walk the rows in order, starting a new student
 * block each time codmatricula changes. Each report repeats a header band on every page with the
 * school's details from SchoolHeader::read.
 */
#include "grades/prints/GradeMap.h"

#include "grades/GradeWords.h"

#include <QStringList>

namespace tessaly::grades::prints {

namespace {

// Enrolments the map reads (compared by the server without regard to case or accents).
const QString kMapStatus = QStringLiteral(
    "cadmatricula.status in ('Aprovado', 'Cursando', 'REPROVADO', 'RECUPERAÇÃO', 'TRANSFERIDO', 'DESISTENTE')");

// Returns nullopt for a NULL column, so Shown later prints an empty cell instead of a zero.
std::optional<Fixed4> Grade(const db::Row& r, const char* column) {
    const QVariant v = r.value(QString::fromLatin1(column));
    if (v.isNull()) return std::nullopt;
    return Fixed4::fromVariant(v);
}

MapRow ToMapRow(const db::Row& r) {
    MapRow m;
    m.disciplina = r.value(QStringLiteral("disciplina")).toString();
    m.codnota = r.value(QStringLiteral("codnota")).toInt();
    m.codcli = r.value(QStringLiteral("codcli")).toInt();
    m.m1 = Grade(r, "m1");
    m.m2 = Grade(r, "m2");
    m.m3 = Grade(r, "m3");
    m.m4 = Grade(r, "m4");
    m.media = Grade(r, "media");
    m.recuperacao = Grade(r, "recuperacao");
    m.cliente = r.value(QStringLiteral("cliente")).toString();
    m.numchamada = r.value(QStringLiteral("numchamada")).toInt();
    m.codmatricula = r.value(QStringLiteral("codmatricula")).toInt();
    m.codperiodo = r.value(QStringLiteral("codperiodo")).toInt();
    m.situacao = r.value(QStringLiteral("situacao")).toString();
    // soma is converted directly, without the null check the grades get.
    m.soma = Fixed4::fromVariant(r.value(QStringLiteral("soma")));
    return m;
}

QString Shown(const std::optional<Fixed4>& v, int digits) { return v ? v->format(digits) : QString(); }

// The conditions shared by the map's selects; `k` keeps the placeholders of each select apart.
QString MapConditions(const MapRequest& r, const QString& k, db::Params& params) {
    // With k empty the placeholders are :turma and :ano. With k "c" they are :turmac and :anoc, so
    // the two halves of a union fill the same params map without clashing.
    params.insert(QStringLiteral("turma") + k, r.codturma);
    params.insert(QStringLiteral("ano") + k, r.year);
    QString recovery;
    if (r.recoveryOnly) {
        // Keeps only students who, in any grade row of the year, have a recovery grade above zero
        // or a situation equal to one of the four words bound below. Only the year is bound here,
        // not the class.
        recovery = QStringLiteral(
                       " and notas.codcli in (select rn.codcli from notas rn where rn.codperiodo = :ano%1 "
                       "and (rn.recuperacao > 0 or trim(rn.situacao) in (:rep%1, :rec%1, :tra%1, :des%1)))")
                       .arg(k);
        params.insert(QStringLiteral("rep") + k, words::Reprovado);
        params.insert(QStringLiteral("rec") + k, words::Recuperacao);
        params.insert(QStringLiteral("tra") + k, words::Transferido);
        params.insert(QStringLiteral("des") + k, words::Desistente);
    }
    return QStringLiteral(
               " where notas.codmatricula = cadmatricula.codmatricula and %1 and notas.codcli = cadcliente.codcli"
               " and notas.codturma = :turma%2 and notas.codperiodo = :ano%2 and cadmatricula.periodoletivo = :ano%2"
               " and caddisciplina.coddisciplina = notas.coddisciplina and notas.codturma = cadmatricula.codturma%3")
        .arg(kMapStatus, k, recovery);
}

}  // namespace

bool FourthBimesterCountsTwice(const GradeParameters& p, const QDate& today) {
    // An unset deadline counts as passed, so the fourth bimester then counts twice too.
    return !p.dtLimDigPremio.isValid() || p.dtLimDigPremio < today;
}

QList<MapRow> LoadGradeMap(db::Database& db, const MapRequest& r, const GradeParameters& p,
                           const shell::SchoolSettings& school, const QDate& today) {
    // The rounding places are clamped to 0..4 before going into the SQL text; a setting of 6
    // rounds to 4.
    const QString digits = QString::number(qBound(0, p.qtDigNotas, 4));
    // When the fourth bimester does not count twice, the extra term is the literal 0, so the sum
    // keeps its shape.
    const QString term = FourthBimesterCountsTwice(p, today) ? QStringLiteral("notas.m4") : QStringLiteral("0");
    db::Params params;
    QString sql;
    if (r.reportCardDisciplines) {
        QStringList grades;
        for (const char* c : {"m1", "m2", "m3", "m4", "media", "recuperacao"})
            grades << QStringLiteral("round(notas.%1, %2) %1").arg(QString::fromLatin1(c), digits);
        // Weight-2 classes (anything but "N") add the term once more.
        const QString extra = r.peso2 != QLatin1String("N") ? QStringLiteral(" + ") + term : QString();
        sql = QStringLiteral(
                  "select caddisciplina.disciplina, notas.codnota, notas.codcli, %1, cadcliente.cliente, "
                  "cadmatricula.numchamada, cadmatricula.codmatricula, notas.codperiodo, notas.situacao, "
                  "(notas.m1 + notas.m2 + notas.m3 + notas.m4%2) soma "
                  "from notas, cadmatricula, caddisciplina, cadcliente") +
              MapConditions(r, QString(), params) +
              QStringLiteral(
                  " and (notas.m1 > 0 or notas.m2 > 0 or notas.m3 > 0 or notas.m4 > 0)"
                  " order by cadmatricula.numchamada, caddisciplina.ordemboletim, caddisciplina.disciplina, "
                  "notas.codnota");
        // Both %1 and %2 are filled in here, after MapConditions has added its own already-filled
        // text.
        sql = sql.arg(grades.join(QStringLiteral(", ")), extra);
    } else {
        QStringList grades;
        for (const char* c : {"m1", "m2", "m3", "m4", "media", "recuperacao"})
            grades << QStringLiteral("round(avg(notas.%1), %2) %1").arg(QString::fromLatin1(c), digits);
        // Unlike the per-discipline branch above, this one adds the extra term only when peso2 is
        // exactly "S".
        const QString extra = r.peso2 == QLatin1String("S") ? QStringLiteral(" + avg(%1)").arg(term) : QString();
        const QString averages =
            grades.join(QStringLiteral(", ")) +
            QStringLiteral(
                ", min(cadcliente.cliente) cliente, cadmatricula.numchamada, cadmatricula.codmatricula, "
                "min(notas.codperiodo) codperiodo, min(notas.situacao) situacao, "
                "(avg(notas.m1) + avg(notas.m2) + avg(notas.m3) + avg(notas.m4)%1) soma, "
                "min(caddisciplina.ordemboletim) ordemboletim")
                .arg(extra);
        // Science grouping applies only to weight-2 classes of historical series 9 in a school
        // that has grouping turned on.
        const bool science = r.peso2 == QLatin1String("S") && school.agrupaCiencias && r.seriehistorico == 9;
        const QString list = school.disciplinasCienciasSql();  // whole numbers only
        // One row per student and history discipline: the grades of all disciplines mapped to the
        // same coddisciplinah are averaged, and codnota carries coddisciplinah.
        sql = QStringLiteral(
                  "select min(caddisciplinahistorico.disciplinah) disciplina, caddisciplina.coddisciplinah codnota, "
                  "notas.codcli, ") +
              averages +
              QStringLiteral(" from notas, cadmatricula, caddisciplina, cadcliente, caddisciplinahistorico") +
              MapConditions(r, QString(), params) +
              QStringLiteral(" and caddisciplina.coddisciplinah = caddisciplinahistorico.coddisciplinah") +
              (science ? QStringLiteral(" and caddisciplina.coddisciplina not in (%1)").arg(list) : QString()) +
              QStringLiteral(
                  " group by notas.codcli, caddisciplina.coddisciplinah, cadmatricula.numchamada, "
                  "cadmatricula.codmatricula");
        if (science) {
            // The grouped disciplines are averaged together into one row named by :ciencias, with
            // codnota 0. The "c" suffix keeps this half's placeholders apart from the first
            // select's.
            sql += QStringLiteral(" union all select :ciencias disciplina, 0 codnota, notas.codcli, ") + averages +
                   QStringLiteral(" from notas, cadmatricula, caddisciplina, cadcliente") +
                   MapConditions(r, QStringLiteral("c"), params) +
                   QStringLiteral(
                       " and caddisciplina.coddisciplina in (%1)"
                       " group by notas.codcli, cadmatricula.numchamada, cadmatricula.codmatricula")
                       .arg(list);
            params.insert(QStringLiteral("ciencias"), QStringLiteral("CIÊNCIAS"));
        }
        // numchamada, ordemboletim and disciplina are output column names shared by both halves of
        // the union, so this order applies to the whole result.
        sql += QStringLiteral(" order by numchamada, ordemboletim, disciplina");
    }
    QList<MapRow> out;
    for (const db::Row& row : db.rows(sql, params)) out << ToMapRow(row);
    return out;
}

QList<MapRow> LoadBimesterList(db::Database& db, int year, int codturma, int bimester) {
    // Example: bimester 3 reads n1b3, n2b3 and n3b3 as m1..m3 and m3 as m4. The bimester's notes
    // and average then fill the same MapRow fields the map uses.
    const QString k = QString::number(qBound(1, bimester, 4));  // the column names come from this digit only
    const QString sql =
        QStringLiteral(
            "select caddisciplina.disciplina, notas.codnota, notas.codcli, notas.situacao, "
            "(notas.m1 + notas.m2 + notas.m3 + notas.m4) soma, notas.recuperacao, notas.n1b%1 m1, notas.n2b%1 m2, "
            "notas.n3b%1 m3, notas.m%1 m4, notas.media, cadcliente.cliente, cadmatricula.numchamada, "
            "cadmatricula.codmatricula, notas.codperiodo "
            "from notas, cadmatricula, caddisciplina, cadcliente "
            "where notas.codmatricula = cadmatricula.codmatricula and cadmatricula.status = 'Cursando' "
            "and notas.codcli = cadcliente.codcli and notas.codturma = :turma and notas.codperiodo = :ano "
            "and caddisciplina.coddisciplina = notas.coddisciplina "
            "and exists (select 1 from disciplinas where disciplinas.coddisciplina = caddisciplina.coddisciplina) "
            "order by cadmatricula.numchamada, caddisciplina.ordemboletim, notas.codnota")
            .arg(k);
    QList<MapRow> out;
    for (const db::Row& row : db.rows(sql, {{QStringLiteral("turma"), codturma}, {QStringLiteral("ano"), year}}))
        out << ToMapRow(row);
    return out;
}

MapGradeFormat ApplyMapGradeFormat(const GradeParameters& p) {
    if (p.qtDigNotas == 1) return {1, 2};
    return {2, 2};  // "2", and any other value keeps the two decimals the map shows by default
}

SchoolHeader SchoolHeader::read(db::Database& db) {
    SchoolHeader h;
    const auto r =
        db.first(QStringLiteral("select fantasia, endereco, bairro, cidade, uf, telefone, mensagem, "
                                "FotoEmpresa from cadempresa order by codempresa limit 1"));
    // With no company row every field stays empty.
    if (!r) return h;
    const auto v = [&r](const char* c) { return r->value(QString::fromLatin1(c)).toString(); };
    h.fantasia = v("fantasia");
    // The four parts are joined even when some are empty, so missing parts leave bare separators.
    h.address = QStringList{v("endereco"), v("bairro"), v("cidade"), v("uf")}.join(QStringLiteral(" - "));
    h.phone = QStringLiteral("Fone/Fax: ") + v("telefone");
    h.mensagem = v("mensagem");
    h.picture = print::PageReport::pictureFromBlob(r->value(QStringLiteral("FotoEmpresa")).toByteArray());
    return h;
}

namespace {

using print::Band;
using print::Bold;
using print::Italic;
using print::PageReport;
using print::ReportTable;

// The school's lines, the title and the class lines at the top of every page.
void GradedHeader(PageReport& report, const SchoolHeader& school, const QString& title, const QStringList& lines) {
    // The band is 48 high. Four class lines sit at 26, 30.5, 35 and 39.5, each 4.5 high, so the
    // last ends at 44 just above the rule at 45.
    report.setPageHeader(48, [=](Band& b) {
        b.picture(0, 0, 41, 20, school.picture);
        b.text(0, 0, b.width(), 7, title, {14, Bold}, Qt::AlignCenter);
        b.text(0, 7, b.width(), 5, school.fantasia, {11, Bold}, Qt::AlignCenter);
        b.text(0, 12, b.width(), 4, school.address, {8}, Qt::AlignCenter);
        b.text(0, 16, b.width(), 4, school.phone, {8}, Qt::AlignCenter);
        b.text(0, 20, b.width(), 5, school.mensagem, {10, Italic}, Qt::AlignCenter);
        b.pageCounter(b.width() - 50, 26, 50, 5, {8});
        for (int i = 0; i < lines.size(); ++i) b.text(0, 26 + 4.5 * i, 120, 4.5, lines.at(i), {9, Bold});
        b.line(0, 45, b.width(), 45);
    });
}

}  // namespace

std::unique_ptr<PageReport> GradeMapReport(const QList<MapRow>& rows, MapLayout layout, const QString& turma,
                                           const QString& turno, const MapGradeFormat& format,
                                           const SchoolHeader& school, const QDate& issued) {
    auto report = std::make_unique<PageReport>(QPageSize::A4);
    report->setTitle(QStringLiteral("Mapa das Notas"));
    report->setParameter(QStringLiteral("TURMA"), turma);
    report->setParameter(QStringLiteral("TURNO"), turno);
    // The year comes from the first row; with no rows it is blank.
    const QString year = rows.isEmpty() ? QString() : QString::number(rows.first().codperiodo);
    GradedHeader(
        *report, school, QStringLiteral("Mapa das Notas"),
        {QStringLiteral("Turma: ") + turma, QStringLiteral("Turno: ") + turno, QStringLiteral("Ano Letivo: ") + year,
         QStringLiteral("Emissão....: ") + issued.toString(QStringLiteral("dd/MM/yyyy"))});
    const bool withFinal = layout == MapLayout::WithFinal;
    // i moves forward only in the inner loop. Each outer pass prints one student block over
    // consecutive rows with the same codmatricula, so rows must arrive grouped by student, as the
    // loaders' numchamada order gives.
    for (int i = 0; i < rows.size();) {
        const MapRow& first = rows.at(i);
        report->beginGroup();
        Band b = report->band(7);
        b.text(0, 0, 110, 6, QStringLiteral("Aluno(a): ") + first.cliente, {9, Bold});
        b.text(110, 0, 40, 6, QStringLiteral("Nº Chamada: %1").arg(first.numchamada), {9, Bold});
        b.text(150, 0, 40, 6, QStringLiteral("Ano Letivo: %1").arg(first.codperiodo), {9, Bold});
        ReportTable table(*report, {{QStringLiteral("Disciplinas"), 46},
                                    {QStringLiteral("1º Bimestre"), 19, Qt::AlignRight},
                                    {QStringLiteral("2º Bimestre"), 19, Qt::AlignRight},
                                    {QStringLiteral("3º Bimestre"), 19, Qt::AlignRight},
                                    {QStringLiteral("4º Bimestre"), 19, Qt::AlignRight},
                                    {QStringLiteral("Pontos"), 13, Qt::AlignRight},
                                    {QStringLiteral("Recuper."), 15, Qt::AlignRight},
                                    {QStringLiteral("Final"), 13, Qt::AlignRight},
                                    {QStringLiteral("Situação"), 27}});
        table.setHeaderFont({7, Bold});
        table.header();
        for (; i < rows.size() && rows.at(i).codmatricula == first.codmatricula; ++i) {
            const MapRow& m = rows.at(i);
            const int d = format.bimesterDigits;
            // The Pontos column is always left blank here; the Final column is filled only for the
            // WithFinal layout.
            table.row({m.disciplina, Shown(m.m1, d), Shown(m.m2, d), Shown(m.m3, d), Shown(m.m4, d), QString(),
                       Shown(m.recuperacao, d), withFinal ? Shown(m.media, format.finalDigits) : QString(),
                       m.situacao});
        }
    }
    // Called after all bands are added, so the page counter can show the total.
    report->pageCount();
    return report;
}

std::unique_ptr<PageReport> GradeListReport(const QList<MapRow>& rows, const QString& bimestre, const QString& turma,
                                            const QString& turno, const MapGradeFormat& format,
                                            const SchoolHeader& school, const QDate& issued) {
    auto report = std::make_unique<PageReport>(QPageSize::A4);
    report->setTitle(QStringLiteral("Relação de Notas"));
    report->setParameter(QStringLiteral("BIMESTRE"), bimestre);
    const QString year = rows.isEmpty() ? QString() : QString::number(rows.first().codperiodo);
    GradedHeader(*report, school, QStringLiteral("Relação de Notas"),
                 {QStringLiteral("Turma: ") + turma + QStringLiteral("   Turno: ") + turno,
                  QStringLiteral("Bimestre: ") + bimestre, QStringLiteral("Ano Letivo: ") + year,
                  QStringLiteral("Emissão....: ") + issued.toString(QStringLiteral("dd/MM/yyyy"))});
    for (int i = 0; i < rows.size();) {
        const MapRow& first = rows.at(i);
        report->beginGroup();
        Band b = report->band(7);
        b.text(0, 0, 130, 6, QStringLiteral("Aluno(a): ") + first.cliente, {9, Bold});
        b.text(130, 0, 60, 6, QStringLiteral("Nº Chamada: %1").arg(first.numchamada), {9, Bold});
        ReportTable table(*report, {{QStringLiteral("Disciplinas"), 58},
                                    {QStringLiteral("1ª Nota"), 20, Qt::AlignRight},
                                    {QStringLiteral("2ª Nota"), 20, Qt::AlignRight},
                                    {QStringLiteral("3ª Nota"), 20, Qt::AlignRight},
                                    {QStringLiteral("Média"), 20, Qt::AlignRight},
                                    {QStringLiteral("M. Final:"), 24, Qt::AlignRight},
                                    {QStringLiteral("Recuperação"), 28, Qt::AlignRight}});
        table.header();
        for (; i < rows.size() && rows.at(i).codmatricula == first.codmatricula; ++i) {
            const MapRow& m = rows.at(i);
            const int d = format.bimesterDigits;
            // With LoadBimesterList rows, m1..m3 are the bimester's three notes and m4 its
            // average, printed under "Média". The year's media goes under "M. Final", and
            // Recuperação is left blank.
            table.row({m.disciplina, Shown(m.m1, d), Shown(m.m2, d), Shown(m.m3, d), Shown(m.m4, d),
                       Shown(m.media, format.finalDigits), QString()});
        }
    }
    report->pageCount();
    return report;
}

QList<QString> SheetDisciplines(db::Database& db, int codcli, int year, int codturma) {
    QList<QString> out;
    // One name per discipline of the student's grade rows in the class and year, in report-card
    // order. Enrolments in any of the five listed statuses count.
    for (const db::Row& r : db.rows(
             QStringLiteral("select min(caddisciplina.disciplina) disciplina from notas, caddisciplina, cadmatricula "
                            "where notas.coddisciplina = caddisciplina.coddisciplina "
                            "and notas.codmatricula = cadmatricula.codmatricula and notas.codcli = :cli "
                            "and notas.codturma = :turma and notas.codperiodo = :ano and cadmatricula.status in "
                            "('Cursando', 'REPROVADO', 'RECUPERAÇÃO', 'TRANSFERIDO', 'DESISTENTE') "
                            "group by caddisciplina.coddisciplina "
                            "order by min(caddisciplina.ordemboletim), disciplina"),
             {{QStringLiteral("cli"), codcli}, {QStringLiteral("turma"), codturma}, {QStringLiteral("ano"), year}}))
        out << r.value(QStringLiteral("disciplina")).toString();
    return out;
}

std::unique_ptr<PageReport> GradeSheetReport(const QList<SheetStudent>& students, const QString& turma,
                                             const QString& turno, const QString& disciplina, int year,
                                             const SchoolHeader& school) {
    auto report = std::make_unique<PageReport>(QPageSize::A4);
    report->setTitle(QStringLiteral("Bloco de Notas"));
    report->setPageHeader(30, [=](Band& b) {
        b.picture(0, 0, 41, 20, school.picture);
        b.text(45, 0, 100, 6, QStringLiteral("Ano Letivo: %1").arg(year), {10, Bold});
        b.text(45, 6, 100, 6, QStringLiteral("Turma: ") + turma, {10, Bold});
        b.text(45, 12, 100, 6, QStringLiteral("Turno: ") + turno, {10, Bold});
        b.text(45, 18, 140, 6, QStringLiteral("Disciplina: ") + disciplina, {10, Bold});
        b.line(0, 29, b.width(), 29);
    });
    ReportTable table(*report, {{QStringLiteral("Chamada"), 16, Qt::AlignCenter},
                                {QStringLiteral("Nome"), 84},
                                {QStringLiteral("1º B"), 11},
                                {QStringLiteral("2º B"), 11},
                                {QStringLiteral("RC"), 11},
                                {QStringLiteral("3º B"), 11},
                                {QStringLiteral("4º B"), 11},
                                {QStringLiteral("RC"), 11},
                                {QStringLiteral("M F"), 11},
                                {QStringLiteral("RC"), 11}});
    table.setRowHeight(6);
    table.header();
    for (const SheetStudent& s : students)
        table.row({QStringLiteral("%1").arg(s.numchamada, 2, 10, QLatin1Char('0')),
                   s.cliente,
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {},
                   {}});
    report->pageCount();
    return report;
}

}  // namespace tessaly::grades::prints
