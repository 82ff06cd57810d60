// The registry, loan and report windows driven as a user does, offscreen.
#include "LibraryFixture.h"
#include "support/ModalKeys.h"
#include "support/Typing.h"

#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "students/library/TfrmCadastroLivro.h"
#include "students/library/TfrmEmprestimoLivros.h"
#include "students/library/TfrmProcFornec.h"
#include "students/library/TfrmProcLivros.h"
#include "students/library/TfrmProcuraProfessor.h"
#include "students/library/TfrmRelatorioLivros.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QApplication>
#include <QTest>

#include <functional>

namespace tessaly::test {

using namespace students;
using ui::ScriptedDialogs;

namespace {

// Empty subclass of LibraryFixture, so these window tests run under their own suite name while
// using the fixture's database and helpers.
class LibraryWindows : public LibraryFixture {};

// Reads one field from every row of the model, in row order, as text; an empty model gives an
// empty list, which lets a test compare a whole result set with one QStringList.
QStringList Column(const ui::QueryModel* model, const char* field) {
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) out << model->value(r, QString::fromLatin1(field)).toString();
    return out;
}

// Clicks each radio button under the bound "status" widget whose caption matches exactly; with no
// match nothing is clicked and the status stays as it was.
void ChooseStatus(TfrmCadastroLivro& w, const QString& caption) {
    for (QRadioButton* b : w.binder().widget("status")->findChildren<QRadioButton*>())
        if (b->text() == caption) b->click();
}

// Sends F8 to the widget as a key press, which the registry window treats as its delete key.
void PressF8(QWidget* w) { QTest::keyClick(w, Qt::Key_F8); }

}  // namespace

// The word is found in PalavraChave in lower case, and the new book is saved in upper case with
// status L and today's date.
TEST_F(LibraryWindows, RegistrySearchesByFilterAndSavesANewBookAvailableToday) {
    ScriptedDialogs dialogs;
    const int dom = addBook("DOM CASMURRO", "E", "MACHADO DE ASSIS");
    db().exec("update cadlivro set PalavraChave = 'ROMANCE REALISMO' where codlivro = :c", {{"c", dom}});
    addBook("DOMINGO NO PARQUE", "L", "ZÉ");
    TfrmCadastroLivro w;
    w.show();
    EXPECT_EQ(w.listModel()->rowCount(), 0) << "empty until something is typed";
    EXPECT_EQ(w.searchLabel()->text(), "Digite o nome do autor do livro:");
    // Filter 6 searches the keyword column: "realismo" finds DOM CASMURRO through its PalavraChave
    // 'ROMANCE REALISMO', not through its title or author.
    w.chooseFilter(6);
    TypeText(w.searchEdit(), "realismo");
    EXPECT_EQ(Column(w.listModel(), "livro"), QStringList({"DOM CASMURRO"}));
    w.chooseFilter(4);
    EXPECT_EQ(w.searchLabel()->text(), "Digite o nome do livro:");
    // Retype replaces the text, so "DOM" alone now matches both titles by name, listed in name
    // order.
    Retype(w.searchEdit(), "DOM");
    EXPECT_EQ(Column(w.listModel(), "livro"), QStringList({"DOM CASMURRO", "DOMINGO NO PARQUE"}));
    // Setting the current index and then emitting clicked runs the same handler a mouse click
    // would. Row 0 is DOM CASMURRO, added with status "E", so the status line reports it as lent.
    w.listView()->setCurrentIndex(w.listModel()->index(0, 1));
    emit w.listView()->clicked(w.listModel()->index(0, 1));
    EXPECT_EQ(w.statusLine()->text(), "Este livro está emprestado");

    w.btnNovoClick();
    TypeText(w.binder().widget("livro"), "memórias póstumas");
    // On failure the texts of every dialog shown are printed, so the refusal message appears in
    // the test log.
    EXPECT_TRUE(w.btnSalvarClick()) << dialogs.texts().join('|').toStdString();
    const auto saved = db().first("select * from cadlivro where livro = 'MEMÓRIAS PÓSTUMAS'");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->value("status").toString(), "L");
    EXPECT_EQ(saved->value("dtcadastro").toDate(), today());
    EXPECT_EQ(saved->value("usuario").toString(), "BIBLIO");
    EXPECT_EQ(saved->value("codusur").toInt(), 3);
    // No supplier was chosen, so the saved codfornec is 0.
    EXPECT_EQ(saved->value("codfornec").toInt(), 0);
}

