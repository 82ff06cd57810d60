/*
 * Message registry over cadmensagens, listed with the student's name from cadcliente. The
 * constructor adds a first tab, "Lista de Alunos", whose upper-casing search box reruns
 * searchStudents and whose context menu loads a student and starts a message; the list page also
 * gains a read-only box with the current message's text. codcli_, set only by loadStudent, is the
 * student a new message is written for, and stateChanged enables "Novo" only while one is loaded
 * and nothing is being edited. checkRow raises reactivate_ when an ended ("E") message is saved
 * after a confirmation, and saveRow then calls ReactivateMessage after the base save. deleteRow
 * calls EndMessage instead of deleting the row.
 */
#include "communication/TfrmCadMensagens.h"

#include "communication/StudentMessages.h"
#include "core/Clock.h"
#include "core/Text.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QAction>
#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::communication {

using ui::Field;

TfrmCadMensagens::TfrmCadMensagens(QWidget* parent) : RegistryWindow(parent) {
    setWindowTitle(QStringLiteral("Cadastro de Mensagens"));
    setTable(QStringLiteral("cadmensagens"), QStringLiteral("codmensagem"));
    setList({{"cadmensagens.codmensagem", "Mensagem", ui::ColumnFormat::Text, {}, true},
             {"cadmensagens.codcli", "Cód.Aluno"},
             {"cadcliente.cliente", "Aluno"},
             {"cadmensagens.datamensagem", "Dt Mensagem", ui::ColumnFormat::Date},
             {"cadmensagens.codusuario", "Cód. Usuário"},
             {"cadmensagens.usuario", "Usuário"},
             {"cadmensagens.status", "Status"},
             {"cadmensagens.mensagem", "Texto", ui::ColumnFormat::Text, {}, true}},
            {"cadcliente.cliente"});
    // An inner join: a message whose codcli has no cadcliente row is not listed.
    listQuery().from = QStringLiteral("cadmensagens join cadcliente on cadcliente.codcli = cadmensagens.codcli");
    listQuery().orderBy = QStringLiteral("cadcliente.cliente, cadmensagens.codmensagem");
    setSearchCaption(QStringLiteral("Aluno:"));
    setDeleteWhen(DeleteWhen::RowShown);
    texts().deleteQuestion = QStringLiteral("Deseja realmente excluir essa mensagem?");
    tabs()->setTabText(tabs()->indexOf(listPage()), QStringLiteral("Lista de Mensagens"));
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Detalhes da Mesagem"));

    // The text of the message chosen in the list, under it.
    memMensagemLista_ = new QPlainTextEdit;
    memMensagemLista_->setObjectName(QStringLiteral("memMensagemLista"));
    memMensagemLista_->setReadOnly(true);
    memMensagemLista_->setMaximumHeight(110);
    // The text box is placed only when the list page's layout is a QVBoxLayout; otherwise it is
    // created but not shown.
    if (auto* box = qobject_cast<QVBoxLayout*>(listPage()->layout())) box->addWidget(memMensagemLista_);
    connect(listView()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The text is read from the model by the column name "mensagem", so that column
                // has to stay in the list above.
                memMensagemLista_->setPlainText(current.isValid() ? listModel()->value(current.row(), "mensagem").toString()
                                                                  : QString());
            });

    // "Lista de Alunos", first tab.
    auto* studentsPage = new QWidget;
    studentsPage->setObjectName(QStringLiteral("tabAlunos"));
    auto* sl = new QVBoxLayout(studentsPage);
    sl->addWidget(new QLabel(QStringLiteral("Digite o Nome do Aluno:")));
    edtBuscaAluno_ = new QLineEdit;
    edtBuscaAluno_->setObjectName(QStringLiteral("edtBuscaAluno"));
    connect(edtBuscaAluno_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited is emitted only for typing, so the setText below does not trigger this lambda
        // again.
        const QString upper = text.toUpper();
        if (upper != text) edtBuscaAluno_->setText(upper);
    });
    ui::FollowText(edtBuscaAluno_, [this] { searchStudents(); }, ui::FollowedSearch::Changes::Typed);
    sl->addWidget(edtBuscaAluno_);
    gridAlunos_ = new QTableView;
    gridAlunos_->setObjectName(QStringLiteral("gridAlunos"));
    gridAlunos_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridAlunos_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridAlunos_->horizontalHeader()->setStretchLastSection(true);
    alunos_ = new ui::QueryModel(this);
    alunos_->setHeaders({QStringLiteral("Código"), QStringLiteral("Cliente")});
    gridAlunos_->setModel(alunos_);
    gridAlunos_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridAlunos_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* create = menu.addAction(QStringLiteral("Criar mensagem para esse aluno"));
        // Enabled only outside editing and with a student of positive code current in the grid.
        create->setEnabled(!isEditing() && chosenStudent() > 0);
        if (menu.exec(gridAlunos_->viewport()->mapToGlobal(at)) == create) createMessageFor(chosenStudent());
    });
    sl->addWidget(gridAlunos_, 1);
    tabs()->insertTab(0, studentsPage, QStringLiteral("Lista de Alunos"));

    lblAluno_ = new QLabel;
    lblAluno_->setObjectName(QStringLiteral("lblAluno"));
    detailForm()->addRow(QStringLiteral("Aluno:"), lblAluno_);
    addField(Field::date("datamensagem").label("Data.:").readOnly());
    addField(Field::text("usuario").label("Usuário.......:").readOnly());
    addField(Field::integer("codusuario").label("Cód. Usuário:").readOnly());
    addField(Field::integer("repeticao")
                 .label("Repetições")
                 .hint("Informe quantas vezes deseja que o aluno veja essa mensagem")
                 .initial(1));
    addField(Field::memo("mensagem").label("Mensagem:"));
    // Fills the students grid once, before the window is shown.
    searchStudents();
    tabs()->setCurrentIndex(0);
    resize(820, 560);
}

