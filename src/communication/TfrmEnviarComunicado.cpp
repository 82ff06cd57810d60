/*
 * Lets the user pick a scope (one student, one class or all students) and type a code whose name
 * is looked up on each change. That scope's pending announcements of the current year are added to
 * an in-memory send list shown in the grid; the grid's context menu removes rows. "Atualizar"
 * opens a cloud connection on its own thread, pulls the announcement readings into the main
 * database and then pushes the list, feeding a WorkBar that the gauge mirrors. Every early exit
 * resets the gauge and reports how far the work got. The list is cleared only after the push has
 * finished.
 */
#include "communication/TfrmEnviarComunicado.h"

#include "communication/CloudConnection.h"
#include "core/Clock.h"
#include "ui/Dialogs.h"
#include "ui/LongWork.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly::communication {

TfrmEnviarComunicado::TfrmEnviarComunicado(QWidget* parent) : BaseWindow(parent) {
    setWindowTitle(QStringLiteral("Enviar Comunicado"));
    addTitle(QStringLiteral("Enviar Comunicado"));
    auto* layout = new QVBoxLayout(workArea());

    auto* top = new QHBoxLayout;
    auto* group = new QGroupBox(QStringLiteral("Tipo de Envio"));
    group->setObjectName(QStringLiteral("rgTipoEnvio"));
    auto* gl = new QVBoxLayout(group);
    rbAluno_ = new QRadioButton(QStringLiteral("Um Aluno"));
    rbTurma_ = new QRadioButton(QStringLiteral("Uma Turma"));
    rbTodos_ = new QRadioButton(QStringLiteral("Todos os Alunos"));
    // Checked before the toggled signals are connected, so construction does not call setScope;
    // scope_ already starts as Student and the labels already read "Aluno".
    rbAluno_->setChecked(true);
    for (QRadioButton* r : {rbAluno_, rbTurma_, rbTodos_}) gl->addWidget(r);
    // Each radio reacts only to being turned on; a radio that is unchecked because another was
    // chosen emits false, which is ignored.
    connect(rbAluno_, &QRadioButton::toggled, this, [this](bool on) { if (on) setScope(AnnouncementScope::Student); });
    connect(rbTurma_, &QRadioButton::toggled, this, [this](bool on) { if (on) setScope(AnnouncementScope::Class); });
    connect(rbTodos_, &QRadioButton::toggled, this, [this](bool on) { if (on) setScope(AnnouncementScope::AllStudents); });
    top->addWidget(group);

    auto* boxes = new QGridLayout;
    lblCodigo_ = new QLabel(QStringLiteral("Cód. Aluno"));
    lblNome_ = new QLabel(QStringLiteral("Aluno"));
    edtCodigo_ = new QLineEdit;
    edtCodigo_->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo_->setMaximumWidth(90);
    edtNome_ = new QLineEdit;
    edtNome_->setObjectName(QStringLiteral("edtNome"));
    edtNome_->setReadOnly(true);
    edtNome_->setMinimumWidth(300);
    // Each keystroke runs one query, so the name follows the code as it is typed.
    connect(edtCodigo_, &QLineEdit::textChanged, this, [this] { lookUpName(); });
    boxes->addWidget(lblCodigo_, 0, 0);
    boxes->addWidget(lblNome_, 0, 1);
    boxes->addWidget(edtCodigo_, 1, 0);
    boxes->addWidget(edtNome_, 1, 1);
    top->addLayout(boxes);
    const QList<QPushButton*> b = addButtonRow(top,
                                               {{QStringLiteral("Inserir"), QStringLiteral("btnInserir")},
                                                {QStringLiteral("Atualizar"), QStringLiteral("btnAtualizar")},
                                                {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                                               1);
    btnInserir_ = b[0];
    connect(b[0], &QPushButton::clicked, this, &TfrmEnviarComunicado::btnInserirClick);
    connect(b[1], &QPushButton::clicked, this, &TfrmEnviarComunicado::btnAtualizarClick);
    connect(b[2], &QPushButton::clicked, this, &QDialog::reject);
    // Hidden until btnAtualizarClick hands it to LongWork::offerStop; no focus, so Esc and
    // keyboard work stay with the window.
    btnParar_ = new QPushButton(QStringLiteral("Parar [Esc]"));
    btnParar_->setObjectName(QStringLiteral("btnParar"));
    btnParar_->setFocusPolicy(Qt::NoFocus);
    btnParar_->hide();
    top->addWidget(btnParar_);
    layout->addLayout(top);

    // The six columns follow the order of the cells that showList writes.
    grid_ = new QTableWidget(0, 6);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Cód. Comunicado"), QStringLiteral("Cód. Cliente"),
                                      QStringLiteral("Cliente"), QStringLiteral("Comunicado"),
                                      QStringLiteral("Dt. Comunicado"), QStringLiteral("Hr. Comunicado")});
    grid_->setColumnWidth(2, 250);
    grid_->setColumnWidth(3, 300);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A right-click shows "Retirar Comunicado", which acts on the grid's current row.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* retirar = new QAction(QStringLiteral("Retirar Comunicado"), grid_);
    connect(retirar, &QAction::triggered, this, &TfrmEnviarComunicado::retirarComunicado);
    grid_->addAction(retirar);
    layout->addWidget(grid_, 1);
    gauge_ = new QProgressBar;
    gauge_->setObjectName(QStringLiteral("Gauge1"));
    layout->addWidget(gauge_);
    resize(1000, 560);
}

