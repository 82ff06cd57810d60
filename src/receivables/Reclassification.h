#pragma once

#include "db/Database.h"
#include "print/TextPage.h"
#include "receivables/TitleMaintenance.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace tessaly::receivables {

// The search of "Reclassificar Contas Receber": titles settled (or due) in a period, of students whose
// name starts with a text, optionally of one management account. Only titles whose currency and
// account exist are listed.
struct ReclassificationSearch {
    bool byDueDate = false;  // "Dt. Vencimento"; otherwise "Dt. Quitação"
    QDate from, to;
    QString name;
    std::optional<int> codconta;
};
std::pair<QString, db::Params> ReclassificationStatement(const ReclassificationSearch& search);

// One title into account `codconta`, while it is still as the list showed it (ShownReceivable: its value,
// billing, due and payment dates). Empty when done; otherwise why nothing was written: the title is gone
// ("Este título não existe mais."), or was received or changed meanwhile (ChangedMeanwhileText()).
QString ReclassifyTitle(db::Database& db, const ShownReceivable& shown, int codconta);
// Every title the search lists into `codconta`, in one statement and one transaction. Returns the count.
int ReclassifyAll(db::Database& db, const ReclassificationSearch& search, int codconta);

// The listing, 66 × 96, 58 titles a page.
std::unique_ptr<print::TextPage> ReclassificationListing(const QList<db::Row>& rows, const ReclassificationSearch& search,
                                                         const QString& login, const QDateTime& printedAt);

}  // namespace tessaly::receivables
