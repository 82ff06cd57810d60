/*
 * Splits one sale's value into instalment drafts kept in the database and, on Sair, turns a
 * complete plan into receivables. The constructor shows the order, an entry row, the drafts grid,
 * the totals and the receipt printer panel, reads the parameters, and fills the means list and the
 * grid. Adicionar validates the entry and hands it to AddPlanInstalment; the delete callback
 * removes a draft by codforma. Both end in refreshDrafts, which rereads drafts_ and the totals.
 * btnSairClick either abandons an unfinished plan after asking, or builds the receipt, converts
 * the drafts and prints, and only then sets leaving_ so canClose lets the window go.
 */
#include "cashdesk/TfrmParcelamentoCaixa.h"

#include "cashdesk/DeskTitle.h"
#include "cashdesk/PayoffWindowParts.h"
#include "cashdesk/ReceiptPrinting.h"
#include "cashdesk/Receipts.h"
#include "cashdesk/TfrmQuitarParcial.h"
#include "core/Clock.h"
#include "core/Text.h"
#include "print/PrinterPanel.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

namespace {

// Input mask of the due-date box, whose text is later parsed as dd/MM/yyyy.
constexpr const char* kDateMask = "00/00/0000;1;_";

}  // namespace

QString SaleReceiptAttendant(db::Database& db, const receivables::SaleForPlan& sale) {
    QVariant name;
    // A pending title marks a billed order: the name then comes from the employee linked to the
    // user who billed it (sale.codusur); otherwise it comes from the session's current employee.
    if (sale.pendingCodrec != 0)
        name = db.scalar(QStringLiteral("select cadfunc.nome from cadusuario "
                                        "inner join cadfunc on cadusuario.codfunc = cadfunc.codfunc "
                                        "where cadusuario.codusur = :codusur limit 1"),
                         {{"codusur", sale.codusur.toInt()}});
    else
        name = db.scalar(QStringLiteral("select nome from cadfunc where codfunc = :codfunc"),
                         {{"codfunc", ui::Session::CurrentEmployeeCode().toInt()}});
    return name.toString();
}

QList<ReceiptPayment> SaleReceiptPayments(db::Database& db, qint64 numped) {
    QList<ReceiptPayment> payments;
    // Each cadformapag row of the order becomes one payment line, in codforma order.
    for (const db::Row& r : db.rows(QStringLiteral("select forma, valor from cadformapag where numped = :numped "
                                                   "order by codforma"),
                                    {{"numped", numped}}))
        payments << ReceiptPayment{r.value(QStringLiteral("forma")).toString(),
                                   Money::fromVariant(r.value(QStringLiteral("valor")))};
    return payments;
}

// The public form always asks for the receipt, still subject to ImpCupomParc.
TfrmParcelamentoCaixa::TfrmParcelamentoCaixa(const receivables::SaleForPlan& sale, QWidget* parent)
    : TfrmParcelamentoCaixa(sale, true, parent) {}