TEST_F(LibraryWindows, RegistryLooksTheSupplierUpAndItsPickerAnswersTheOpener) {
    ScriptedDialogs dialogs;
    const int livraria = addSupplier("LIVRARIA CENTRAL");
    addSupplier("DISTRIBUIDORA NORTE");
    TfrmCadastroLivro w;
    w.show();
    w.btnNovoClick();
    // Check::Full runs the lookup at once, so the description label fills in with the supplier's
    // name.
    w.supplier()->setCode(livraria, ui::CodeField::Check::Full);
    EXPECT_EQ(w.supplier()->description()->text(), "LIVRARIA CENTRAL");
    // The No is queued before the unknown code 999, so the question offering the list is answered
    // without opening the picker.
    dialogs.answerNo();
    w.supplier()->setCode(999, ui::CodeField::Check::Full);
    EXPECT_EQ(dialogs.last().text, "Não foi encontrado esse fornecedor nos cadastros. Deseja pocurar em numa lista?");

    TfrmProcFornec picker;
    picker.show();
    // The picker opens listing every supplier in fantasia order; typing "liv" narrows the list to
    // one row.
    EXPECT_EQ(Column(picker.model(), "fantasia"), QStringList({"DISTRIBUIDORA NORTE", "LIVRARIA CENTRAL"}));
    TypeText(picker.searchEdit(), "liv");
    ASSERT_EQ(picker.model()->rowCount(), 1);
    QVariant answered;
    // The callback receives the chosen row, just as the opening window would; the test keeps only
    // its codfornec.
    picker.onChosen([&](const db::Row& r) { answered = r.value("codfornec"); });
    EXPECT_TRUE(picker.chooseCurrent());
    EXPECT_EQ(answered.toInt(), livraria);
}

TEST_F(LibraryWindows, RegistryRefusesHandStatusesAndDeletesWithF8) {
    ScriptedDialogs dialogs;
    const int aluno = addStudent("ANA");
    const int lent = addBook("EMPRESTADO");
    // lend() marks the book "E" with an open loan, which is what the "Livre" and delete refusals
    // below rely on.
    lend(aluno, {lent}, today(), today().addDays(7));
    const int free = addBook("LIVRE");
    TfrmCadastroLivro w;
    w.show();

    // "Emprestado" by hand: refused, still editing.
    ASSERT_TRUE(w.loadRow(free));
    w.btnAlterarClick();
    ChooseStatus(w, "Emprestado");
    // A refused save returns false and leaves the window editing, so the next status can be tried
    // on the same row.
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_TRUE(dialogs.last().text.contains("\"Emprestado\" não pode ser informado manualmente"));
    EXPECT_TRUE(w.isEditing());
    w.btnCancelarClick();

    // "Livre" for a book whose open loan the list shows: refused; "Perdido" is accepted.
    ASSERT_TRUE(w.loadRow(lent));
    w.btnAlterarClick();
    ChooseStatus(w, "Livre");
    EXPECT_FALSE(w.btnSalvarClick());
    // The refused save leaves the database untouched: the book stays "E" until "Perdido" is saved.
    EXPECT_EQ(statusOf(lent), "E");
    ChooseStatus(w, "Perdido");
    EXPECT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(statusOf(lent), "P");

    // A bad purchase date: a message, the row stays in editing ("Editar" wants the row chosen again after a save).
    ASSERT_TRUE(w.loadRow(lent));
    w.btnAlterarClick();
    // 31022025 names 31 February, which is not a date, so the save is refused with "Data
    // inválida".
    Retype(qobject_cast<QLineEdit*>(w.binder().widget("dtcompra")), "31022025");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_TRUE(dialogs.last().text.contains("Data inválida"));
    EXPECT_TRUE(w.isEditing());
    w.btnCancelarClick();

    // F8 refuses the book of the open loan, deletes a free one after the question; the button
    // stays disabled; F8 on a new book does nothing.
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Delete)->isEnabled());
    dialogs.clear();
    dialogs.answerYes();
    PressF8(&w);
    // The first dialog is the confirmation question, answered Yes; the last is the refusal, since
    // the lent book still has an open loan.
    EXPECT_EQ(dialogs.shown().first().text, "Tem certeza de que deseja excluir esse registro?");
    EXPECT_TRUE(dialogs.last().text.contains("não pode ser excluído"));
    EXPECT_EQ(count("cadlivro", "codlivro = :c", {{"c", lent}}), 1);
    ASSERT_TRUE(w.loadRow(free));
    dialogs.answerYes();
    PressF8(&w);
    EXPECT_EQ(dialogs.last().text, "Registro excluído com sucesso.");
    EXPECT_EQ(count("cadlivro", "codlivro = :c", {{"c", free}}), 0);
    EXPECT_FALSE(w.button(ui::RegistryWindow::Button::Delete)->isEnabled());
    // On a new, unsaved book F8 shows no dialog at all and the window stays editing.
    w.btnNovoClick();
    dialogs.clear();
    PressF8(&w);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(w.isEditing());
}

