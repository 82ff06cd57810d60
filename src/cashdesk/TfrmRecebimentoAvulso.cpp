/*
 * Ad-hoc receipts, typed in by hand and recorded as already-paid titles. UpperCaseTyping keeps the
 * history box in capitals. RecordAdHocTitle checks the parameters and the entry in a fixed order
 * and then inserts a single title, returning a refusal message instead when a check fails. The
 * window fills in the student's details when the code box is left, offers the student picker when
 * no student is found, and btnNovoClick gathers the boxes into an AdHocEntry. On a successful
 * record, recorded_ is set and the window closes.
 */
#include "cashdesk/TfrmRecebimentoAvulso.h"

#include "cashdesk/DeskTitle.h"
#include "cashdesk/PayoffWindowParts.h"
#include "core/Clock.h"
#include "receivables/ReceivableTitle.h"
#include "receivables/StudentPicker.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/Helpers.h"
#include "ui/LeaveCheck.h"
#include "ui/Picker.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

namespace {

// An account parameter counts only when it names an account (not empty, not 0).
std::optional<int> adHocAccount(const QVariant& v) {
    // A null parameter and a zero code both mean that no account is configured.
    const int code = v.toInt();
    if (v.isNull() || code == 0) return std::nullopt;
    return code;
}

// Turned into a Qt input mask by ui::EditMask for the two dd/MM/yyyy date boxes.
const char* const kAdHocDateMask = "00/00/0000;1;_";

}  // namespace

void UpperCaseTyping(QLineEdit* box) {
    // textEdited fires only on user edits, not on setText, so replacing the text here does not
    // trigger itself again. The cursor is put back because setText moves it to the end.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const int at = box->cursorPosition();
        box->setText(text.toUpper());
        box->setCursorPosition(at);
    });
}

QString RecordAdHocTitle(db::Database& db, const AdHocEntry& e, const AdHocClerk& clerk) {
    // Only the first parameters row is read. With no row at all, adHoc is empty and the function
    // returns before p is dereferenced again.
    const auto p = db.first(QStringLiteral(
        "select CodContaRecebimentoAvulso, codcontataxa, moedadinheiro from cadparametos limit 1"));
    const std::optional<int> adHoc = p ? adHocAccount(p->value(QStringLiteral("CodContaRecebimentoAvulso"))) : std::nullopt;
    if (!adHoc)
        return QStringLiteral("Não está informado o Código da Conta de Lançamento Avulso no Cadastro de Parâmetros.");
    // The fee account is required only for a "Taxa" entry; an "Avulso" entry ignores it.
    const std::optional<int> fee = adHocAccount(p->value(QStringLiteral("codcontataxa")));
    if (e.taxa && !fee)
        return QStringLiteral("Não está informado o Código da Conta de Taxa (codcontataxa) no Cadastro de Parâmetros.");
    // Checks run in a fixed order: ad-hoc account, fee account, value, dates, student. The first
    // failure is returned and nothing is written, so an empty result means the insert below ran.
    if (e.valor <= Money()) return QStringLiteral("Não foi informa um valor válido para este lançamento.");
    if (!e.dtvencimento.isValid() || !e.dtquitacao.isValid())
        return QStringLiteral("Informe datas de vencimento e de quitação válidas.");
    // The student must exist in cadcliente; a code typed without the lookup box being left is
    // caught here.
    if (!db.first(QStringLiteral("select codcli from cadcliente where codcli = :c"), {{"c", e.codcli}}))
        return QStringLiteral("Não foi encotrado este aluno. Informe um aluno cadastrado.");

    const QDate today = Clock::today();
    const int cash = p->value(QStringLiteral("moedadinheiro")).toInt();
    // Order 0, instalment "1", and billing date today. The history is upper-cased and cut to 100
    // characters, and the due and paid dates come as typed.
    receivables::ReceivableTitle t;
    t.numped = 0;
    t.parcela = QStringLiteral("1");
    t.codcli = e.codcli;
    t.historico = e.historico.toUpper().left(100);
    t.vlliq = e.valor;
    t.dtfaturamento = today;
    t.dtvencimento = e.dtvencimento;
    t.dtquitacao = e.dtquitacao;
    // Both payment means fields carry the cash means: one as the number, moedaorig as its decimal
    // text.
    t.moeda = cash;
    t.moedaorig = QString::number(cash);
    // "Taxa" books to the fee account; otherwise the title goes to the ad-hoc account.
    t.codconta = e.taxa ? fee : adHoc;
    t.acertado = QStringLiteral("S");
    t.colegio = e.colegio;
    // The same user is recorded as the author and the one who settled it, together with the
    // session's cash desk.
    t.codusur = clerk.codusur;
    t.codusurbaixa = clerk.codusur;
    t.nomeusur = clerk.login;
    t.codcaixa = clerk.codcaixa;
    // A back-dated (or future-dated) receipt belongs to the closed cash day of its date.
    if (e.dtquitacao != today) t.cxencerrado = e.dtquitacao;
    // A single insert. The empty string returned afterwards is the success signal btnNovoClick
    // tests.
    receivables::InsertTitles(db, {t});
    return {};
}