void TfrmEnviarComunicado::setScope(AnnouncementScope scope) {
    // scope_ is stored before the radios are checked, because checking a radio emits toggled,
    // which calls back into setScope and must find the same scope.
    scope_ = scope;
    rbAluno_->setChecked(scope == AnnouncementScope::Student);
    rbTurma_->setChecked(scope == AnnouncementScope::Class);
    rbTodos_->setChecked(scope == AnnouncementScope::AllStudents);
    // With AllStudents there is no code to type, so the code and name boxes are hidden.
    const bool boxes = scope != AnnouncementScope::AllStudents;
    for (QWidget* w : {static_cast<QWidget*>(lblCodigo_), static_cast<QWidget*>(lblNome_),
                       static_cast<QWidget*>(edtCodigo_), static_cast<QWidget*>(edtNome_)})
        w->setVisible(boxes);
    lblCodigo_->setText(scope == AnnouncementScope::Class ? QStringLiteral("Cód. Turma") : QStringLiteral("Cód. Aluno"));
    lblNome_->setText(scope == AnnouncementScope::Class ? QStringLiteral("Turma") : QStringLiteral("Aluno"));
    // The same code is looked up again in the table of the new scope: code 12 names a student
    // under Student and a class under Class.
    lookUpName();
}

void TfrmEnviarComunicado::setCode(const QString& text) { edtCodigo_->setText(text); }

