/*
 * Two windows for correcting tuition titles: a list searched by student name, due-date bounds and
 * a settled-only switch, and a modal editor for one listed title's value, due date and discounted
 * value. The list reloads on typed changes, on the checkbox, on the button or on F5. A double
 * click or Enter on the grid builds an EditableTitle from the current row and runs the editor,
 * through exec() or through a replaceable runner held in a function-local static. When the editor
 * reports a change, the list is searched again and the cursor goes back to the same codrec. The
 * editor writes on leaving through SaveEditedTitle, deletes through DeleteEditedTitle, and stays
 * open when a value is refused.
 */
#include "receivables/TfrmEdicaoMensalidades.h"

#include "core/Clock.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {

namespace {

// One format both shows and parses dates, matching the 99/99/9999 input mask of the date boxes.
const QString kDate = QStringLiteral("dd/MM/yyyy");

// An invalid value leaves only the mask in the box, and QDate::fromString later reads that back as
// an invalid date.
QLineEdit* DateEdit(const QString& name, const QDate& value) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setInputMask(QStringLiteral("99/99/9999;_"));
    edit->setMaximumWidth(110);
    if (value.isValid()) edit->setText(value.toString(kDate));
    return edit;
}

// A title's amount; empty when the title holds none.
QLineEdit* MoneyEdit(const QString& name, const std::optional<Money>& value) {
    auto* edit = new QLineEdit(value ? value->format() : QString());
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(140);
    return edit;
}

// A single runner shared by every list window. It stays empty until setEditorRunner installs one,
// and editCurrent then uses exec().
TfrmEdicaoMensalidades::EditorRunner& editorRunner() {
    static TfrmEdicaoMensalidades::EditorRunner runner;
    return runner;
}

}  // namespace

// ---- the edit window ----

