#include "core/BusyEvents.h"
#include "core/Paths.h"
#include "support/TestDatabase.h"
#include "support/WindowSystemInput.h"
#include "ui/BaseWindow.h"
#include "ui/Grid.h"
#include "ui/Helpers.h"
#include "ui/ListQuery.h"
#include "ui/LongWork.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using namespace tessaly::ui;

namespace {

class TfrmTeste : public BaseWindow {
public:
    TfrmTeste() {
        auto* layout = new QVBoxLayout(workArea());
        for (QLineEdit** e : {&e1, &e2, &e3}) {
            *e = new QLineEdit(workArea());
            layout->addWidget(*e);
        }
        check = new QCheckBox("Ativo", workArea());
        layout->addWidget(check);
        memo = new QPlainTextEdit(workArea());
        layout->addWidget(memo);
        ok = new QPushButton("OK", workArea());
        ok->setDefault(true);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this] { ++clicks; });
        model = new QueryModel(this);
    }
    QLineEdit *e1, *e2, *e3;
    QCheckBox* check;
    QPlainTextEdit* memo;
    QPushButton* ok;
    QueryModel* model;
    int clicks = 0;
};

void activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

QColor base(QWidget* w) { return w->palette().color(QPalette::Base); }

}  // namespace

TEST(BaseWindow, EnterMovesOnAndTheFocusedEditIsYellow) {
    TfrmTeste w;
    activate(&w);
    const QColor own = base(w.e2);
    w.e1->setFocus();
    EXPECT_EQ(base(w.e1), QColor(Qt::yellow));

    QTest::keyClick(w.e1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.e2);
    EXPECT_EQ(base(w.e2), QColor(Qt::yellow));
    EXPECT_EQ(base(w.e1), own);
    QTest::keyClick(w.e2, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.e3);
    QTest::keyClick(w.e3, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.check);
    QTest::keyClick(w.check, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.memo);
    EXPECT_FALSE(w.check->isChecked());
    EXPECT_EQ(w.clicks, 0);  // Enter never pressed the default button on the way

    // A mark (a missing field) survives the focus and goes with clearing it.
    BaseWindow::paintEdit(w.e1, QColor(0, 255, 255));
    EXPECT_EQ(base(w.e1), QColor(0, 255, 255));
    w.e1->setFocus();
    EXPECT_EQ(base(w.e1), QColor(Qt::yellow));
    w.e2->setFocus();
    EXPECT_EQ(base(w.e1), QColor(0, 255, 255));
    BaseWindow::paintEdit(w.e1, QColor());
    EXPECT_EQ(base(w.e1), own);

    // Multi-line text takes its Enter; a button is pressed by it.
    w.memo->setFocus();
    QTest::keyClicks(w.memo, "a");
    QTest::keyClick(w.memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.memo);
    EXPECT_EQ(w.memo->toPlainText(), "a\n");
    w.ok->setFocus();
    QTest::keyClick(w.ok, Qt::Key_Return);
    EXPECT_EQ(w.clicks, 1);
}

TEST(BaseWindow, F12AndEscAndClosing) {
    QTemporaryDir dir;
    Settings::useFile(dir.filePath("tessaly.ini"));
    test::TestDatabase t(false);
    ScriptedDialogs dialogs;
    TfrmTeste w;
    activate(&w);
    w.model->load("select 1 as a union select 2");
    EXPECT_EQ(w.model->rowCount(), 2);

    w.e1->setFocus();
    QTest::keyClick(w.e1, Qt::Key_F12);  // no checksum configured: said so, nothing run
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_TRUE(dialogs.last().text.contains("SHA-256"));

    QTest::keyClick(w.e1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.model->rowCount(), 0);  // the window's queries are closed
    Settings::useFile({});
}

