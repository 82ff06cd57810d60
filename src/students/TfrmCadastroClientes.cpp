/*
 * Builds the student registry window on top of RegistryWindow and fills in its row hooks: the
 * defaults of a new row, the checks before a save, the save together with the pending photo, the
 * two-step delete check and what is shown when a row becomes current. The constructor fixes the
 * table and key, builds every tab in the order of the Tab enum and adds the import button.
 * stateChanged then keeps the photo, webcam, map and import buttons and the occurrence panel in
 * step with the registry's state. The photo picked while editing waits in pendingPhoto_ until
 * saveRow writes or removes it, and it is dropped whenever a row is shown or editing ends.
 */
#include "students/TfrmCadastroClientes.h"

#include "core/Clock.h"
#include "students/StudentChecks.h"
#include "students/StudentDeletion.h"
#include "students/StudentPhoto.h"
#include "students/StudentRegistryHooks.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/LeaveCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace tessaly::students {

namespace {

// Finds the key column by name without regard to letter case, so "CODCLI" and "codcli" give the
// same key. Returns 0 when the row has no such column, and rowShown treats 0 as no stored student.
qint64 studentKeyOf(const db::Row& row) {
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(QLatin1String("codcli"), Qt::CaseInsensitive) == 0) return it.value().toLongLong();
    return 0;
}

}  // namespace

TfrmCadastroClientes::TfrmCadastroClientes(QWidget* parent) : RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroClientes"));
    setWindowTitle(QStringLiteral("Cadastro de Alunos"));
    resize(1100, 680);
    setTable(QStringLiteral("cadcliente"), QStringLiteral("codcli"));
    setRefreshListAfterChanges(false);
    texts().deleteQuestion.clear();  // asked by canDelete(), with the answer's own message
    texts().deleted = QStringLiteral("Operação concluída com sucesso.");
    // Cleared as well; an empty name is refused by checkRow with EmptyNameMessage() instead.
    texts().required.clear();

    // The tabs in their order, the list last.
    tabs()->removeTab(tabs()->indexOf(listPage()));
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Detalhes"));
    // The order of these calls matters. Each build step inserts its page at its Tab index
    // (Responsaveis, Observacoes...) and buildList appends the list last, so the page indexes
    // follow the enum only when they are built in this order.
    buildDetails();
    buildParents();
    buildOthers();
    buildOccurrences();
    buildAnnouncements();
    buildFinancial();
    buildList();

    btnImportar_ = new QPushButton(QStringLiteral("IMPORTAR DADOS DE OUTRO ALUNO(A)"), topBar());
    btnImportar_->setObjectName(QStringLiteral("btnImportar"));
    btnImportar_->setAutoDefault(false);
    btnImportar_->setFocusPolicy(Qt::ClickFocus);
    // Index 0 puts the import button before the registry's own buttons; stateChanged shows it only
    // while editing.
    buttonBar()->insertWidget(0, btnImportar_);
    connect(btnImportar_, &QPushButton::clicked, this, &TfrmCadastroClientes::btnImportarClick);

    // Each time the Comunicados tab is opened, its text box is emptied, so an announcement typed
    // for one student is not left there for the next.
    connect(tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        if (index == Comunicados) announcementText_->clear();
    });
    // Fills the school combo box once here; stateChanged reloads it each time editing begins.
    loadColegios();
    // Applies the current state once more, now that every widget exists.
    setState(state());
}

TfrmCadastroClientes::~TfrmCadastroClientes() = default;

void TfrmCadastroClientes::warnSelectStudentFirst() {
    ui::Dialogs::warn(QStringLiteral("Selecione um aluno antes de prosseguir."), ui::Dialogs::attention(), this);
}

// ---------------------------------------------------------------- row hooks

void TfrmCadastroClientes::newRowValues(db::Row& values) {
    values.insert(QStringLiteral("dtcadastro"), Clock::today());
}

// Only a stored row being edited yields its key for the duplicate checks. A new row (Inserting)
// yields none, so every match found counts as a duplicate.
std::optional<qint64> TfrmCadastroClientes::editedStudent() const {
    if (state() == State::Editing && rowStored()) return currentKey().toLongLong();
    return std::nullopt;
}

