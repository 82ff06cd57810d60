/*
 * Two windows for support tickets. TfrmAberturaChamado inserts a ticket as soon as "Novo" is
 * pressed, then lets the user fill its subject, type, detail and solution and store them with
 * "Salvar"; ticket_ is the key every later save, assignment and delete uses. When a save finds no
 * assignee, a TfrmResponsaveis on the same ticket lists the vendor database's users and writes the
 * chosen one into the ticket in the main database.
 */
#include "communication/TfrmAberturaChamado.h"

#include "communication/SupportTickets.h"
#include "core/Clock.h"
#include "ui/Dialogs.h"
#include "ui/Helpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::communication {

using ui::Dialogs;

namespace {
// Counts vendor connections so each one gets its own connection name; it only grows.
int gVendorConnections = 0;
}

// Builds a read-only grid of code, user and department that selects one whole row at a time; a
// double click assigns that row's user to ticket_.
TfrmResponsaveis::TfrmResponsaveis(qint64 ticket, QWidget* parent) : ui::BaseWindow(parent), ticket_(ticket) {
    setObjectName(QStringLiteral("TfrmResponsaveis"));
    setWindowTitle(QStringLiteral("RESPONSAVEL"));
    addTitle(QStringLiteral("RESPONSAVEL"));
    auto* layout = new QVBoxLayout(workArea());
    grid_ = new QTableWidget(0, 3, workArea());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("CODIGO"), QStringLiteral("USUARIO"), QStringLiteral("DEPARTAMENTO")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(1, 200);
    layout->addWidget(grid_);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseRow(row); });
    resize(520, 400);
}

// Clears the grid and both error texts first, so a repeated call reports only its own failure. On
// false, error() and errorDetails() say why, and the grid stays empty.
bool TfrmResponsaveis::load() {
    grid_->setRowCount(0);
    error_.clear();
    errorDetails_.clear();
    // Checked before any connection is tried, so an unconfigured vendor database gives a message
    // with no details.
    if (!VendorConnection::configured()) {
        error_ = QStringLiteral("A conexão com o banco de dados do suporte não está configurada (seção [vendor] do "
                                "tessaly.ini). O chamado fica sem responsável.");
        return false;
    }
    // A new name per call ("tessaly_vendor_1", then "_2", ...) keeps this connection apart from
    // the main one and from earlier listings; the Database object is local to this call.
    db::Database vendor(QStringLiteral("tessaly_vendor_%1").arg(++gVendorConnections));
    QString reason;
    if (!vendor.open(VendorConnection::settings(), &reason, &errorDetails_)) {
        error_ = QStringLiteral(
                     "Não foi possível conectar ao banco de dados do suporte. O chamado fica sem "
                     "responsável.\r%1")
                     .arg(reason);
        return false;
    }
    try {
        const QList<db::Row> users =
            vendor.rows(QStringLiteral("select codusur, login, depto from cadusuario order by login"));
        // Sized once from the fetched list, then filled row by row; column 0 holds codusur as
        // text, which chooseRow reads back.
        grid_->setRowCount(int(users.size()));
        for (int r = 0; r < users.size(); ++r) {
            const db::Row& u = users.at(r);
            grid_->setItem(r, 0, new QTableWidgetItem(u.value(QStringLiteral("codusur")).toString()));
            grid_->setItem(r, 1, new QTableWidgetItem(u.value(QStringLiteral("login")).toString()));
            grid_->setItem(r, 2, new QTableWidgetItem(u.value(QStringLiteral("depto")).toString()));
        }
    } catch (const db::DbError& e) {
        error_ = QStringLiteral("Não foi possível ler os usuários do suporte. O chamado fica sem responsável.\r(%1)")
                     .arg(Dialogs::errorText(e));
        errorDetails_ = db::ServerWords(e);
        return false;
    }
    // An empty user list still returns true; the picker then opens with nothing to choose.
    if (grid_->rowCount() > 0) grid_->selectRow(0);
    return true;
}

// Refuses row -1, which currentRow gives when no row is current, and rows without a code cell. The
// code is written to the ticket in the main database, not the vendor one; chosen_ is set and the
// dialog accepted only when the update touched the ticket.
bool TfrmResponsaveis::chooseRow(int row) {
    if (row < 0 || row >= grid_->rowCount() || !grid_->item(row, 0)) return false;
    const int user = grid_->item(row, 0)->text().toInt();
    try {
        if (!AssignSupportTicket(db::Database::main(), ticket_, user)) {
            Dialogs::warn(QStringLiteral("Este chamado não existe mais."), Dialogs::attention(), this);
            return false;
        }
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
        return false;
    }
    chosen_ = user;
    accept();
    return true;
}

