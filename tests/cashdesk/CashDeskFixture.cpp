/*
 * Implements the cash-desk test fixture. SetUp empties the titles, payables, staff and order
 * tables, reseeds currencies 3 to 5, bank 2, user 7 (cashier employee 3) and the parameter row,
 * then writes a session as that user on desk 2, and TearDown clears the fixed clock and the
 * session. Helpers insert students and titles through db(), read a title column back as text and
 * build desk titles from stored rows. The free functions drive a receiving window by keystrokes,
 * so that window must be active first.
 */
#include "CashDeskFixture.h"

#include "cashdesk/TfrmRecebimentoCaixa.h"
#include "core/Clock.h"
#include "db/Schema.h"
#include "support/ModalKeys.h"
#include "ui/Session.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include <stdexcept>

namespace tessaly::test {

void CashDeskFixture::SetUp() {
    startWithEmpty({"cadcliente", "contasreceber", "contaspagar", "cadfunc", "pedido", "pedidoitens", "cadprod"});
    // Currencies 1 and 2 stay because the parameters below name them as cash and booklet; only 3
    // and up are replaced.
    db().exec("delete from cadmoeda where codmoeda > 2");
    db().exec(
        "insert into cadmoeda (codmoeda, moeda, txadministrativa, tipo) values "
        "(3, 'CARTÃO', 3.5, 'CC'), (4, 'CHEQUE', 0, 'CH'), (5, 'VALE', 0, 'VB')");
    db().exec("delete from cadbanco where codbanco > 1");
    db().exec("insert into cadbanco (codbanco, banco) values (2, 'CAIXA 2')");
    db().exec("delete from cadusuario where codusur = 7");
    db().exec("insert into cadusuario (codusur, login, codcaixa, CodFunc) values (7, 'MARIA', 2, 3)");
    db().exec("insert into cadfunc (codfunc, nome) values (3, 'MARIA CAIXA')");
    // Account 62 is the sales account that a closing writes on titles that have no account.
    db().exec(
        "update cadparametos set moedadinheiro = 1, moedacarne = 2, PercJuros = 2, VlMora = 0.50, VlMulta = 5.00, "
        "contajurosrecebidos = 61, contavendamerc = 62, ImpCupomParc = 'N'");
    // The session is reset before it is written, so no login from an earlier test survives.
    ui::Session::reset();
    ui::Session::write().CurrentLogin = QStringLiteral("MARIA");
    ui::Session::write().CurrentUserCode = QStringLiteral("7");
    ui::Session::write().CurrentCashDesk = QStringLiteral("2");
    ui::Session::write().CurrentMayChangeInterest = QStringLiteral("S");
}

void CashDeskFixture::TearDown() {
    Clock::reset();
    ui::Session::reset();
}

// Returns the key generated by the insert, read through lastInsertId.
qint64 CashDeskFixture::addStudent(const QString& name) {
    return db().exec("insert into cadcliente (cliente) values (:n)", {{"n", name}}).lastInsertId().toLongLong();
}

// The value goes into both vlliq and vltotal, and the currency into moeda as a number and
// moedaorig as text. The billing date is two months before the due date, and every title is user
// 7's.
qint64 CashDeskFixture::addTitle(qint64 codcli, const QString& value, const QDate& due, int moeda,
                                 const QString& parcela, qint64 numped) {
    return db()
        .exec(
            "insert into contasreceber (numped, codcli, parcela, vlliq, vltotal, dtfaturamento, dtvencimento, moeda, "
            "moedaorig, acertado, codusur, nomeusur, lote, numerodocumento) "
            "values (:p, :c, :parcela, :v, :v2, :fat, :due, :m, :m2, 'S', 7, 'MARIA', 'L1', 'D1')",
            {{"p", numped},
             {"c", codcli},
             {"parcela", parcela},
             {"v", value},
             {"v2", value},
             {"fat", due.addMonths(-2)},
             {"due", due},
             {"m", moeda},
             {"m2", QString::number(moeda)}})
        .lastInsertId()
        .toLongLong();
}

// The name is checked case-insensitively against the schema's contasreceber columns before it is
// spliced into SQL, and an unknown name throws. NULL comes back as an empty QString, so tests
// compare against QString().
QString CashDeskFixture::column(qint64 codrec, const QString& name) {
    // A column of the program's own titles table: the name chosen by the test comes from that list.
    static const QStringList kColumns = [] {
        QStringList out;
        for (const db::TableDef& t : db::ProgramSchema())
            if (t.name.compare(QLatin1String("contasreceber"), Qt::CaseInsensitive) == 0)
                for (const db::ColumnDef& c : t.columns) out << c.name.toLower();
        return out;
    }();
    if (!kColumns.contains(name.toLower()))
        throw std::invalid_argument("not a column of contasreceber: " + name.toStdString());
    const QVariant v =
        db().scalar("select " + db::Identifier(name) + " from contasreceber where codrec = :c", {{"c", codrec}});
    return v.isNull() ? QString() : v.toString();
}

// Only codcli, numped, the due date and vlliq come from the row; the client name and the currency
// are fixed strings.
cashdesk::DeskTitle CashDeskFixture::deskTitle(qint64 codrec, int atraso) {
    const auto r =
        db().first("select codcli, numped, dtvencimento, vlliq from contasreceber where codrec = :c", {{"c", codrec}});
    cashdesk::DeskTitle t;
    t.codrec = codrec;
    t.codcli = r->value("codcli").toLongLong();
    t.numped = r->value("numped").toLongLong();
    t.cliente = QStringLiteral("ANA SOUZA");
    t.dtvencimento = r->value("dtvencimento").toDate();
    t.moeda = QStringLiteral("CARNÊ");
    t.atraso = atraso;
    t.vlliq = Money::fromVariant(r->value("vlliq"));
    t.readOn = today();
    return t;
}

void CashDeskFixture::emptySwapTables() {
    for (const char* table : {"cadformapag", "credcli", "portador"})
        db().exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
}

cashdesk::SeenTitle CashDeskFixture::seen(qint64 codrec) {
    const cashdesk::DeskTitle t = deskTitle(codrec);
    return t.seen();
}

// ASSERT_TRUE in a void helper only returns from it, so callers see the failure through the test's
// fatal-failure state.
void OpenDeskActive(std::unique_ptr<cashdesk::TfrmRecebimentoCaixa>& desk) {
    desk = std::make_unique<cashdesk::TfrmRecebimentoCaixa>();
    desk->show();
    QApplication::setActiveWindow(desk.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(desk.get()));
}

// Ctrl+Tab is pressed only for the Sales tab. Return moves focus from the search box to the grid,
// Down picks a row, and Shift+F10 opens the context menu. The item is reached by that many Down
// presses, so item 2 means two.
void PointDeskMenuAt(cashdesk::TfrmRecebimentoCaixa* desk, cashdesk::DeskTab tab, const QString& student, int item) {
    if (tab == cashdesk::DeskTab::Sales) PressKey(desk, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(desk->focusWidget(), desk->searchBox(tab));
    ASSERT_EQ(desk->currentTab(), tab);
    TypeKeys(desk, student);
    PressKey(desk, Qt::Key_Return);
    ASSERT_EQ(desk->focusWidget(), desk->grid(tab));
    PressKey(desk, Qt::Key_Down);
    PressKey(desk, Qt::Key_F10, Qt::ShiftModifier);
    for (int i = 0; i < item; ++i) PressMenuKey(Qt::Key_Down);
}

void typeIn(QWidget* window, QLineEdit* box, const QString& text) {
    QApplication::setActiveWindow(window);
    // The failure is non-fatal, so the text is still typed; selectAll makes it replace the box's
    // content.
    if (!QTest::qWaitForWindowActive(window)) ADD_FAILURE() << "the window did not become active";
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
}

}  // namespace tessaly::test
