/*
 * Lists the free cheques in a grid and hands the chosen one's codrec to the callback given by the
 * opener. The two radio buttons pick which SQL FreeChequesSql builds and relabel the prompt. The
 * search box, kept upper case, passes its text as the "texto" parameter. Each toggle, each
 * followed edit and the constructor itself call search(), which reloads the model and lays out the
 * columns. choose() is reached by a double click, or by Enter through eventFilter; it reads the
 * current row and accepts the window.
 */
#include "cashdesk/TfrmBuscaCheque55.h"

#include "cashdesk/CashMovements.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

TfrmBuscaCheque55::TfrmBuscaCheque55(std::function<void(qint64)> chosen, QWidget* parent)
    : ui::BaseWindow(parent), chosen_(std::move(chosen)) {
    setObjectName(QStringLiteral("frmBuscaCheque55"));
    setWindowTitle(QStringLiteral("PROCURA CHEQUE"));
    resize(860, 520);
    addTitle(QStringLiteral("PROCURA CHEQUE"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    bar->addStretch(1);
    connect(addButtonRow(bar, {{QStringLiteral("Sair"), QStringLiteral("btnSair")}}).first(), &QPushButton::clicked,
            this, [this] { reject(); });

    auto* body = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    auto* filters = new QGroupBox(QStringLiteral("Filtros:"));
    auto* filterRow = new QHBoxLayout(filters);
    rbCliente_ = new QRadioButton(QStringLiteral("Cliente"));
    rbCheque_ = new QRadioButton(QStringLiteral("Nº Cheque"));
    rbCliente_->setChecked(true);
    filterRow->addWidget(rbCliente_);
    filterRow->addWidget(rbCheque_);
    top->addWidget(filters);
    auto* searchBox = new QVBoxLayout;
    lblBusca_ = new QLabel(QStringLiteral("Digite o Nome do Cliente desejado:"));
    edtBusca_ = new QLineEdit;
    edtBusca_->setObjectName(QStringLiteral("edtBusca"));
    edtBusca_->installEventFilter(this);
    searchBox->addWidget(lblBusca_);
    searchBox->addWidget(edtBusca_);
    top->addLayout(searchBox, 1);
    body->addLayout(top);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("grdCheques"));
    ui::SetupGrid(grid_);
    model_ = new ui::QueryModel(this);
    grid_->setModel(model_);
    grid_->installEventFilter(this);
    body->addWidget(grid_, 1);

    // Both buttons are connected, and a switch toggles both, one off and one on; returning on the
    // off signal keeps it to one search per switch.
    for (QRadioButton* b : {rbCliente_, rbCheque_})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (!on) return;
            lblBusca_->setText(rbCliente_->isChecked() ? QStringLiteral("Digite o Nome do Cliente desejado:")
                                                       : QStringLiteral("Digite o Número do Cheque desejado:"));
            search();
        });
    connect(edtBusca_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText does not emit textEdited, so this upper-casing does not call itself again;
        // typing "silva" shows and searches "SILVA".
        if (text != text.toUpper()) edtBusca_->setText(text.toUpper());
    });
    ui::FollowText(edtBusca_, [this] { search(); }, ui::FollowedSearch::Changes::Typed);
    connect(grid_, &QTableView::doubleClicked, this, [this] { choose(); });
    // The list is filled at opening, with the box still empty.
    search();
}

void TfrmBuscaCheque55::search() {
    try {
        model_->load(FreeChequesSql(rbCheque_->isChecked()), {{"texto", edtBusca_->text()}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // On a database error the grid keeps its previous columns and rows.
        return;
    }
    // codrec stays in the model, though its caption is empty, so choose() can read it by name.
    ui::ApplyColumns(grid_, model_,
                     {{"codrec", "", ui::ColumnFormat::Text, {}, true},
                      {"dtvencimento", "Vencimento", ui::ColumnFormat::Date},
                      {"codcli", "Cód. Cliente"},
                      {"cliente", "Cliente"},
                      {"vlliq", "Valor", ui::ColumnFormat::Money},
                      {"NumCheque", "Nº Cheque"},
                      {"NumBanco", "Nº Banco"},
                      {"numped", "", ui::ColumnFormat::Text, {}, true}});
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->resizeColumnsToContents();
    // Columns fit their contents, and only the client's name takes the width left over.
    grid_->horizontalHeader()->setSectionResizeMode(model_->columnOf(QStringLiteral("cliente")), QHeaderView::Stretch);
    if (model_->rowCount() > 0) grid_->selectRow(0);
}

void TfrmBuscaCheque55::choose() {
    const QModelIndex at = grid_->currentIndex();
    // With no current row the picker stays open and the opener hears nothing.
    if (!at.isValid()) return;
    if (chosen_) chosen_(model_->value(at.row(), QStringLiteral("codrec")).toLongLong());
    accept();
}

bool TfrmBuscaCheque55::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            // Consumed so the grid does not also act on the key; every other event goes on to the
            // base filter.
            return true;
        }
    }
    return ui::BaseWindow::eventFilter(watched, event);
}

}  // namespace tessaly::cashdesk