// Return or Enter in the grid assigns the current row and is consumed even when that fails;
// elsewhere, and for other keys, the base window handles the key.
bool TfrmResponsaveis::handleKey(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && grid_->hasFocus()) {
        chooseRow(grid_->currentRow());
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

// Lays out the ticket boxes and buttons, reads the company's tax id and the ticket types, and
// starts with nothing being edited and no ticket shown.
TfrmAberturaChamado::TfrmAberturaChamado(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("TfrmAberturaChamado"));
    setWindowTitle(QStringLiteral("ABERTURA DE CHAMADOS"));
    addTitle(QStringLiteral("ABERTURA DE CHAMADOS"));

    auto* layout = new QVBoxLayout(workArea());
    auto* top = new QGridLayout;
    const auto readOnlyEdit = [this](const char* name) {
        auto* e = new QLineEdit(workArea());
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    edtAssunto_ = new QLineEdit(workArea());
    edtAssunto_->setObjectName(QStringLiteral("edtAssunto"));
    // Matches the 80-character cut that SaveSupportTicket applies to the subject.
    ui::LimitCharacters(edtAssunto_, 80);
    ui::TypeInUpperCase(edtAssunto_);
    edtAbertura_ = readOnlyEdit("edtDtAbertura");
    edtHora_ = readOnlyEdit("edtHrAbertura");
    cbTipo_ = new QComboBox(workArea());
    cbTipo_->setObjectName(QStringLiteral("cbTipo"));
    // activated fires only on a user's choice, not on setCurrentIndex, so only a pick in the list
    // recomputes the expected date.
    connect(cbTipo_, &QComboBox::activated, this, &TfrmAberturaChamado::typeChosen);
    edtPrevisao_ = readOnlyEdit("edtPrevisao");
    edtCnpj_ = readOnlyEdit("edtCnpj");
    edtCodigo_ = readOnlyEdit("edtCodigo");
    top->addWidget(new QLabel(QStringLiteral("Assunto/Rotina:")), 0, 0);
    top->addWidget(edtAssunto_, 0, 1, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("Dt. Abertura:")), 1, 0);
    top->addWidget(edtAbertura_, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Hr. Abertura:")), 1, 2);
    top->addWidget(edtHora_, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Tipo:")), 2, 0);
    top->addWidget(cbTipo_, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Dt. Previsão:")), 2, 2);
    top->addWidget(edtPrevisao_, 2, 3);
    top->addWidget(new QLabel(QStringLiteral("CNPJ")), 3, 0);
    top->addWidget(edtCnpj_, 3, 1);
    top->addWidget(new QLabel(QStringLiteral("Codigo:")), 3, 2);
    top->addWidget(edtCodigo_, 3, 3);
    lblCliente_ = new QLabel(workArea());
    lblFantasia_ = new QLabel(workArea());
    lblTelefones_ = new QLabel(workArea());
    top->addWidget(new QLabel(QStringLiteral("CLIENTE..:")), 4, 0);
    top->addWidget(lblCliente_, 4, 1, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("FANTASIA.:")), 5, 0);
    top->addWidget(lblFantasia_, 5, 1, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("TELEFONES:")), 6, 0);
    top->addWidget(lblTelefones_, 6, 1, 1, 5);
    top->setColumnStretch(5, 1);
    layout->addLayout(top);
    memoDetalhe_ = new QPlainTextEdit(workArea());
    memoDetalhe_->setObjectName(QStringLiteral("memoDetalhamento"));
    memoSolucao_ = new QPlainTextEdit(workArea());
    memoSolucao_->setObjectName(QStringLiteral("memoSolucao"));
    layout->addWidget(new QLabel(QStringLiteral("DETALHAMENTO")));
    layout->addWidget(memoDetalhe_, 2);
    layout->addWidget(new QLabel(QStringLiteral("SOLUÇÃO")));
    layout->addWidget(memoSolucao_, 1);

    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    const QList<QPushButton*> buttons = addButtonRow(bar, {{QStringLiteral("&Novo"), QStringLiteral("btnNovo")},
                                                           {QStringLiteral("&Editar"), QStringLiteral("btnAlterar")},
                                                           {QStringLiteral("&Salvar"), QStringLiteral("btnSalvar")},
                                                           {QStringLiteral("&Cancelar"), QStringLiteral("btnCancelar")},
                                                           {QStringLiteral("E&xcluir"), QStringLiteral("btnExcluir")},
                                                           {QStringLiteral("Sai&r"), QStringLiteral("btnSair")}});
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmAberturaChamado::btnNovoClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &TfrmAberturaChamado::btnAlterarClick);
    connect(buttons.at(2), &QPushButton::clicked, this, &TfrmAberturaChamado::btnSalvarClick);
    connect(buttons.at(4), &QPushButton::clicked, this, &TfrmAberturaChamado::btnExcluirClick);
    connect(buttons.at(5), &QPushButton::clicked, this, &TfrmAberturaChamado::btnSairClick);
    resize(760, 600);

    // The default runs the picker modally; as a member, it can be replaced to drive the picker
    // another way.
    pickerDriver_ = [](TfrmResponsaveis& picker) { picker.exec(); };
    try {
        // The first company's tax id, trimmed; it stays empty when cadempresa has no row, the
        // value is blank, or the query fails, and the window is still built.
        companyTaxId_ = db::Database::main()
                            .scalar(QStringLiteral("select cnpj from cadempresa order by codempresa limit 1"))
                            .toString()
                            .trimmed();
        // Each item shows Descricao and carries CodTipo as data, which typeChosen and
        // btnSalvarClick read.
        for (const db::Row& t : db::Database::main().rows(
                 QStringLiteral("select CodTipo, Descricao from tipochamados order by Descricao")))
            cbTipo_->addItem(t.value(QStringLiteral("Descricao")).toString(), t.value(QStringLiteral("CodTipo")));
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
    }
    cbTipo_->setCurrentIndex(-1);
    setEditing(false);
    button(QStringLiteral("btnAlterar"))->setEnabled(false);
}