// A picker with the registry's student search, shown under this window's own captions.
ui::PickerDefinition TfrmProcuraAlunoLancamento() {
    return receivables::StudentPickerDefinition(QStringLiteral("Procura Aluno"),
                                                QStringLiteral("Digite o nome do(a) Aluno(a) desejado(a):"));
}

TfrmRecebimentoAvulso::TfrmRecebimentoAvulso(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRecebimentoAvulso"));
    setWindowTitle(QStringLiteral("Inserir Contas Receber Avulso"));
    resize(640, 420);
    addTitle(QStringLiteral("Inserir Contas Receber Avulso"));
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    auto* novo = new QPushButton(QStringLiteral("Novo"), topBar());
    novo->setObjectName(QStringLiteral("btnNovo"));
    novo->setAutoDefault(false);
    bar->addWidget(novo);
    connect(novo, &QPushButton::clicked, this, [this] { btnNovoClick(); });
    connect(addExitButton(), &QPushButton::clicked, this, &QWidget::close);

    auto* form = new QFormLayout(workArea());
    // Every line edit gets this window as event filter, which is how eventFilter paints the
    // focused box yellow.
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(workArea());
        e->setObjectName(QString::fromLatin1(name));
        e->installEventFilter(this);
        return e;
    };
    edtAluno_ = box("edtAluno");
    // No validator is set, so anything may be typed. Non-numeric text is read by toLongLong as 0
    // and then fails the student lookup.
    edtAluno_->setValidator(nullptr);
    edtAluno_->setMaximumWidth(100);
    lblCliente_ = PayoffValue(QStringLiteral("lblCliente"));
    lblEndereco_ = PayoffValue(QStringLiteral("lblEndereco"));
    lblBairro_ = PayoffValue(QStringLiteral("lblBairro"));
    lblCidade_ = PayoffValue(QStringLiteral("lblCidade"));
    for (QLabel* l : {lblCliente_, lblEndereco_, lblBairro_, lblCidade_}) l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edtHistorico_ = box("edtHistorico");
    ui::LimitCharacters(edtHistorico_, 100);
    edtValor_ = box("edtValor");
    edtValor_->setAlignment(Qt::AlignRight);
    edtValor_->setMaximumWidth(130);
    const QString mask = ui::EditMask(QString::fromLatin1(kAdHocDateMask)).inputMask();
    // Both dates start at today. Unless the payment date is changed, the record gets no
    // cxencerrado date.
    const QString today = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    edtVencimento_ = box("edtVencimento");
    edtVencimento_->setInputMask(mask);
    edtVencimento_->setText(today);
    edtVencimento_->setMaximumWidth(110);
    edtQuitacao_ = box("edtQuitacao");
    edtQuitacao_->setInputMask(mask);
    edtQuitacao_->setText(today);
    edtQuitacao_->setMaximumWidth(110);
    edtQuitacao_->setToolTip(QStringLiteral("Altere a data da quitação para lançar algo retroativo."));
    cmbTipo_ = new QComboBox(workArea());
    cmbTipo_->setObjectName(QStringLiteral("cmbTipo"));
    cmbTipo_->addItems({QStringLiteral("Taxa"), QStringLiteral("Avulso")});
    // Index 1, "Avulso", is the default, so an entry goes to the ad-hoc account unless "Taxa" is
    // picked.
    cmbTipo_->setCurrentIndex(1);
    auto* option = new QWidget(workArea());
    auto* optionRow = new QHBoxLayout(option);
    optionRow->setContentsMargins(0, 0, 0, 0);
    rbEscola_ = new QRadioButton(QStringLiteral("Escola"), option);
    rbColegio_ = new QRadioButton(QStringLiteral("Colégio"), option);
    rbColegio_->setObjectName(QStringLiteral("rbColegio"));
    // "Escola" starts checked, which records colegio "N".
    rbEscola_->setChecked(true);
    optionRow->addWidget(rbEscola_);
    optionRow->addWidget(rbColegio_);
    optionRow->addStretch(1);

    form->addRow(QStringLiteral("Aluno:"), edtAluno_);
    form->addRow(QString(), lblCliente_);
    form->addRow(QStringLiteral("Endereço:"), lblEndereco_);
    form->addRow(QStringLiteral("Bairro:"), lblBairro_);
    form->addRow(QStringLiteral("Cidade:"), lblCidade_);
    form->addRow(QStringLiteral("Histórico:"), edtHistorico_);
    form->addRow(QStringLiteral("Valor:"), edtValor_);
    form->addRow(QStringLiteral("Vencimento:"), edtVencimento_);
    form->addRow(QStringLiteral("Dt. Quitação:"), edtQuitacao_);
    form->addRow(QStringLiteral("Tipo:"), cmbTipo_);
    form->addRow(QStringLiteral("Opção:"), option);

    // Leaving the code box looks the student up and fills the address labels.
    ui::OnEditingFinished(edtAluno_, this, [this] { edtAlunoExit(); });
    connect(edtValor_, &QLineEdit::editingFinished, this, [this] {
        // An empty value becomes "0"; recording it is then refused as not a valid value.
        if (edtValor_->text().trimmed().isEmpty()) edtValor_->setText(QStringLiteral("0"));
    });
    UpperCaseTyping(edtHistorico_);
}