void TfrmEnviarComunicado::lookUpName() {
    // Cleared first, so a code that is not a number, or the AllStudents scope, leaves the name
    // empty; btnInserirClick refuses to add when it is empty.
    edtNome_->clear();
    bool ok = false;
    const int code = edtCodigo_->text().trimmed().toInt(&ok);
    if (!ok || scope_ == AnnouncementScope::AllStudents) return;
    try {
        const QVariant name =
            scope_ == AnnouncementScope::Student
                ? db::Database::main().scalar(QStringLiteral("select cliente from cadcliente where codcli = :c"), {{"c", code}})
                : db::Database::main().scalar(QStringLiteral("select turma from cadturmas where codturmas = :c"), {{"c", code}});
        edtNome_->setText(name.toString());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmEnviarComunicado::btnInserirClick() {
    // No ok flag here: text that is not a number gives 0. Under AllStudents the box is hidden and
    // its value goes through as it stands.
    const int code = edtCodigo_->text().trimmed().toInt();
    // An empty name means the lookup found nothing for this code, so there is nothing to add.
    if (scope_ != AnnouncementScope::AllStudents && edtNome_->text().isEmpty()) return;
    try {
        const QList<Announcement> found = PendingAnnouncements(db::Database::main(), scope_, code, Clock::today().year());
        // Only a single student gets a "no announcement" notice; a class or the whole year with no
        // results adds nothing, silently.
        if (scope_ == AnnouncementScope::Student && found.isEmpty()) {
            ui::Dialogs::info(QStringLiteral("Sem Comunicado."), ui::Dialogs::attention(), this);
            return;
        }
        AddToSendList(list_, found);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Runs after a database error as well, so the grid always shows the current list_.
    showList();
}

void TfrmEnviarComunicado::retirarComunicado() {
    const int row = grid_->currentRow();
    // currentRow is -1 when no row is selected; grid rows match list_ indices because showList
    // writes row r from list_[r].
    if (row < 0 || row >= list_.size()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Retirar comunicado da lista de envio?"), ui::Dialogs::attention(), this)) return;
    list_.removeAt(row);
    showList();
}

void TfrmEnviarComunicado::btnAtualizarClick() {
    ui::LongWork work(this);
    // If LongWork does not start, nothing is opened or changed.
    if (!work.started()) return;
    // The bar from the first moment, moving by the time while the cloud works (WorkBar); the pull and the
    // push run on the cloud's own thread, this one shows the bar about ten times a second.
    WorkBar bar;
    // Copies the WorkBar snapshot into the gauge and lets LongWork step.
    const auto show = [&] {
        const WorkBar::Shown shown = bar.shown();
        gauge_->setFormat(shown.format);
        gauge_->setRange(0, shown.maximum);
        gauge_->setValue(shown.value);
        work.step();
    };
    // Puts the gauge back to an empty 0-to-1 bar with a percent format before any dialog is shown.
    const auto rest = [&] {
        gauge_->setFormat(QStringLiteral("%p%"));
        gauge_->setRange(0, 1);
        gauge_->setValue(0);
    };
    bar.stage(QStringLiteral("Conectando à nuvem…"));
    show();
    CloudThread cloud(QStringLiteral("cloud_comunicado"));
    cloud.setWaiting(show);
    // While stopping, the bar shows the stop text in place of the stage text, because
    // WorkBar::shown prefers stopText_ once it is set.
    work.offerStop(btnParar_, [&] {
        cloud.stop();
        bar.stopping(QStringLiteral("Parando: desfazendo o que foi feito…"));
    });
    bool pulled = false;
    QString error;
    QString details;
    // A connection failure reports both the error and its details, with nothing pulled.
    if (!cloud.open(QStringLiteral("cloud"), &error, &details)) {
        rest();
        ui::Dialogs::error(error, ui::Dialogs::attention(), this, details);
        return;
    }
    try {
        bar.stage(QStringLiteral("Buscando as leituras dos comunicados…"));
        show();
        cloud.run([&](db::Database& connection) {
            PullAnnouncementReadings(db::Database::main(), connection, {}, &bar);
        });
        // Marks that the pull finished, so a later stop can tell the user that readings were
        // already fetched.
        pulled = true;
        // The pull happens even with an empty list; only the push is skipped.
        if (list_.isEmpty()) {
            rest();
            ui::Dialogs::info(QStringLiteral("Sem comunicado para enviar"), ui::Dialogs::attention(), this);
            return;
        }
        // Switches the bar from creeping by time to counting: with 40 announcements the maximum is
        // 40 and the value starts at 0.
        bar.reached(0, list_.size(), QStringLiteral("Enviando os comunicados… %p%"));
        show();
        // The lambda captures by reference and runs on the cloud thread, so it reads a local copy
        // rather than the window's member.
        const QList<Announcement> list = list_;
        cloud.run([&](db::Database& connection) {
            PushAnnouncements(db::Database::main(), connection, list, {}, &bar);
        });
        show();
    } catch (const CloudWorkStopped&) {
        rest();
        ui::Dialogs::warn(pulled ? QStringLiteral("Envio interrompido: nenhum comunicado da lista foi enviado à nuvem. "
                                                  "As leituras dos comunicados já tinham sido buscadas.")
                                 : QStringLiteral("Atualização interrompida: nenhuma leitura foi buscada e nada foi "
                                                  "alterado na escola nem na nuvem."),
                          ui::Dialogs::attention(), this);
        return;
    } catch (const db::DbError& e) {
        rest();
        ui::Dialogs::dbError(e, this);
        return;
    }
    // The push completed despite a stop request, so the list is treated as sent and cleared, with
    // the reason the stop did not happen.
    if (cloud.stopRefused()) {
        // Asked where the cloud could not undo what it had: the work went on to its end, and says why.
        ui::Dialogs::warn(QStringLiteral("Envio realizado com sucesso.\r\rO trabalho não pôde ser parado: a tabela de "
                                         "comunicados da nuvem não tem transações e não desfaz o que já foi gravado "
                                         "nela, então ele foi até o fim."),
                          ui::Dialogs::attention(), this);
        list_.clear();
        showList();
        return;
    }
    ui::Dialogs::info(QStringLiteral("Envio realizado com sucesso"), ui::Dialogs::attention(), this);
    list_.clear();
    showList();
}

void TfrmEnviarComunicado::showList() {
    // setRowCount trims or extends the grid to the list, and each row is rewritten with new items,
    // dates as dd/MM/yyyy and times as HH:mm:ss.
    grid_->setRowCount(int(list_.size()));
    for (int r = 0; r < list_.size(); ++r) {
        const Announcement& a = list_.at(r);
        const QStringList cells = {QString::number(a.codcomunicado), QString::number(a.codcli), a.cliente, a.comunicado,
                                   a.dtcomunicado.toString(QStringLiteral("dd/MM/yyyy")),
                                   a.hrcomunicado.toString(QStringLiteral("HH:mm:ss"))};
        for (int c = 0; c < cells.size(); ++c) grid_->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
}

}  // namespace tessaly::communication