TfrmParcelamentoCaixa::TfrmParcelamentoCaixa(const receivables::SaleForPlan& sale, bool withReceipt, QWidget* parent)
    : ui::BaseWindow(parent), sale_(sale) {
    setObjectName(QStringLiteral("frmParcelamentoCaixa"));
    setWindowTitle(QStringLiteral("Parcelamento"));
    // Escape does not close the window, and because canClose returns leaving_, closing is refused
    // until a Sair path sets it.
    setEscapeCloses(false);
    resize(860, 720);

    title_ = addTitle(QStringLiteral("Parcelamento"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    bar->addStretch(1);
    btnSair_ = new QPushButton(QStringLiteral("Sair"), topBar());
    btnSair_->setObjectName(QStringLiteral("btnSair"));
    btnSair_->setAutoDefault(false);
    bar->addWidget(btnSair_);
    // btnSairClick is virtual, so a window derived from this one supplies its own exit logic
    // through this same button.
    connect(btnSair_, &QPushButton::clicked, this, [this] { btnSairClick(); });

    auto* body = new QVBoxLayout(workArea());
    body->setContentsMargins(8, 6, 8, 6);

    // The order.
    auto* order = new QGroupBox(QStringLiteral("Pedido"), workArea());
    auto* orderGrid = new QGridLayout(order);
    auto* lblCliente = PayoffValue(QStringLiteral("lblCliente"));
    lblCliente->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* lblPedido = PayoffValue(QStringLiteral("lblPedido"));
    auto* lblValor = PayoffValue(QStringLiteral("lblValor"));
    lblCliente->setText(sale_.cliente);
    lblPedido->setText(QString::number(sale_.numped));
    lblValor->setText(sale_.total.format());
    orderGrid->addWidget(new QLabel(QStringLiteral("Cliente:"), order), 0, 0);
    orderGrid->addWidget(lblCliente, 0, 1, 1, 3);
    orderGrid->addWidget(new QLabel(QStringLiteral("Pedido:"), order), 1, 0);
    orderGrid->addWidget(lblPedido, 1, 1);
    orderGrid->addWidget(new QLabel(QStringLiteral("Valor:"), order), 1, 2);
    orderGrid->addWidget(lblValor, 1, 3);
    orderGrid->setColumnStretch(1, 1);
    orderGrid->setColumnStretch(3, 1);
    body->addWidget(order);

    // A new instalment.
    auto* entry = new QGroupBox(QStringLiteral("Parcela"), workArea());
    auto* entryRow = new QHBoxLayout(entry);
    // The whole order total is offered as the first instalment value.
    edtValor_ = new QLineEdit(PlainAmount(sale_.total), entry);
    edtValor_->setObjectName(QStringLiteral("edtValor"));
    edtValor_->setAlignment(Qt::AlignRight);
    edtValor_->setMaximumWidth(130);
    edtVencimento_ = new QLineEdit(entry);
    edtVencimento_->setObjectName(QStringLiteral("edtVencimento"));
    edtVencimento_->setInputMask(ui::EditMask(QString::fromLatin1(kDateMask)).inputMask());
    edtVencimento_->setMaximumWidth(110);
    edtParcela_ = new QLineEdit(entry);
    edtParcela_->setObjectName(QStringLiteral("edtParcela"));
    edtParcela_->setMaximumWidth(60);
    cbxMoeda_ = new QComboBox(entry);
    cbxMoeda_->setObjectName(QStringLiteral("cbxMoeda"));
    cbxMoeda_->setMinimumWidth(200);
    btnAdicionar_ = new QPushButton(QStringLiteral("&Adicionar"), entry);
    btnAdicionar_->setObjectName(QStringLiteral("btnAdicionar"));
    btnAdicionar_->setAutoDefault(false);
    entryRow->addWidget(new QLabel(QStringLiteral("Valor:"), entry));
    entryRow->addWidget(edtValor_);
    entryRow->addWidget(new QLabel(QStringLiteral("Vencimento:"), entry));
    entryRow->addWidget(edtVencimento_);
    entryRow->addWidget(new QLabel(QStringLiteral("Parcela:"), entry));
    entryRow->addWidget(edtParcela_);
    entryRow->addWidget(new QLabel(QStringLiteral("Forma:"), entry));
    entryRow->addWidget(cbxMoeda_, 1);
    entryRow->addWidget(btnAdicionar_);
    body->addWidget(entry);
    connect(btnAdicionar_, &QPushButton::clicked, this, [this] { btnAdicionarClick(); });
    // An emptied value box becomes 0,00, which Adicionar then refuses as not above zero.
    connect(edtValor_, &QLineEdit::editingFinished, this, [this] {
        if (edtValor_->text().trimmed().isEmpty()) edtValor_->setText(QStringLiteral("0,00"));
    });

    // The drafts.
    grid_ = PaymentDraftsGrid(
        workArea(), QStringLiteral("grdParcelas"),
        {QStringLiteral("Parcela"), QStringLiteral("Forma"), QStringLiteral("Vencimento"), QStringLiteral("Valor")},
        [this] { ExcluirLancamentoClick(); });
    grid_->setColumnWidth(0, 80);
    grid_->setColumnWidth(1, 300);
    grid_->setColumnWidth(2, 120);
    body->addWidget(grid_, 1);

    // Totals.
    const PaymentDraftTotals totals = AddPaymentDraftTotals(body);
    lblValorParcelas_ = totals.sum;
    lblQtdeParcelas_ = totals.count;
    lblSaldo_ = totals.balance;

    // Parameters, the printer, the means.
    const ui::NamedRow parameters = ui::Parameters::read();
    // Only an exact S turns printing on, and only when withReceipt is true.
    printsReceipt_ = withReceipt && parameters.text(QStringLiteral("ImpCupomParc")) == QLatin1String("S");
    // The goods-sales account by its digits; none set counts as account 0.
    salesAccount_ = DigitsOnly(parameters.text(QStringLiteral("contavendamerc"))).toInt();
    // The panel is told whether a receipt will print; F11 toggles it later.
    panel_ = NewPrinterPanel(workArea(), printsReceipt_);
    body->addWidget(panel_);

    // The list starts on the first cash means by name; a click on it reads the means again.
    chooseMeans(refreshMeans());
    // A mouse press on the list rereads the means; see eventFilter.
    cbxMoeda_->installEventFilter(this);
    edtVencimento_->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    refreshDrafts();
    // Suggests the next number: with two drafts already stored the box shows 3, and if reading the
    // drafts failed it shows 1.
    edtParcela_->setText(QString::number(drafts_.size() + 1));
    // The cashier starts on the value ("Sair" comes first in the tab order).
    edtValor_->setFocus();
}

int TfrmParcelamentoCaixa::refreshMeans() {
    // Captured before clear(), which would drop the current choice.
    const QVariant chosen = cbxMoeda_->currentData();
    int cashMeans = 0;
    try {
        // The query runs before clear(), so a database error leaves the old list in place.
        const QList<db::Row> rows =
            db::Database::main().rows(QStringLiteral("select codmoeda, moeda, tipo from cadmoeda order by moeda, codmoeda"));
        cbxMoeda_->clear();
        for (const db::Row& r : rows) {
            cbxMoeda_->addItem(r.value(QStringLiteral("moeda")).toString(), r.value(QStringLiteral("codmoeda")));
            // Only the first type D row in name order is kept; with none, 0 is returned.
            if (cashMeans == 0 && r.value(QStringLiteral("tipo")).toString() == QLatin1String("D"))
                cashMeans = r.value(QStringLiteral("codmoeda")).toInt();
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // On the first call nothing is chosen yet, so the caller picks the starting means; later calls
    // restore the previous choice and fall back to the first entry if it has vanished.
    if (chosen.isValid()) chooseMeans(chosen.toInt());
    return cashMeans;
}

bool TfrmParcelamentoCaixa::eventFilter(QObject* watched, QEvent* event) {
    // The press is not consumed here; the base filter's answer is returned.
    if (watched == cbxMoeda_ && event->type() == QEvent::MouseButtonPress) refreshMeans();
    return ui::BaseWindow::eventFilter(watched, event);
}

void TfrmParcelamentoCaixa::chooseMeans(int codmoeda) {
    const int at = cbxMoeda_->findData(codmoeda);
    // A code not in the list picks the first entry, and an empty list leaves no selection (-1).
    cbxMoeda_->setCurrentIndex(at >= 0 ? at : (cbxMoeda_->count() > 0 ? 0 : -1));
}

void TfrmParcelamentoCaixa::refreshDrafts() {
    PlanTotals totals;
    try {
        drafts_ = PlanDrafts(db::Database::main(), sale_.numped);
        totals = PlanTotalsOf(db::Database::main(), sale_.numped, sale_.total);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // On error the grid and labels keep their previous contents.
        return;
    }
    // The row count follows drafts_ exactly, dropping surplus rows after a deletion.
    grid_->setRowCount(int(drafts_.size()));
    for (int r = 0; r < drafts_.size(); ++r) {
        const PlanDraft& d = drafts_.at(r);
        const QStringList cells{QString::number(d.parcela), d.forma,
                                d.dtvencimento.toString(QStringLiteral("dd/MM/yyyy")), d.valor.format()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    // Selects the first draft only when nothing is current, so the cashier's selection survives a
    // refresh.
    if (!drafts_.isEmpty() && grid_->currentRow() < 0) grid_->selectRow(0);
    lblValorParcelas_->setText(totals.sum.format());
    // The count is zero-padded to two digits: 3 shows as 03, 12 as 12.
    lblQtdeParcelas_->setText(QStringLiteral("%1").arg(totals.count, 2, 10, QLatin1Char('0')));
    lblSaldo_->setText(totals.balance.format());
}

void TfrmParcelamentoCaixa::btnAdicionarClick() {
    const auto amount = TypedAmount(edtValor_->text());
    // Checks run on the value, then the due date, then the number; each failure warns and focuses
    // its own box.
    if (!amount || *amount <= Money()) {
        ui::Dialogs::warn(QStringLiteral("Informe um valor válido"), ui::Dialogs::attention(), this);
        edtValor_->setFocus();
        return;
    }
    // An incomplete masked date does not parse and is refused here.
    const QDate due = QDate::fromString(edtVencimento_->text(), QStringLiteral("dd/MM/yyyy"));
    if (!due.isValid()) {
        ui::Dialogs::warn(QStringLiteral("'%1' não é uma data válida.").arg(edtVencimento_->text()),
                          ui::Dialogs::attention(), this);
        edtVencimento_->setFocus();
        return;
    }
    bool numberOk = false;
    // Only that the text parses as an integer is checked here.
    const int number = edtParcela_->text().trimmed().toInt(&numberOk);
    if (!numberOk) {
        ui::Dialogs::warn(QStringLiteral("Informe o número da parcela."), ui::Dialogs::attention(), this);
        edtParcela_->setFocus();
        return;
    }
    QString refusal;
    try {
        // An empty returned string means the instalment was accepted; otherwise it holds the
        // reason shown to the cashier.
        refusal = AddPlanInstalment(db::Database::main(), sale_.numped, sale_.total,
                                    {number, due, cbxMoeda_->currentData().toInt(), *amount});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // The grid is reread even on refusal, so it mirrors what the database holds.
    refreshDrafts();
    if (!refusal.isEmpty()) {
        ui::Dialogs::warn(refusal, ui::Dialogs::attention(), this);
        return;
    }
    // After an accepted entry the number advances by one, the due date moves on through
    // NextPlanDueDate, and the value box keeps its text for the next instalment.
    edtParcela_->setText(QString::number(number + 1));
    edtVencimento_->setText(NextPlanDueDate(due).toString(QStringLiteral("dd/MM/yyyy")));
    edtParcela_->setFocus();
}

void TfrmParcelamentoCaixa::ExcluirLancamentoClick() {
    // RemoveChosenDraft picks the row; the callback deletes that draft by its codforma, and the
    // grid is reread only when a removal is reported.
    if (RemoveChosenDraft(this, grid_, drafts_.size(), [this](int row) {
            RemovePlanInstalment(db::Database::main(), drafts_.at(row).codforma);
        }))
        refreshDrafts();
}

QString TfrmParcelamentoCaixa::saleReceiptText() {
    db::Database& db = db::Database::main();
    ReceiptHeader header;
    header.login = ui::Session::CurrentLogin();
    header.printedAt = Clock::now();
    header.numped = sale_.numped;
    header.attendant = SaleReceiptAttendant(db, sale_);
    // The payment lines are the order's current drafts.
    return ReceiptText(SaleReceiptLines(header, sale_, SaleReceiptPayments(db, sale_.numped)));
}

void TfrmParcelamentoCaixa::btnSairClick() {
    PlanTotals totals;
    try {
        totals = PlanTotalsOf(db::Database::main(), sale_.numped, sale_.total);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // An unfinished plan has drafts and a balance above zero. For a 300,00 order with 200,00
    // entered, the 100,00 left triggers the question.
    if (totals.count > 0 && totals.balance > Money()) {
        if (!ui::Dialogs::ask(QStringLiteral("Por favor informe o resto das parcelas, caso contrário excluirei todo o "
                                             "parcelamento. Deseja realmente fechar esta rotina?"),
                              ui::Dialogs::attention(), this))
            return;
        try {
            AbandonPlan(db::Database::main(), sale_.numped);
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
            return;
        }
        // After abandoning, no receipt prints and nothing is converted.
        leaving_ = true;
        close();
        return;
    }
    QString receipt;
    try {
        // Built before the conversion, which deletes the drafts it lists.
        if (printsReceipt_) receipt = saleReceiptText();
        // With no drafts at all nothing is converted and the window closes, still printing the
        // receipt when enabled.
        if (totals.count > 0) {
            const PlanClerk clerk{ui::Session::CurrentUserCode().toInt(), ui::Session::CurrentLogin(), salesAccount_};
            const PlanConversion done = ConvertPlanToReceivables(db::Database::main(), sale_, clerk);
            // A refused conversion rereads the drafts, shows the reason and keeps the window open;
            // the receipt already built is dropped.
            if (!done.done) {
                refreshDrafts();
                ui::Dialogs::warn(done.refusal, ui::Dialogs::attention(), this);
                return;
            }
            converted_ = true;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Two copies are printed; the message appears only when a conversion happened.
    if (printsReceipt_)
        PrintReceipt(*panel_, receipt, 2,
                     converted_ ? QStringLiteral("O parcelamento foi gravado.") : QString(), this);
    // Set just before close() so that canClose accepts it.
    leaving_ = true;
    close();
}

bool TfrmParcelamentoCaixa::handleKey(QKeyEvent* event) {
    // F11 toggles the printer panel and is consumed; every other key goes to the base window.
    if (event->key() == Qt::Key_F11) {
        panel_->toggle();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::cashdesk