TEST_F(LibraryWindows, StudentLoanFromNovoToTheTerm) {
    ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    const int aluno = addStudent("JOANA D'ÁVILA");
    const int a = addBook("A MOREININHA"), b = addBook("IRACEMA"), lost = addBook("PERDIDO", "P");
    TfrmEmprestimoLivros w;
    w.show();
    // Novo already writes the loan header, so count("emprestimo") is 1 before any book is added.
    w.btnNovoClick();
    ASSERT_TRUE(w.inProgress());
    // The suggested due date is today plus 7. The fixture's today is 10/03/2025, as the return
    // dates further down show, so it is 17/03/2025.
    EXPECT_EQ(w.dueDate()->text(), "17/03/2025");
    EXPECT_EQ(count("emprestimo"), 1) << "the header exists from Novo on";

    // No borrower yet: the book is refused.
    w.bookCode()->setCode(a, ui::CodeField::Check::Full);
    // With no borrower chosen the book is refused and no item row is written.
    w.btnIncluirClick();
    EXPECT_EQ(dialogs.last().text, "Informe primeiro o aluno ou o funcionário que leva os livros.");
    EXPECT_EQ(count("emprestimolivros"), 0);

    w.studentCode()->setCode(aluno, ui::CodeField::Check::Full);
    ASSERT_TRUE(w.borrower());
    w.bookCode()->setCode(a, ui::CodeField::Check::Full);
    EXPECT_TRUE(w.insertButton()->isEnabled());
    w.btnIncluirClick();
    // Once the first book is in, the borrower is locked: the student code goes read-only and the
    // staff choice is disabled.
    EXPECT_TRUE(w.studentCode()->edit()->isReadOnly()) << "the borrower is locked";
    EXPECT_FALSE(w.staffKind()->isEnabled());
    w.bookCode()->setCode(a, ui::CodeField::Check::Full);
    // Including the same book a second time is refused with its own message.
    w.btnIncluirClick();
    EXPECT_EQ(dialogs.last().text,
              "Este livro já está inserido nesse emprétimo, não posso repeti-lo nesse empréstimo.");
    dialogs.answerNo();
    w.bookCode()->setCode(lost, ui::CodeField::Check::Full);
    // A book whose status is not L leaves Incluir disabled, so it cannot even be tried.
    EXPECT_FALSE(w.insertButton()->isEnabled()) << "a book that is not L cannot be inserted";
    w.bookCode()->setCode(b, ui::CodeField::Check::Full);
    w.btnIncluirClick();
    EXPECT_EQ(w.loanBooksModel()->rowCount(), 2);

    // A bad due date gets a message; then saved with the term.
    Retype(w.dueDate(), "09032025");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_TRUE(dialogs.last().text.contains("anterior à data do empréstimo"));
    Retype(w.dueDate(), "20032025");
    // Two Yes answers: the first saves now, the second asks for the loan term to be printed.
    dialogs.answerYes();
    dialogs.answerYes();
    ASSERT_TRUE(w.btnSalvarClick()) << dialogs.texts().join('|').toStdString();
    EXPECT_FALSE(w.inProgress());
    EXPECT_EQ(statusOf(a), "E");
    EXPECT_EQ(statusOf(b), "E");
    EXPECT_EQ(count("emprestimo", "codcli = :c and dtprevdevolucao = '2025-03-20'", {{"c", aluno}}), 1);
    // The header takes the new date of 20/03, while the two items keep the 17/03 they were given
    // when they were inserted.
    EXPECT_EQ(count("emprestimolivros", "dtprevdevolucao = '2025-03-17'"), 2) << "the items keep the due date they got";
    ASSERT_EQ(capture.count(), 1);
    const auto* term = capture.lastAs<print::TextPage>();
    ASSERT_TRUE(term);
    EXPECT_EQ(term->pageLength(), 33);
    EXPECT_TRUE(term->pageText(0).at(10).contains("JOANA D'ÁVILA"));
    EXPECT_EQ(w.openLoansModel()->rowCount(), 1);
    EXPECT_EQ(Column(w.openLoansModel(), "cliente"), QStringList({"JOANA D'ÁVILA"}));
}

