#include "grades/prints/PedagogicalAnalysis.h"

#include <QDate>

namespace tessaly::grades::prints {

namespace {
// The bimester average column (a fixed list: never text from outside).
QString BimesterAverageColumn(int bimester) { return QStringLiteral("notas.m%1").arg(qBound(1, bimester, 4)); }

// The grade rows of the year's 'Cursando' enrolments with their class, student and discipline.
const QString kPedagogicalFrame = QStringLiteral(
    " from notas join cadturmas on cadturmas.codturmas = notas.codturma "
    "join cadcliente on cadcliente.codcli = notas.codcli "
    "join caddisciplina on caddisciplina.coddisciplina = notas.coddisciplina "
    "join cadmatricula on cadmatricula.codmatricula = notas.codmatricula and cadmatricula.codcli = notas.codcli "
    "where notas.codperiodo = :ano and cadmatricula.status = 'Cursando'");
}  // namespace

ListStatement PedagogicalAnalysis(PedagogicalView view, int year, int bimester, Fixed4 passGrade, int codturma) {
    const QString m = BimesterAverageColumn(bimester);
    db::Params params{{QStringLiteral("ano"), year}};
    QString where = kPedagogicalFrame;
    if (codturma > 0) {
        where += QStringLiteral(" and cadturmas.codturmas = :turma");
        params.insert(QStringLiteral("turma"), codturma);
    }
    const QString pass = QStringLiteral("cast(:media as decimal(10,4))");
    switch (view) {
        case PedagogicalView::BestGrades:
        case PedagogicalView::LowestGrades: {
            const bool best = view == PedagogicalView::BestGrades;
            params.insert(QStringLiteral("media"), passGrade.toSql());
            return {QStringLiteral("select min(cadturmas.turma) turma, min(cadcliente.cliente) cliente, "
                                   "min(caddisciplina.disciplina) disciplina, %1(%2) nota%3 "
                                   "group by cadturmas.codturmas, caddisciplina.coddisciplina, cadcliente.codcli "
                                   "having %1(%2) %4 %5 order by nota %6, disciplina, turma, cliente")
                        .arg(best ? QStringLiteral("max") : QStringLiteral("min"), m, where,
                             best ? QStringLiteral(">=") : QStringLiteral("<"), pass,
                             best ? QStringLiteral("desc") : QStringLiteral("asc")),
                    params};
        }
        case PedagogicalView::GradeCounts:
            return {QStringLiteral("select min(cadturmas.turma) turma, min(caddisciplina.disciplina) disciplina, "
                                   "%1 nota, count(*) Quantidade%2 "
                                   "group by cadturmas.codturmas, caddisciplina.coddisciplina, %1 "
                                   "order by disciplina, turma, nota desc")
                        .arg(m, where),
                    params};
        case PedagogicalView::AverageByClass:
            return {QStringLiteral("select min(cadturmas.turma) turma, min(caddisciplina.disciplina) disciplina, "
                                   "avg(%1) media%2 group by cadturmas.codturmas, caddisciplina.coddisciplina "
                                   "order by turma, disciplina")
                        .arg(m, where),
                    params};
    }
    return {};
}

ListStatement MostAbsences(int year) {
    // The days of the year as a range, so that the day's index serves.
    return {QStringLiteral(
                "select cadturmas.turma, cadcliente.cliente, count(*) Faltas "
                "from frequencia join cadcliente on cadcliente.codcli = frequencia.codcli "
                "join cadmatricula on cadmatricula.codcli = cadcliente.codcli "
                "join cadturmas on cadturmas.codturmas = cadmatricula.codturma "
                "where frequencia.tipo = 'FALTOU' and frequencia.data between :de and :ate "
                "and cadmatricula.periodoletivo = :ano and cadmatricula.status = 'Cursando' "
                "group by cadturmas.codturmas, cadcliente.codcli "
                "order by Faltas desc, cadturmas.turma, cadcliente.cliente"),
            {{QStringLiteral("de"), QDate(year, 1, 1)},
             {QStringLiteral("ate"), QDate(year, 12, 31)},
             {QStringLiteral("ano"), year}}};
}

ListStatement BestPerformances(int year, int bimester, Fixed4 target) {
    const QString m = BimesterAverageColumn(bimester);
    return {QStringLiteral("select min(cadturmas.turma) turma, min(cadcliente.cliente) cliente, sum(%1) / count(*) media, "
                           "max(%1) max_nota, sum(%1) soma_pontos, cadcliente.codcli, notas.codturma, "
                           "count(*) qt_disciplinas%2 group by cadcliente.codcli, notas.codturma "
                           "having media >= cast(:media as decimal(10,4)) order by media desc, cliente, "
                           "cadcliente.codcli")
                .arg(m, kPedagogicalFrame),
            {{QStringLiteral("ano"), year}, {QStringLiteral("media"), target.toSql()}}};
}

}  // namespace tessaly::grades::prints