QPushButton* TfrmAberturaChamado::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

// Editing enables only Salvar and Excluir; otherwise Novo, Sair and, once a ticket exists, Editar.
// Cancelar stays disabled in both states, and the text boxes and type list follow the same switch.
void TfrmAberturaChamado::setEditing(bool editing) {
    button(QStringLiteral("btnNovo"))->setEnabled(!editing);
    button(QStringLiteral("btnAlterar"))->setEnabled(!editing && ticket_ > 0);
    button(QStringLiteral("btnSalvar"))->setEnabled(editing);
    button(QStringLiteral("btnCancelar"))->setEnabled(false);
    button(QStringLiteral("btnExcluir"))->setEnabled(editing);
    button(QStringLiteral("btnSair"))->setEnabled(!editing);
    edtAssunto_->setReadOnly(!editing);
    cbTipo_->setEnabled(editing);
    memoDetalhe_->setReadOnly(!editing);
    memoSolucao_->setReadOnly(!editing);
}

// A blank tax id leaves the code empty. A tax id with no customer shows code "0", the value
// OpenSupportTicket stored, with a warning. The lookup can throw DbError.
void TfrmAberturaChamado::showCustomer() {
    lblCliente_->clear();
    lblFantasia_->clear();
    lblTelefones_->clear();
    edtCnpj_->setText(companyTaxId_);
    if (companyTaxId_.isEmpty()) {
        edtCodigo_->clear();
        return;
    }
    const auto customer = TicketCustomer(db::Database::main(), companyTaxId_);
    if (!customer) {
        edtCodigo_->setText(QStringLiteral("0"));
        Dialogs::warn(QStringLiteral("Cliente não encotrado"), Dialogs::attention(), this);
        return;
    }
    const auto field = [&customer](const char* name) { return customer->value(QLatin1String(name)).toString(); };
    edtCodigo_->setText(field("codcli"));
    lblCliente_->setText(field("cliente"));
    lblFantasia_->setText(field("fantasia"));
    QStringList phones;
    // Only non-blank phones are shown, trimmed and three spaces apart.
    for (const char* name : {"tel1", "tel2", "tel3"})
        if (!field(name).trimmed().isEmpty()) phones << field(name).trimmed();
    lblTelefones_->setText(phones.join(QStringLiteral("   ")));
}