TEST_F(LibraryWindows, StaffLoanAndItsSchoolYearMessage) {
    ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    const int prof = addStaff("CARLA MENDES");
    const int a = addBook("O GUARANI");
    TfrmEmprestimoLivros w;
    w.show();
    w.btnNovoClick();
    // Choosing the staff kind swaps the visible code box from the student's to the staff member's.
    w.staffKind()->click();
    EXPECT_TRUE(w.staffCode()->isVisible());
    EXPECT_FALSE(w.studentCode()->isVisible());

    // With no school year on file, finding the staff member fails with the message for 2025 and
    // leaves no borrower; the year is put back before the retry.
    db().exec("delete from cadperiodoletivo");
    w.staffCode()->setCode(prof, ui::CodeField::Check::Full);
    EXPECT_EQ(dialogs.last().text, MissingSchoolYearMessage(2025));
    EXPECT_FALSE(w.borrower());
    db().exec("insert into cadperiodoletivo (codletivo) values (2025)");

    w.staffCode()->setCode(prof, ui::CodeField::Check::Full);
    ASSERT_TRUE(w.borrower());
    EXPECT_TRUE(w.borrower()->staff);
    w.bookCode()->setCode(a, ui::CodeField::Check::Full);
    w.btnIncluirClick();
    // Yes saves, No declines the term, so nothing is printed.
    dialogs.answerYes();
    dialogs.answerNo();
    ASSERT_TRUE(w.btnSalvarClick());
    // A staff loan stores the staff code in CodFunc and 0 in codcli.
    EXPECT_EQ(count("emprestimo", "CodFunc = :f and codcli = 0", {{"f", prof}}), 1);
    EXPECT_EQ(capture.count(), 0) << "no term when declined";
    ASSERT_EQ(w.openLoansModel()->rowCount(), 1);
    // In the open loans list a staff loan shows tipo 2, and its codcli column holds the staff
    // code.
    EXPECT_EQ(w.openLoansModel()->value(0, "tipo").toInt(), 2);
    EXPECT_EQ(w.openLoansModel()->value(0, "codcli").toInt(), prof);
}

