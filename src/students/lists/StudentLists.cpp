/*
 * Builds the SQL text and bound values behind the student and family lists, plus direct reads of
 * school years, classes and the company row. Most list functions return a Statement pair that
 * callers either run at once with RowsOf or load into a grid. The two anonymous helpers write
 * their bindings into the same params map whose placeholder text they return, so that text is only
 * valid with that map. Several statements collapse duplicates with a grouping subquery that keeps
 * min(codcli) or min(codturma) and then join cadcliente back for the full row. Birthday ranges
 * compare day and month as "MMdd" text.
 */
#include "students/lists/StudentLists.h"

#include "core/Text.h"

#include <QStringList>

namespace tessaly::students {

namespace {

// The statuses the class list leaves out, as bound placeholders.
QString LeftOutPlaceholders(db::Params& params) {
    // Each status gets its own named placeholder; with the four statuses the result is ":fora0,
    // :fora1, :fora2, :fora3", and fora0..fora3 are bound in params.
    QStringList holders;
    const QStringList& statuses = StatusesLeftOut();
    for (int i = 0; i < statuses.size(); ++i) {
        const QString key = QStringLiteral("fora%1").arg(i);
        holders << QLatin1Char(':') + key;
        params.insert(key, statuses.at(i));
    }
    return holders.join(QStringLiteral(", "));
}

// " and <column> = :turma" when a class is given (its code bound), else nothing.
QString ClassCondition(db::Params& params, int codturma, const QString& column) {
    // A class code of zero or below means "all classes": nothing is bound and the returned text is
    // empty, so the statement carries no :turma.
    if (codturma <= 0) return {};
    params.insert(QStringLiteral("turma"), codturma);
    // The column is a parameter because callers filter different aliases: plain codturma inside
    // the ID-card subquery, m.codturma inside the birthday exists clause.
    return QStringLiteral(" and %1 = :turma").arg(column);
}

}  // namespace

QList<db::Row> RowsOf(db::Database& db, const Statement& statement) {
    // first is the SQL text, second its bound values.
    return db.rows(statement.first, statement.second);
}

QList<db::Row> SchoolYearRows(db::Database& db) {
    return db.rows(
        QStringLiteral("select codletivo, descricao, inicio, fim from cadperiodoletivo order by codletivo desc"));
}

QList<db::Row> ClassRows(db::Database& db, int year, ClassListKind kind) {
    const QString columns = QStringLiteral("select codturmas, turma, turno, codperiodoletivo from cadturmas ");
    const QString byLevel = QStringLiteral(" order by grauhistorico, seriehistorico, turma, codturmas");
    switch (kind) {
        case ClassListKind::ByName:
            return db.rows(columns + QStringLiteral("where codperiodoletivo = :ano order by turma, codturmas"),
                           {{"ano", year}});
        case ClassListKind::ByLevel:
            return db.rows(columns + QStringLiteral("where codperiodoletivo = :ano") + byLevel, {{"ano", year}});
        // The filter on name length applies to both attempts, so the fallback also skips one- and
        // two-character names.
        case ClassListKind::Parents: {
            // Names of one or two characters are placeholders, not classes.
            const QString named = QStringLiteral(" and length(trim(turma)) > 2");
            const QList<db::Row> rows =
                db.rows(columns + QStringLiteral("where codperiodoletivo = :ano") + named + byLevel, {{"ano", year}});
            if (!rows.isEmpty()) return rows;
            // Reached only when the year has no qualifying class; this query binds no :ano.
            return db.rows(columns + QStringLiteral("where codperiodoletivo is null") + named + byLevel);
        }
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

const QStringList& StatusesLeftOut() {
    // A function-local static is built once, so the returned reference stays valid for every
    // caller.
    static const QStringList statuses{QStringLiteral("Cancelado"), QStringLiteral("Remanejado"),
                                      QStringLiteral("Trancado"), QStringLiteral("Transferido")};
    return statuses;
}

Statement ClassRollStatement(int year, int codturma, RollColumn column, bool descending) {
    // The class is bound directly because this list always needs one; :anterior is the year
    // before, e.g. 2024 checks for any enrolment in 2023.
    db::Params params{{"ano", year}, {"anterior", year - 1}, {"turma", codturma}};
    // The status placeholders are added to the same params, so the returned pair carries both.
    const QString leftOut = LeftOutPlaceholders(params);
    // With descending and Name the order becomes "cadcliente.cliente desc, cadmatricula.numchamada
    // desc". Grouping includes numchamada, so a student with two roll-call numbers in the class
    // yields two rows.
    const QString direction = descending ? QStringLiteral(" desc") : QString();
    // Ties go by the other column in the same direction, so the second click reverses the whole list.
    const QString order = column == RollColumn::Name
                              ? QStringLiteral("cadcliente.cliente%1, cadmatricula.numchamada%1").arg(direction)
                              : QStringLiteral("cadmatricula.numchamada%1, cadcliente.cliente%1").arg(direction);
    // The new/returning flag of every student in the same statement: returning students have an
    // enrolment of any status in the year before.
    return {QStringLiteral("select cadmatricula.numchamada, cadcliente.cliente, cadcliente.codcli, "
                           "case when exists (select 1 from cadmatricula anterior "
                           "where anterior.codcli = cadcliente.codcli and anterior.periodoletivo = :anterior) "
                           "then 0 else 1 end as novo "
                           "from cadcliente join cadmatricula on cadcliente.codcli = cadmatricula.codcli "
                           "where cadmatricula.periodoletivo = :ano and cadmatricula.codturma = :turma "
                           "and cadmatricula.status not in (%1) "
                           "group by cadcliente.codcli, cadcliente.cliente, cadmatricula.numchamada "
                           "order by %2")
                .arg(leftOut, order),
            params};
}

// No status filter, so the statuses left out by the class list appear here; grouping only drops
// rows identical in class, student and number.
Statement YearRollStatement(int year) {
    return {QStringLiteral("select cadmatricula.codturma, cadcliente.codcli, cadcliente.cliente, "
                           "cadmatricula.numchamada "
                           "from cadcliente join cadmatricula on cadcliente.codcli = cadmatricula.codcli "
                           "where cadmatricula.periodoletivo = :ano "
                           "group by cadmatricula.codturma, cadcliente.codcli, cadcliente.cliente, "
                           "cadmatricula.numchamada "
                           "order by cadmatricula.codturma, cadmatricula.numchamada, cadcliente.cliente"),
            {{"ano", year}}};
}

// The left join keeps students whose class code has no cadturmas row, with turma NULL; ordering by
// codcli after the name keeps students with equal names in a stable order.
Statement ParentStatement(int year, int codturma) {
    // One row per student: a student enrolled twice in the class takes the first enrolment's number.
    return {QStringLiteral("select m.numchamada, m.codmatricula, c.cliente, c.codcli, c.bairro, c.cep, c.cidade, "
                           "c.uf, c.tel1, c.tel2, c.tel3, c.endereco, t.turma, c.mae, c.pai, c.telpai, "
                           "c.telmae, c.reponsavel, c.resp_fone, c.resp_celular "
                           "from (select codcli, codturma, min(numchamada) as numchamada, "
                           "min(codmatricula) as codmatricula from cadmatricula "
                           "where periodoletivo = :ano and codturma = :turma and status = 'Cursando' "
                           "group by codcli, codturma) m "
                           "join cadcliente c on c.codcli = m.codcli "
                           "left join cadturmas t on t.codturmas = m.codturma "
                           "order by c.cliente, c.codcli"),
            {{"ano", year}, {"turma", codturma}}};
}

// Mothers are keyed by the mae text alone: all children whose mae matches exactly collapse into
// one row, drawn from the lowest codcli. Only NULL columns fall back to the child's.
Statement MotherStatement(int year) {
    // Each mother's data comes from one of her children (the first registered).
    return {QStringLiteral("select c.mae, ifnull(c.enderecomae, c.endereco) as endereco, "
                           "ifnull(c.bairromae, c.bairro) as bairro, ifnull(c.cidademae, c.cidade) as cidade, "
                           "ifnull(c.telampmae, c.tel1) as tel, ifnull(c.telcontatomae, c.tel2) as tel2 "
                           "from (select cadcliente.mae as nome, min(cadcliente.codcli) as codcli "
                           "from cadcliente join cadmatricula on cadcliente.codcli = cadmatricula.codcli "
                           "where cadcliente.mae is not null and cadmatricula.periodoletivo = :ano "
                           "group by cadcliente.mae) uma "
                           "join cadcliente c on c.codcli = uma.codcli "
                           "order by c.mae"),
            {{"ano", year}}};
}

// Only "Remanejado" is excluded, unlike the class list. The typed name passes through LikeLiteral
// before '%' is appended, so the match is by prefix.
Statement GuardianStatement(int year, const QString& name) {
    return {QStringLiteral("select c.reponsavel, c.resp_fone, c.resp_end, c.resp_cidade, c.resp_uf, c.resp_bairro, "
                           "c.resp_cep, c.resp_cpf, c.resp_dtnascimento "
                           "from (select cadcliente.reponsavel as nome, min(cadcliente.codcli) as codcli "
                           "from cadcliente join cadmatricula on cadmatricula.codcli = cadcliente.codcli "
                           "where cadmatricula.status not in ('Remanejado') "
                           "and cadcliente.reponsavel like :nome and cadcliente.reponsavel is not null "
                           "and cadmatricula.periodoletivo = :ano "
                           "group by cadcliente.reponsavel) um "
                           "join cadcliente c on c.codcli = um.codcli "
                           "order by c.reponsavel"),
            {{"ano", year}, {"nome", LikeLiteral(name) + QLatin1Char('%')}}};
}

// Grouping includes numchamada, so a student holding two numbers in the class yields two rows;
// codmatricula is the lowest among the grouped enrolments.
Statement BirthDateStatement(int year, int codturma) {
    return {QStringLiteral(
                "select cadmatricula.numchamada, cadcliente.codcli, min(cadmatricula.codmatricula) as codmatricula, "
                "cadcliente.cliente, cadcliente.dtnascimento "
                "from cadcliente join cadmatricula on cadcliente.codcli = cadmatricula.codcli "
                "where cadmatricula.periodoletivo = :ano and cadmatricula.codturma = :turma "
                "and cadmatricula.status in ('Cursando', 'Aprovado') "
                "group by cadcliente.codcli, cadcliente.cliente, cadmatricula.numchamada, "
                "cadcliente.dtnascimento "
                "order by cadmatricula.numchamada, cadcliente.cliente"),
            {{"ano", year}, {"turma", codturma}}};
}

// Only November and December move ahead: 2024-11-03 gives 2025, 2024-10-31 gives 2024.
int IdCardYear(const QDate& today) { return today.month() > 10 ? today.year() + 1 : today.year(); }

Statement IdCardStudentStatement(int year, const QString& name, int codturma) {
    db::Params params{{"ano", year}, {"nome", LikeLiteral(name) + QLatin1Char('%')}};
    // The filter lands inside the subquery, so when a class is given min(codturma) is that class;
    // without one the lowest class code of the year is shown.
    const QString classFilter = ClassCondition(params, codturma, QStringLiteral("codturma"));
    // One row per student: a student enrolled in two classes of the year shows the first one.
    return {QStringLiteral("select c.codcli, c.cliente, c.endereco, c.bairro, c.cidade, c.uf, c.cep, c.tel1, "
                           "c.tel2, c.tel3, c.mae, c.pai, c.dtnascimento, c.telmae, c.telpai, c.obs, "
                           "t.turma, t.turno "
                           "from (select codcli, min(codturma) as codturma from cadmatricula "
                           "where periodoletivo = :ano%1 group by codcli) m "
                           "join cadcliente c on c.codcli = m.codcli "
                           "left join cadturmas t on t.codturmas = m.codturma "
                           "where c.cliente like :nome "
                           "order by c.cliente, c.codcli")
                .arg(classFilter),
            params};
}

db::Row IdCardCompany(db::Database& db) {
    // concat is fed ifnull on both parts so a NULL street or number does not void the address:
    // street "Rua A " and number "12" give "Rua A,12". Only the lowest codempresa is read.
    const auto row = db.first(QStringLiteral(
        "select fantasia, cnpj, concat(trim(ifnull(endereco, '')), ',', ifnull(numero, '')) as endereco, numero, "
        "bairro, cidade, uf, cep, telefone, logotipo from cadempresa order by codempresa limit 1"));
    // No company row yields an empty Row rather than an error.
    return row ? *row : db::Row{};
}

// Zero-padded "MMdd" makes text order match calendar order: "0105" sorts before "1220".
QString MonthDay(const QDate& date) { return date.toString(QStringLiteral("MMdd")); }

Statement BirthdayStatement(const QDate& from, const QDate& to, int year, int codturma) {
    db::Params params{{"de", MonthDay(from)}, {"ate", MonthDay(to)}, {"ano", year}};
    // Day and month compared as "MMdd" text, so 29 February is an ordinary day of the range.
    const QString monthDay = QStringLiteral("date_format(c.dtnascimento, '%m%d')");
    // From 20/12 to 10/01, "1220" is above "0110", so the test becomes "after 1220 or before 0110"
    // instead of an empty between.
    const QString range = MonthDay(from) <= MonthDay(to) ? QStringLiteral("%1 between :de and :ate").arg(monthDay)
                                                         : QStringLiteral("(%1 >= :de or %1 <= :ate)").arg(monthDay);
    // Over the year end the list starts with the days of the first date's month.
    QString order = QStringLiteral("month(c.dtnascimento), day(c.dtnascimento), c.cliente, c.codcli");
    // In the year-end case, days on or after the first date sort as 0 and the rest as 1, so 25/12
    // comes before 05/01. :inicio holds the same value as :de.
    if (MonthDay(from) > MonthDay(to)) {
        order.prepend(QStringLiteral("case when %1 >= :inicio then 0 else 1 end, ").arg(monthDay));
        params.insert(QStringLiteral("inicio"), MonthDay(from));
    }
    // The class filter sits inside the exists clause: a student qualifies with any "Cursando"
    // enrolment of that class in the year.
    const QString classFilter = ClassCondition(params, codturma, QStringLiteral("m.codturma"));
    // Students without a birth date are excluded before the range test.
    return {QStringLiteral("select c.codcli, c.cliente, c.endereco, c.bairro, c.cidade, c.uf, c.cep, c.tel1, "
                           "c.tel2, c.tel3, c.dtcadastro, c.dtnascimento, c.dtultvisita, c.dtprimeiroservico "
                           "from cadcliente c "
                           "where c.dtnascimento is not null and %1 "
                           "and exists (select 1 from cadmatricula m where m.codcli = c.codcli "
                           "and m.status = 'Cursando' and m.periodoletivo = :ano%2) "
                           "order by %3")
                .arg(range, classFilter, order),
            params};
}

}  // namespace tessaly::students
