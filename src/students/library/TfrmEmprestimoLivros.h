#pragma once

#include "students/library/Loans.h"
#include "ui/BaseWindow.h"

#include <QColor>
#include <QDate>

#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace tessaly::ui {
class CodeField;
class QueryModel;
}  // namespace tessaly::ui

namespace tessaly::students {

// "Empréstimo de Livros": the open loans of students and staff (with the return and the term), and
// the loan being made. "Novo" creates the loan's header at once; a book is stored in the loan as it
// is inserted, only after the borrower was found, and from then on kind and borrower stay as they
// are. "Salvar" lends the books in one transaction; "Cancelar" deletes the loan in progress.
class TfrmEmprestimoLivros : public ui::BaseWindow {
    Q_OBJECT
public:
    explicit TfrmEmprestimoLivros(QWidget* parent = nullptr);
    ~TfrmEmprestimoLivros() override;

    bool inProgress() const { return loan_ != 0; }
    int loan() const { return loan_; }
    const std::optional<Borrower>& borrower() const { return borrower_; }

    // Commands.
    void btnNovoClick();
    bool btnSalvarClick();
    void btnCancelarClick();
    void btnIncluirClick();
    void setStaffLoan(bool staff);  // "Tipo:"
    void excluirLivroClick();       // the book under the cursor of the loan's books
    void executarDevolucaoClick();  // the open loan under the cursor
    void imprimirTermoClick();      // the open loan under the cursor
    void refreshOpenLoans();
    // Colours of a row of the open loans: staff loans on yellow, overdue loans in red text.
    QColor openLoanBackground(int row) const;
    QColor openLoanForeground(int row) const;

    // Widgets, for tests.
    ui::CodeField* studentCode() const { return student_; }
    ui::CodeField* staffCode() const { return staff_; }
    ui::CodeField* bookCode() const { return book_; }
    QLineEdit* dueDate() const { return due_; }
    QLineEdit* filter() const { return filter_; }
    QTableView* openLoans() const { return loansView_; }
    ui::QueryModel* openLoansModel() const { return loansModel_; }
    QTableView* loanBooks() const { return booksView_; }
    ui::QueryModel* loanBooksModel() const { return booksModel_; }
    QPushButton* insertButton() const { return incluir_; }
    QRadioButton* staffKind() const { return professor_; }
    QRadioButton* studentKind() const { return aluno_; }
    QTabWidget* pages() const { return pages_; }

protected:
    bool handleKey(QKeyEvent* event) override;
    bool canClose() override { return !inProgress(); }
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void setInProgress(bool on);
    void showBorrower(const std::optional<Borrower>& b);
    void refreshLoanBooks();
    void lockBorrower(bool locked);
    // The code box of the kind chosen: the staff member's or the student's.
    ui::CodeField* borrowerCode() const;
    LoanUser user() const;
    int openLoanUnderCursor() const;

    int loan_ = 0;
    QDate loanDate_;
    int days_ = 0;
    std::optional<Borrower> borrower_;
    StaffLookup staffLookup_ = StaffLookup::NotFound;

    QPushButton* novo_ = nullptr;
    QPushButton* salvar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* sair_ = nullptr;
    QRadioButton* professor_ = nullptr;
    QRadioButton* aluno_ = nullptr;
    QTabWidget* pages_ = nullptr;
    QTabWidget* details_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QTableView* loansView_ = nullptr;
    ui::QueryModel* loansModel_ = nullptr;
    QLabel* studentLabel_ = nullptr;
    QLabel* staffLabel_ = nullptr;
    ui::CodeField* student_ = nullptr;
    ui::CodeField* staff_ = nullptr;
    // phone, mother, father, address, district, city, state, school year, class, shift (the name is
    // the code box's description)
    QLineEdit* shown_[10] = {};
    ui::CodeField* book_ = nullptr;
    QPushButton* incluir_ = nullptr;
    QLineEdit* bookShown_[4] = {};  // author, publisher, ISBN, bar code
    QTableView* booksView_ = nullptr;
    ui::QueryModel* booksModel_ = nullptr;
    QLineEdit* days_edit_ = nullptr;
    QLineEdit* due_ = nullptr;
};

}  // namespace tessaly::students
