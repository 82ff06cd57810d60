/*
 * Shows the titles paid in a chosen period in three tabs: by management account, title by title,
 * and by creditor. Each tab is a table over its own query model, with a print button and a total
 * label. A search checks the period, repairs stored paid amounts, remembers the period searched
 * and marks every tab stale. The per-account tab is then read at once because the totals come from
 * its rows; the other tabs are read only when shown or asked for through model(). Printing turns a
 * tab's rows and its total label into a list layout and opens the print preview.
 */
#include "payables/staff/TfrmRelacaoContasPagas.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "payables/staff/PayablesReportLayouts.h"
#include "payables/staff/PayablesReports.h"
#include "payables/staff/TfrmRelacaoContasAPagar.h"
#include "print/PrintSink.h"
#include "payables/RegistryParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::payables {

namespace {

// Column settings per tab, indexed by Tab value, so tab must be 0 to 2; loadTab checks that range
// before calling. The arrays are built once, on the first call, and every window shares them.
const QList<ui::ListColumn>& paidColumns(int tab) {
    static const QList<ui::ListColumn> columns[3] = {
        {{"codconta", QStringLiteral("Conta Gerencial")},
         {"descricao", QStringLiteral("Descrição da Conta")},
         {"vlpago", QStringLiteral("Vl. Pago"), ui::ColumnFormat::Money},
         {"creditors", QString(), ui::ColumnFormat::Money, QString(), true}},
        {{"coddebito", QString(), ui::ColumnFormat::Text, QString(), true},
         {"dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
         {"dtpagamento", QStringLiteral("Pagamento"), ui::ColumnFormat::Date},
         {"codconta", QStringLiteral("Cód.Conta")},
         {"descricao", QStringLiteral("Descrição da Conta")},
         {"vlpago", QStringLiteral("Vl. Pago"), ui::ColumnFormat::Money},
         {"historico", QStringLiteral("Histórico")}},
        {{"coddebito", QString(), ui::ColumnFormat::Text, QString(), true},
         {"dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
         {"nome", QStringLiteral("Fornecedor / Funcionário")},
         {"vlpago", QStringLiteral("Vl.Pago"), ui::ColumnFormat::Money},
         {"dtpagamento", QStringLiteral("Pagamento"), ui::ColumnFormat::Date},
         {"codconta", QStringLiteral("Cód. Conta")},
         {"descricao", QStringLiteral("Descrição")},
         {"historico", QStringLiteral("Histórico")}},
    };
    return columns[tab];
}

// These read one named column of a row as printable text: plain, as a date through ui::FormatDate,
// or as money in currency format; printTab uses them to fill report cells.
QString cellText(const db::Row& r, const char* column) { return r.value(QString::fromLatin1(column)).toString(); }
QString cellDate(const db::Row& r, const char* column) { return ui::FormatDate(r.value(QString::fromLatin1(column))); }
QString cellMoney(const db::Row& r, const char* column) {
    return Money::fromVariant(r.value(QString::fromLatin1(column))).formatCurrency();
}

}  // namespace

TfrmRelacaoContasPagas::TfrmRelacaoContasPagas(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelacaoContasPagas"));
    setWindowTitle(QStringLiteral("Relação de Contas Pagas"));
    resize(1000, 580);
    const QDate today = Clock::today();
    auto* bar = new QHBoxLayout(topBar());
    // The default period runs from the first to the last day of the current month, so the search
    // the constructor runs at its end covers this month.
    from_ = ReportPeriodBox(topBar(), "edtData1", QDate(today.year(), today.month(), 1));
    to_ = ReportPeriodBox(topBar(), "edtData2", LastDayOfMonth(today));
    auto* search = new QPushButton(QStringLiteral("Pesquisar"), topBar());
    search->setObjectName(QStringLiteral("btnPesquisar"));
    auto* exit = new QPushButton(QStringLiteral("Sair"), topBar());
    exit->setObjectName(QStringLiteral("SpeedButton5"));
    bar->addWidget(new QLabel(QStringLiteral("Digite o período:"), topBar()));
    bar->addWidget(from_);
    bar->addWidget(to_);
    bar->addWidget(search);
    bar->addStretch();
    bar->addWidget(exit);
    connect(search, &QPushButton::clicked, this, &TfrmRelacaoContasPagas::btnPesquisarClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    auto* work = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    work->addWidget(tabs_);
    const char* const captions[] = {"Sintético", "Analítico", "Por Fornecedor"};
    const char* const printNames[] = {"SpeedButton2", "btnImprimirAnalitica", "SpeedButton1"};
    // Pages are added in Tab order, so a tab index from the widget equals its Tab value; loadTab
    // and the print lambdas rely on that.
    for (int t = 0; t < 3; ++t) {
        auto* page = new QWidget(tabs_);
        auto* layout = new QVBoxLayout(page);
        views_[t] = new QTableView(page);
        ui::SetupGrid(views_[t]);
        models_[t] = new ui::QueryModel(this);
        views_[t]->setModel(models_[t]);
        FitColumnsOnLoad(views_[t]);
        layout->addWidget(views_[t]);
        auto* foot = new QHBoxLayout;
        auto* print = new QPushButton(QStringLiteral("Imprimir"), page);
        print->setObjectName(QString::fromLatin1(printNames[t]));
        // t is captured by value, so each button prints its own tab.
        connect(print, &QPushButton::clicked, this, [this, t] { printTab(Tab(t)); });
        totals_[t] = new QLabel(page);
        foot->addWidget(print);
        foot->addStretch();
        foot->addWidget(new QLabel(QStringLiteral("Total Geral do Período:"), page));
        foot->addWidget(totals_[t]);
        layout->addLayout(foot);
        tabs_->addTab(page, QString::fromUtf8(captions[t]));
    }
    // Connected after every page exists, so adding the tabs triggers no load; later tab switches
    // load the newly shown tab if it is stale.
    connect(tabs_, &QTabWidget::currentChanged, this, &TfrmRelacaoContasPagas::loadTab);
    // Runs the search for the default period, so the window opens with the per-account list and
    // the totals filled.
    btnPesquisarClick();
}

bool TfrmRelacaoContasPagas::btnPesquisarClick() {
    const QDate from = from_->date(), to = to_->date();
    // An invalid period returns false and leaves the previous results, searched dates and stale
    // flags untouched.
    if (!ReportPeriodValid(this, from, to)) return false;
    try {
        db::Database& db = db::Database::main();
        // Paid amounts are repaired before any tab reads them, inside the try, so a database error
        // here is reported like a query error.
        RepairPaidAmounts(db);
        // Tabs load from these remembered dates, not from the date boxes, so a tab shown later
        // matches the totals even if the boxes were edited since.
        searchedFrom_ = from;
        searchedTo_ = to;
        for (bool& s : stale_) s = true;
        // The per-account list is read on every search: the totals are its sums, so the period's
        // titles are read once.
        loadTab(Synthetic);
        // fetchAll is called before the sum so that rowCount and rowAt cover every row the query
        // returned.
        models_[Synthetic]->fetchAll();
        QList<db::Row> accounts;
        for (int i = 0; i < models_[Synthetic]->rowCount(); ++i) accounts << models_[Synthetic]->rowAt(i);
        const PaidTotals totals = PaidTotalsOfAccounts(accounts);
        totals_[Synthetic]->setText(totals.all.format());
        // The analytic tab gets the same overall total as the per-account tab; the creditor tab
        // gets its own sum.
        totals_[Analytic]->setText(totals.all.format());
        totals_[ByCreditor]->setText(totals.byCreditor.format());
        // A period without titles has no total: the label stays blank.
        if (accounts.isEmpty()) totals_[Synthetic]->clear();
        // Loads the visible tab; when that is the per-account tab, it is no longer stale and the
        // call returns at once.
        loadTab(tabs_->currentIndex());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmRelacaoContasPagas::loadTab(int tab) {
    // Does nothing for an index outside 0 to 2 (QTabWidget reports -1 when it has no current tab),
    // for a tab already read for the current search, or before the first successful search.
    if (tab < 0 || tab > 2 || !stale_[tab] || !searchedFrom_.isValid()) return;
    const std::pair<QString, db::Params> q = tab == Synthetic ? PaidByAccountQuery(searchedFrom_, searchedTo_)
                                             : tab == Analytic ? PaidTitlesQuery(searchedFrom_, searchedTo_)
                                                               : PaidByCreditorQuery(searchedFrom_, searchedTo_);
    try {
        // load and ApplyColumns run before the stale flag clears, so a database error leaves the
        // tab stale and the next show or model() call tries again.
        models_[tab]->load(q.first, q.second);
        ui::ApplyColumns(views_[tab], models_[tab], paidColumns(tab));
        // A period without titles has no total: the label stays blank.
        if (models_[tab]->rowCount() == 0) totals_[tab]->clear();
        stale_[tab] = false;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

ui::QueryModel* TfrmRelacaoContasPagas::model(Tab tab) {
    // Loading first means a caller outside the window sees the searched period's rows, even for a
    // tab never shown.
    loadTab(tab);
    return models_[tab];
}

void TfrmRelacaoContasPagas::printTab(Tab tab) {
    ui::QueryModel* model = this->model(tab);
    // The report needs every row, not just the ones already fetched for the grid.
    model->fetchAll();
    PayablesListLayout layout;
    // The printed total is the label's text read back as money and formatted again, so it matches
    // what the window shows for that tab.
    layout.total = Money::parse(totals_[tab]->text()).formatCurrency();
    for (int i = 0; i < model->rowCount(); ++i) {
        const db::Row r = model->rowAt(i);
        // In the analytic and creditor cases, rows and secondLines grow together, one second line
        // per row; the per-account case adds no second lines.
        switch (tab) {
        case Synthetic:
            layout.rows.append({cellText(r, "codconta"), cellText(r, "descricao"), cellMoney(r, "vlpago")});
            break;
        case Analytic:
            layout.rows.append({cellDate(r, "dtvencimento"), cellDate(r, "dtpagamento"), cellText(r, "codconta"),
                                cellText(r, "descricao"), cellMoney(r, "vlpago")});
            layout.secondLines.append(QStringLiteral("Histórico: ") + cellText(r, "historico"));
            break;
        case ByCreditor:
            layout.rows.append({cellDate(r, "dtvencimento"), cellText(r, "nome"), cellDate(r, "dtpagamento"),
                                cellMoney(r, "vlpago")});
            layout.secondLines.append(QStringLiteral("Conta: ") + cellText(r, "codconta") + QStringLiteral(" - ") +
                                      cellText(r, "descricao") + QStringLiteral("   Histórico: ") + cellText(r, "historico"));
            break;
        }
    }
    // The headings set here must match the number and order of cells appended per row above:
    // three, five and four.
    switch (tab) {
    case Synthetic:
        layout.title = QStringLiteral("Relação Sintética de Contas Pagas");
        layout.columns = {{QStringLiteral("Código"), 25}, {QStringLiteral("Descrição"), 120},
                          {QStringLiteral("Vl. Total"), 35, Qt::AlignRight}};
        break;
    case Analytic:
        layout.title = QStringLiteral("Relação de Contas Pagas");
        layout.totalCaption = QStringLiteral("Total");
        layout.columns = {{QStringLiteral("Vencimento"), 25}, {QStringLiteral("Pagamento"), 25}, {QStringLiteral("Conta"), 18},
                          {QStringLiteral("Descrição   da   Conta"), 80}, {QStringLiteral("Vl. Pago"), 32, Qt::AlignRight}};
        break;
    case ByCreditor:
        layout.title = QStringLiteral("Relação de Contas Pagas por Fonecedor");
        layout.columns = {{QStringLiteral("Vencimento"), 25}, {QStringLiteral("Fornecedor"), 98},
                          {QStringLiteral("Pagamento"), 25}, {QStringLiteral("Vl. Pago"), 32, Qt::AlignRight}};
        break;
    }
    // Opens the finished layout in the print preview.
    print::Preview(PayablesListReport(layout));
}

}  // namespace tessaly::payables
