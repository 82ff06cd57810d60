#pragma once

#include "core/Money.h"
#include "db/Database.h"
#include "receivables/TitleMaintenance.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>

namespace tessaly::receivables {

// ---- Tuition editing ----

// The titles of students whose name begins with `name`, due between `from` and `to`, received
// (`onlyReceived`) or open, of every kind and currency, by student name.
std::pair<QString, db::Params> TuitionEditingStatement(const QString& name, bool onlyReceived, const QDate& from,
                                                       const QDate& to);

// A title's editable columns as they were listed (`listed`) and as the user left them.
struct EditableTitle {
    qint64 codrec = 0;
    QDate dtquitacao;  // null: open
    Money vlliq;
    QDate dtvencimento;
    Money VlDescontado;
};
std::optional<EditableTitle> ReadEditableTitle(db::Database& db, qint64 codrec);

struct EditOutcome {
    enum class Kind { Saved, Unchanged, Refused, ChangedMeanwhile } kind = Kind::Unchanged;
    QString message;  // why it was refused, or what changed meanwhile
};

// The checks of what the user changed in a title: a value of zero or less, a negative discounted
// value or an invalid due date gives the message to show; empty when it may be written. A value left
// as it was listed is not checked (a stored zero or a missing due date never blocks leaving).
QString EditRefusal(const EditableTitle& listed, const EditableTitle& edited);

// Writes only the columns that differ between `listed` and `edited`, in one transaction, by a guarded
// update that finds the title only in the state it was listed in (open or received on the same day) and
// with the listed values of the columns it writes; a title received or deleted meanwhile, or one of those
// columns changed meanwhile, is not written (ChangedMeanwhile).
EditOutcome SaveEditedTitle(db::Database& db, const EditableTitle& listed, const EditableTitle& edited);
// Deletes the title only as it was listed: its state, value, due date and discounted value.
EditOutcome DeleteEditedTitle(db::Database& db, const EditableTitle& listed);

// ---- Tuition increase ----

// The percentage as typed, with a decimal comma or point, to four decimals ("10", "2,5", "2.5");
// nothing for empty text, text that is not a number, zero or a negative value.
std::optional<qint64> ParseIncreasePercent(const QString& text);  // in ten-thousandths of a percent
// The factor 1 + P/100 as exact decimal text ("1.100000").
QString IncreaseFactor(qint64 percent4);

// Raises every open title of a currency of kind "CN" due on or after `from` to value × (1 + P/100),
// rounded half away from zero to the centavo in the server's exact decimal arithmetic: one
// statement in one transaction. Returns the number of titles raised.
int RaiseTuition(db::Database& db, qint64 percent4, const QDate& from);

// ---- Tuition waiver ----

enum class WaiverFilter { Aluno, Pai, Mae, Cpf };
// The open titles of currencies of kind "CN", of students whose name (father's, mother's name, CPF)
// begins with `text`, by student and due date.
std::pair<QString, db::Params> WaiverListStatement(WaiverFilter filter, const QString& text);

struct WaiverContext {
    QString login;      // CurrentLogin
    QString userCode;   // CurrentUserCode
    QString cashDesk;   // CurrentCashDesk
    int account = 0;    // contadispensamensalidade
    int cashCurrency = 0;  // moedadinheiro
    QDateTime now;      // from Clock
};

// "Mensalidade dispensada pelo usuário LOGIN código N - quinta-feira dia 06/03/2025 às 14:07".
QString WaiverNote(const WaiverContext& context);

struct WaiverOutcome {
    bool waived = false;
    Money value;
    QString message;  // "Este título já está quitado." when it was received or waived meanwhile
};

// One transaction: the title is settled by a guarded update, only while it is open and as the list showed it
// (`shown`: its value, billing and due dates), and a paid payable of that value is posted for the student. A
// title received meanwhile is refused with "Este título já está quitado.", one changed meanwhile with
// ChangedMeanwhileText(); nothing is written.
WaiverOutcome WaiveTitle(db::Database& db, const ShownReceivable& shown, const WaiverContext& context);

}  // namespace tessaly::receivables
