#pragma once

#include "core/Money.h"
#include "db/Database.h"

#include <QByteArray>
#include <QDate>
#include <QSet>
#include <QString>

#include <optional>

namespace tessaly::students {

// The enrolment as the window holds it when Salvar is pressed (the row itself exists from Novo on).
struct EnrolmentValues {
    int codmatricula = 0;
    qint64 codcli = 0;
    int codturma = 0;
    int periodoletivo = 0;
    std::optional<int> codcurso;
    QString turno;
    QString Colegio = QStringLiteral("S");
    QString DocPendente;
    QDate dtvencmatricula;
    Money vlmatricula;
    Money vlmensalidade;
    int numparcelasmensalidade = 12;
    std::optional<Money> VlDescontado;
    // The columns the user left as they were shown: written back as stored, that is not at all. The
    // total (`vltotal`) is not among the values: the save derives it from the row as it stores it.
    QSet<QString> untouched;
};

// "Total das Parcelas SEM DESCONTO": the monthly fee times the number of instalments; nothing when
// either is missing (the stored total then stays as it is).
std::optional<Money> EnrolmentTotal(const std::optional<Money>& vlmensalidade,
                                    const std::optional<int>& numparcelasmensalidade);

// The guardian as shown in the window: the payer of a late enrolment.
struct PayerValues {
    QString reponsavel;
    QString resp_end;
    QString resp_cidade;
    QString resp_uf;
    QString resp_fone;
    QString resp_celular;
    QString resp_cpf;  // as typed (formatted by the mask); the lookup key
    QString resp_rg;
};

// Everything one Salvar writes, in one transaction.
struct EnrolmentSaveRequest {
    EnrolmentValues enrolment;
    // Pending changes of the student row (column -> value), written before the roll call.
    db::Row studentChanges;
    // A new picture of the student (JPEG bytes; empty bytes clear it); nothing: the photo stays.
    std::optional<QByteArray> photo;
    PayerValues payer;
    // The answer to "Deseja gerar o contas a receber da matrícula agora?" (false when not asked).
    bool generateFee = false;
    int userCode = 0;
    QString login;
    QDate today;
};

struct EnrolmentSaveResult {
    bool duplicate = false;  // another enrolment of the student in this year and class: nothing saved
    // The number a late save appended to the roll call; 0 for a regular save, which renumbers the
    // whole class by name (the enrolment row holds its number).
    int numchamada = 0;
    bool late = false;
    int codpagador = 0;  // the payer of a late save
    qint64 feeOrder = 0;  // the order of the fee title made by this save; 0: none
};

// Writes the changed columns of the student row (nothing when there is none); inside the caller's
// transaction.
void WriteStudentChanges(db::Database& db, qint64 codcli, const db::Row& changes);

// "SALVAR DADOS DO ALUNO" of the enrolment window: the changed columns and, when one was chosen or
// cleared (empty bytes), the photo, in one transaction that first locks the student row. False when
// another workstation deleted the student meanwhile: nothing is written, the photo neither.
bool SaveEnrolmentStudent(db::Database& db, qint64 codcli, const db::Row& changes,
                          const std::optional<QByteArray>& photo);

// Whether a student holds a scholarship: only "S" (empty, null and any other value pay).
bool IsScholarshipHolder(const QVariant& bolsista);

// Whether the fee question is to be asked: a paying student, a fee above zero and no title yet.
bool FeeTitleDue(const QVariant& bolsista, const QVariant& contasrecebergerado, const Money& vlmatricula);

// Whether a save on `today` is late: after the last day of the regular enrolment period (an unset
// day counts as passed).
bool IsLateEnrolment(const QDate& today, const QDate& dataultmatricula);

// The other enrolments of the student in the school year (any class, any status).
bool HasOtherEnrolmentInYear(db::Database& db, qint64 codcli, int periodoletivo, int codmatricula);

// Another enrolment of the student in the same year and class: the one thing a save refuses.
bool HasDuplicateEnrolment(db::Database& db, qint64 codcli, int periodoletivo, int codturma, int codmatricula);

// Salvar of the enrolment window, in one transaction, serialised by locks on the class row and
// on the student row:
//   1. a second enrolment of the same student in the same year and class refuses the save;
//   2. the enrolment row, the pending student changes and the photo; the row is read under its lock
//      and its total is the fee times the instalments of the row as it is stored: what the user
//      changed over what is stored now (another workstation may have changed the fee since the
//      window read it);
//   3. the roll call: regular period, the class and year renumbered by name (one statement); late,
//      one more than the highest number the other enrolments of the class and year hold;
//   4. late only, the payer (UpsertEnrolmentPayer);
//   5. with `generateFee`, a paying student and a fee above zero: contasrecebergerado "N" -> "S"
//      by a guarded update, then the fee's order and title (the fee, its due date and the school of
//      the row as stored, with what the user changed).
// Any failure rolls every write back and throws db::DbError.
EnrolmentSaveResult SaveEnrolment(db::Database& db, const EnrolmentSaveRequest& request);
// The same inside the caller's transaction (which the caller rolls back on a duplicate).
EnrolmentSaveResult WriteEnrolmentSave(db::Database& db, const EnrolmentSaveRequest& request);

// The roll-call steps, also usable inside another transaction. The caller holds the class's lock (its row
// in cadturmas, locked by key) and has read nothing without a lock before taking it: the steps read the
// class's rows without locks and write each changed row by its key, locking nothing of other classes.
void RenumberClassByName(db::Database& db, int codturma, int periodoletivo);
int AppendToRollCall(db::Database& db, int codmatricula, int codturma, int periodoletivo);
int UpsertEnrolmentPayer(db::Database& db, qint64 codcli, const PayerValues& payer, const QDate& today);

}  // namespace tessaly::students