bool TfrmRecebimentoAvulso::eventFilter(QObject* watched, QEvent* event) {
    // The box being edited stands out in yellow.
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn) edit->setStyleSheet(QStringLiteral("background: yellow;"));
        if (event->type() == QEvent::FocusOut) edit->setStyleSheet(QString());
    }
    // The event is never consumed here; it still reaches the base filter.
    return ui::BaseWindow::eventFilter(watched, event);
}

// An empty result clears all four labels, so a stale student never stays on screen next to a new
// code.
void TfrmRecebimentoAvulso::showStudent(const std::optional<db::Row>& s) {
    lblCliente_->setText(s ? s->value(QStringLiteral("cliente")).toString() : QString());
    lblEndereco_->setText(s ? s->value(QStringLiteral("endereco")).toString() : QString());
    lblBairro_->setText(s ? s->value(QStringLiteral("bairro")).toString() : QString());
    lblCidade_->setText(s ? s->value(QStringLiteral("cidade")).toString() : QString());
}

void TfrmRecebimentoAvulso::edtAlunoExit() {
    // An empty box is treated as code 0 and looked up like any other code.
    if (edtAluno_->text().trimmed().isEmpty()) edtAluno_->setText(QStringLiteral("0"));
    std::optional<db::Row> student;
    try {
        student = db::Database::main().first(
            QStringLiteral("select codcli, cliente, endereco, bairro, cidade from cadcliente where codcli = :c"),
            {{"c", edtAluno_->text().trimmed().toLongLong()}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    showStudent(student);
    // A found student ends here; only a missing one leads to the picker offer.
    if (student) return;
    if (!ui::Dialogs::ask(QStringLiteral("Não foi encotrado este aluno. Deseja procurar em uma lista agora?"),
                          ui::Dialogs::attention(), this))
        return;
    // The chosen student's code is put in the box and the exit runs again. That call reloads the
    // labels from the database, as a typed code would.
    ui::Picker picker(TfrmProcuraAlunoLancamento(), this);
    picker.setObjectName(QStringLiteral("frmProcuraAlunoLancamento"));
    if (const auto chosen = picker.choose()) {
        edtAluno_->setText(chosen->value(QStringLiteral("codcli")).toString());
        edtAlunoExit();
    }
}

void TfrmRecebimentoAvulso::btnNovoClick() {
    AdHocEntry e;
    // Values are read from the boxes as they stand. An unparsable amount becomes zero and a date
    // left unfinished becomes invalid, and both are then refused by RecordAdHocTitle.
    e.codcli = edtAluno_->text().trimmed().toLongLong();
    e.historico = edtHistorico_->text();
    const auto amount = TypedAmount(edtValor_->text());
    e.valor = amount ? *amount : Money();
    e.dtvencimento = QDate::fromString(edtVencimento_->text(), QStringLiteral("dd/MM/yyyy"));
    e.dtquitacao = QDate::fromString(edtQuitacao_->text(), QStringLiteral("dd/MM/yyyy"));
    e.taxa = cmbTipo_->currentText() == QLatin1String("Taxa");
    e.colegio = rbColegio_->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    // Declining the confirmation closes the window without recording; recorded() stays false.
    if (!ui::Dialogs::ask(QStringLiteral("Deseja inserir este recebimento avulso?"), ui::Dialogs::attention(), this)) {
        close();
        return;
    }
    QString refusal;
    try {
        // The clerk comes from the session: user code, login and current cash desk.
        refusal = RecordAdHocTitle(db::Database::main(), e,
                                   {ui::Session::CurrentUserCode().toInt(), ui::Session::CurrentLogin(),
                                    ui::Session::CurrentCashDesk().toInt()});
    } catch (const db::DbError& err) {
        ui::Dialogs::dbError(err, this);
        return;
    }
    // A refusal keeps the window open with everything typed, so the cashier can fix it and try
    // again.
    if (!refusal.isEmpty()) {
        ui::Dialogs::warn(refusal, ui::Dialogs::attention(), this);
        return;
    }
    // The caller reads recorded() after the window closes to learn whether a title was written.
    recorded_ = true;
    close();
}

}  // namespace tessaly::cashdesk