// Outside editing, the Save button is left alone, so an exit check that runs in another state
// cannot change it.
void TfrmCadastroClientes::setSaveEnabled(bool on) {
    if (isEditing()) button(Button::Save)->setEnabled(on);
}

bool TfrmCadastroClientes::checkRow(db::Row& values, bool isNew) {
    // What the user typed is checked; a value left as it was stored is kept as it is (a CPF or an
    // identity other students have as well, longer notes of an older installation).
    const auto typed = [&](const char* column) { return isNew || binder().changed(values, QString::fromLatin1(column)); };
    auto refuse = [this](const QString& message, const char* focus) {
        ui::Dialogs::warn(message, ui::Dialogs::attention(), this);
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(focus))) w->setFocus(Qt::OtherFocusReason);
        return false;
    };
    // The name is checked whether it was typed or not: a blank or whitespace-only name always
    // refuses the save and puts the focus on edtNome.
    if (values.value("cliente").toString().trimmed().isEmpty()) return refuse(EmptyNameMessage(), "edtNome");
    // A database failure in either duplicate check shows the error and refuses the save.
    try {
        // Editing a stored student passes editedStudent(), which is its key; inserting passes
        // none. A CPF left as it was stored skips the query altogether.
        if (typed("cpf") &&
            IsRegisteredAlready(database(), StudentIdColumn::Cpf, values.value("cpf").toString(), editedStudent()))
            return refuse(DuplicateStudentMessage(), "edtCpf");
        if (typed("rg") &&
            IsRegisteredAlready(database(), StudentIdColumn::Rg, values.value("rg").toString(), editedStudent()))
            return refuse(DuplicateStudentMessage(), "edtRG");
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // The note is measured with CharacterCount, not with the string's length. An untouched stored
    // note longer than 1000 passes.
    if (typed("obs") && ui::CharacterCount(values.value("obs").toString()) > 1000)
        return refuse(QStringLiteral("As observações aceitam no máximo 1000 caracteres."), "memObs");
    return true;
}

void TfrmCadastroClientes::saveRow(db::Row& values, bool isNew) {
    // dtcadastro is set again at the save, so a new student carries the date of the save even if
    // the row was opened earlier than that.
    if (isNew) values.insert(QStringLiteral("dtcadastro"), Clock::today());
    RegistryWindow::saveRow(values, isNew);
    // When pendingPhoto_ is unset, the photo is unchanged; empty bytes mean removal. The photo is
    // written after the row, and a new student's key is read back from values after the base save.
    if (pendingPhoto_) {
        const qint64 key = isNew ? studentKeyOf(values) : currentKey().toLongLong();
        if (pendingPhoto_->isEmpty())
            StudentPhoto::remove(database(), key);
        else
            StudentPhoto::store(database(), key, *pendingPhoto_);
    }
}

bool TfrmCadastroClientes::canDelete(const db::Row& row) {
    // If the user declines, the edit is cancelled and the abort message is shown. Otherwise
    // StudentDeleteRefusal gives a reason, which is empty when the student may be deleted.
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza que deseja excluir esse aluno?"), ui::Dialogs::attention(),
                          this)) {
        btnCancelarClick();
        ui::Dialogs::info(QStringLiteral("Operação abortada com sucesso."), ui::Dialogs::attention(), this);
        return false;
    }
    QString refusal;
    try {
        refusal = StudentDeleteRefusal(database(), studentKeyOf(row));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    if (!refusal.isEmpty()) {
        ui::Dialogs::warn(refusal, ui::Dialogs::attention(), this);
        return false;
    }
    return true;
}

void TfrmCadastroClientes::deleteRow(const db::Row& row) {
    // Looked at again inside the delete's transaction: a title written meanwhile still holds the student.
    const QString refusal = StudentDeleteRefusal(database(), studentKeyOf(row));
    // The refusal is thrown as a DbError that carries only its message, so the base delete does
    // not run.
    if (!refusal.isEmpty()) throw db::DbError(refusal, QString(), QString());
    RegistryWindow::deleteRow(row);
}

