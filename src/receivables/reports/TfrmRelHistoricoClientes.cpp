/*
 * Browses students, their billed orders and an order's items on three tabs. Typing in the name box
 * reloads the student list by name prefix. A double click on a student loads that student's billed
 * orders and shows the second tab; a double click on an order loads its items and shows the third.
 * When the window opens, the student list holds every student and the other two tabs hold every
 * billed order and every billed item.
 */
#include "receivables/reports/TfrmRelHistoricoClientes.h"

#include "receivables/reports/SalesReportParts.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables::reports {

// The '!' escape character matches the escaping in searchStudents, so a '%', '_' or '!' typed in a
// name matches itself.
QString HistoryStudentsSql() {
    return QStringLiteral(
        "select codcli, cliente from cadcliente where cliente like :inicio escape '!' order by cliente, codcli");
}

// With oneStudent the query needs a :codcli value. Without it every billed order is listed.
QString HistoryOrdersSql(bool oneStudent) {
    return QStringLiteral(
               "select pedido.numped, cadcliente.codcli, cadcliente.cliente, pedido.vlliquido "
               "from pedido join cadcliente on cadcliente.codcli = pedido.codcli "
               "where pedido.dtfatura is not null %1 order by pedido.numped")
        .arg(oneStudent ? QStringLiteral("and pedido.codcli = :codcli") : QString());
}

// With oneOrder the query needs :numped. Without it the items of every billed order are listed,
// sorted by description and then by item id.
QString HistoryItemsSql(bool oneOrder) {
    return QStringLiteral(
               "select pedidoitens.codprod, cadprod.descricao, pedidoitens.qt, pedidoitens.punit, pedidoitens.vlliq "
               "from pedido join pedidoitens on pedido.numped = pedidoitens.numped "
               "join cadprod on cadprod.codprod = pedidoitens.codprod "
               "join cadcliente on cadcliente.codcli = pedido.codcli "
               "where pedido.dtfatura is not null %1 order by cadprod.descricao, pedidoitens.iditem")
        .arg(oneOrder ? QStringLiteral("and pedidoitens.numped = :numped") : QString());
}

TfrmRelHistoricoClientes::TfrmRelHistoricoClientes(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelHistoricoClientes"));
    setWindowTitle(QStringLiteral("Histórico de Alunos"));
    resize(860, 600);
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    layout->addWidget(tabs_, 1);
    students_ = new ui::QueryModel(this);
    orders_ = new ui::QueryModel(this);
    items_ = new ui::QueryModel(this);

    auto* studentsPage = new QWidget(tabs_);
    auto* studentsLayout = new QVBoxLayout(studentsPage);
    auto* nameRow = new QHBoxLayout;
    name_ = new QLineEdit(studentsPage);
    name_->setObjectName(QStringLiteral("edtNome"));
    nameRow->addWidget(new QLabel(QStringLiteral("Digite o nome do aluno:"), studentsPage));
    nameRow->addWidget(name_, 1);
    studentsLayout->addLayout(nameRow);
    QTableView* studentsView = ReportGrid(studentsPage, QStringLiteral("DBGrid1"), students_,
                                          {{"codcli", QStringLiteral("Código")}, {"cliente", QStringLiteral("Aluno")}});
    studentsLayout->addWidget(studentsView);
    tabs_->addTab(studentsPage, QStringLiteral("Relação de Alunos"));
    QTableView* ordersView = ReportGrid(tabs_, QStringLiteral("DBGrid2"), orders_,
                                        {{"numped", QStringLiteral("Pedido")},
                                         {"codcli", QStringLiteral("Código")},
                                         {"cliente", QStringLiteral("Aluno")},
                                         {"vlliquido", QStringLiteral("Total"), Shown::Money}});
    tabs_->addTab(ordersView, QStringLiteral("Histórico de Pedidos"));
    QTableView* itemsView = ReportGrid(tabs_, QStringLiteral("DBGrid3"), items_,
                                       {{"codprod", QStringLiteral("Código")},
                                        {"descricao", QStringLiteral("Descrição")},
                                        {"qt", QStringLiteral("Qtde"), Shown::Number},
                                        {"punit", QStringLiteral("P.Unit"), Shown::Money},
                                        {"vlliq", QStringLiteral("Total"), Shown::Money}});
    tabs_->addTab(itemsView, QStringLiteral("Itens do Pedido"));
    auto* note = new QLabel(
        QStringLiteral("Dê um duplo clique sobre o aluno, na primeira aba, para ver o histórico de pedidos; e sobre "
                       "o pedido para ver os seus itens."),
        workArea());
    note->setWordWrap(true);
    layout->addWidget(note);

    // Names are kept in upper case, as typed into the box.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so the position is saved and put back; this lets
        // the user type in the middle of the name.
        const int at = name_->cursorPosition();
        name_->setText(text.toUpper());
        name_->setCursorPosition(at);
    });
    // Each typed change searches with the box's current text.
    ui::FollowText(name_, [this] { searchStudents(name_->text()); }, ui::FollowedSearch::Changes::Typed);
    // The row of the double-clicked cell picks the student or order; the column does not matter.
    connect(studentsView, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { showOrdersOf(i.row()); });
    connect(ordersView, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { showItemsOf(i.row()); });

    try {
        // A lone '%' matches every name.
        students_->load(HistoryStudentsSql(), {{"inicio", QStringLiteral("%")}});
        orders_->load(HistoryOrdersSql(false));
        items_->load(HistoryItemsSql(false));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmRelHistoricoClientes::searchStudents(const QString& text) {
    QString pattern = text;
    // '!' must be doubled first; if done later, it would also double the escapes added for '%' and
    // '_'. For example, A_B% becomes A!_B!%, and the load below appends a further % for the prefix
    // match.
    pattern.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    try {
        students_->load(HistoryStudentsSql(), {{"inicio", pattern + QLatin1Char('%')}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

bool TfrmRelHistoricoClientes::showOrdersOf(int row) {
    // A row outside the model returns false and nothing is loaded.
    if (row < 0 || row >= students_->rowCount()) return false;
    try {
        // The student's codcli comes from the clicked row of the student list.
        orders_->load(HistoryOrdersSql(true), {{"codcli", students_->value(row, "codcli")}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // The tab switches only after a successful load; on error the current tab stays.
    tabs_->setCurrentIndex(1);
    return true;
}

bool TfrmRelHistoricoClientes::showItemsOf(int row) {
    if (row < 0 || row >= orders_->rowCount()) return false;
    try {
        // The order number comes from the clicked row of the order list. After showOrdersOf, that
        // list holds only that student's orders.
        items_->load(HistoryItemsSql(true), {{"numped", orders_->value(row, "numped")}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // Tab 2 is Itens do Pedido.
    tabs_->setCurrentIndex(2);
    return true;
}

}  // namespace tessaly::receivables::reports