// While a long work holds a window nothing reaches it, from a timer that the work's step lets run:
// typed keys, a click, the keys of its pop-up menu, Esc, close(), reject() and accept(); a second long
// work of the window is refused. Once the work ends the window takes its keys and closes again.
TEST(BaseWindow, AWindowAtItsLongWorkTakesNothingAndStaysOpen) {
    TfrmTeste w;
    activate(&w);
    auto* menu = new QMenu(&w);
    int chosen = 0;
    menu->addAction("Item", [&] { ++chosen; });
    w.e1->setFocus();
    {
        LongWork work(&w);
        ASSERT_TRUE(work.started());
        EXPECT_TRUE(w.busy());
        EXPECT_FALSE(LongWork(&w).started());
        bool fired = false, stayed = false, menuShown = false;
        QTimer::singleShot(0, &w, [&] {
            fired = true;
            QTest::keyClicks(w.e1, "abc");
            QTest::mouseClick(w.ok, Qt::LeftButton);
            menu->popup(w.mapToGlobal(QPoint(10, 10)));
            menuShown = menu->isVisible();
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
            QTest::keyClick(w.e1, Qt::Key_Escape);
            w.close();
            w.reject();
            w.accept();
            stayed = w.isVisible();
        });
        work.step();
        ASSERT_TRUE(fired) << "the step let no timer run";
        EXPECT_TRUE(menuShown);
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(w.e1->text().isEmpty());
        EXPECT_EQ(w.clicks, 0);
        EXPECT_EQ(chosen, 0);
        menu->hide();
    }
    EXPECT_FALSE(w.busy());
    QTest::keyClicks(w.e1, "abc");
    EXPECT_EQ(w.e1->text(), "abc");
    QTest::keyClick(w.e1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// Keys, a click and a request to close that reach the program during a long work as the window system
// hands them over (they wait until the program next takes its events) are dropped: none of them is
// applied when the work ends.
TEST(BaseWindow, WhatTheUserDoesDuringALongWorkIsDroppedNotAppliedWhenItEnds) {
    TfrmTeste w;
    activate(&w);
    w.e1->setFocus();
    {
        LongWork work(&w);
        ASSERT_TRUE(work.started());
        bool fired = false;
        QTimer::singleShot(0, &w, [&] {
            fired = true;
            test::QueueKey(&w, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            test::QueueClick(w.ok);
            test::QueueKey(&w, Qt::Key_Escape);
            test::QueueClose(&w);
        });
        work.step();
        ASSERT_TRUE(fired) << "the step let no timer run";
    }
    test::TakeQueuedInput();  // as the program does once the work is over
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.e1->text().isEmpty());
    EXPECT_EQ(w.clicks, 0);
}

// During a long work the program still closes its other windows itself (a box whose time is up, a
// window its code closes, by close(), reject() or accept()); a close the window system asks for (Alt+F4,
// the title bar's button) is dropped, as the user's keys and clicks are.
TEST(BaseWindow, DuringALongWorkOnlyTheWindowSystemsCloseIsDropped) {
    struct Case {
        const char* what;
        std::function<void(QDialog*)> close;
        bool byProgram;
    };
    const QList<Case> cases = {
        {"close()", [](QDialog* d) { d->close(); }, true},
        {"reject()", [](QDialog* d) { d->reject(); }, true},
        {"accept()", [](QDialog* d) { d->accept(); }, true},
        {"the window system's close", [](QDialog* d) { test::QueueClose(d); }, false},
    };
    TfrmTeste w;
    activate(&w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog other;
        int closes = 0;
        QObject::connect(&other, &QDialog::finished, [&] { ++closes; });
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        {
            LongWork work(&w);
            ASSERT_TRUE(work.started());
            if (c.byProgram)
                QTimer::singleShot(0, &other, [&] { c.close(&other); });
            else
                c.close(&other);  // waiting for the program when the work takes its events
            work.step();
        }
        test::TakeQueuedInput();
        EXPECT_EQ(other.isVisible(), !c.byProgram);
        EXPECT_EQ(closes, c.byProgram ? 1 : 0);
    }
    // A plain window closed by code during a print's wait.
    QWidget plain;
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    QTimer::singleShot(0, &plain, [&] { plain.close(); });
    RunEventsDroppingInput();
    EXPECT_FALSE(plain.isVisible());
}

// A window that grows after it is shown (rows loaded, a group revealed) still fits the screen with
// room for its frame, and a maximised window is left as the window manager sized it.
TEST(BaseWindow, AWindowThatGrowsOnceShownStaysOnTheScreen) {
    TfrmTeste w;
    activate(&w);
    const QRect area = w.screen()->availableGeometry();
    w.resize(area.width() + 300, area.height() + 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(w.frameGeometry()); }, 2000));
    EXPECT_LT(w.height(), area.height());

    w.showMaximized();
    QTest::qWait(20);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

// A list's name column takes the width the other columns leave, and keeps its names whole when
// there is none to spare.
TEST(Grid, TheNameColumnTakesTheSpareWidth) {
    test::TestDatabase t(false);
    t.db().exec("create table n (cod int, nome varchar(80), uf char(2), valor decimal(15,2))");
    t.db().exec("insert into n values (1, 'ANA BEATRIZ DE ALBUQUERQUE CAVALCANTI', 'PE', 150), (2, 'JOSE', 'SP', 9)");
    QTableView view;
    SetupGrid(&view);
    QueryModel model;
    view.setModel(&model);
    view.resize(900, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QList<ListColumn> columns = {{"cod", "Código"},
                                       NameColumn("nome", "Nome"),
                                       {"uf", "UF"},
                                       {"valor", "Valor", ColumnFormat::Money}};
    model.load("select cod, nome, uf, valor from n order by cod");
    ApplyColumns(&view, &model, columns);
    auto othersWidth = [&] { return view.columnWidth(0) + view.columnWidth(2) + view.columnWidth(3); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.columnWidth(1) > othersWidth(); }, 2000));
    EXPECT_EQ(view.columnWidth(1) + othersWidth(), view.viewport()->width());
    EXPECT_LT(view.columnWidth(2), view.horizontalHeader()->defaultSectionSize());  // "UF" is narrow
    EXPECT_FALSE(view.horizontalHeader()->stretchLastSection());

    // Narrower than the names: the name column keeps them whole and the grid scrolls sideways.
    view.resize(260, 300);
    const int names = static_cast<QAbstractItemView&>(view).sizeHintForColumn(1);
    const int whole = qMax(names, view.horizontalHeader()->sectionSizeHint(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.columnWidth(1) == whole; }, 2000)) << view.columnWidth(1);
    EXPECT_GT(view.columnWidth(1) + othersWidth(), view.viewport()->width());
}