// Runs when a row becomes current. A stored row (key above 0) loads the side panels, the photo and
// the occurrences; anything else clears the photo, history, labels and occurrences.
void TfrmCadastroClientes::rowShown(const db::Row& row) {
    // A photo chosen for the previous row must not be saved with this one.
    pendingPhoto_.reset();
    const qint64 codcli = studentKeyOf(row);
    if (codcli > 0) {
        selected_ = codcli;
        loadSidePanels(codcli);
        // A photo that cannot be read shows as no photo and does not stop the row from being
        // displayed.
        try {
            showPhoto(StudentPhoto::load(database(), codcli));
        } catch (const db::DbError&) {
            showPhoto({});
        }
        occurrenceMode_ = OccurrenceMode::Browsing;
        loadOccurrences();
    } else {
        showPhoto({});
        historyModel_->close();
        lblDesde_->setText(QStringLiteral("Aluno Desde: "));
        lblStatus_->clear();
        occurrenceMode_ = OccurrenceMode::Closed;
        occurrenceModel_->close();
        showOccurrenceRow();
    }
    // The occurrence entry boxes start locked in both cases.
    setOccurrenceEditing(false);
}

void TfrmCadastroClientes::stateChanged() {
    const bool editing = isEditing();
    if (btnImportar_) btnImportar_->setVisible(editing);
    // btnFoto_ is tested as a sign that buildDetails has run; the webcam and map buttons are
    // created along with it.
    if (btnFoto_) {
        btnFoto_->setEnabled(editing);
        // The webcam needs both editing and an installed capture. The map needs only an installed
        // map, in any state.
        btnWebCam_->setEnabled(editing && bool(CurrentWebcamCapture()));
        btnWebCam_->setToolTip(CurrentWebcamCapture() ? QString()
                                                      : QStringLiteral("A captura pela webcam não está disponível."));
        btnMapa_->setEnabled(bool(CurrentAddressMap()));
        btnMapa_->setToolTip(CurrentAddressMap() ? QString() : QStringLiteral("O mapa não está disponível."));
    }
    if (state() == State::Inserting) {
        // A new student has no occurrences yet.
        occurrenceMode_ = OccurrenceMode::Closed;
        occurrenceModel_->close();
        showOccurrenceRow();
        setOccurrenceEditing(false);
    }
    // The schools are reloaded at each edit start, and the chosen school is kept by its key. If
    // the school is gone, findData returns -1 and the box is left with nothing selected.
    if (editing && colegio_) {
        const QVariant chosen = colegio_->currentIndex() >= 0 ? colegio_->currentData() : QVariant();
        loadColegios();
        if (chosen.isValid()) colegio_->setCurrentIndex(colegio_->findData(chosen));
    }
    // Leaving the edit, by save or by cancel, drops any photo that was not saved.
    if (!editing) pendingPhoto_.reset();
}

bool TfrmCadastroClientes::handleKey(QKeyEvent* event) {
    const int key = event->key();
    // Enter on the occurrence grid edits the current occurrence as a double click would, and the
    // key is consumed; every other key goes to the registry.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && QApplication::focusWidget() == occurrenceView_) {
        DBGrid2DblClick();
        return true;
    }
    return RegistryWindow::handleKey(event);
}

// Dispatches on the object name of the watched box; only the boxes given this filter in
// buildDetails and buildParents carry these names. The event is always passed on to the base
// filter afterwards.
bool TfrmCadastroClientes::eventFilter(QObject* watched, QEvent* event) {
    if (ui::LeftByUser(event) && isEditing()) {
        const QString name = watched->objectName();
        if (name == QLatin1String("edtNome"))
            edtNomeExit();
        else if (name == QLatin1String("edtCpf"))
            edtCpfExit();
        else if (name == QLatin1String("edtRG"))
            edtRGExit();
        else if (name == QLatin1String("edtCpfMae"))
            edtCpfMaeExit();
        else if (name == QLatin1String("edtCpfPai"))
            edtCpfPaiExit();
    }
    return RegistryWindow::eventFilter(watched, event);
}

}  // namespace tessaly::students
