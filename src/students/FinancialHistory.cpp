/*
 * Builds the two statements of a student's receivable titles, each for open or for paid titles: a
 * list of the titles and a total per currency. Open and paid are told apart only by whether the
 * title has a settlement date (dtquitacao).
 */
#include "students/FinancialHistory.h"

namespace tessaly::students {

namespace {
QString titleStateCondition(TitleState state) {
    return state == TitleState::Open ? QStringLiteral("contasreceber.dtquitacao is null")
                                     : QStringLiteral("contasreceber.dtquitacao is not null");
}
}  // namespace

// The paid variant adds dtquitacao between dtvencimento and vlliq, so every later column sits one
// place further on. The left join keeps titles whose currency is missing, with moeda NULL.
QString TitleListSql(TitleState state) {
    return QStringLiteral(
               "select contasreceber.codrec, contasreceber.numped, contasreceber.dtfaturamento, "
               "contasreceber.dtvencimento, ") +
           (state == TitleState::Paid ? QStringLiteral("contasreceber.dtquitacao, ") : QString()) +
           QStringLiteral(
               "contasreceber.vlliq, cadmoeda.moeda from contasreceber "
               "left join cadmoeda on contasreceber.moeda = cadmoeda.codmoeda "
               "where contasreceber.codcli = :codcli and ") +
           titleStateCondition(state) + QStringLiteral(" order by contasreceber.dtvencimento, contasreceber.codrec");
}

// Titles without a currency form one group, with moeda NULL. ifnull turns a sum of only NULL
// values into 0.
QString CurrencyTotalsSql(TitleState state) {
    return QStringLiteral(
               "select cadmoeda.moeda, ifnull(sum(contasreceber.vlliq), 0) as vlliq from contasreceber "
               "left join cadmoeda on contasreceber.moeda = cadmoeda.codmoeda "
               "where contasreceber.codcli = :codcli and ") +
           titleStateCondition(state) +
           QStringLiteral(" group by cadmoeda.codmoeda, cadmoeda.moeda order by cadmoeda.moeda");
}

}  // namespace tessaly::students
