/*
 * Loads what a report-card run needs for one class and year in three queries and groups the
 * results by codcli. Grade rows become CardRow values whose bimester averages, recoveries and
 * semester averages are cut to req.digits; the form decides whether they are rounded or truncated.
 * Roll-call lines and transcript rows are keyed by student in the same way. The output follows
 * req.students, so a requested student with no data still gets a CardStudent with empty lists.
 */
#include "grades/reportcards/ReportCardData.h"

#include <QHash>
#include <QSet>

namespace tessaly::grades {

namespace {

std::optional<Fixed4> Decimal(const QVariant& v) {
    // A null column stays empty, which keeps it apart from a stored zero.
    if (v.isNull()) return std::nullopt;
    return Fixed4::fromVariant(v);
}

// Zero reads as empty: a zero average or recovery was never given.
std::optional<Fixed4> NonZero(const std::optional<Fixed4>& v) {
    if (!v || *v == Fixed4()) return std::nullopt;
    return v;
}

std::optional<Fixed4> Cut(const std::optional<Fixed4>& v, int digits, bool round) {
    // round selects roundTo, otherwise truncateTo: with two digits, 7.456 gives 7.46 or 7.45.
    if (!v) return std::nullopt;
    return round ? v->roundTo(digits) : v->truncateTo(digits);
}

std::optional<Fixed4> Half(const std::optional<Fixed4>& a, const std::optional<Fixed4>& b) {
    // A missing bimester blanks the whole semester average. For example, 7.25 and 8.50 sum to
    // 15.75, which halves to 7.875.
    if (!a || !b) return std::nullopt;
    // Half of a two-decimal sum is exact in four decimals.
    return (*a + *b).dividedBy(2, Rounding::HalfAwayFromZero);
}

}  // namespace

QString CardStatusList() {
    // These enrolment statuses are spliced into the in (...) filters of the grade and roll-call
    // queries.
    return QStringLiteral("'Cursando','REPROVADO','RECUPERAÇÃO','Aprovado','TRANSFERIDO','DESISTENTE'");
}

QList<CardStudent> LoadCards(db::Database& db, const CardRequest& req) {
    QList<CardStudent> out;
    // With no students, no query runs.
    if (req.students.isEmpty()) return out;
    const bool one = req.students.size() == 1;
    // :c is always bound to the first student but is only used when exactly one student is
    // requested.
    const db::Params base{{"t", req.codturma}, {"y", req.year}, {"c", req.students.first().codcli}};
    // With several students, every student of the class in these statuses is loaded, and only the
    // requested ones are picked out at the end.
    const QString onlyStudent = one ? QStringLiteral(" and n.codcli = :c") : QString();

    // Rows come per student in bulletin order, and within a discipline the lowest codnota comes
    // first; that is the row dedupe keeps.
    const QList<db::Row> grades = db.rows(
        QStringLiteral(
            "select n.codcli, n.codnota, c.coddisciplina, c.coddisciplinah, c.disciplina, t.serie, t.turma, t.peso2, "
            " (select d.ItFormativo from disciplinas d where d.coddisciplina = n.coddisciplina "
            "   and d.codturma = t.codturmas limit 1) as IT, "
            " n.m1, n.m2, n.m3, n.m4, n.recuperacao, n.r1, n.media, n.f1, n.f2, n.f3, n.f4, n.f_recuperacao, "
            " n.qtfaltas, n.situacao "
            "from notas n join caddisciplina c on c.coddisciplina = n.coddisciplina "
            " join cadturmas t on t.codturmas = n.codturma "
            " join cadmatricula m on m.codmatricula = n.codmatricula and m.codcli = n.codcli "
            "where n.codturma = :t and n.codperiodo = :y and m.status in (%1)%2 "
            "order by n.codcli, c.ordemboletim, c.disciplina, n.codnota")
            .arg(CardStatusList(), onlyStudent),
        base);

    // Ordered by call number. A student enrolled more than once appears more than once, and the
    // loop below keeps the first line.
    const QList<db::Row> lines = db.rows(
        QStringLiteral("select cl.codcli, m.numchamada as chamada, cl.cliente as aluno, t.turma, p.descricao as serie "
                       "from cadcliente cl join cadmatricula m on m.codcli = cl.codcli "
                       " join cadturmas t on t.codturmas = m.codturma join cadprod p on p.codprod = t.serie "
                       "where m.codturma = :t and m.periodoletivo = :y and m.status in (%1)%2 "
                       "order by m.numchamada, m.codmatricula")
            .arg(CardStatusList(), one ? QStringLiteral(" and cl.codcli = :c") : QString()),
        base);

    // Transcript disciplines of the year that gather two or more of the student's disciplines of the class.
    const QList<db::Row> transcript =
        db.rows(QStringLiteral(
                    "select h.codcli, h.codhistorico, dh.coddisciplinah, dh.disciplinah, h.resultadofinal, "
                    " h.m1, h.m2, h.m3, h.m4 "
                    "from cadhistorico h join caddisciplinahistorico dh on dh.coddisciplinah = h.coddisciplinah "
                    " join (select n.codcli, c.coddisciplinah, min(c.ordemboletim) as ordem, min(c.disciplina) as nome "
                    "       from notas n join caddisciplina c on c.coddisciplina = n.coddisciplina "
                    "       where n.codturma = :t and n.codperiodo = :y%1 "
                    "       group by n.codcli, c.coddisciplinah having count(c.coddisciplinah) > 1) g "
                    "   on g.codcli = h.codcli and g.coddisciplinah = h.coddisciplinah "
                    "where h.anoletivo = :y "
                    "order by h.codcli, g.ordem, g.nome, h.codhistorico")
                    .arg(onlyStudent),
                base);

    // Every form except OneStudent keeps only the first grade row of each student and discipline.
    const bool dedupe = req.form != CardForm::OneStudent;  // one row per discipline
    // roundAll applies only to FinalGrade with peso2 "N". Otherwise bimester averages and recovery
    // are truncated.
    const bool roundAll = req.form == CardForm::FinalGrade && req.peso2 == QLatin1String("N");
    // r1 and the semester averages are also rounded on OneStudent forms.
    const bool roundSemesters = req.form == CardForm::OneStudent || roundAll;
    // extra counts the fourth bimester a second time in pontos.
    const bool extra = req.pointsExtra && req.form != CardForm::ClassRun && req.peso2 != QLatin1String("N");

    QHash<int, QList<CardRow>> rowsOf;
    QSet<QPair<int, int>> seen;
    for (const db::Row& r : grades) {
        CardRow row;
        row.codcli = r.value("codcli").toInt();
        row.coddisciplina = r.value("coddisciplina").toInt();
        if (dedupe && seen.contains({row.codcli, row.coddisciplina})) continue;
        seen.insert({row.codcli, row.coddisciplina});
        row.codnota = r.value("codnota").toInt();
        row.coddisciplinah = r.value("coddisciplinah").toInt();
        row.it = r.value("IT").toString().trimmed();
        row.disciplina = r.value("disciplina").toString();
        row.serie = r.value("serie").toString();
        row.turma = r.value("turma").toString();
        row.peso2 = r.value("peso2").toString();
        row.situacao = r.value("situacao").toString();
        // raw keeps the uncut values, zeros included, for the points and semester averages; row.m
        // drops zeros.
        std::array<std::optional<Fixed4>, 4> raw;
        for (int k = 0; k < 4; ++k) {
            raw[k] = Decimal(r.value(QStringLiteral("m%1").arg(k + 1)));
            row.m[k] = Cut(NonZero(raw[k]), req.digits, roundAll);
            row.f[k] = r.value(QStringLiteral("f%1").arg(k + 1)).toInt();
            // A missing bimester adds zero. For example, 7.0, 8.0, 6.5 and null give 21.5; with
            // extra and m4 = 9.0, the total is 7 + 8 + 6.5 + 9 + 9 = 39.5.
            row.pontos += raw[k].value_or(Fixed4());
        }
        if (extra) row.pontos += raw[3].value_or(Fixed4());
        row.recuperacao = Cut(NonZero(Decimal(r.value("recuperacao"))), req.digits, roundAll);
        row.r1 = Cut(NonZero(Decimal(r.value("r1"))), req.digits, roundSemesters);
        // The semester averages use raw grades, so a stored zero still counts: 0 and 8 give 4.
        row.medSem1 = Cut(Half(raw[0], raw[1]), req.digits, roundSemesters);
        row.medSem2 = Cut(Half(raw[2], raw[3]), req.digits, roundSemesters);
        // media is kept as stored: zeros are not filtered and digits are not cut.
        row.media = Decimal(r.value("media"));
        row.fRecuperacao = r.value("f_recuperacao").toInt();
        row.qtfaltas = r.value("qtfaltas").toInt();
        rowsOf[row.codcli].append(row);
    }
    QHash<int, CardStudentLine> lineOf;
    for (const db::Row& r : lines) {
        const int codcli = r.value("codcli").toInt();
        // A student listed more than once keeps the first line, the one with the lowest call
        // number.
        if (lineOf.contains(codcli)) continue;
        lineOf.insert(codcli, CardStudentLine{codcli, r.value("chamada").toInt(), r.value("aluno").toString(),
                                              r.value("turma").toString(), r.value("serie").toString()});
    }
    QHash<int, QList<CardTranscriptRow>> transcriptOf;
    for (const db::Row& r : transcript) {
        CardTranscriptRow t;
        t.codhistorico = r.value("codhistorico").toInt();
        t.coddisciplinah = r.value("coddisciplinah").toInt();
        t.disciplinah = r.value("disciplinah").toString();
        t.resultadofinal = Decimal(r.value("resultadofinal"));
        // Transcript values stay uncut, and zeros are kept.
        for (int k = 0; k < 4; ++k) t.m[k] = Decimal(r.value(QStringLiteral("m%1").arg(k + 1)));
        transcriptOf[r.value("codcli").toInt()].append(t);
    }
    for (const CardStudentRef& ref : req.students) {
        CardStudent s;
        s.ref = ref;
        s.rows = rowsOf.value(ref.codcli);
        // A student with no roll-call line keeps a default-constructed CardStudentLine.
        if (lineOf.contains(ref.codcli)) s.line = lineOf.value(ref.codcli);
        s.transcript = transcriptOf.value(ref.codcli);
        out.append(s);
    }
    return out;
}

}  // namespace tessaly::grades