void TfrmAberturaChamado::showEvent(QShowEvent* event) {
    ui::BaseWindow::showEvent(event);
    // Its boxes only show the ticket until "Novo" or "Alterar": the keyboard on "Novo".
    restAtOpening();
}

// The ticket row is inserted before anything is typed, so it exists even if never saved, until
// Excluir removes it. If the customer query fails after the insert, ticket_ already holds the new
// number, but the boxes keep their old contents and editing stays off.
void TfrmAberturaChamado::btnNovoClick() {
    const QDateTime now = Clock::now();
    try {
        ticket_ = OpenSupportTicket(db::Database::main(), companyTaxId_, now);
        showCustomer();
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
        return;
    }
    edtAbertura_->setText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
    edtHora_->setText(now.time().toString(QStringLiteral("hh:mm:ss")));
    edtAssunto_->clear();
    memoDetalhe_->clear();
    memoSolucao_->clear();
    // Cleared so the previous ticket's expected date is not saved with this one.
    expected_ = QDate();
    edtPrevisao_->clear();
    // Shows type 1 when the list has it, else no type. This does not fire activated, so the
    // expected date stays empty until a type is picked.
    cbTipo_->setCurrentIndex(cbTipo_->findData(1));
    setEditing(true);
    edtAssunto_->setFocus();
}

// Ignores a cleared choice and a window with no ticket. The date counts from today, not from the
// ticket's opening day: with Dias 3 it is today plus three.
void TfrmAberturaChamado::typeChosen(int index) {
    if (index < 0 || ticket_ <= 0) return;
    try {
        expected_ = TicketExpectedDate(db::Database::main(), cbTipo_->itemData(index).toInt(), Clock::today());
        edtPrevisao_->setText(expected_.toString(QStringLiteral("dd/MM/yyyy")));
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
    }
}

void TfrmAberturaChamado::btnAlterarClick() {
    if (ticket_ <= 0) return;
    setEditing(true);
    edtAssunto_->setFocus();
}

// Type 1 is saved when no type is selected, and expected_ is whatever the last type pick computed.
// If the ticket has disappeared, editing ends and ticket_ is forgotten.
void TfrmAberturaChamado::btnSalvarClick() {
    if (ticket_ <= 0) return;
    TicketFields f;
    f.subject = edtAssunto_->text();
    f.type = cbTipo_->currentIndex() >= 0 ? cbTipo_->currentData().toInt() : 1;
    f.expected = expected_;
    f.description = memoDetalhe_->toPlainText();
    f.solution = memoSolucao_->toPlainText();
    QVariant assignee;
    try {
        if (!SaveSupportTicket(db::Database::main(), ticket_, f)) {
            Dialogs::warn(QStringLiteral("Este chamado não existe mais."), Dialogs::attention(), this);
            ticket_ = 0;
            setEditing(false);
            return;
        }
        // Read after the save so the picker opens only while the ticket has no assignee, NULL or
        // 0: the first save asks for one, and later saves of an assigned ticket do not.
        assignee = db::Database::main().scalar(
            QStringLiteral("select codresponsavel from cadchamados where CodChamado = :c"), {{"c", ticket_}});
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
        return;
    }
    setEditing(false);
    if (assignee.isNull() || assignee.toInt() == 0) openPicker();
}

// The picker lives on the stack for this call. When its listing fails, the error and details are
// shown and the ticket stays unassigned; otherwise pickerDriver_ runs it, and the picker itself
// stores the choice.
void TfrmAberturaChamado::openPicker() {
    TfrmResponsaveis picker(ticket_, this);
    if (!picker.load()) {
        Dialogs::error(picker.error(), Dialogs::attention(), this, picker.errorDetails());
        return;
    }
    pickerDriver_(picker);
}

// The count of deleted rows is ignored: ticket_ is forgotten whether or not the row was still
// there, and kept only when the delete throws.
void TfrmAberturaChamado::btnExcluirClick() {
    if (ticket_ <= 0) return;
    try {
        DeleteSupportTicket(db::Database::main(), ticket_);
    } catch (const db::DbError& e) {
        Dialogs::dbError(e, this);
        return;
    }
    ticket_ = 0;
    setEditing(false);
}

void TfrmAberturaChamado::btnSairClick() {
    // With the tax id cleared, a later Novo in this window would open a ticket with NULL CNPJ and
    // codcli.
    companyTaxId_.clear();
    close();
}

}  // namespace tessaly::communication
