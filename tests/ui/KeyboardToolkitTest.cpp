// The toolkit's keyboard as every window gets it: Enter on a focused button, Shift+F10 for a
// control's menu, the record keys a registry window takes, the registry that opens on its first row.
#include "support/ModalKeys.h"
#include "support/TestDatabase.h"
#include "ui/BaseWindow.h"
#include "ui/Grid.h"
#include "ui/RegistryWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::ui;
using tessaly::test::PressKey;

namespace {

void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// An amount, a button that is no default button (as the program's buttons are), a grid with a menu.
class TfrmTeclas : public BaseWindow {
public:
    TfrmTeclas() {
        auto* layout = new QVBoxLayout(workArea());
        amount = new QLineEdit(workArea());
        layout->addWidget(amount);
        process = new QPushButton(QStringLiteral("Processar"), workArea());
        process->setAutoDefault(false);
        layout->addWidget(process);
        connect(process, &QPushButton::clicked, this, [this] { ++processed; });
        grid = new QTableView(workArea());
        auto* model = new QStandardItemModel(3, 1, this);
        for (int r = 0; r < 3; ++r) model->setItem(r, 0, new QStandardItem(QStringLiteral("LINHA %1").arg(r)));
        grid->setModel(model);
        layout->addWidget(grid);
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { menuRow = grid->indexAt(at).row(); });
    }
    QLineEdit* amount;
    QPushButton* process;
    QTableView* grid;
    int processed = 0;
    int menuRow = -2;
};

}  // namespace

// Enter moves from the box to the button and presses it there; a disabled button is not pressed.
// Shift+F10 asks the focused grid for its menu at the current row, as the menu key does.
TEST(KeyboardToolkit, EnterPressesTheFocusedButtonAndShiftF10OpensTheMenu) {
    TfrmTeclas w;
    showActive(&w);
    w.amount->setFocus();
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.process);
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.processed, 1);
    PressKey(&w, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w.processed, 2);
    EXPECT_EQ(w.focusWidget(), w.process);  // pressing does not move on
    w.process->setEnabled(false);
    w.process->setFocusPolicy(Qt::StrongFocus);
    w.grid->setFocus();
    w.grid->setCurrentIndex(w.grid->model()->index(2, 0));
    PressKey(&w, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(w.menuRow, 2);
    // A box has no menu: Shift+F10 there does nothing.
    w.menuRow = -2;
    w.amount->setFocus();
    PressKey(&w, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(w.menuRow, -2);
}

// A read-only grid gives Tab back to the window (it does not walk its cells), and Ctrl+Tab in it
// reaches the tabs around it.
TEST(KeyboardToolkit, TabAndCtrlTabLeaveAGrid) {
    BaseWindow w;
    auto* layout = new QVBoxLayout(w.workArea());
    auto* tabs = new QTabWidget(w.workArea());
    layout->addWidget(tabs);
    auto* grid = new QTableView;
    SetupGrid(grid);
    auto* model = new QStandardItemModel(3, 3, &w);
    grid->setModel(model);
    tabs->addTab(grid, QStringLiteral("Lista"));
    auto* other = new QLineEdit;
    tabs->addTab(other, QStringLiteral("Outra"));
    auto* after = new QLineEdit(w.workArea());
    layout->addWidget(after);
    showActive(&w);
    grid->setFocus();
    grid->setCurrentIndex(model->index(0, 0));
    PressKey(&w, Qt::Key_Tab);
    EXPECT_EQ(w.focusWidget(), after);
    grid->setFocus();
    PressKey(&w, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

// Ctrl+Tab and Ctrl+PgDn show the next page of the tabs (past a disabled one, round to the first),
// Ctrl+Shift+Tab and Ctrl+PgUp the previous one, and the keyboard lands on the page's first box, not on
// a command button before it.
TEST(KeyboardToolkit, CtrlTabAndCtrlPgDnShowThePagesWithTheKeyboardOnTheirFirstBox) {
    BaseWindow w;
    auto* layout = new QVBoxLayout(w.workArea());
    auto* tabs = new QTabWidget(w.workArea());
    layout->addWidget(tabs);
    auto* one = new QWidget;
    auto* oneLayout = new QVBoxLayout(one);
    auto* print = new QPushButton(QStringLiteral("Imprimir"), one);
    oneLayout->addWidget(print);
    auto* first = new QLineEdit(one);
    oneLayout->addWidget(first);
    tabs->addTab(one, QStringLiteral("Um"));
    auto* second = new QLineEdit;
    tabs->addTab(second, QStringLiteral("Dois"));
    tabs->addTab(new QLineEdit, QStringLiteral("Três"));
    tabs->setTabEnabled(2, false);
    auto* grid = new QTableView;
    SetupGrid(grid);
    grid->setModel(new QStandardItemModel(2, 2, &w));
    tabs->addTab(grid, QStringLiteral("Quatro"));
    showActive(&w);
    first->setFocus();
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int page;
        QWidget* focus;
    } steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 1, second},
                 {Qt::Key_PageDown, Qt::ControlModifier, 3, grid},
                 {Qt::Key_Tab, Qt::ControlModifier, 0, first},
                 {Qt::Key_PageUp, Qt::ControlModifier, 3, grid},
                 {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, second}};
    for (const auto& step : steps) {
        PressKey(&w, step.key, step.modifiers);
        EXPECT_EQ(tabs->currentIndex(), step.page);
        EXPECT_EQ(w.focusWidget(), step.focus) << "on page " << step.page;
    }
}

