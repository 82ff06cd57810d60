#pragma once

#include "core/Fixed4.h"
#include "db/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tessaly::transcripts {

// ---- the individual student record: every year of study of Fundamental and Médio

// One grade row of the student with its class and transcript discipline (first bimester above 0).
struct RecordGradeRow {
    int codnota = 0;
    int codperiodo = 0;
    int seriehistorico = 0;
    int grauhistorico = 0;
    int cargaHoraria = 0;
    bool cargaNull = true;
    int coddisciplinah = 0;
    QString disciplinah;
    QString tipo;
    int ordem = 0;
    std::array<std::optional<Fixed4>, 4> m;
    std::optional<Fixed4> media, recuperacao;
    QString situacao;
};

// The three groups of the record.
enum class RecordGroup { FirstYears, LastYears, Medio };
inline constexpr std::array<RecordGroup, 3> kRecordGroups{RecordGroup::FirstYears, RecordGroup::LastYears,
                                                          RecordGroup::Medio};

struct RecordDiscipline {
    int coddisciplinah = 0;
    QString disciplinah;
    QString tipo;
    int slot = 0;  // the printed row (1..)
};

// The values of one discipline in one year of study, as printed (empty when none).
struct RecordCells {
    QString n1, n2, n3, n4, na, rec, rf;
};

struct RecordYear {
    int serie = 0;       // year of study within its level (1..9 or 1..3)
    int codperiodo = 0;  // the school year shown; 0 when the student has no grade in it
    QString carga;       // the class's workload
    QList<RecordCells> cells;  // one per discipline of the group, in the list's order
};

struct RecordGroupData {
    RecordGroup group = RecordGroup::FirstYears;
    QList<RecordDiscipline> disciplines;
    QList<RecordYear> years;
    QStringList leftOut;  // disciplines whose slot is beyond the printed rows
};

struct StudentRecord {
    std::array<RecordGroupData, 3> groups;
    QHash<QString, QString> fundamental;  // parameters of the Fundamental layout
    QHash<QString, QString> medio;        // parameters of the Médio layout
    QStringList periodo;                  // "2024 - 7º FUNDAMENTAL", one per year of study found
};

// Group facts: years of study, level, the first slot of the disciplines that are not "Base Nacional
// Comum", the rows of its printed table, and the parameter names.
QList<int> RecordYears(RecordGroup g);
int RecordLevel(RecordGroup g);
int RecordFirstOtherSlot(RecordGroup g);
int RecordRows(RecordGroup g);
QString RecordCaption(RecordGroup g, int serie);  // "7º ANO FUNDAMENTAL", "2º ANO ENSINO MÉDIO"

// The situation's two letters: AP, DS, RC (with or without accents), RP, TR; empty for any other.
QString RecordSituationCode(const QString& situacao);

// The whole record from the student's grade rows. Per group, the disciplines with a grade in a class
// of the group, by type, school year, order and name, each in its slot ("Base Nacional Comum" by
// position, the others from the group's first slot for other types, after the last "Base Nacional
// Comum" slot when that is further); per year of study the latest school year, its grades averaged
// over the class disciplines linked to the same transcript discipline, rounded half away from zero
// to one decimal when `digits` is 1, else to two.
StudentRecord BuildStudentRecord(const QList<RecordGradeRow>& rows, int digits);

// The student's grade rows (one statement).
QList<RecordGradeRow> LoadRecordRows(db::Database& db, int codcli);

}  // namespace tessaly::transcripts
