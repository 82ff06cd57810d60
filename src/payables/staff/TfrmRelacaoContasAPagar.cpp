/*
 * Lists the open supplier titles due between two dates, with their total and a print preview. The
 * constructor sets the period from 90 days before today to the last day of the current month, then
 * searches at once. Each search checks the period, runs RepairPaidAmounts, loads the titles and
 * asks the database for the total. Printing uses the model rows and the total label from the last
 * successful search, not the current dates.
 */
#include "payables/staff/TfrmRelacaoContasAPagar.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "payables/staff/PayablesReportLayouts.h"
#include "payables/staff/PayablesReports.h"
#include "print/PrintSink.h"
#include "payables/RegistryParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::payables {

QDateEdit* ReportPeriodBox(QWidget* parent, const char* name, const QDate& date) {
    auto* box = new QDateEdit(date, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return box;
}

// Equal dates are accepted. A period where either date is invalid is refused with the same
// message.
bool ReportPeriodValid(QWidget* window, const QDate& from, const QDate& to) {
    if (from.isValid() && to.isValid() && from <= to) return true;
    ui::Dialogs::warn(QStringLiteral("Período inválido: a primeira data deve ser anterior ou igual à segunda."),
                      ui::Dialogs::attention(), window);
    return false;
}

namespace {
// Screen columns. The printed layout orders and titles its columns separately.
const QList<ui::ListColumn>& openTitleColumns() {
    static const QList<ui::ListColumn> columns = {
        {"coddebito", QStringLiteral("Cód. Débito")},
        {"dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
        {"valor", QStringLiteral("Valor"), ui::ColumnFormat::Money},
        {"codfornec", QStringLiteral("Cód. Fornec")},
        {"fornecedor", QStringLiteral("Fornecedor")},
        {"historico", QStringLiteral("Histórico")},
    };
    return columns;
}
}  // namespace

TfrmRelacaoContasAPagar::TfrmRelacaoContasAPagar(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelacaoContasAPagar"));
    setWindowTitle(QStringLiteral("Contas a Pagar"));
    resize(960, 560);
    const QDate today = Clock::today();
    auto* bar = new QHBoxLayout(topBar());
    from_ = ReportPeriodBox(topBar(), "edtData1", today.addDays(-90));
    to_ = ReportPeriodBox(topBar(), "edtData2", LastDayOfMonth(today));
    auto* search = new QPushButton(QStringLiteral("Pesquisar"), topBar());
    search->setObjectName(QStringLiteral("btnPesquisar"));
    auto* print = new QPushButton(QStringLiteral("Imprimir"), topBar());
    print->setObjectName(QStringLiteral("btnImprimir"));
    auto* exit = new QPushButton(QStringLiteral("Sair"), topBar());
    exit->setObjectName(QStringLiteral("btnSair"));
    bar->addWidget(new QLabel(QStringLiteral("Digite as datas de vencimento:"), topBar()));
    bar->addWidget(from_);
    bar->addWidget(to_);
    bar->addWidget(search);
    bar->addWidget(print);
    bar->addStretch();
    bar->addWidget(exit);
    connect(search, &QPushButton::clicked, this, &TfrmRelacaoContasAPagar::btnPesquisarClick);
    connect(print, &QPushButton::clicked, this, &TfrmRelacaoContasAPagar::btnImprimirClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);

    auto* work = new QVBoxLayout(workArea());
    view_ = new QTableView(workArea());
    view_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(view_);
    model_ = new ui::QueryModel(this);
    view_->setModel(model_);
    FitColumnsOnLoad(view_);
    work->addWidget(new QLabel(QStringLiteral("Relação de Contas A pagar"), workArea()));
    work->addWidget(view_);
    auto* totals = new QHBoxLayout;
    total_ = new QLabel(workArea());
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Total a pagar do período:"), workArea()));
    totals->addWidget(total_);
    work->addLayout(totals);
    // Searching here means the window never opens with an empty grid.
    btnPesquisarClick();
}

bool TfrmRelacaoContasAPagar::btnPesquisarClick() {
    // An invalid period returns before any query, so the previous list and total stay on screen.
    if (!ReportPeriodValid(this, from_->date(), to_->date())) return false;
    try {
        db::Database& db = db::Database::main();
        // Runs inside the try, so a failure here also skips loading and is shown by the same error
        // dialog.
        RepairPaidAmounts(db);
        const auto q = OpenSupplierTitlesQuery(from_->date(), to_->date());
        model_->load(q.first, q.second);
        ui::ApplyColumns(view_, model_, openTitleColumns());
        // A period without titles has no total: the label stays blank.
        total_->setText(model_->rowCount() == 0 ? QString()
                                                : OpenSupplierTitlesTotal(db, from_->date(), to_->date()).format());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmRelacaoContasAPagar::btnImprimirClick() {
    // Rows are fetched into the model first, so the loop over rowCount reaches every row, not only
    // those already shown.
    model_->fetchAll();
    PayablesListLayout layout;
    layout.title = QStringLiteral("Relação de Contas a Pagar");
    // Widths add up to 180. The supplier code comes second here, unlike on screen.
    layout.columns = {{QStringLiteral("Débito"), 20},
                      {QStringLiteral("Código"), 18},
                      {QStringLiteral("Fornecedor"), 87},
                      {QStringLiteral("Vencimento"), 25},
                      {QStringLiteral("Valor"), 30, Qt::AlignRight}};
    for (int i = 0; i < model_->rowCount(); ++i) {
        const db::Row r = model_->rowAt(i);
        layout.rows.append({r.value(QStringLiteral("coddebito")).toString(), r.value(QStringLiteral("codfornec")).toString(),
                            r.value(QStringLiteral("fornecedor")).toString(),
                            ui::FormatDate(r.value(QStringLiteral("dtvencimento"))),
                            Money::fromVariant(r.value(QStringLiteral("valor"))).formatCurrency()});
        // Every row gets a history line under it, even when the history is empty.
        layout.secondLines.append(QStringLiteral("Histórico: ") + r.value(QStringLiteral("historico")).toString());
    }
    // The total is the label's text reparsed and formatted as currency, so it matches the last
    // search, like the rows.
    layout.total = Money::parse(total_->text()).formatCurrency();
    print::Preview(PayablesListReport(layout));
}

}  // namespace tessaly::payables