TEST_F(LibraryWindows, LoanRefusalsCancelAndAThreeBookReturn) {
    ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    const int aluno = addStudent("ANA");
    const int a = addBook("A"), b = addBook("B"), c = addBook("C");
    TfrmEmprestimoLivros w;
    w.show();

    // Salvar without borrower, then without a book.
    w.btnNovoClick();
    // Salvar checks the borrower first, then the books; each refusal keeps the loan in progress.
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Informe o aluno ou o funcionário desse empréstimo.");
    w.studentCode()->setCode(aluno, ui::CodeField::Check::Full);
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, "Não existem livros informados nesse empréstimo, portanto não posso salvá-lo.");
    EXPECT_TRUE(w.inProgress());

    // A book lent elsewhere meanwhile: nothing saved, the message names it.
    w.bookCode()->setCode(a, ui::CodeField::Check::Full);
    w.btnIncluirClick();
    // Another desk lending the book meanwhile is simulated by changing its status directly after
    // it was included.
    db().exec("update cadlivro set status = 'D' where codlivro = :a", {{"a", a}});
    dialogs.answerYes();
    EXPECT_FALSE(w.btnSalvarClick());
    // The message names the book with its code padded to four digits: code 7 would read "0007 -
    // A".
    EXPECT_TRUE(dialogs.last().text.contains(QString::number(a).rightJustified(4, '0') + " - A"))
        << dialogs.last().text.toStdString();
    EXPECT_TRUE(w.inProgress());

    // "Excluir Livro" takes it out; Cancelar removes header and items.
    w.loanBooks()->setCurrentIndex(w.loanBooksModel()->index(0, 0));
    dialogs.answerYes();
    w.excluirLivroClick();
    EXPECT_EQ(count("emprestimolivros"), 0);
    dialogs.answerYes();
    // Cancelar, confirmed, deletes the header written by Novo, so no loan is left.
    w.btnCancelarClick();
    EXPECT_FALSE(w.inProgress());
    EXPECT_EQ(count("emprestimo"), 0);

    // Three books lent and returned from the list.
    db().exec("update cadlivro set status = 'L'");
    lend(aluno, {a, b, c}, today(), today().addDays(7));
    // lend() writes behind the window's back, so the open loans list has to be refreshed before it
    // shows the loan.
    w.refreshOpenLoans();
    ASSERT_EQ(w.openLoansModel()->rowCount(), 1);
    w.openLoans()->setCurrentIndex(w.openLoansModel()->index(0, 0));
    dialogs.answerYes();
    w.imprimirTermoClick();
    ASSERT_EQ(capture.count(), 1);
    // A term printed from the list is a TextPage 55 columns wide.
    EXPECT_EQ(capture.lastAs<print::TextPage>()->columns(), 55);
    dialogs.answerYes();
    w.executarDevolucaoClick();
    EXPECT_EQ(dialogs.last().text, "Devolução executada com sucesso.");
    // The return frees all three books and stamps each item with today's date, 10/03/2025.
    EXPECT_EQ(count("cadlivro", "status = 'L'"), 3);
    EXPECT_EQ(count("emprestimolivros", "dtdevolucao = '2025-03-10'"), 3);
    EXPECT_EQ(w.openLoansModel()->rowCount(), 0);
}

TEST_F(LibraryWindows, OpenLoansColoursAndBookPickerFilters) {
    const int aluno = addStudent("ANA"), prof = addStaff("BETO");
    // ANA's loan was due 07/03/2025; with today at 10/03 it is 3 days late, and its row has red
    // text and no background.
    lend(aluno, {addBook("A")}, QDate(2025, 3, 1), QDate(2025, 3, 7));
    // The staff loan, due 17/03, is not late; its row has a yellow background and no text colour.
    lend(prof, {addBook("B")}, today(), QDate(2025, 3, 17), true);
    addBook("DOM CASMURRO");
    TfrmEmprestimoLivros w;
    w.show();
    ASSERT_EQ(w.openLoansModel()->rowCount(), 2);
    EXPECT_EQ(w.openLoansModel()->value(0, "dias").toInt(), 3);
    EXPECT_EQ(w.openLoanBackground(0), QColor());
    EXPECT_EQ(w.openLoanForeground(0), QColor(Qt::red));
    EXPECT_EQ(w.openLoanBackground(1), QColor(Qt::yellow));
    EXPECT_EQ(w.openLoanForeground(1), QColor());
    // The filter matches the borrower's name: "be" keeps only BETO.
    TypeText(w.filter(), "be");
    EXPECT_EQ(Column(w.openLoansModel(), "cliente"), QStringList({"BETO"}));

    // The staff member added with "N" is left out of the staff picker; the others are listed by
    // name.
    addStaff("ZULEICA INATIVA", "N");
    addStaff("ALICE");
    TfrmProcuraProfessor staffPicker;
    staffPicker.show();
    EXPECT_EQ(Column(staffPicker.model(), "nome"), QStringList({"ALICE", "BETO"}));

    TfrmProcLivros picker;
    picker.show();
    TypeText(picker.searchEdit(), "DOM");
    // Until a filter is chosen, typing searches nothing.
    EXPECT_EQ(picker.model()->rowCount(), 0) << "no filter chosen: nothing searched";
    picker.chooseFilter(4);
    EXPECT_EQ(picker.prompt()->text(), "Digite o nome do livro desejado");
    EXPECT_EQ(Column(picker.model(), "livro"), QStringList({"DOM CASMURRO"}));
}