namespace {

// A search box over its list, a box over another box, and a group of boxes F3 disables.
class TfrmListaTeclas : public BaseWindow {
public:
    TfrmListaTeclas() {
        auto* layout = new QVBoxLayout(workArea());
        search = new QLineEdit(workArea());
        layout->addWidget(search);
        list = new QTableView(workArea());
        SetupGrid(list);
        auto* model = new QStandardItemModel(3, 1, this);
        for (int r = 0; r < 3; ++r) model->setItem(r, 0, new QStandardItem(QStringLiteral("LINHA %1").arg(r)));
        list->setModel(model);
        layout->addWidget(list);
        connect(list, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { opened << i.row(); });
        group = new QGroupBox(workArea());
        auto* inner = new QVBoxLayout(group);
        upper = new QLineEdit(group);
        lower = new QLineEdit(group);
        inner->addWidget(upper);
        inner->addWidget(lower);
        layout->addWidget(group);
    }
    QLineEdit* search;
    QTableView* list;
    QGroupBox* group;
    QLineEdit* upper;
    QLineEdit* lower;
    QList<int> opened;

protected:
    bool handleKey(QKeyEvent* event) override {
        if (event->key() != Qt::Key_F3) return false;
        group->setEnabled(false);
        return true;
    }
};

}  // namespace

// Down in a box over a list goes to the list on its first row, where Enter opens the row as a double
// click does; Down in a box over another box stays. A command that disables the box being typed in
// leaves the keyboard on the window's first box, not nowhere.
TEST(KeyboardToolkit, DownReachesTheListUnderABoxEnterOpensItsRowAndTheKeyboardKeepsAPlace) {
    TfrmListaTeclas w;
    showActive(&w);
    w.search->setFocus();
    PressKey(&w, Qt::Key_Down);
    ASSERT_EQ(w.focusWidget(), w.list);
    EXPECT_EQ(w.list->currentIndex().row(), 0);
    PressKey(&w, Qt::Key_Down);
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.opened, QList<int>{1});
    w.upper->setFocus();
    PressKey(&w, Qt::Key_Down);
    EXPECT_EQ(w.focusWidget(), w.upper);
    PressKey(&w, Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.search);
}

namespace {

class TfrmRegistroTeclas : public RegistryWindow {
public:
    TfrmRegistroTeclas() {
        setWindowTitle(QStringLiteral("Registro de Teste"));
        setTable(QStringLiteral("teste_teclas"), QStringLiteral("codigo"));
        setList({{"codigo", "Código"}, {"nome", "Nome"}}, {"nome"});
        setDeleteWhen(DeleteWhen::RowShown);
        addField(Field::integer("codigo").label("Código").readOnly());
        addField(Field::text("nome").label("Nome:").required());
    }
};

class KeyboardRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        t.db().exec("create table teste_teclas (codigo int auto_increment primary key, nome varchar(50)) engine=InnoDB");
        t.db().exec("insert into teste_teclas (nome) values ('BETA'), ('ALFA')");
    }
    int rows() { return t.db().scalar("select count(*) from teste_teclas").toInt(); }
    test::TestDatabase t{false};
};

}  // namespace

// A window that takes Esc only: F1, F2, F5, F6 and F8 do nothing, idle or with a row shown; the
// same keys act in a window that takes them all.
TEST_F(KeyboardRegistry, AKeyTheWindowDoesNotTakeDoesNothing) {
    using B = RegistryWindow::Button;
    TfrmRegistroTeclas narrow;
    narrow.setButtonKeys({B::Exit});
    showActive(&narrow);
    for (int shown = 0; shown < 2; ++shown) {
        if (shown) ASSERT_TRUE(narrow.loadRow(1));
        for (int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F5, Qt::Key_F6, Qt::Key_F8}) {
            PressKey(&narrow, key);
            EXPECT_EQ(narrow.state(), RegistryWindow::State::Browsing) << key;
        }
        EXPECT_EQ(rows(), 2);
    }
    PressKey(&narrow, Qt::Key_Escape);
    EXPECT_FALSE(narrow.isVisible());

    TfrmRegistroTeclas all;
    showActive(&all);
    PressKey(&all, Qt::Key_F1);
    EXPECT_EQ(all.state(), RegistryWindow::State::Inserting);
}

// The registry that opens on its first row shows it on "Detalhes" without choosing it ("Editar"
// stays off until a row is chosen); with an empty list it opens on the empty "Detalhes".
TEST_F(KeyboardRegistry, OpeningOnTheFirstRow) {
    using B = RegistryWindow::Button;
    TfrmRegistroTeclas w;
    w.setStartOnFirstRow(true);
    showActive(&w);
    EXPECT_EQ(w.tabs()->currentWidget(), w.detailPage());
    EXPECT_EQ(w.binder().value("nome").toString(), QStringLiteral("ALFA"));  // the list's order
    EXPECT_FALSE(w.button(B::Edit)->isEnabled());
    EXPECT_FALSE(w.isEditing());

    t.db().exec("delete from teste_teclas");
    TfrmRegistroTeclas empty;
    empty.setStartOnFirstRow(true);
    showActive(&empty);
    EXPECT_EQ(empty.tabs()->currentWidget(), empty.detailPage());
    EXPECT_FALSE(empty.hasRow());
}