void TfrmCadMensagens::searchStudents() {
    try {
        // The search box's text, passed through LikeLiteral and followed by "%", matches names
        // that start with it; a database error is reported in a dialog.
        alunos_->load(QStringLiteral("select codcli, cliente from cadcliente where cliente like :busca order by cliente"),
                      {{"busca", LikeLiteral(edtBuscaAluno_->text()) + QLatin1Char('%')}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

int TfrmCadMensagens::chosenStudent() const {
    const QModelIndex at = gridAlunos_->currentIndex();
    // 0 stands for no student chosen; the callers test for a code above 0.
    return at.isValid() ? alunos_->value(at.row(), "codcli").toInt() : 0;
}

bool TfrmCadMensagens::loadStudent(int codcli) {
    // Refused while editing, so the student of a message being written cannot change; a code not
    // in cadcliente also returns false, leaving codcli_ and the label as they were.
    if (isEditing()) return false;
    const auto row = database().first(QStringLiteral("select codcli, cliente from cadcliente where codcli = :c"),
                                      {{"c", codcli}});
    if (!row) return false;
    codcli_ = codcli;
    lblAluno_->setText(row->value("cliente").toString());
    // Called directly so the "Novo" button follows the new codcli_.
    stateChanged();
    return true;
}

void TfrmCadMensagens::createMessageFor(int codcli) {
    // "Novo" is pressed only when the student was loaded.
    if (loadStudent(codcli)) btnNovoClick();
}

void TfrmCadMensagens::mouseDoubleClickEvent(QMouseEvent* event) {
    // Loads the student current in the grid, if any, before the base class handles the double
    // click.
    if (const int c = chosenStudent(); c > 0) loadStudent(c);
    RegistryWindow::mouseDoubleClickEvent(event);
}

// The window opens on the students list.
void TfrmCadMensagens::showEvent(QShowEvent* event) {
    RegistryWindow::showEvent(event);
    // Only the first showing outside editing moves to the students tab; later showings keep the
    // tab that was open.
    if (!shownOnce_ && !isEditing()) tabs()->setCurrentIndex(0);
    shownOnce_ = true;
}

void TfrmCadMensagens::newRowValues(db::Row& values) {
    // Cleared when a new row starts, so a flag left by an earlier abandoned save cannot reach this
    // one.
    reactivate_ = false;
    // These only fill the read-only inputs; saveRow sets them again for a new row, so the stored
    // date and user are the ones at "Salvar", not at "Novo".
    values.insert("datamensagem", Clock::today());
    values.insert("usuario", ui::Session::CurrentLogin());
    values.insert("codusuario", ui::Session::CurrentUserCode().toInt());
}

bool TfrmCadMensagens::checkRow(db::Row& values, bool isNew) {
    reactivate_ = false;
    // A repetition count below 1, such as 0 or -2, is saved as 1.
    if (values.value("repeticao").toInt() < 1) values.insert("repeticao", 1);
    // The status tested is the stored row's, and only when editing; a "no" returns false with
    // reactivate_ still false.
    if (!isNew && currentRow().value("status").toString() == QLatin1String("E")) {
        if (!ui::Dialogs::ask(
                QStringLiteral("Esta mensagem está encerrada. Deseja reativá-la para que o aluno volte a recebê-la?"),
                ui::Dialogs::question(), this))
            return false;
        reactivate_ = true;
    }
    return true;
}

void TfrmCadMensagens::saveRow(db::Row& values, bool isNew) {
    // codcli has no input of its own, so a new message takes it only from the loaded student, with
    // status "A" and no repetitions done.
    if (isNew) {
        values.insert("codcli", codcli_);
        values.insert("datamensagem", Clock::today());
        values.insert("usuario", ui::Session::CurrentLogin());
        values.insert("codusuario", ui::Session::CurrentUserCode().toInt());
        values.insert("status", QStringLiteral("A"));
        values.insert("repeticaoefetuada", 0);
    }
    RegistryWindow::saveRow(values, isNew);
    // Runs after the base save; the key comes from the saved values, or from currentKey() when
    // they do not hold codmensagem.
    if (reactivate_)
        ReactivateMessage(database(), values.value("codmensagem", currentKey()).toLongLong());
}

// Messages are never deleted: "Excluir" ends them.
void TfrmCadMensagens::deleteRow(const db::Row& row) {
    // The base class is not called, so the row stays in the table.
    EndMessage(database(), row.value("codmensagem").toLongLong());
}

void TfrmCadMensagens::rowShown(const db::Row& row) {
    // Showing a stored message also loads its student, so a following "Novo" writes for the same
    // student.
    if (!row.isEmpty() && !isEditing()) loadStudent(row.value("codcli").toInt());
}

// Only the "Novo" button is adjusted here.
void TfrmCadMensagens::stateChanged() {
    // A message is written for a chosen student only.
    if (QPushButton* b = button(Button::New)) b->setEnabled(!isEditing() && codcli_ > 0);
}

}  // namespace tessaly::communication