TEST_F(LibraryWindows, ReportsListPrintAndRefuseAnEmptyPrint) {
    ScriptedDialogs dialogs;
    print::CapturePrintSink capture;
    const int aluno = addStudent("ANA");
    const int twice = addBook("LIDO DUAS VEZES");
    // The first loan is returned and the same book lent again, so the book has two loans, one of
    // them still open.
    ReturnLoan(db(), lend(aluno, {twice}, QDate(2025, 2, 1), QDate(2025, 2, 8)), user(), Clock::now());
    lend(aluno, {twice}, QDate(2025, 3, 1), QDate(2025, 3, 8));
    TfrmRelatorioLivros w;
    w.show();
    EXPECT_EQ(Column(w.model(0), "livro"), QStringList({"LIDO DUAS VEZES"}));
    // qtde counts both loans of the book; dias is 2 because the open loan was due 08/03 and today
    // is 10/03.
    EXPECT_EQ(Column(w.model(1), "qtde"), QStringList({"2"}));
    EXPECT_EQ(Column(w.model(3), "dias"), QStringList({"2"}));
    // List 2 is empty, so printing it shows the message and sends nothing to the sink.
    w.imprimirClick(2);
    EXPECT_EQ(dialogs.last().text, "Não há informações a serem impressas");
    EXPECT_EQ(capture.count(), 0);
    // A book with status "D" appears in list 2 only after Atualizar reloads the lists.
    addBook("RASGADO", "D");
    w.btnAtualizarClick();
    w.imprimirClick(2);
    ASSERT_EQ(capture.count(), 1);
    const QString line = capture.lastAs<print::TextPage>()->pageText(0).at(5);
    EXPECT_EQ(line.mid(9), "RASGADO                                      AUTOR                         EDITORA");
}

// "Novo" by F1 leaves the keyboard on the code box of the borrower's kind ("Aluno", as the window opens
// on it): the code typed next and Enter find the borrower. "Professor" chosen by a click or by Alt+P
// takes the keyboard to the staff member's code box, the student's box left without its question.
TEST_F(LibraryWindows, NovoLeavesTheKeyboardOnTheBorrowersCode) {
    // Each case runs in a fresh window, so the kind chosen in one case cannot carry over into the
    // next.
    const int aluno = addStudent("JOANA D'ÁVILA");
    const int prof = addStaff("CARLA MENDES");
    const struct {
        const char* name;
        std::function<void(TfrmEmprestimoLivros&)> chooseKind;
        bool staff;
    } cases[] = {
        {"a student", nullptr, false},
        {"a staff member chosen by a click",
         [](TfrmEmprestimoLivros& w) { QTest::mouseClick(w.staffKind(), Qt::LeftButton); }, true},
        {"a staff member chosen by Alt+P",
         [](TfrmEmprestimoLivros& w) {
             PressKey(&w, Qt::Key_P, Qt::AltModifier);
             (void)QTest::qWaitFor([&] { return w.staffKind()->isChecked(); }, 1000);  // a mnemonic clicks as it lets go
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        TfrmEmprestimoLivros w;
        w.show();
        // The window must be active, or the key presses below would not reach its focus widget.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // F1 starts Novo from the keyboard, as the Novo button does.
        PressKey(&w, Qt::Key_F1);
        ASSERT_TRUE(w.inProgress());
        if (c.chooseKind) c.chooseKind(w);
        // The focus must already be on the edit of the right code box, since the digits are typed
        // to the window, not to a given widget.
        EXPECT_EQ(w.focusWidget(), (c.staff ? w.staffCode() : w.studentCode())->edit());
        TypeKeys(&w, QString::number(c.staff ? prof : aluno));
        PressKey(&w, Qt::Key_Return);
        // Enter on a valid code finds the borrower without any dialog; any text shown is printed
        // on failure.
        EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join('|').toStdString();
        ASSERT_TRUE(w.borrower());
        EXPECT_EQ(w.borrower()->staff, c.staff);
        EXPECT_EQ(w.borrower()->name, c.staff ? "CARLA MENDES" : "JOANA D'ÁVILA");
    }
}

}  // namespace tessaly::test