TfrmEditaMensalidade::TfrmEditaMensalidade(const EditableTitle& listed, qint64 codcli, const QString& cliente,
                                           QWidget* parent)
    : ui::BaseWindow(parent), listed_(listed) {
    setObjectName(QStringLiteral("frmEditaMensalidade"));
    setWindowTitle(QStringLiteral("Edição de Mensalidade"));
    addTitle(QStringLiteral("Edição de Mensalidade"));
    // Esc writes before closing: handleKey takes it.
    setEscapeCloses(false);
    resize(460, 270);
    auto* v = new QVBoxLayout(workArea());
    auto* aluno = new QLabel(cliente);
    aluno->setObjectName(QStringLiteral("lblAluno"));
    aluno->setStyleSheet(QStringLiteral("font-weight: bold"));
    v->addWidget(aluno);
    auto* form = new QFormLayout;
    // The student code is shown read-only and kept out of the tab order; only the three boxes
    // below are edited.
    auto* codigo = new QLineEdit(QString::number(codcli));
    codigo->setObjectName(QStringLiteral("edtCodigo"));
    codigo->setReadOnly(true);
    codigo->setFocusPolicy(Qt::NoFocus);
    codigo->setMaximumWidth(100);
    valor_ = MoneyEdit(QStringLiteral("edtValor"), listed.vlliq);
    vencimento_ = DateEdit(QStringLiteral("edtVencimento"), listed.dtvencimento);
    descontado_ = MoneyEdit(QStringLiteral("edtVlDescontado"), listed.VlDescontado);
    form->addRow(QStringLiteral("CÓDIGO"), codigo);
    form->addRow(QStringLiteral("VALOR"), valor_);
    form->addRow(QStringLiteral("VENCIMENTO"), vencimento_);
    form->addRow(QStringLiteral("VL. DESCONTADO"), descontado_);
    v->addLayout(form);
    v->addStretch();
    auto* buttons = new QHBoxLayout;
    const QList<QPushButton*> row =
        addButtonRow(buttons, {{QStringLiteral("Excluir [F8]"), QStringLiteral("btnExcluir")},
                               {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(row.at(0), &QPushButton::clicked, this, &TfrmEditaMensalidade::excluirClick);
    connect(row.at(1), &QPushButton::clicked, this, &TfrmEditaMensalidade::sairClick);
    v->addLayout(buttons);
    valor_->setFocus();
}

// Esc goes through sairClick, so leaving with Esc writes or refuses just like the button does; F8
// asks to delete. Other keys go to the base class.
bool TfrmEditaMensalidade::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        sairClick();
        return true;
    }
    if (event->key() == Qt::Key_F8) {
        excluirClick();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

bool TfrmEditaMensalidade::sairClick() {
    // Starts from the listed title and replaces only the three edited fields, so anything the
    // window does not show passes through unchanged. SaveEditedTitle receives both the listed and
    // the edited title.
    EditableTitle edited = listed_;
    bool ok = true;
    // A box left empty over a value the title does not hold leaves it without one.
    const bool noValue = valor_->text().trimmed().isEmpty() && !listed_.vlliq;
    // The one flag ok serves both parses; each parse is checked before the next one can overwrite
    // it.
    edited.vlliq = noValue ? std::nullopt : std::optional(Money::parse(valor_->text(), &ok));
    if (!ok) {
        ui::Dialogs::error(QStringLiteral("Valor inválido. Informe o valor com vírgula decimal, por exemplo 350,00."),
                           ui::Dialogs::attention(), this);
        valor_->setFocus();
        return false;
    }
    // An emptied discounted value is zero; one the title does not hold stays missing.
    if (descontado_->text().trimmed().isEmpty())
        edited.VlDescontado = listed_.VlDescontado ? std::optional(Money()) : std::nullopt;
    else
        edited.VlDescontado = Money::parse(descontado_->text(), &ok);
    if (!ok) {
        ui::Dialogs::error(QStringLiteral("Valor descontado inválido."), ui::Dialogs::attention(), this);
        descontado_->setFocus();
        return false;
    }
    // The due date is not checked here; an unreadable date reaches SaveEditedTitle as an invalid
    // QDate.
    edited.dtvencimento = QDate::fromString(vencimento_->text(), kDate);
    EditOutcome out;
    try {
        // A database error keeps the window open with changed_ unset, so the list is not reloaded.
        out = SaveEditedTitle(db::Database::main(), listed_, edited);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    if (out.kind == EditOutcome::Kind::Refused) {
        ui::Dialogs::error(out.message, ui::Dialogs::attention(), this);
        (edited.dtvencimento.isValid() ? valor_ : vencimento_)->setFocus();
        return false;
    }
    // ChangedMeanwhile still closes the window, after the warning, and marks it changed so the
    // list reloads.
    if (out.kind == EditOutcome::Kind::ChangedMeanwhile) ui::Dialogs::warn(out.message, ui::Dialogs::attention(), this);
    changed_ = true;
    accept();
    return true;
}

// Only a cancelled question or a database error keeps the window open. Any outcome of
// DeleteEditedTitle shows its message (information for Saved, a warning otherwise), sets changed_
// and closes, so the list reloads.
void TfrmEditaMensalidade::excluirClick() {
    if (!ui::Dialogs::ask(QStringLiteral("Deseja realmente excluir esta parcela?"), ui::Dialogs::attention(), this))
        return;
    EditOutcome out;
    try {
        out = DeleteEditedTitle(db::Database::main(), listed_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (out.kind == EditOutcome::Kind::Saved)
        ui::Dialogs::info(out.message, ui::Dialogs::attention(), this);
    else
        ui::Dialogs::warn(out.message, ui::Dialogs::attention(), this);
    changed_ = true;
    accept();
}

// ---- the list window ----

TfrmEdicaoMensalidades::EditorRunner TfrmEdicaoMensalidades::setEditorRunner(EditorRunner runner) {
    // Returns the previous runner so a caller can put it back afterwards.
    EditorRunner old = std::move(editorRunner());
    editorRunner() = std::move(runner);
    return old;
}

// No search runs here, so the grid stays empty until the first typed change, the checkbox, the
// button or F5.
TfrmEdicaoMensalidades::TfrmEdicaoMensalidades(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmEdicaoMensalidades"));
    setWindowTitle(QStringLiteral("Edição de Mensalidades"));
    addTitle(QStringLiteral("Edição de Mensalidades"));
    resize(1000, 620);
    auto* v = new QVBoxLayout(workArea());
    auto* filters = new QHBoxLayout;
    auto* nameBox = new QVBoxLayout;
    nameBox->addWidget(new QLabel(QStringLiteral("DIGITE O NOME DO ALUNO")));
    nome_ = new QLineEdit;
    nome_->setObjectName(QStringLiteral("edtNome"));
    // The event filter lets the Down arrow move from the name box into the grid.
    nome_->installEventFilter(this);
    connect(nome_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int at = nome_->cursorPosition();
            nome_->setText(text.toUpper());
            nome_->setCursorPosition(at);
        }
    });
    ui::FollowText(nome_, [this] { search(); }, ui::FollowedSearch::Changes::Typed);
    nameBox->addWidget(nome_);
    filters->addLayout(nameBox, 1);
    const QDate today = Clock::today();
    // The due-date bounds start one year before and one year after today.
    data1_ = DateEdit(QStringLiteral("edtData1"), today.addDays(-365));
    data2_ = DateEdit(QStringLiteral("edtData2"), today.addDays(365));
    auto* dates = new QVBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("Vencimento entre")));
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(data1_);
    dateRow->addWidget(new QLabel(QStringLiteral("e")));
    dateRow->addWidget(data2_);
    dates->addLayout(dateRow);
    filters->addLayout(dates);
    quitados_ = new QCheckBox(QStringLiteral("Somente os quitados"));
    quitados_->setObjectName(QStringLiteral("chkQuitados"));
    connect(quitados_, &QCheckBox::clicked, this, &TfrmEdicaoMensalidades::search);
    filters->addWidget(quitados_, 0, Qt::AlignBottom);
    auto* pesquisar = new QPushButton(QStringLiteral("Pesquisar [F5]"));
    pesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    // Not auto-default, so Enter in a box does not press Pesquisar.
    pesquisar->setAutoDefault(false);
    connect(pesquisar, &QPushButton::clicked, this, &TfrmEdicaoMensalidades::search);
    filters->addWidget(pesquisar, 0, Qt::AlignBottom);
    v->addLayout(filters);

    model_ = new ui::QueryModel(this);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    ui::SetupGrid(grid_);
    // Filtered so that Enter on the grid edits the current title.
    grid_->installEventFilter(this);
    connect(grid_, &QTableView::doubleClicked, this, &TfrmEdicaoMensalidades::editCurrent);
    v->addWidget(grid_, 1);
    auto* buttons = new QHBoxLayout;
    const QList<QPushButton*> row =
        addButtonRow(buttons, {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(row.at(0), &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(buttons);
    nome_->setFocus();
}

bool TfrmEdicaoMensalidades::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        search();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

// Returns true for the two keys it handles so they go no further; everything else goes to the base
// class.
bool TfrmEdicaoMensalidades::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == nome_ && key == Qt::Key_Down) {
            grid_->setFocus();
            return true;
        }
        if (watched == grid_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            editCurrent();
            return true;
        }
    }
    return ui::BaseWindow::eventFilter(watched, event);
}

void TfrmEdicaoMensalidades::search() {
    // Both bounds must parse. The cursor goes to the first bad one, which is data1_ when both are
    // bad.
    const QDate from = QDate::fromString(data1_->text(), kDate);
    const QDate to = QDate::fromString(data2_->text(), kDate);
    if (!from.isValid() || !to.isValid()) {
        ui::Dialogs::error(QStringLiteral("Informe datas de vencimento válidas."), ui::Dialogs::attention(), this);
        (from.isValid() ? data2_ : data1_)->setFocus();
        return;
    }
    const auto [sql, params] = TuitionEditingStatement(nome_->text(), quitados_->isChecked(), from, to);
    try {
        model_->load(sql, params);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    searched_ = true;
    // codrec, codcli, VlDescontado and dtquitacao have no caption but are loaded with each row,
    // and EditableTitleOf and editCurrent read them.
    ui::ApplyColumns(grid_, model_,
                     {ui::ListColumn(QStringLiteral("cliente"), QStringLiteral("ALUNO")),
                      ui::ListColumn(QStringLiteral("parcela"), QStringLiteral("PARCELA")),
                      ui::ListColumn(QStringLiteral("vlliq"), QStringLiteral("VALOR"), ui::ColumnFormat::Money),
                      ui::ListColumn(QStringLiteral("dtvencimento"), QStringLiteral("VENCIMENTO"),
                                     ui::ColumnFormat::Date),
                      ui::ListColumn(QStringLiteral("codrec"), {}, ui::ColumnFormat::Text, {}, true),
                      ui::ListColumn(QStringLiteral("codcli"), {}, ui::ColumnFormat::Text, {}, true),
                      ui::ListColumn(QStringLiteral("VlDescontado"), {}, ui::ColumnFormat::Text, {}, true),
                      ui::ListColumn(QStringLiteral("dtquitacao"), {}, ui::ColumnFormat::Text, {}, true)});
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("cliente")), 480);
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("vlliq")), 130);
    grid_->setColumnWidth(model_->columnOf(QStringLiteral("dtvencimento")), 130);
    // Row 0 becomes current only when the view has no valid current index after the reload.
    // positionOn then moves the cursor to the edited title.
    if (model_->rowCount() > 0 && !grid_->currentIndex().isValid()) grid_->setCurrentIndex(model_->index(0, 0));
}

// A linear search by codrec. When the title no longer appears, for example deleted or filtered
// out, the current index stays where the reload left it.
void TfrmEdicaoMensalidades::positionOn(qint64 codrec) {
    for (int r = 0; r < model_->rowCount(); ++r) {
        if (model_->value(r, QStringLiteral("codrec")).toLongLong() == codrec) {
            grid_->setCurrentIndex(model_->index(r, 0));
            return;
        }
    }
}

// The editor is a stack object parented to this window and runs modally. When it returns,
// changedSomething decides whether the list is reloaded.
void TfrmEdicaoMensalidades::editCurrent() {
    const QModelIndex current = grid_->currentIndex();
    if (!current.isValid()) return;
    const db::Row r = model_->rowAt(current.row());
    // The listed title is kept from before the reload so its codrec can find the same row
    // afterwards.
    const EditableTitle listed = EditableTitleOf(r);
    TfrmEditaMensalidade editor(listed, r.value("codcli").toLongLong(), r.value("cliente").toString(), this);
    if (editorRunner())
        editorRunner()(editor);
    else
        editor.exec();
    if (!editor.changedSomething()) return;
    search();
    positionOn(listed.codrec);
}

}  // namespace tessaly::receivables
