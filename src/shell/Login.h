#pragma once

#include "db/Database.h"
#include "ui/Session.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace tessaly::shell {

// What the login box accepts.
constexpr int kLoginNameMaxLength = 15;
constexpr int kLoginPasswordMaxLength = 7;

// The password every new user gets (setting "usuarios/senha_padrao", default "942"); typing it at
// the login offers the change.
QString DefaultPassword();
// The key of passwords stored the old way, AES_ENCRYPT(password, key) (setting
// "usuarios/chave_senha_antiga", default "7046").
QString LegacyPasswordKey();

// The value stored in `cadusuario.senha` for a password: a salted hash. Passwords are compared
// without regard to letter case (the login box types them in lower case, the users window in
// upper case), so the hash is taken of the lower-case text.
QString HashUserPassword(const QString& password);
// Stores the hash of `password` as the user's password. Throws db::DbError.
void StoreUserPassword(db::Database& db, const QString& userCode, const QString& password);

// Why `password` cannot become a user's password (a text to show), or empty when it can:
// the login box must be able to take it.
QString NewPasswordProblem(const QString& password);

// The user's `cadusuario` row joined with its `cadperfil` row when the login name and the password
// match, checked against the salted hash. A password still stored the old way (AES or in clear)
// is accepted once and replaced by its hash. Nothing when no user matches. Throws db::DbError.
std::optional<ui::NamedRow> FindLogin(db::Database& db, const QString& name, const QString& password);

// "Bom dia NAME !!!" before 12:00, "Boa tarde NAME !!!" from 12:00 to 18:00 (both included),
// "Boa noite NAME !!!" after 18:00.
QString Greeting(const QString& name, const QTime& time);

// The session values of a logged user (the typed name and the joined row).
void FillSession(const ui::NamedRow& row, const QString& typedName);

// The three grade columns of the last bimester whose start date (`b1_inicio` .. `b4_inicio`) is
// on or before `today`; `inForce` when none has started.
QStringList TermGradeColumns(const ui::NamedRow& parameters, const QDate& today, const QStringList& inForce);

// ---- Pending grades: one rule for the login's notice and every pending-grade list.

// What the pending rule reads of the parameters: how the school types its grades.
struct PendingGradeRule {
    enum class Entry { ThreeNotes, Averages, PerStudent };  // as the discipline chooser picks the window
    Entry entry = Entry::ThreeNotes;
    bool usa3Notas = false;     // `Usa3Notas` exactly "S"
    bool usa3NotasNotN = true;  // `Usa3Notas` anything but "N"
    static PendingGradeRule fromParameters(const ui::NamedRow& parameters);
};

// The three note columns of bimester 1..4 ("n1b2", "n2b2", "n3b2"); empty for any other number.
QStringList BimesterGradeColumns(int bimester);
// The bimester of three note columns such as BimesterGradeColumns() gives; 0 for anything else.
int BimesterOfGradeColumns(const QStringList& columns);

// The condition (over `notas` joined to `cadturmas`) that a grade row misses a grade of the
// bimester: a note the class really records is empty or 0. The first two notes always count; the
// third only where the class has three notes in the school's entry mode (three-note grid: weight
// class "N" with `Usa3Notas` "S", or `QtNotas` 3; per-student entry: weight class "S", or `QtNotas`
// not 2 unless `Usa3Notas` is "N"). In average entry no note is typed: the bimester average counts.
QString PendingGradeCondition(int bimester, const PendingGradeRule& rule);

// The pending grade rows of a year and bimester: of one teacher's class disciplines
// (`listadisciplina`) or, without a teacher, of the whole school; enrolments "Cursando" only.
struct PendingGrades {
    int year = 0;
    int bimester = 0;  // 1..4; 0 when no bimester has started (nothing to look at)
    PendingGradeRule rule;
    bool wholeSchool = true;
    QString teacher;  // `codfunc` of the teacher when not wholeSchool; "0" or empty matches nothing
    bool isValid() const { return bimester >= 1 && bimester <= 4; }
    // " from ... where ..." over notas, cadcliente, caddisciplina, cadturmas, cadmatricula (and
    // listadisciplina, cadfunc for a teacher), to follow a select list; its values in params().
    QString fromWhere() const;
    // The same with another condition on the rows in place of the bimester's.
    QString fromWhere(const QString& condition) const;
    db::Params params() const;
};

// The logged teacher's pending grades of the current bimester: the statement, its values and the
// rows it looks at.
struct PendingGradesQuery {
    QString sql;
    db::Params params;
    int year = 0;
    PendingGrades rows;
    bool isValid() const { return !sql.isEmpty(); }
};
PendingGradesQuery PendingGradesStatement(int year, const QString& employeeCode, const QStringList& termColumns,
                                          const PendingGradeRule& rule);

// Sets CurrentTermGradeColumns from the parameters and tells whether the logged teacher has
// pending grades. Never fails: a database without grade rows (or without the tables) has none.
bool CheckPendingGrades(db::Database& db, const QDate& today);
// The statement the last CheckPendingGrades() used, with its year, bimester and rule (invalid
// before the first one, or when no bimester had started). The teacher's lists follow it.
PendingGradesQuery PendingGradesAtLogin();

// "Caixa de Movimentação: CODE - NAME" for the user's cash desk; empty when it has no row.
QString CashDeskPanelText(db::Database& db, const QString& cashDesk);
// The number of company rows, as text.
QString BranchCode(db::Database& db);

// Opens the connection again when it was closed (the start closes it before the login). The
// connection files are read again, as at every connect. False when the server cannot be reached;
// `reason` then says why, in Portuguese, and `details` gives the driver's own words for support.
bool EnsureConnected(db::Database& db, QString* reason = nullptr, QString* details = nullptr);

}  // namespace tessaly::shell
