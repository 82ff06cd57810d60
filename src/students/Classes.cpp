/*
 * Reads and writes classes (cadturmas), the disciplines attached to each class (disciplinas rows
 * keyed by codturma and coddisciplina), their itinerary tags and the auxiliary-discipline links,
 * and copies a year's listed classes into another year. List queries are returned as SQL text plus
 * a Params builder, so the caller binds the same names the text uses. Writes that read before they
 * write run inside a db::Transaction, and the multi-step ones are wrapped in RetryOnLockConflict,
 * which repeats the whole attempt. The class copy uses the pktemp column to find the keys of the
 * rows it has just inserted.
 */
#include "students/Classes.h"

#include "students/SchoolYears.h"

#include "db/ManyRows.h"

#include <QHash>

#include <algorithm>

namespace tessaly::students {

// Prefix match on the name within one school year; codturmas sorts last so classes sharing a
// level, year of study and name keep a stable order.
QString ClassListSql() {
    return QStringLiteral(
        "select codturmas, turma, turno, codperiodoletivo from cadturmas "
        "where turma like concat(:nome, '%') and codperiodoletivo = :ano "
        "order by grauhistorico, seriehistorico, turma, codturmas");
}

// The name passes through LikeLiteral, and the SQL then appends '%' to make it a prefix match.
db::Params ClassListParams(const QString& name, int year) { return {{"nome", LikeLiteral(name)}, {"ano", year}}; }

// A quick read answers the usual refusal without attempting a write.
ClassDeletion DeleteClass(db::Database& db, int codturmas) {
    if (db.first("select 1 from cadmatricula where codturma = :turma limit 1", {{"turma", codturmas}}))
        return ClassDeletion::HasEnrolments;
    // The guard repeats the check, so an enrolment written meanwhile by another workstation keeps it.
    const int n = db.execAffected(
        "delete from cadturmas where codturmas = :turma "
        "and not exists (select 1 from cadmatricula where codturma = :turma)",
        {{"turma", codturmas}});
    if (n > 0) return ClassDeletion::Deleted;
    // No row was deleted: if the class still exists, an enrolment arrived between the check and
    // the delete, so the result is HasEnrolments; if it is gone, the result is NotFound.
    return db.first("select 1 from cadturmas where codturmas = :turma", {{"turma", codturmas}})
               ? ClassDeletion::HasEnrolments
               : ClassDeletion::NotFound;
}

// Built once on the first call and shared afterwards; its order fixes the order of the when
// branches in ClassDisciplinesSql.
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

// Linear search; an empty or unknown code yields an empty string, which SetItinerary uses to
// reject codes.
QString ItineraryLabel(const QString& code) {
    for (const Itinerary& i : Itineraries())
        if (i.code == code) return i.label;
    return {};
}

QString ClassDisciplinesSql() {
    QString labels;
    // Each itinerary adds one branch, e.g. " when 'LT' then 'Linguagens e suas Tecnologias'", so
    // the It column follows Itineraries(); a null or unknown ItFormativo falls to else ''.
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
// A null or invalid turno becomes a null string bind, so coalesce falls back to cadturmas.turno;
// any other value is sent as its string, e.g. 2 binds "2".
QVariant classShiftValue(const QVariant& turno) {
    return turno.isNull() || !turno.isValid() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(turno.toString());
}
}  // namespace

bool AddClassDiscipline(db::Database& db, int codturma, int coddisciplina, const QVariant& turno) {
    // Selecting from cadturmas means nothing is inserted when the class does not exist, and the
    // not-exists guard skips a discipline the class already has; both cases return false.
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
    // The code is validated before writing, so an unknown code leaves the row unchanged; an empty
    // code skips the check.
    if (!code.isEmpty() && ItineraryLabel(code).isEmpty())
        throw db::DbError(QStringLiteral("Itinerário desconhecido: %1").arg(code), {}, {});
    // An empty code is stored as NULL, which ClassDisciplinesSql shows as ''.
    db.exec("update disciplinas set ItFormativo = :it where coddisciplina = :disciplina and codturma = :turma",
            {{"turma", codturma},
             {"disciplina", coddisciplina},
             {"it", code.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(code)}});
}

// One attempt in its own transaction; ImportDisciplines repeats it on a lock conflict.
static int importDisciplinesOnce(db::Database& db, int target, int source, const QVariant& turno) {
    db::Transaction tx(db);
    // Counts only source rows whose discipline exists in caddisciplina, the same join the insert
    // uses.
    const int available =
        db.scalar(
              "select count(*) from disciplinas join caddisciplina "
              "on caddisciplina.coddisciplina = disciplinas.coddisciplina where disciplinas.codturma = :origem",
              {{"origem", source}})
            .toInt();
    // Returns before commit, with nothing written.
    if (available == 0) return -1;
    // distinct collapses repeated source rows; joining cadturmas on the target makes the insert
    // empty when the target is missing, and not exists skips disciplines it already has, so a
    // rerun adds 0.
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

int ImportDisciplines(db::Database& db, int target, int source, const QVariant& turno) {
    return db::RetryOnLockConflict(db, [&] { return importDisciplinesOnce(db, target, source, turno); });
}

namespace {

// The classes of the list (ClassListSql's filter), in list order, with the disciplines of each.
struct ListedClasses {
    QList<int> order;
    QHash<int, QList<int>> disciplines;
};

// The left join keeps a class with no discipline as one row with a null coddisciplina; rows are
// sorted by class and then by discipline, so repeats are adjacent.
ListedClasses ReadListedClasses(db::Database& db, const QString& nameFilter, int listYear) {
    ListedClasses out;
    for (const db::Row& r : db.rows(QStringLiteral(
                                        "select t.codturmas, d.coddisciplina from cadturmas t "
                                        "left join disciplinas d on d.codturma = t.codturmas "
                                        "where t.turma like concat(:nome, '%') and t.codperiodoletivo = :ano "
                                        "order by t.grauhistorico, t.seriehistorico, t.turma, t.codturmas, "
                                        "d.coddisciplina"),
                                    ClassListParams(nameFilter, listYear))) {
        const int code = r.value(QStringLiteral("codturmas")).toInt();
        // A class code is appended only when it differs from the previous row's, e.g. rows
        // (7,3),(7,3),(7,5),(9,null) give order [7,9] and disciplines {7:[3,5]}.
        if (out.order.isEmpty() || out.order.last() != code) out.order << code;
        const QVariant discipline = r.value(QStringLiteral("coddisciplina"));
        if (discipline.isNull()) continue;
        QList<int>& list = out.disciplines[code];
        // Drops adjacent duplicate disciplines of a class; a class with none gets no hash entry.
        if (list.isEmpty() || list.last() != discipline.toInt()) list << discipline.toInt();
    }
    return out;
}

QVariantList Variants(const QList<int>& values) {
    QVariantList out;
    out.reserve(values.size());
    for (int v : values) out << v;
    return out;
}

}  // namespace

// Steps: read the list, lock and reread the source rows, insert the copies marked by pktemp, find
// their keys through the marks, insert their disciplines, then clear the marks.
static ClassCopyResult copyClassesToYearOnce(db::Database& db, const QString& nameFilter, int listYear,
                                             int targetYear, const ClassAuthor& author) {
    ClassCopyResult result;
    db::Transaction tx(db);
    const ListedClasses listed = ReadListedClasses(db, nameFilter, listYear);
    // An empty list commits nothing and returns zero counts.
    if (listed.order.isEmpty()) {
        tx.commit();
        return result;
    }
    EnsureSchoolYear(db, targetYear);

    // The classes locked in key order; what is copied is each row as it stands now (a class deleted
    // meanwhile is not copied).
    db::Params lockParams;
    const QString listedKeys = db::BindList(Variants(listed.order), QStringLiteral("t"), lockParams);
    QHash<int, db::Row> sources;
    for (const db::Row& r : db.rows(QStringLiteral("select codturmas, turno, serie, codconta, peso2, turma, seriehistorico, "
                                                   "grauhistorico, Colegio, QtNotas from cadturmas "
                                                   "where codturmas in (%1) order by codturmas for update")
                                        .arg(listedKeys),
                                    lockParams))
        sources.insert(r.value(QStringLiteral("codturmas")).toInt(), r);

    // The copies in list order, each marked in pktemp with the class it copies until its disciplines are in.
    QList<int> copied;
    QList<QVariantList> copies;
    for (int code : listed.order) {
        // A listed class missing from the locked read was deleted after the list query, so it is
        // skipped.
        if (!sources.contains(code)) continue;
        const db::Row& s = sources[code];
        // codconta and seriehistorico become 0 when null; the other columns are copied as read.
        const auto orZero = [&](const char* column) {
            const QVariant v = s.value(QString::fromLatin1(column));
            return v.isNull() ? QVariant(0) : QVariant(v.toInt());
        };
        copied << code;
        // The values follow the column list of the InsertRows call below; the last one, the source
        // code as text, is the pktemp mark.
        copies << QVariantList{s.value("turno"),   s.value("serie"),   orZero("codconta"),
                               author.userCode,    author.login,       s.value("peso2"),
                               s.value("turma"),   orZero("seriehistorico"), s.value("grauhistorico"),
                               s.value("Colegio"), targetYear,         s.value("QtNotas"),
                               QString::number(code)};
    }
    if (copied.isEmpty()) {
        tx.commit();
        return result;
    }
    const db::InsertedRows inserted =
        db::InsertRows(db, QStringLiteral("cadturmas"),
                       {"turno", "serie", "codconta", "codusuario", "usuario", "peso2", "turma", "seriehistorico",
                        "grauhistorico", "Colegio", "codperiodoletivo", "QtNotas", "pktemp"},
                       copies);

    // Each copy's key, found by its mark: a class another workstation makes meanwhile (in the same year,
    // by the same user, with the same name) carries none, and the marks of this transaction are seen by
    // no other until they are gone.
    QHash<int, int> copyOf;
    int found = 0;
    // Only rows from the batch's first key upward, in the target year and still marked, are read;
    // found counts rows, not distinct marks.
    for (const db::Row& r :
         db.rows(QStringLiteral("select codturmas, pktemp from cadturmas where codturmas >= :primeira "
                                "and codperiodoletivo = :ano and pktemp is not null"),
                 {{"primeira", inserted.firstKey}, {"ano", targetYear}})) {
        copyOf.insert(r.value(QStringLiteral("pktemp")).toInt(), r.value(QStringLiteral("codturmas")).toInt());
        ++found;
    }
    QList<int> newKeys;
    for (int code : copied)
        if (copyOf.contains(code)) newKeys << copyOf.value(code);
    // Any mismatch throws before the marks are cleared and before commit, e.g. copied [12,15] with
    // marks 12→40 and 15→41 gives newKeys [40,41], but a third marked row would make found 3 and
    // fail.
    if (found != copied.size() || newKeys.size() != copied.size())
        throw db::DbError(QStringLiteral("As turmas copiadas não foram encontradas; nada foi gravado."), {}, {});

    QList<QVariantList> lines;
    for (int code : copied)
        for (int discipline : listed.disciplines.value(code))
            lines << QVariantList{copyOf.value(code), discipline, sources[code].value("turno")};
    db::InsertRows(db, QStringLiteral("disciplinas"), {"codturma", "coddisciplina", "turno"}, lines);

    // Sorted so the marks are cleared in ascending key order.
    std::sort(newKeys.begin(), newKeys.end());
    db::Params markParams;
    db.exec(QStringLiteral("update cadturmas set pktemp = null where codturmas in (%1)")
                .arg(db::BindList(Variants(newKeys), QStringLiteral("t"), markParams)),
            markParams);
    // The counts are set only here, so the early returns report zero.
    result.classes = int(copied.size());
    result.disciplines = int(lines.size());
    tx.commit();
    return result;
}

// Every retry reruns the whole copy, including the list read.
ClassCopyResult CopyClassesToYear(db::Database& db, const QString& nameFilter, int listYear, int targetYear,
                                  const ClassAuthor& author) {
    return db::RetryOnLockConflict(
        db, [&] { return copyClassesToYearOnce(db, nameFilter, listYear, targetYear, author); });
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

// The lock taken by the count is held for the rest of this transaction.
static bool addAuxiliaryLinkOnce(db::Database& db, int codturma, int mainDiscipline, int auxiliary) {
    db::Transaction tx(db);
    // The count is read under a lock on the class's links, so two workstations cannot both add a third.
    const int links = db.scalar(
                            "select count(*) from notasauxconexao "
                            "where CodDisciplina = :principal and CodTurma = :turma for update",
                            AuxiliaryLinksParams(codturma, mainDiscipline))
                          .toInt();
    // At most two links per main discipline and class: with two present, it returns false without
    // writing.
    if (links >= 2) return false;
    db.exec("insert into notasauxconexao (CodDisciplina, CodTurma, CodAux) values (:principal, :turma, :aux)",
            {{"principal", mainDiscipline}, {"turma", codturma}, {"aux", auxiliary}});
    tx.commit();
    return true;
}

bool AddAuxiliaryLink(db::Database& db, int codturma, int mainDiscipline, int auxiliary) {
    return db::RetryOnLockConflict(db, [&] { return addAuxiliaryLinkOnce(db, codturma, mainDiscipline, auxiliary); });
}

// Removes one link by the id that AuxiliaryLinksSql lists.
void RemoveAuxiliaryLink(db::Database& db, int id) {
    db.exec("delete from notasauxconexao where id = :id", {{"id", id}});
}

}  // namespace tessaly::students
