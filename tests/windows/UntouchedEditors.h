#pragma once
// What the test of the hand-built editors shares: the windows opened as a user opens them, and the
// clicks and keys with which a user reaches a stored row and leaves it.
#include "ProgramWindowsFixture.h"
#include "core/Clock.h"
#include "students/TfrmCadastroClientes.h"
#include "students/enrolment/TfrmMatricula.h"
#include "support/ModalKeys.h"
#include "support/StoredBytes.h"
#include "support/WindowSystemInput.h"
#include "ui/Grid.h"
#include "ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tessaly::test {

// A window shown and made the active one, as it is when the menu opens it.
template <class W, class... Args>
std::unique_ptr<W> OpenWindow(Args&&... args) {
    auto w = std::make_unique<W>(std::forward<Args>(args)...);
    w->show();
    QApplication::setActiveWindow(w.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get())) << W::staticMetaObject.className();
    return w;
}

// A click on a button the user sees and may press.
inline void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString() << " cannot be pressed";
    // A radio button or a check box takes the click on its mark.
    QPoint at = button->rect().center();
    if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button)) at = QPoint(6, button->height() / 2);
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// The button of `window` whose caption is `caption`.
inline QAbstractButton* Captioned(QWidget* window, const QString& caption) {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->text() == caption && b->isVisible()) return b;
    return nullptr;
}

// A click on the tab captioned `caption` of `tabs`.
inline void ClickTab(QTabWidget* tabs, const QString& caption) {
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            ASSERT_EQ(tabs->currentIndex(), i) << caption.toStdString();
            return;
        }
    FAIL() << "no tab " << caption.toStdString();
}

// A click on row `row` of a grid (the grid takes the focus and the row becomes the current one).
inline void ClickRow(QTableView* view, int row = 0) {
    ASSERT_GT(view->model()->rowCount(), row) << view->objectName().toStdString() << " lists no such row";
    int column = 0;
    while (column < view->model()->columnCount() && view->isColumnHidden(column)) ++column;
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    ASSERT_EQ(view->currentIndex().row(), row);
}

// The row clicked, then Enter on it.
inline void OpenRow(QWidget* window, QTableView* view, int row = 0) {
    ClickRow(view, row);
    ASSERT_TRUE(view->hasFocus()) << view->objectName().toStdString();
    PressKey(window, Qt::Key_Return);
}

// A click on the list box, then its item whose data is `code` chosen with the arrows and Enter.
inline void ChooseInList(QComboBox* combo, const QVariant& code) {
    ASSERT_NE(combo, nullptr);
    const int row = combo->findData(code);
    ASSERT_GE(row, 0) << combo->objectName().toStdString() << " does not offer " << code.toString().toStdString();
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window())) << "the list did not open";
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < combo->count() && list->currentIndex().row() != row; ++i) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(combo->currentIndex(), row);
}

// A window shown modally over another (from a ModalKeys step) closed without its own rules, so that a
// way out that left it open does not keep the test waiting: nothing the window does on closing runs.
inline void ForceClose(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) dialog->QDialog::done(QDialog::Rejected);
}

// ---- the table of windows that a save with nothing edited must leave as stored

const QList<Stored> kEveryKind = {Stored::FullText,    Stored::MixedCase,  Stored::UpperCase,
                                  Stored::NullOrEmpty, Stored::EmptyTexts, Stored::OlderForms};

// The codes of the rows every case builds on.
constexpr int kStudent = 7001, kClass = 7001, kEnrolment = 7001, kEmployee = 7001, kSupplier = 7001, kRow = 7001;

// One way out of the window a case reaches: what the user calls it, and what the user does in the
// window (questions get No unless the way answers them).
struct WayOut {
    QString name;
    std::function<void(QWidget* window)> leave;
};
// A click on the window's button named `objectName`, by its caption `name`.
inline WayOut ClickOn(const QString& name, const QString& objectName) {
    return {name, [objectName](QWidget* w) { Click(w->findChild<QAbstractButton*>(objectName)); }};
}
// Esc.
inline WayOut EscKey() {
    return {QStringLiteral("Esc"), [](QWidget* w) { PressKey(w, Qt::Key_Escape); }};
}
// The window system asks the window to close: Alt+F4, the button of its title bar.
inline WayOut WindowSystemClose() {
    return {QStringLiteral("fechar pela janela"), [](QWidget* w) {
                QueueClose(w);
                TakeQueuedInput();
            }};
}

