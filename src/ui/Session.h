#pragma once

#include "db/Database.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tessaly::ui {

// One row read by column name without regard to letter case. When two columns share a name
// (the user's `perfil` and the profile's `perfil` of the login row) the first one wins.
class NamedRow {
public:
    NamedRow() = default;
    // The current row of an executed query.
    static NamedRow fromQuery(const QSqlQuery& query);
    static NamedRow fromRow(const db::Row& row);

    bool isEmpty() const { return fields_.isEmpty(); }
    bool has(const QString& column) const;
    // An invalid QVariant when the row has no such column.
    QVariant value(const QString& column) const;
    // The value as text; empty for NULL and for a missing column.
    QString text(const QString& column) const;
    QStringList columns() const;

private:
    int indexOf(const QString& column) const;
    QList<QPair<QString, QVariant>> fields_;
};

// The values of the logged session: texts written by the login and read everywhere.
struct SessionValues {
    QString CurrentLogin;
    QString CurrentUserCode;
    QString CurrentProfileCode;
    QString CurrentEmployeeCode;
    QString CurrentCashDesk;
    QString CurrentMayChangeInterest;
    QString CurrentMayChangeGrades;
    QString CurrentMayDeleteDiscipline;
    QString CurrentMayCancelSupply;
    QString CurrentMayCancelWithdrawal;
    QString CashSessionOpen;
    QString CurrentBranchCode;
    QStringList CurrentTermGradeColumns;  // the three grade columns of the current bimester, or empty
};

// The session of the program.
//
//   const QString user = ui::Session::CurrentUserCode();
//   if (ui::Session::QueryLogin().text("RecebeTitPeloCaixa") == "S") ...
//
// The values keep their content until the next login overwrites them; a logoff closes only
// the login row.
class Session {
public:
    static QString CurrentLogin() { return values().CurrentLogin; }
    static QString CurrentUserCode() { return values().CurrentUserCode; }
    static QString CurrentProfileCode() { return values().CurrentProfileCode; }
    static QString CurrentEmployeeCode() { return values().CurrentEmployeeCode; }
    static QString CurrentCashDesk() { return values().CurrentCashDesk; }
    static QString CurrentMayChangeInterest() { return values().CurrentMayChangeInterest; }
    static QString CurrentMayChangeGrades() { return values().CurrentMayChangeGrades; }
    static QString CurrentMayDeleteDiscipline() { return values().CurrentMayDeleteDiscipline; }
    static QString CurrentMayCancelSupply() { return values().CurrentMayCancelSupply; }
    static QString CurrentMayCancelWithdrawal() { return values().CurrentMayCancelWithdrawal; }
    static QString CashSessionOpen() { return values().CashSessionOpen; }
    static QString CurrentBranchCode() { return values().CurrentBranchCode; }
    static QStringList CurrentTermGradeColumns() { return values().CurrentTermGradeColumns; }

    static const SessionValues& values();
    // The logged user's `cadusuario` row joined with its `cadperfil` row; empty while nobody is
    // logged in. The rights of the main window's actions are read from it.
    static const NamedRow& QueryLogin();
    static bool isLoggedIn() { return !QueryLogin().isEmpty(); }

    // Written by the login (and by tests) only.
    static SessionValues& write();
    static void setLoginRow(const NamedRow& row);
    static void closeLoginRow();
    // Back to the state of a program that has just started (tests).
    static void reset();
};

// The single row of `cadparametos`, read anew at every call so that a change saved in the
// parameters window holds for whatever opens next. Empty when the row cannot be read.
//
//   const ui::NamedRow p = ui::Parameters::read();
//   if (p.text("fotos").isEmpty()) ...
class Parameters {
public:
    static NamedRow read(db::Database& db);
    static NamedRow read();  // on the main connection
};

}  // namespace tessaly::ui
