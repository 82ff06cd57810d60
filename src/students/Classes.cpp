#include "students/Classes.h"

#include "students/SchoolYears.h"

namespace tessaly::students {

QString ClassListSql() {
    return QStringLiteral(
        "select codturmas, turma, turno, codperiodoletivo from cadturmas "
        "where turma like concat(:nome, '%') and codperiodoletivo = :ano "
        "order by grauhistorico, seriehistorico, turma, codturmas");
}

db::Params ClassListParams(const QString& name, int year) { return {{"nome", LikeLiteral(name)}, {"ano", year}}; }

ClassDeletion DeleteClass(db::Database& db, int codturmas) {
    if (db.first("select 1 from cadmatricula where codturma = :turma limit 1", {{"turma", codturmas}}))
        return ClassDeletion::HasEnrolments;
    // The guard repeats the check, so an enrolment written meanwhile by another workstation keeps it.
    const int n = db.execAffected(
        "delete from cadturmas where codturmas = :turma "
        "and not exists (select 1 from cadmatricula where codturma = :turma)",
        {{"turma", codturmas}});
    if (n > 0) return ClassDeletion::Deleted;
    return db.first("select 1 from cadturmas where codturmas = :turma", {{"turma", codturmas}})
               ? ClassDeletion::HasEnrolments
               : ClassDeletion::NotFound;
}

const QList<Itinerary>& Itineraries() {
    static const QList<Itinerary> list = {
        {"LT", QStringLiteral("Linguagens e suas Tecnologias")},
        {"CE", QStringLiteral("Ciências Exatas")},
        {"CN", QStringLiteral("Ciências da Natureza")},
        {"CH", QStringLiteral("Ciências Humanas")},
        {"PV", QStringLiteral("Projeto de Vida")},
    };
    return list;
}

QString ItineraryLabel(const QString& code) {
    for (const Itinerary& i : Itineraries())
        if (i.code == code) return i.label;
    return {};
}

QString ClassDisciplinesSql() {
    QString labels;
    for (const Itinerary& i : Itineraries()) labels += QStringLiteral(" when '%1' then '%2'").arg(i.code, i.label);
    return QStringLiteral(
               "select caddisciplina.coddisciplina, caddisciplina.disciplina, disciplinas.turno, "
               "case disciplinas.ItFormativo%1 else '' end as It "
               "from disciplinas join caddisciplina on caddisciplina.coddisciplina = disciplinas.coddisciplina "
               "where disciplinas.codturma = :turma "
               "order by caddisciplina.ordemboletim, caddisciplina.disciplina, caddisciplina.coddisciplina")
        .arg(labels);
}

db::Params ClassDisciplinesParams(int codturma) { return {{"turma", codturma}}; }

namespace {
// The shift written with a class's disciplines: the one given, else the class's stored one.
const char* const kClassShiftSql = "coalesce(:turno, cadturmas.turno)";
QVariant classShiftValue(const QVariant& turno) {
    return turno.isNull() || !turno.isValid() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(turno.toString());
}
}  // namespace

bool AddClassDiscipline(db::Database& db, int codturma, int coddisciplina, const QVariant& turno) {
    return db.execAffected(QStringLiteral("insert into disciplinas (codturma, coddisciplina, turno) "
                                          "select codturmas, :disciplina, %1 from cadturmas where codturmas = :turma "
                                          "and not exists (select 1 from disciplinas "
                                          "where codturma = :turma and coddisciplina = :disciplina)")
                               .arg(QLatin1String(kClassShiftSql)),
                           {{"turma", codturma}, {"disciplina", coddisciplina}, {"turno", classShiftValue(turno)}}) > 0;
}

void RemoveClassDiscipline(db::Database& db, int codturma, int coddisciplina) {
    db.exec("delete from disciplinas where coddisciplina = :disciplina and codturma = :turma",
            {{"turma", codturma}, {"disciplina", coddisciplina}});
}

void SetItinerary(db::Database& db, int codturma, int coddisciplina, const QString& code) {
    if (!code.isEmpty() && ItineraryLabel(code).isEmpty())
        throw db::DbError(QStringLiteral("Itinerário desconhecido: %1").arg(code), {}, {});
    db.exec("update disciplinas set ItFormativo = :it where coddisciplina = :disciplina and codturma = :turma",
            {{"turma", codturma},
             {"disciplina", coddisciplina},
             {"it", code.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(code)}});
}

int ImportDisciplines(db::Database& db, int target, int source, const QVariant& turno) {
    db::Transaction tx(db);
    const int available =
        db.scalar(
              "select count(*) from disciplinas join caddisciplina "
              "on caddisciplina.coddisciplina = disciplinas.coddisciplina where disciplinas.codturma = :origem",
              {{"origem", source}})
            .toInt();
    if (available == 0) return -1;
    const int added = db.execAffected(
        QStringLiteral("insert into disciplinas (codturma, coddisciplina, turno) "
                       "select cadturmas.codturmas, origem.coddisciplina, %1 "
                       "from (select distinct disciplinas.coddisciplina from disciplinas join caddisciplina "
                       "      on caddisciplina.coddisciplina = disciplinas.coddisciplina where disciplinas.codturma = "
                       ":origem) origem "
                       "join cadturmas on cadturmas.codturmas = :destino "
                       "where not exists (select 1 from disciplinas ja "
                       "                  where ja.codturma = :destino and ja.coddisciplina = origem.coddisciplina)")
            .arg(QLatin1String(kClassShiftSql)),
        {{"origem", source}, {"destino", target}, {"turno", classShiftValue(turno)}});
    tx.commit();
    return added;
}

ClassCopyResult CopyClassesToYear(db::Database& db, const QString& nameFilter, int listYear, int targetYear,
                                  const ClassAuthor& author) {
    ClassCopyResult result;
    db::Transaction tx(db);
    const QList<db::Row> sources =
        db.rows(QStringLiteral("select codturmas, turno, serie, codconta, peso2, turma, seriehistorico, "
                               "grauhistorico, Colegio, QtNotas from cadturmas "
                               "where turma like concat(:nome, '%') and codperiodoletivo = :ano "
                               "order by grauhistorico, seriehistorico, turma, codturmas"),
                ClassListParams(nameFilter, listYear));
    if (!sources.isEmpty()) EnsureSchoolYear(db, targetYear);
    for (const db::Row& s : sources) {
        QSqlQuery q = db.exec(
            "insert into cadturmas (turno, serie, codconta, codusuario, usuario, peso2, turma, seriehistorico, "
            "grauhistorico, Colegio, codperiodoletivo, QtNotas) values (:turno, :serie, :codconta, :codusuario, "
            ":usuario, :peso2, :turma, :seriehistorico, :grauhistorico, :Colegio, :ano, :QtNotas)",
            {{"turno", s.value("turno")},
             {"serie", s.value("serie")},
             {"codconta", s.value("codconta").isNull() ? 0 : s.value("codconta").toInt()},
             {"codusuario", author.userCode},
             {"usuario", author.login},
             {"peso2", s.value("peso2")},
             {"turma", s.value("turma")},
             {"seriehistorico", s.value("seriehistorico").isNull() ? 0 : s.value("seriehistorico").toInt()},
             {"grauhistorico", s.value("grauhistorico")},
             {"Colegio", s.value("Colegio")},
             {"ano", targetYear},
             {"QtNotas", s.value("QtNotas")}});
        const int code = q.lastInsertId().toInt();
        ++result.classes;
        result.disciplines += db.execAffected(
            "insert into disciplinas (codturma, coddisciplina, turno) "
            "select distinct :nova, coddisciplina, :turno from disciplinas where codturma = :origem",
            {{"nova", code}, {"turno", s.value("turno")}, {"origem", s.value("codturmas")}});
    }
    tx.commit();
    return result;
}

QString AuxiliaryLinksSql() {
    return QStringLiteral(
        "select caddisciplina.coddisciplina, caddisciplina.disciplina, notasauxconexao.id "
        "from notasauxconexao join caddisciplina on caddisciplina.coddisciplina = notasauxconexao.CodAux "
        "where notasauxconexao.CodDisciplina = :principal and notasauxconexao.CodTurma = :turma "
        "order by caddisciplina.disciplina, notasauxconexao.id");
}

db::Params AuxiliaryLinksParams(int codturma, int mainDiscipline) {
    return {{"turma", codturma}, {"principal", mainDiscipline}};
}

bool AddAuxiliaryLink(db::Database& db, int codturma, int mainDiscipline, int auxiliary) {
    db::Transaction tx(db);
    // The count is read under a lock on the class's links, so two workstations cannot both add a third.
    const int links = db.scalar(
                            "select count(*) from notasauxconexao "
                            "where CodDisciplina = :principal and CodTurma = :turma for update",
                            AuxiliaryLinksParams(codturma, mainDiscipline))
                          .toInt();
    if (links >= 2) return false;
    db.exec("insert into notasauxconexao (CodDisciplina, CodTurma, CodAux) values (:principal, :turma, :aux)",
            {{"principal", mainDiscipline}, {"turma", codturma}, {"aux", auxiliary}});
    tx.commit();
    return true;
}

void RemoveAuxiliaryLink(db::Database& db, int id) {
    db.exec("delete from notasauxconexao where id = :id", {{"id", id}});
}

}  // namespace tessaly::students
