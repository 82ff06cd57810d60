/*
 * Builds the desk's title from a list row column by column, assembles the logged user as cashier
 * after CashierProblem agrees he can receive, and parses money typed in a box. Any refusal or
 * database error is shown in a dialog and ends with nothing returned.
 */
#include "cashdesk/DeskTitle.h"

#include "ui/Dialogs.h"
#include "ui/RecordBinder.h"
#include "ui/Session.h"

namespace tessaly::cashdesk {

DeskTitle DeskTitle::fromRow(const db::Row& r) {
    auto value = [&](const char* name) { return ui::RowValue(r, QLatin1String(name)); };
    DeskTitle t;
    t.codrec = value("codrec").toLongLong();
    t.codcli = value("codcli").toLongLong();
    t.numped = value("numped").toLongLong();
    t.cliente = value("cliente").toString();
    t.dtvencimento = value("dtvencimento").toDate();
    t.dtfaturamento = value("dtfaturamento").toDate();
    t.dtquitacao = value("dtquitacao").toDate();
    t.moeda = value("moeda").toString();
    t.atraso = value("atraso").toInt();
    // A NULL vlliq leaves the optional empty, so value() counts it as zero while shownValue()
    // leaves the box blank; fromVariant is never handed the null.
    if (!value("vlliq").isNull()) t.vlliq = Money::fromVariant(value("vlliq"));
    t.readOn = value("dtleitura").toDate();
    return t;
}

std::optional<Cashier> SessionCashier(int cashMeans, QWidget* parent) {
    Cashier c;
    c.cashDesk = ui::Session::CurrentCashDesk().toInt();
    c.user = ui::Session::CurrentUserCode().toInt();
    c.login = ui::Session::CurrentLogin();
    c.cashMeans = cashMeans;
    // A problem sentence or a database error is shown over `parent` and yields nullopt, so callers
    // only test the optional.
    try {
        const QString problem = CashierProblem(db::Database::main(), c);
        if (!problem.isEmpty()) {
            ui::Dialogs::warn(problem, ui::Dialogs::attention(), parent);
            return std::nullopt;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, parent);
        return std::nullopt;
    }
    return c;
}

std::optional<Money> TypedAmount(const QString& text) {
    bool ok = false;
    const Money m = Money::parse(text, &ok);
    // A text Money::parse rejects gives nothing rather than zero, so a caller can tell a typo from
    // an amount of 0.
    if (!ok) return std::nullopt;
    return m;
}

}  // namespace tessaly::cashdesk
