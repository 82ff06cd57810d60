/*
 * Builds the queries and bound values used to assign teachers to classes and disciplines, and
 * toggles one assignment in listadisciplina. Each listadisciplina row links a discipline, a class
 * and a teacher. Each *Sql function pairs with a *Params function that binds its named values. The
 * class list filters by year, level and shift, and then by whether the teacher already has
 * disciplines there. The discipline list marks each discipline of a class as assigned or not.
 */
#include "students/TeacherAssignment.h"

#include "students/SchoolYears.h"

namespace tessaly::students {

// Only active teachers are listed; the name matches anywhere, and equal names are ordered by code.
QString TeacherListSql() {
    return QStringLiteral(
        "select codfunc, nome from cadfunc where Professor = 'S' and ativo = 'S' "
        "and nome like concat('%', :nome, '%') order by nome, codfunc");
}

// The text is escaped so that a typed % or _ matches literally; concat then wraps it in wildcards,
// so "ana" finds "Mariana".
db::Params TeacherListParams(const QString& text) { return {{"nome", LikeLiteral(text)}}; }

// All lists every class of the year, level and shift. TeacherClasses keeps the classes where the
// teacher has at least one discipline. Available keeps those where the teacher has none.
QString TeacherClassesSql(ClassSelection selection) {
    QString sql = QStringLiteral(
        "select codturmas, turma, turno from cadturmas "
        "where codperiodoletivo = :ano and grauhistorico = :nivel and turno = :turno");
    switch (selection) {
        case ClassSelection::All:
            break;
        case ClassSelection::TeacherClasses:
            sql += QStringLiteral(
                " and exists (select 1 from listadisciplina "
                "where listadisciplina.CodTurma = cadturmas.codturmas and listadisciplina.CodFunc = :professor)");
            break;
        case ClassSelection::Available:
            sql += QStringLiteral(
                " and not exists (select 1 from listadisciplina "
                "where listadisciplina.CodTurma = cadturmas.codturmas and listadisciplina.CodFunc = :professor)");
            break;
    }
    return sql + QStringLiteral(" order by seriehistorico, turma, codturmas");
}

db::Params TeacherClassesParams(int teacher, int year, ClassLevel level, const QString& shift) {
    return {{"ano", year}, {"nivel", int(level)}, {"turno", shift}, {"professor", teacher}};
}

QString TeacherDisciplinesSql() {
    // The first half lists the class's disciplines not yet given to the teacher, flagged 'F'; the
    // second lists those given, flagged 'T'. The not exists keeps an assigned discipline out of
    // the first half, so each discipline appears once.
    return QStringLiteral(
        "select caddisciplina.coddisciplina, caddisciplina.disciplina, 'F' as sim "
        "from caddisciplina join disciplinas on disciplinas.coddisciplina = caddisciplina.coddisciplina "
        "where disciplinas.codturma = :turma and not exists (select 1 from listadisciplina "
        "  where listadisciplina.CodDisplina = caddisciplina.coddisciplina "
        "  and listadisciplina.CodTurma = :turma and listadisciplina.CodFunc = :professor) "
        "group by caddisciplina.coddisciplina, caddisciplina.disciplina "
        "union "
        "select caddisciplina.coddisciplina, caddisciplina.disciplina, 'T' as sim "
        "from caddisciplina join listadisciplina on listadisciplina.CodDisplina = caddisciplina.coddisciplina "
        "where listadisciplina.CodTurma = :turma and listadisciplina.CodFunc = :professor "
        "group by caddisciplina.coddisciplina, caddisciplina.disciplina "
        "order by disciplina, coddisciplina");
}

db::Params TeacherDisciplinesParams(int teacher, int codturma) { return {{"turma", codturma}, {"professor", teacher}}; }

bool ToggleTeacherDiscipline(db::Database& db, int teacher, int codturma, int coddisciplina, bool assigned) {
    const db::Params p{{"disciplina", coddisciplina}, {"turma", codturma}, {"professor", teacher}};
    // `assigned` is the current state. When true, the link is removed and false is returned; when
    // false, it is added and true is returned. The result is the new state.
    if (assigned) {
        db.exec(
            "delete from listadisciplina where CodDisplina = :disciplina and CodTurma = :turma "
            "and CodFunc = :professor",
            p);
        return false;
    }
    // The not exists guard skips the insert when the link already exists, so a repeated add does
    // not create a second row.
    db.exec(
        "insert into listadisciplina (CodDisplina, CodTurma, CodFunc) "
        "select :disciplina, :turma, :professor from dual where not exists (select 1 from listadisciplina "
        "where CodDisplina = :disciplina and CodTurma = :turma and CodFunc = :professor)",
        p);
    return true;
}

}  // namespace tessaly::students