// A window of the table: the rows it edits, stored for a kind, the way a user reaches them, and every
// way out the window offers, each tried with nothing edited.
struct EditorCase {
    QString window;
    QStringList edited;  // tables compared column by column; the others by their checksum
    std::function<void(db::Database&, Stored)> store;
    // Opens the windows as a user opens them, reaches the stored row, hands the window it is edited
    // in to `out` (one way out), then closes whatever is still open without writing.
    std::function<void(const std::function<void(QWidget*)>& out)> reach;
    QList<WayOut> ways;
    QList<Stored> kinds = kEveryKind;
};

// Every table a case writes before its snapshot, emptied before each case.
const char* const kCaseTables[] = {
    "cadcliente",  "cadmatricula", "cadturmas",    "documentos",         "ocorrencias",           "cadfotoarquivo",
    "cadagenda",   "contasreceber", "contaspagar", "vale",               "cadfunc",               "cadfornec",
    "log_sistema", "pedido",       "notas",        "notasaux",           "notasauxconexao",       "notasconceito",
    "disciplinas", "caddisciplina", "cadhistorico", "cadhistoricoaux",   "caddisciplinahistorico"};

inline QByteArray JpegPicture() {
    QImage image(12, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

class UntouchedEditors : public ProgramWindowsFixture {
protected:
    db::Database& db() { return database_->db(); }

    static int year() { return Clock::today().year(); }
    // The student's key; a student without a name is listed nowhere, so an empty name stands for NULL.
    static db::Row student(Stored kind) {
        db::Row fixed{{"codcli", kStudent}};
        if (kind == Stored::NullOrEmpty) fixed.insert("cliente", QString(""));
        return fixed;
    }
    static int enrolmentYear() { return students::TfrmMatricula::ListYear(Clock::today()); }

    // The school every case stands on: the school year, a class with its course, a student in plain
    // capitals enrolled in it ("Cursando"), an employee and a supplier.
    void plainSchool(int schoolYear) {
        db().exec("replace into cadperiodoletivo (codletivo, descricao, inicio, fim) values (:a, :d, :i, :f)",
                  {{"a", schoolYear},
                   {"d", QStringLiteral("PERIODO LETIVO DE %1").arg(schoolYear)},
                   {"i", QDate(schoolYear, 1, 1)},
                   {"f", QDate(schoolYear, 12, 31)}});
        db().exec("insert into cadturmas (codturmas, turma, turno, serie, codperiodoletivo, seriehistorico, "
                  "grauhistorico, Colegio) values (:t, '5 ANO A', 'Matutino', 0, :a, 5, 1, 'S')",
                  {{"t", kClass}, {"a", schoolYear}});
        db().exec("insert into cadcliente (codcli, cliente, endereco, bairro, cidade, uf, cpf, bolsista, codcolegio, "
                  "dtcadastro) values (:c, 'ANA SOUZA', 'RUA DAS FLORES 10', 'CENTRO', 'RECIFE', 'PE', '', 'N', 0, "
                  "'2020-02-03')",
                  {{"c", kStudent}});
        db().exec("insert into cadmatricula (codmatricula, codcli, codturma, periodoletivo, turno, Colegio, numchamada, "
                  "dtmatricula, dtvencmatricula, vlmatricula, vlmensalidade, numparcelasmensalidade, vltotal, status, "
                  "carnegerado, contasrecebergerado, DocPendente, codusur, usuario) values (:m, :c, :t, :a, "
                  "'Matutino', 'S', 1, '2024-01-10', '2024-01-10', 0, 850, 12, 10200, 'Cursando', 'N', 'N', 'N', 1, "
                  "'ADMIN')",
                  {{"m", kEnrolment}, {"c", kStudent}, {"t", kClass}, {"a", schoolYear}});
        db().exec("insert into cadfunc (codfunc, nome, apelido) values (:f, 'CARLOS LIMA', 'CARLOS')", {{"f", kEmployee}});
        db().exec("insert into cadfornec (codfornec, fornecedor, fantasia) values (:f, 'PAPELARIA CENTRAL', 'PAPELARIA')",
                  {{"f", kSupplier}});
    }

    // The school's grades of one discipline (MATEMÁTICA, of the transcript's MATEMÁTICA) in the class,
    // in the current year; the class is a pre-school class (concepts, no transcript) when `preschool`.
    void gradeSchool(bool preschool = false) {
        plainSchool(year());
        if (preschool) db().exec("update cadturmas set seriehistorico = 0, grauhistorico = 0 where codturmas = :t", {{"t", kClass}});
        db().exec("insert into caddisciplinahistorico (coddisciplinah, disciplinah) values (:h, 'MATEMÁTICA')", {{"h", kRow}});
        db().exec("insert into caddisciplina (coddisciplina, disciplina, coddisciplinah, ordemboletim) "
                  "values (:d, 'MATEMÁTICA', :h, 1)",
                  {{"d", kRow}, {"h", kRow}});
        db().exec("insert into disciplinas (codturma, coddisciplina) values (:t, :d)", {{"t", kClass}, {"d", kRow}});
    }
    // The key of the student's grade row of the discipline, with whatever `kind` puts in the rest.
    static db::Row gradeRow() {
        return {{"codnota", kRow},       {"codcli", kStudent}, {"coddisciplina", kRow}, {"codturma", kClass},
                {"codperiodo", year()}, {"codmatricula", kEnrolment}};
    }

    // The enrolment shown from the list, then "Editar".
    void editEnrolment(students::TfrmMatricula& w) {
        ASSERT_NO_FATAL_FAILURE(ClickTab(w.tabs(), QStringLiteral("Lista de Alunos Matriculados")));
        ASSERT_NO_FATAL_FAILURE(OpenRow(&w, w.listView()));
        ASSERT_TRUE(w.hasRow());
        ASSERT_NO_FATAL_FAILURE(Click(w.button(ui::RegistryWindow::Button::Edit)));
        ASSERT_TRUE(w.isEditing());
    }
    // "Cancelar" (Yes to its question), then "Sair [ESC]"; nothing when the window is closed already.
    void cancelAndLeave(ui::RegistryWindow& w) {
        if (!w.isVisible()) return;
        if (w.isEditing()) {
            dialogs_->answerYes();
            ASSERT_NO_FATAL_FAILURE(Click(w.button(ui::RegistryWindow::Button::Cancel)));
        }
        PressKey(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible()) << "the window did not close";
    }
    // The ways out of a registry window while a row is edited: "Salvar" (its caption `save`),
    // "Cancelar" (Yes to its question), Esc and the window system's close.
    QList<WayOut> registryWays(const QString& save = QStringLiteral("Salvar")) {
        using B = ui::RegistryWindow::Button;
        const auto button = [](QWidget* w, B b) { return qobject_cast<ui::RegistryWindow*>(w)->button(b); };
        return {{save, [button](QWidget* w) { Click(button(w, B::Save)); }},
                {QStringLiteral("Cancelar"),
                 [this, button](QWidget* w) {
                     dialogs_->answerYes();
                     Click(button(w, B::Cancel));
                 }},
                EscKey(),
                WindowSystemClose()};
    }
    // The student of the registry's list shown.
    void showStudent(students::TfrmCadastroClientes& w) {
        ASSERT_NO_FATAL_FAILURE(ClickTab(w.tabs(), QStringLiteral("Listagem")));
        if (w.listModel()->rowCount() == 0) {
            QTest::mouseClick(w.searchEdit(), Qt::LeftButton);
            TypeKeys(&w, QStringLiteral("A"));
        }
        ASSERT_NO_FATAL_FAILURE(OpenRow(&w, w.listView()));
        ASSERT_TRUE(w.hasRow());
    }

    // The windows of the table: the enrolment and the office's editors; grades and transcripts.
    QList<EditorCase> officeCases();
    QList<EditorCase> gradeCases();

    std::unique_ptr<ui::ScriptedDialogs> dialogs_;
};

}  // namespace tessaly::test
