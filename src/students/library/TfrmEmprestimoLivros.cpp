/*
 * Lends books and takes them back. The "Listagem" tab lists open loans, filtered by name as the
 * user types, and offers a return and the printing of the responsibility term from its context
 * menu. The "Detalhes" tab builds a new loan. Novo creates the loan in the database through
 * StartLoan and keeps its number in loan_. A code looked up in the student or staff field fills
 * borrower_. Each book found with status 'L' is added by InsertLoanBook. Salvar then closes the
 * loan with SaveLoan, or Cancelar drops it with CancelLoan. setInProgress(false) clears loan_,
 * borrower_ and every box after either, so the window's state comes down to whether a loan is in
 * progress.
 */
#include "students/library/TfrmEmprestimoLivros.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "students/ListWindowParts.h"
#include "students/library/LibraryPrints.h"
#include "students/library/TfrmProcAlunos.h"
#include "students/library/TfrmProcLivros.h"
#include "students/library/TfrmProcuraProfessor.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QAction>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

namespace tessaly::students {

namespace {

// A box that only displays a value. It is read-only and never takes focus, so tabbing through the
// form lands only on fields the user types in.
QLineEdit* Shown(QWidget* parent, const char* name = nullptr) {
    auto* edit = new QLineEdit(parent);
    if (name) edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

db::Row BorrowerRow(const Borrower& b, const char* codeColumn) {
    // The code field shows the `nome` column, so each finder returns a row with the borrower's
    // code under its kind's column and the name.
    return {{QString::fromLatin1(codeColumn), b.code}, {QStringLiteral("nome"), b.name}};
}

const QList<ui::ListColumn>& OpenLoanColumns() {
    // Built once and shared by every refresh. Loan codes are shown padded to four digits. The
    // column order must match what OpenLoansStatement selects.
    static const QList<ui::ListColumn> columns{
        {"codemprestimo", QStringLiteral("Empréstimo"), ui::ColumnFormat::Code, QStringLiteral("0000")},
        {"dtemprestimo", QStringLiteral("Dt. Empéstimo"), ui::ColumnFormat::Date},
        {"dtprevdevolucao", QStringLiteral("Dt. Devolução"), ui::ColumnFormat::Date},
        {"dias", QStringLiteral("Atraso")},
        {"codcli", QStringLiteral("Código")},
        {"cliente", QStringLiteral("Aluno(a)")},
        {"tipo", QString(), ui::ColumnFormat::Text, QString(), true}};
    return columns;
}

}  // namespace

TfrmEmprestimoLivros::TfrmEmprestimoLivros(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmEmprestimoLivros"));
    setWindowTitle(QStringLiteral("Empréstimo de Livros"));
    resize(1000, 640);
    // The layout has to exist before the calls below, since they enable, hide and clear its
    // widgets.
    buildLayout();
    setInProgress(false);
    // The window opens with "Aluno" chosen, the staff code field hidden, and the list loaded with
    // an empty filter.
    setStaffLoan(false);
    refreshOpenLoans();
}

TfrmEmprestimoLivros::~TfrmEmprestimoLivros() = default;

void TfrmEmprestimoLivros::buildLayout() {
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(4, 0, 4, 0);
    auto* kind = new QGroupBox(QStringLiteral("Tipo:"), topBar());
    kind->setObjectName(QStringLiteral("RadioGroup1"));
    auto* kindRow = new QHBoxLayout(kind);
    kindRow->setContentsMargins(6, 0, 6, 0);
    professor_ = new QRadioButton(QStringLiteral("&Professor"), kind);
    aluno_ = new QRadioButton(QStringLiteral("&Aluno"), kind);
    // A click (or Alt+P, Alt+A) changes the kind without taking the keyboard from the code box, whose
    // leaving would look its code up; Tab still reaches them.
    for (QRadioButton* b : {professor_, aluno_}) b->setFocusPolicy(Qt::TabFocus);
    kindRow->addWidget(professor_);
    kindRow->addWidget(aluno_);
    bar->addWidget(kind);
    const QList<QPushButton*> buttons = addButtonRow(bar, {{QStringLiteral("Novo [F1]"), QStringLiteral("btnNovo")},
                                                           {QStringLiteral("Salvar [F5]"), QStringLiteral("btnSalvar")},
                                                           {QStringLiteral("Cancelar [F6]"), QStringLiteral("btnCancelar")},
                                                           {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    novo_ = buttons.at(0);
    salvar_ = buttons.at(1);
    cancelar_ = buttons.at(2);
    sair_ = buttons.at(3);
    connect(novo_, &QPushButton::clicked, this, &TfrmEmprestimoLivros::btnNovoClick);
    connect(salvar_, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(cancelar_, &QPushButton::clicked, this, &TfrmEmprestimoLivros::btnCancelarClick);
    // Sair is disabled while a loan is in progress (see setInProgress), so the window can't be
    // closed from here with a loan open.
    connect(sair_, &QPushButton::clicked, this, &QDialog::close);
    connect(professor_, &QRadioButton::clicked, this, [this] { setStaffLoan(true); });
    connect(aluno_, &QRadioButton::clicked, this, [this] { setStaffLoan(false); });

    auto* work = new QVBoxLayout(workArea());
    pages_ = new QTabWidget(workArea());
    work->addWidget(pages_);

    // "Listagem": the open loans.
    auto* list = new QWidget(pages_);
    auto* listLayout = new QVBoxLayout(list);
    listLayout->addWidget(new QLabel(QStringLiteral("Digite o nome do Aluno ou Funcionário desejado:"), list));
    filter_ = new QLineEdit(list);
    filter_->setObjectName(QStringLiteral("Edit2"));
    TypeInUpperCase(filter_);
    listLayout->addWidget(filter_);
    loansModel_ = new ui::QueryModel(this);
    loansView_ = new QTableView(list);
    loansView_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(loansView_);
    loansView_->setModel(loansModel_);
    KeepColumnWidths(loansView_, {90, 110, 110, 70, 80});
    listLayout->addWidget(loansView_, 1);
    pages_->addTab(list, QStringLiteral("Listagem"));
    // Every change to the filter text reloads the open loans.
    ui::FollowText(filter_, [this] { refreshOpenLoans(); });
    loansView_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* devolver = new QAction(QStringLiteral("Executar Devolução"), loansView_);
    devolver->setObjectName(QStringLiteral("ExecutarDevoluo1"));
    auto* separator = new QAction(loansView_);
    separator->setSeparator(true);
    auto* termo = new QAction(QStringLiteral("Imprimir o Termo de Responsabilidade"), loansView_);
    termo->setObjectName(QStringLiteral("ImprimiroTermo1"));
    loansView_->addActions({devolver, separator, termo});
    connect(devolver, &QAction::triggered, this, &TfrmEmprestimoLivros::executarDevolucaoClick);
    connect(termo, &QAction::triggered, this, &TfrmEmprestimoLivros::imprimirTermoClick);
    // Staff loans on yellow, overdue loans in red.
    // "Detalhes": the borrower and the books of the loan being made.
    details_ = new QTabWidget(pages_);
    pages_->addTab(details_, QStringLiteral("Detalhes"));
    auto* borrowerPage = new QWidget(details_);
    auto* form = new QFormLayout(borrowerPage);
    student_ = new ui::CodeField(borrowerPage);
    student_->edit()->setObjectName(QStringLiteral("edtCodAluno"));
    student_->setFinder(
        [this](const QString& code) -> std::optional<db::Row> {
            // The student is looked up for the current year. The finder sets borrower_ before
            // returning, so the `found` handler below shows borrower_'s details.
            const auto found = FindStudentBorrower(db::Database::main(), code.toInt(), Clock::today().year());
            if (!found) return std::nullopt;
            borrower_ = found;
            return BorrowerRow(*found, "codcli");
        },
        QStringLiteral("nome"));
    student_->setNotFoundQuestion(
        QStringLiteral("Não foi encontrado(a) esse(a) aluno(a). Deseja procurar em uma lista?"));
    student_->setPickerFactory([](QWidget* owner) { return std::make_unique<TfrmProcAlunos>(owner); });
    staff_ = new ui::CodeField(borrowerPage);
    staff_->edit()->setObjectName(QStringLiteral("edtCodFunc"));
    staff_->setFinder(
        [this](const QString& code) -> std::optional<db::Row> {
            Borrower found;
            // The outcome is kept in staffLookup_ so the not-found step can tell a missing school
            // year apart from an unknown code.
            staffLookup_ = FindStaffBorrower(db::Database::main(), code.toInt(), Clock::today().year(), &found);
            if (staffLookup_ != StaffLookup::Found) return std::nullopt;
            borrower_ = found;
            return BorrowerRow(found, "codfunc");
        },
        QStringLiteral("nome"));
    staff_->setPickerFactory([](QWidget* owner) { return std::make_unique<TfrmProcuraProfessor>(owner); });
    studentLabel_ = new QLabel(QStringLiteral("Cód. Aluno:"), borrowerPage);
    staffLabel_ = new QLabel(QStringLiteral("Cód. Funcionário:"), borrowerPage);
    form->addRow(studentLabel_, student_);
    form->addRow(staffLabel_, staff_);
    const char* captions[] = {"Telefone:", "Mãe:", "Pai:", "Endereço:", "Bairro:", "Cidade:", "UF:"};
    // Ten names for the ten read-only boxes. The first seven go in the form, and the last three go
    // in the enrolment group. The order has to match the list in showBorrower.
    const char* names[] = {"edtTelefone", "edtMae", "edtPai",       "edtEndereco", "edtBairro",
                           "edtCidade",   "edtUF",  "edtAnoLetivo", "edtTurma",    "edtTurno"};
    for (int i = 0; i < 7; ++i) {
        shown_[i] = Shown(borrowerPage, names[i]);
        form->addRow(QString::fromUtf8(captions[i]), shown_[i]);
    }
    auto* enrolment = new QGroupBox(QStringLiteral("Dados da matrícula:"), borrowerPage);
    auto* enrolmentRow = new QHBoxLayout(enrolment);
    const char* enrolmentCaptions[] = {"Ano Letivo:", "Turma:", "Turno:"};
    for (int i = 7; i < 10; ++i) {
        shown_[i] = Shown(enrolment, names[i]);
        enrolmentRow->addWidget(new QLabel(QString::fromUtf8(enrolmentCaptions[i - 7]), enrolment));
        // Only the class box (index 8) stretches across the row.
        enrolmentRow->addWidget(shown_[i], i == 8 ? 1 : 0);
    }
    form->addRow(enrolment);
    details_->addTab(borrowerPage, QStringLiteral("Dados Alunos"));

    connect(student_, &ui::CodeField::found, this, [this] { showBorrower(borrower_); });
    connect(student_, &ui::CodeField::notFound, this, [this] {
        // A failed lookup clears the borrower as well, so Inserir and Salvar refuse until a code
        // is found.
        borrower_.reset();
        showBorrower(std::nullopt);
    });
    connect(staff_, &ui::CodeField::found, this, [this] { showBorrower(borrower_); });
    connect(staff_, &ui::CodeField::notFound, this, [this] {
        borrower_.reset();
        showBorrower(std::nullopt);
    });
    staff_->setNotFoundStep([this](const QString&) {
        if (staffLookup_ == StaffLookup::NoSchoolYear) {
            // With no school year set up, only the warning is shown, and no picker opens.
            ui::Dialogs::warn(MissingSchoolYearMessage(Clock::today().year()), ui::Dialogs::attention(), this);
            return;
        }
        // Not found: the staff picker opens at once.
        staff_->openPicker();
    });

    auto* booksPage = new QWidget(details_);
    auto* booksLayout = new QVBoxLayout(booksPage);
    auto* bookForm = new QFormLayout();
    auto* bookRow = new QHBoxLayout();
    book_ = new ui::CodeField(booksPage);
    book_->edit()->setObjectName(QStringLiteral("Edit3"));
    // Only books with status 'L' can be found, so a book that is lent or otherwise unavailable
    // shows the not-found question.
    book_->setLookup(QStringLiteral("select * from cadlivro where status = 'L' and codlivro = :codigo"),
                     QStringLiteral("livro"));
    book_->setNotFoundQuestion(QStringLiteral("Não foi encontrado esse livro nos registros ou não está disponível "
                                              "para empréstimo. Deseja procurar em uma lista?"));
    book_->setPickerFactory([](QWidget* owner) { return std::make_unique<TfrmProcLivros>(owner); });
    incluir_ = new QPushButton(QStringLiteral("&Inserir"), booksPage);
    incluir_->setObjectName(QStringLiteral("btnIncluir"));
    // Not auto-default, so Enter in a field doesn't press Inserir.
    incluir_->setAutoDefault(false);
    bookRow->addWidget(book_, 1);
    bookRow->addWidget(incluir_);
    bookForm->addRow(QStringLiteral("Cód. Livro:"), bookRow);
    const char* bookCaptions[] = {"Autor:", "Editora:", "ISND:", "Cód.Barras:"};
    const char* bookNames[] = {"edtAutor", "edtEditora", "edtISBN", "edtCodBarras"};
    for (int i = 0; i < 4; ++i) {
        bookShown_[i] = Shown(booksPage, bookNames[i]);
        bookForm->addRow(QString::fromUtf8(bookCaptions[i]), bookShown_[i]);
    }
    booksLayout->addLayout(bookForm);
    booksModel_ = new ui::QueryModel(this);
    booksView_ = new QTableView(booksPage);
    booksView_->setObjectName(QStringLiteral("DBGrid2"));
    ui::SetupGrid(booksView_);
    booksView_->setModel(booksModel_);
    KeepColumnWidths(booksView_, {80});
    booksLayout->addWidget(booksView_, 1);
    booksView_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* excluir = new QAction(QStringLiteral("Excluir Livro"), booksView_);
    excluir->setObjectName(QStringLiteral("ExcluirLivro1"));
    booksView_->addAction(excluir);
    connect(excluir, &QAction::triggered, this, &TfrmEmprestimoLivros::excluirLivroClick);
    auto* dueRow = new QHBoxLayout();
    days_edit_ = Shown(booksPage);
    days_edit_->setMaximumWidth(60);
    due_ = new QLineEdit(booksPage);
    due_->setObjectName(QStringLiteral("edtDtDevolucao"));
    due_->setInputMask(QStringLiteral("00/00/0000;_"));
    due_->setMaximumWidth(110);
    dueRow->addWidget(new QLabel(QStringLiteral("Dias para devolução:"), booksPage));
    dueRow->addWidget(days_edit_);
    dueRow->addSpacing(20);
    dueRow->addWidget(new QLabel(QStringLiteral("Data para devolução:"), booksPage));
    dueRow->addWidget(due_);
    dueRow->addStretch(1);
    booksLayout->addLayout(dueRow);
    details_->addTab(booksPage, QStringLiteral("Livros Emprestados"));

    connect(book_, &ui::CodeField::found, this, [this](const db::Row& r) {
        bookShown_[0]->setText(r.value(QStringLiteral("autor")).toString());
        bookShown_[1]->setText(r.value(QStringLiteral("editora")).toString());
        bookShown_[2]->setText(r.value(QStringLiteral("codisbn")).toString());
        bookShown_[3]->setText(r.value(QStringLiteral("codbarras")).toString());
        // A book found while no loan is in progress can't be inserted.
        incluir_->setEnabled(inProgress());
    });
    connect(book_, &ui::CodeField::notFound, this, [this] {
        for (QLineEdit* e : bookShown_) e->clear();
        incluir_->setEnabled(false);
    });
    connect(incluir_, &QPushButton::clicked, this, &TfrmEmprestimoLivros::btnIncluirClick);
}

LoanUser TfrmEmprestimoLivros::user() const {
    return {ui::Session::CurrentUserCode().toInt(), ui::Session::CurrentLogin()};
}

void TfrmEmprestimoLivros::setInProgress(bool on) {
    // Novo and Sair are enabled only while no loan is in progress, and Salvar, Cancelar and the
    // details tabs only while one is.
    novo_->setEnabled(!on);
    sair_->setEnabled(!on);
    salvar_->setEnabled(on);
    cancelar_->setEnabled(on);
    details_->setEnabled(on);
    if (!on) {
        // Ending a loan, whether saved, cancelled or not yet started, clears the loan number, the
        // borrower, every lookup and box, and the books grid, and unlocks the borrower fields.
        loan_ = 0;
        borrower_.reset();
        student_->clear();
        staff_->clear();
        book_->clear();
        for (QLineEdit* e : bookShown_) e->clear();
        showBorrower(std::nullopt);
        due_->clear();
        booksModel_->close();
        lockBorrower(false);
    }
    // Disabled in both cases. Only a successful book lookup during a loan enables it.
    incluir_->setEnabled(false);
}

void TfrmEmprestimoLivros::setStaffLoan(bool staff) {
    // Once the loan holds a book, a click on the other kind is undone by checking the button that
    // matches the borrower again. For example, with a staff borrower and one book, clicking
    // "Aluno" checks "Professor" again.
    if (inProgress() && booksModel_->rowCount() > 0) {
        // Kind and borrower stay as they are once a book is in the loan.
        (borrower_ && borrower_->staff ? professor_ : aluno_)->setChecked(true);
        return;
    }
    (staff ? professor_ : aluno_)->setChecked(true);
    // Changing the kind drops the borrower and both codes, since a code read under one kind means
    // nothing under the other.
    borrower_.reset();
    student_->clear();
    staff_->clear();
    showBorrower(std::nullopt);
    studentLabel_->setVisible(!staff);
    student_->setVisible(!staff);
    staffLabel_->setVisible(staff);
    staff_->setVisible(staff);
    // The code of the kind chosen is what the user types next.
    if (inProgress()) borrowerCode()->edit()->setFocus(Qt::OtherFocusReason);
}

void TfrmEmprestimoLivros::showBorrower(const std::optional<Borrower>& b) {
    // A borrower with school year 0 shows an empty year box. With no borrower, all ten boxes are
    // cleared.
    const QStringList values = b ? QStringList{b->phone,    b->mother, b->father, b->address,
                                               b->district, b->city,   b->state,
                                               b->schoolYear ? QString::number(b->schoolYear) : QString(),
                                               b->className, b->shift}
                                 : QStringList(10, QString());
    for (int i = 0; i < 10; ++i) shown_[i]->setText(values.at(i));
}

// Locked once a book is inserted, unlocked when none is left, so a loan's books always belong to
// the borrower shown.
void TfrmEmprestimoLivros::lockBorrower(bool locked) {
    student_->setReadOnly(locked);
    staff_->setReadOnly(locked);
    professor_->setEnabled(!locked);
    aluno_->setEnabled(!locked);
}

void TfrmEmprestimoLivros::refreshOpenLoans() {
    // Today's date is passed with the filter text when the statement is built.
    const auto [sql, params] = OpenLoansStatement(filter_->text(), Clock::today());
    try {
        loansModel_->load(sql, params);
        // Formats are applied again after each load, as the model's columns are rebuilt.
        ui::ApplyColumns(loansView_, loansModel_, OpenLoanColumns());
        // Staff loans on yellow, overdue loans in red, over the column formats.
        ui::SetRowColours(loansView_, {[this](const QModelIndex& i) { return openLoanBackground(i.row()); },
                                       [this](const QModelIndex& i) { return openLoanForeground(i.row()); }});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmEmprestimoLivros::refreshLoanBooks() {
    try {
        booksModel_->setHeaders({QStringLiteral("Código"), QStringLiteral("Livro")});
        // Lists the books attached to loan_ so far, ordered by title.
        booksModel_->load(QStringLiteral("select cadlivro.codlivro, cadlivro.livro from emprestimolivros "
                                         "join cadlivro on cadlivro.codlivro = emprestimolivros.codlivro "
                                         "where emprestimolivros.codemprestimo = :loan order by cadlivro.livro"),
                          {{"loan", loan_}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmEmprestimoLivros::btnNovoClick() {
    // F1 comes here even when the button is disabled, so a second loan can't be started over an
    // open one.
    if (inProgress() || !novo_->isEnabled()) return;
    try {
        // The number of days until the return comes from the `diasdevlivro` parameter each time,
        // so a change to it applies to the next loan.
        days_ = ui::Parameters::read().value(QStringLiteral("diasdevlivro")).toInt();
        loanDate_ = Clock::today();
        // The loan row is created in the database before any book is added. Its number is what
        // InsertLoanBook, SaveLoan and CancelLoan act on.
        const int loan = StartLoan(db::Database::main(), user(), loanDate_, days_);
        setInProgress(true);
        // Set after setInProgress(true), which leaves loan_ alone. Only setInProgress(false)
        // clears it.
        loan_ = loan;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    days_edit_->setText(QString::number(days_));
    due_->setText(LoanDueDate(loanDate_, days_).toString(QStringLiteral("dd/MM/yyyy")));
    refreshLoanBooks();
    pages_->setCurrentIndex(1);
    details_->setCurrentIndex(0);
    // The keyboard on the borrower's code, of the kind chosen ("Aluno" as the window opens).
    borrowerCode()->edit()->setFocus(Qt::OtherFocusReason);
}

// The code field of the kind currently checked. "Professor" means the staff field.
ui::CodeField* TfrmEmprestimoLivros::borrowerCode() const { return professor_->isChecked() ? staff_ : student_; }

void TfrmEmprestimoLivros::btnIncluirClick() {
    if (!inProgress()) return;
    if (!borrower_) {
        ui::Dialogs::warn(QStringLiteral("Informe primeiro o aluno ou o funcionário que leva os livros."),
                          ui::Dialogs::attention(), this);
        return;
    }
    if (!book_->isFound()) return;
    QDate due;
    // The typed return date is checked against the loan date. When DueDateProblem reports nothing,
    // the date read is in `due`.
    if (const QString problem = DueDateProblem(due_->text(), loanDate_, &due); !problem.isEmpty()) {
        ui::Dialogs::warn(problem, ui::Dialogs::attention(), this);
        return;
    }
    const int codlivro = book_->code().toInt();
    InsertOutcome outcome;
    try {
        // A student's code is passed, and a staff borrower is passed as 0.
        outcome = InsertLoanBook(db::Database::main(), loan_, codlivro, borrower_->staff ? 0 : borrower_->code, due,
                                 user(), Clock::today());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    switch (outcome) {
        case InsertOutcome::Repeated:
            ui::Dialogs::info(
                QStringLiteral("Este livro já está inserido nesse emprétimo, não posso repeti-lo nesse empréstimo."),
                ui::Dialogs::attention(), this);
            // The same book can't be inserted again, so Inserir stays off until another lookup.
            incluir_->setEnabled(false);
            return;
        case InsertOutcome::NotAvailable:
            ui::Dialogs::warn(QStringLiteral("Este livro não está mais disponível para empréstimo."),
                              ui::Dialogs::attention(), this);
            incluir_->setEnabled(false);
            return;
        case InsertOutcome::NotInProgress:
            ui::Dialogs::warn(QStringLiteral("Este empréstimo não está mais em andamento."), ui::Dialogs::attention(),
                              this);
            // The loan is no longer in progress in the database. The window stays as it is, and
            // the user can cancel it.
            return;
        case InsertOutcome::Inserted:
            break;
    }
    // From the first book on, the borrower and kind can't be changed.
    lockBorrower(true);
    refreshLoanBooks();
    book_->clear();
    for (QLineEdit* e : bookShown_) e->clear();
    incluir_->setEnabled(false);
    book_->edit()->setFocus(Qt::OtherFocusReason);
}

void TfrmEmprestimoLivros::excluirLivroClick() {
    if (!inProgress()) return;
    const QModelIndex index = booksView_->currentIndex();
    if (!index.isValid()) return;
    const int codlivro = booksModel_->value(index.row(), QStringLiteral("codlivro")).toInt();
    if (!ui::Dialogs::ask(QStringLiteral("Deseja excluir esse livro desse emprétimo?"), ui::Dialogs::question(), this))
        return;
    try {
        RemoveLoanBook(db::Database::main(), loan_, codlivro);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The grid is reloaded even after a failed removal, so it shows what the database holds.
    refreshLoanBooks();
    if (booksModel_->rowCount() == 0) lockBorrower(false);
}

bool TfrmEmprestimoLivros::btnSalvarClick() {
    if (!inProgress()) return false;
    if (!borrower_) {
        ui::Dialogs::warn(QStringLiteral("Informe o aluno ou o funcionário desse empréstimo."), ui::Dialogs::attention(),
                          this);
        return false;
    }
    QDate due;
    if (const QString problem = DueDateProblem(due_->text(), loanDate_, &due); !problem.isEmpty()) {
        ui::Dialogs::warn(problem, ui::Dialogs::attention(), this);
        due_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A loan with no books can't be saved. Cancelar is the way out.
    if (booksModel_->rowCount() == 0) {
        ui::Dialogs::info(QStringLiteral("Não existem livros informados nesse empréstimo, portanto não posso salvá-lo."),
                          ui::Dialogs::attention(), this);
        return false;
    }
    if (!ui::Dialogs::ask(QStringLiteral("Deseja salvar esse empréstimo agora?"), ui::Dialogs::question(), this))
        return false;
    SaveOutcome outcome;
    try {
        // The save is refused if the borrower is missing or the date is bad. If SaveLoan itself
        // refuses, its message is shown and the loan stays open.
        outcome = SaveLoan(db::Database::main(), loan_, *borrower_, due, user(), Clock::now());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    if (!outcome.saved) {
        ui::Dialogs::warn(outcome.message, ui::Dialogs::attention(), this);
        return false;
    }
    // The number is copied before setInProgress(false) sets loan_ to 0, because the term is
    // printed from it.
    const int saved = loan_;
    setInProgress(false);
    refreshOpenLoans();
    pages_->setCurrentIndex(0);
    if (ui::Dialogs::ask(QStringLiteral("Deseja emitir o termo de responsabilidade agora?"), ui::Dialogs::attention(),
                         this)) {
        try {
            if (const auto term = ReadLoanTerm(db::Database::main(), saved, Clock::today()))
                print::Preview(LoanTermPage(*term));
        } catch (const db::DbError& e) {
            ui::Dialogs::dbError(e, this);
        }
    }
    return true;
}

void TfrmEmprestimoLivros::btnCancelarClick() {
    if (!inProgress()) return;
    if (!ui::Dialogs::ask(QStringLiteral("Desela realmente cancelar essa operação?"), ui::Dialogs::question(), this))
        return;
    try {
        // If the cancel fails, the loan stays in progress in the window, so it can be tried again.
        CancelLoan(db::Database::main(), loan_);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    setInProgress(false);
    pages_->setCurrentIndex(0);
}

QColor TfrmEmprestimoLivros::openLoanBackground(int row) const {
    // Rows whose `tipo` is 2 get a yellow background.
    return loansModel_->value(row, QStringLiteral("tipo")).toInt() == 2 ? QColor(Qt::yellow) : QColor();
}

QColor TfrmEmprestimoLivros::openLoanForeground(int row) const {
    // A positive number of days late turns the row's text red. Zero or less, or an empty value,
    // leaves the default colour.
    return loansModel_->value(row, QStringLiteral("dias")).toInt() > 0 ? QColor(Qt::red) : QColor();
}

int TfrmEmprestimoLivros::openLoanUnderCursor() const {
    const QModelIndex index = loansView_->currentIndex();
    // Returns 0 when no row is current. Both context actions treat 0 as "nothing to do".
    return index.isValid() ? loansModel_->value(index.row(), QStringLiteral("codemprestimo")).toInt() : 0;
}

void TfrmEmprestimoLivros::executarDevolucaoClick() {
    const int loan = openLoanUnderCursor();
    if (loan == 0) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja realmente executa a devolução desse aluno?"), ui::Dialogs::attention(),
                          this))
        return;
    bool returned = false;
    try {
        // ReturnLoan returns false for a loan that was already returned, for example one returned
        // from another workstation after the list was loaded.
        returned = ReturnLoan(db::Database::main(), loan, user(), Clock::now());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // The list is reloaded in both cases, so a loan already returned drops out of it.
    refreshOpenLoans();
    if (!returned) {
        ui::Dialogs::warn(QStringLiteral("Este empréstimo já foi devolvido."), ui::Dialogs::attention(), this);
        return;
    }
    ui::Dialogs::info(QStringLiteral("Devolução executada com sucesso."), ui::Dialogs::information(), this);
}

void TfrmEmprestimoLivros::imprimirTermoClick() {
    const int loan = openLoanUnderCursor();
    if (loan == 0) return;
    if (!ui::Dialogs::ask(QStringLiteral("Deseja emitir o termo de responsabilidade agora?"), ui::Dialogs::attention(),
                          this))
        return;
    try {
        if (const auto term = ReadLoanTerm(db::Database::main(), loan, Clock::today()))
            print::Preview(LoanTermRoll(*term));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmEmprestimoLivros::showEvent(QShowEvent* event) {
    ui::BaseWindow::showEvent(event);
    if (!inProgress()) filter_->setFocus(Qt::OtherFocusReason);
}

bool TfrmEmprestimoLivros::handleKey(QKeyEvent* event) {
    // A key with any modifier other than the keypad flag is left to other handlers.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QPushButton* target = nullptr;
    switch (event->key()) {
        case Qt::Key_F1:
            target = novo_;
            break;
        case Qt::Key_F5:
            target = salvar_;
            break;
        case Qt::Key_F6:
            target = cancelar_;
            break;
        case Qt::Key_Escape:
            target = sair_;
            break;
        default:
            return false;
    }
    // A key for a disabled button is still consumed without doing anything. For example, Esc
    // during a loan does not close the window.
    if (target->isEnabled()) target->click();
    return true;
}

}  // namespace tessaly::students