TEST(Grid, MoneyFormatGoesOnFloatingAndDecimalColumnsOnly) {
    test::TestDatabase t(false);
    t.db().exec("create table g (id int, nome varchar(10), valor decimal(15,2), taxa double, dia date)");
    t.db().exec("insert into g values (1, 'A', 1234.5, -0.125, '2024-02-29')");
    QTableView view;
    QueryModel model;
    view.setModel(&model);
    model.load("select id, nome, valor, taxa, dia from g");
    ApplyMoneyDisplayFormat(&view);
    for (int c = 0; c < 5; ++c) {
        const bool money = c == 2 || c == 3;
        EXPECT_EQ(qobject_cast<MoneyDelegate*>(view.itemDelegateForColumn(c)) != nullptr, money) << c;
    }
    MoneyDelegate* d = qobject_cast<MoneyDelegate*>(view.itemDelegateForColumn(2));
    ASSERT_NE(d, nullptr);
    const QLocale locale;
    EXPECT_EQ(d->displayText(model.index(0, 2).data(), locale), "1.234,50");
    EXPECT_EQ(d->displayText(model.index(0, 3).data(), locale), "-0,13");
    EXPECT_EQ(model.index(0, 2).data().toString(), "1234.50");  // exact text, not a double
    EXPECT_EQ(DateDelegate().displayText(model.index(0, 4).data(), locale), "29/02/2024");
}
