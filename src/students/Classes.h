#pragma once

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace tessaly::students {

// Who writes a class row (the session's user).
struct ClassAuthor {
    int userCode = 0;
    QString login;
};

// ---- the class list and the class row

// The classes of a year whose name begins with `name`, by level, year of study and name:
// codturmas, turma, turno, codperiodoletivo.
QString ClassListSql();
db::Params ClassListParams(const QString& name, int year);

enum class ClassDeletion { Deleted, HasEnrolments, NotFound };
// Deletes the class unless an enrolment of any status or year points to it. Its disciplines,
// lessons and teacher assignments stay.
ClassDeletion DeleteClass(db::Database& db, int codturmas);

// ---- the disciplines of a class

// Formative itineraries: code and label ("LT" "Linguagens e suas Tecnologias", ...).
struct Itinerary {
    QString code;
    QString label;
};
const QList<Itinerary>& Itineraries();
QString ItineraryLabel(const QString& code);  // empty for null or an unknown code

// coddisciplina, disciplina, turno, It (the itinerary label), by report-card order and name.
QString ClassDisciplinesSql();
db::Params ClassDisciplinesParams(int codturma);

// Adds the discipline with the class's shift (`turno`, as shown in the window; null: the stored
// one); false when the class has it already.
bool AddClassDiscipline(db::Database& db, int codturma, int coddisciplina, const QVariant& turno = {});
void RemoveClassDiscipline(db::Database& db, int codturma, int coddisciplina);
// `code` one of Itineraries() or empty (no itinerary). Throws DbError on another code.
void SetItinerary(db::Database& db, int codturma, int coddisciplina, const QString& code);

// Copies the disciplines of `source` that `target` lacks, with the target's shift (`turno` as
// AddClassDiscipline), in one transaction. -1 when the source has no discipline (nothing written),
// else the number added.
int ImportDisciplines(db::Database& db, int target, int source, const QVariant& turno = {});

// ---- copy of the classes into another year

struct ClassCopyResult {
    int classes = 0;
    int disciplines = 0;
};
// Copies every class of the list (name filter and year as ClassListSql) into `targetYear`, in list
// order, with its disciplines, in one transaction, all or nothing. Copied: turno, serie, codconta (0
// when empty), peso2, turma, seriehistorico (0 when empty), grauhistorico, Colegio, QtNotas; the author
// is `author`. Not copied: cargaHoraria, pktemp, itinerary tags, auxiliary links, lessons, teacher
// assignments. The listed classes are locked in key order; a fixed number of statements whatever their
// number.
ClassCopyResult CopyClassesToYear(db::Database& db, const QString& nameFilter, int listYear, int targetYear,
                                  const ClassAuthor& author);

// ---- auxiliary disciplines of a main discipline in a class

// coddisciplina, disciplina, id of the links, by name.
QString AuxiliaryLinksSql();
db::Params AuxiliaryLinksParams(int codturma, int mainDiscipline);
// False (nothing written) when the main discipline has two links in this class already.
bool AddAuxiliaryLink(db::Database& db, int codturma, int mainDiscipline, int auxiliary);
void RemoveAuxiliaryLink(db::Database& db, int id);

}  // namespace tessaly::students
