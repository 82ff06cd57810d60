#pragma once

#include <QString>

namespace tessaly::students {

// The statements of the registry's "Histórico Financeiro" (bound value `:codcli`). Every title of
// the student counts, also one without a currency (an enrolment fee): its currency shows empty.
enum class TitleState { Open, Paid };

// One row per title: codrec, numped, dtfaturamento, dtvencimento, (dtquitacao for paid titles),
// vlliq, moeda (the currency's name). Ordered by due date.
QString TitleListSql(TitleState state);
// One row per currency: moeda, vlliq.
QString CurrencyTotalsSql(TitleState state);

}  // namespace tessaly::students
