// The first keys a user gives a window land where she types, as a desktop hands them over (queued, to
// the window that has the keyboard): the keys typed as a registry window opens go into its search box,
// the keys typed with the key or click that opens a registry or a picker wait for it and land in its
// search box, the first Enter on a list's row opens that row, whether the list was reached from the
// search box by Down, by Tab or by a click on the row, and after "Salvar" or "Cancelar" the keyboard
// is left on a control that takes it. Every registry window of the menu, and every picker of the code
// boxes of the menu's windows, on the demo school.
#include "ProgramWindowsFixture.h"
#include "students/enrolment/TfrmMatricula.h"
#include "support/DemoFiles.h"
#include "support/ModalKeys.h"
#include "support/TypedAhead.h"
#include "support/WindowSystemInput.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/Grid.h"
#include "ui/Picker.h"
#include "ui/RegistryWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tessaly;

namespace firstkeys {

// How the list is reached before Enter.
enum class Way { Down, Tab, Click };
const struct {
    Way way;
    const char* name;
} kWays[] = {{Way::Down, "Down"}, {Way::Tab, "Tab"}, {Way::Click, "a click"}};

class FirstKeys : public test::ProgramWindowsFixture {
public:
    static void SetUpTestSuite() {
        ProgramWindowsFixture::SetUpTestSuite();
        for (const QString& file : test::DemoFiles()) test::LoadDemoFile(database_->db(), file);
    }

protected:
    // Opens the window of `key` as the menu does and runs `use` once it is shown and is the modal window
    // of the moment (a box it shows as it opens is closed). False when it was never shown.
    static bool openAndUse(const QString& key, const std::function<void(QDialog*)>& use) {
        bool used = false;
        QElapsedTimer clock;
        clock.start();
        QTimer driver;
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QPointer<QDialog> window = ui::ActionRegistry::currentInstance(key);
            QWidget* modal = QApplication::activeModalWidget();
            if (!window || used) return;
            if (clock.elapsed() > 20000) {
                window->QDialog::done(QDialog::Rejected);
                return;
            }
            if (modal && modal != window && modal->isVisible()) {
                if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
                return;
            }
            if (modal != window || !window->isVisible()) return;
            used = true;
            driver.stop();
            use(window);
            if (window && window->isVisible()) window->QDialog::done(QDialog::Rejected);
        });
        driver.start();
        ui::ActionRegistry::openWindow(key, nullptr);
        driver.stop();
        return used;
    }

    // Every window of the menu (by the class each action opens) opened in turn, `use` run in it with
    // its name; the boxes it shows are answered No.
    static void eachMenuWindow(const std::function<void(const QString&, QDialog*, ui::ScriptedDialogs&)>& use) {
        QStringList done;
        for (const ui::ActionDef& def : ui::ActionRegistry::all()) {
            const QString key = def.windowClass.isEmpty() ? def.name : def.windowClass;
            if (!ui::ActionRegistry::hasWindow(key) || done.contains(key)) continue;
            done << key;
            ui::ScriptedDialogs dialogs;
            openAndUse(key, [&](QDialog* window) { use(key, window, dialogs); });
        }
    }

    // Reaches `list` from `search` the way given, on the list's row `row` for a click, then presses
    // Enter. The row the list was on when Enter went, or nothing with `fault` said.
    static std::optional<db::Row> reachAndEnter(QWidget* window, QLineEdit* search, QAbstractItemView* list, Way way,
                                                int row, QString* fault) {
        if (way != Way::Click) {
            QTest::mouseClick(search, Qt::LeftButton);  // the search box, typed in
            if (window->focusWidget() != search) {
                *fault = QStringLiteral("a click on the search box did not put the focus in it");
                return std::nullopt;
            }
            test::QueueTypedKey(way == Way::Down ? Qt::Key_Down : Qt::Key_Tab);
            test::TakeQueuedInput();
            if (window->focusWidget() != list) {
                *fault = QStringLiteral("%1 from the search box did not reach the list")
                             .arg(way == Way::Down ? QStringLiteral("Down") : QStringLiteral("Tab"));
                return std::nullopt;
            }
        } else {
            const QModelIndex index = list->model()->index(row, FirstShownColumn(list));
            list->scrollTo(index);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
            if (window->focusWidget() != list || list->currentIndex().row() != row) {
                *fault = QStringLiteral("a click on a row did not put the list on it");
                return std::nullopt;
            }
        }
        const db::Row listed = static_cast<ui::QueryModel*>(list->model())->rowAt(list->currentIndex().row());
        test::QueueTypedKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        test::TakeQueuedInput();
        return listed;
    }

    static int FirstShownColumn(QAbstractItemView* list) {
        auto* table = qobject_cast<QTableView*>(list);
        int column = 0;
        while (table && column < list->model()->columnCount() - 1 && table->isColumnHidden(column)) ++column;
        return column;
    }

    static void clickTab(QTabWidget* tabs, QWidget* page) {
        const int index = tabs->indexOf(page);
        if (index < 0 || tabs->currentIndex() == index) return;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    }

    // Whether the row shown is the row of the list: every column of the list's row that the shown row
    // has too holds the same value.
    static bool sameRow(const db::Row& listed, const db::Row& shown) {
        for (auto it = listed.constBegin(); it != listed.constEnd(); ++it) {
            const QVariant value = ui::RowValue(shown, it.key());
            if (value.isValid() && value.toString() != it.value().toString()) return false;
        }
        return !listed.isEmpty();
    }
};

}  // namespace firstkeys

using firstkeys::FirstKeys;

// Keys typed as a registry window opens (sent while it is being shown, before its own setup has run)
// go into its search box, in every registry of the menu that opens on its list.
TEST_F(FirstKeys, EveryRegistryTakesTheKeysTypedAsItOpensInItsSearchBox) {
    // The keys, typed as the window is shown.
    class TypeAsItShows : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* registry = qobject_cast<ui::RegistryWindow*>(watched);
            if (event->type() == QEvent::Show && registry && !typedInto.contains(registry)) {
                typedInto << registry;
                test::QueueKey(registry, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                test::QueueKey(registry, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
            }
            return false;
        }
        QList<QPointer<QObject>> typedInto;
    } typing;
    qApp->installEventFilter(&typing);
    QStringList faults;
    int tried = 0;
    eachMenuWindow([&](const QString& key, QDialog* window, ui::ScriptedDialogs&) {
        auto* registry = qobject_cast<ui::RegistryWindow*>(window);
        if (!registry) return;
        test::TakeQueuedInput();
        if (!registry->searchEdit()->isVisible()) return;  // a registry that opens on its details
        ++tried;
        if (registry->searchEdit()->text().compare(QLatin1String("AB"), Qt::CaseInsensitive) != 0)
            faults << key + QStringLiteral(": the search box holds \"%1\", the focus is on %2")
                                .arg(registry->searchEdit()->text(),
                                     registry->focusWidget() ? registry->focusWidget()->metaObject()->className()
                                                             : "nothing");
    });
    qApp->removeEventFilter(&typing);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    EXPECT_GE(tried, 10) << "the registries were not reached";
}

// The first Enter on a registry's list opens the row the list is on, reached from the search box by
// Down or Tab, or by a click on a row.
TEST_F(FirstKeys, EveryRegistryListOpensItsRowAtTheFirstEnter) {
    QStringList faults;
    int tried = 0;
    eachMenuWindow([&](const QString& key, QDialog* window, ui::ScriptedDialogs& dialogs) {
        auto* registry = qobject_cast<ui::RegistryWindow*>(window);
        if (!registry) return;
        clickTab(registry->tabs(), registry->listPage());
        QLineEdit* search = registry->searchEdit();
        QTableView* list = registry->listView();
        if (!search->isVisible() || registry->listModel()->rowCount() == 0) return;
        ++tried;
        for (const auto& w : firstkeys::kWays) {
            clickTab(registry->tabs(), registry->listPage());
            const int rows = registry->listModel()->rowCount();
            QString fault;
            const auto listed = reachAndEnter(window, search, list, w.way, rows > 1 ? 1 : 0, &fault);
            const QString where = key + QStringLiteral(", ") + QString::fromUtf8(w.name) + QStringLiteral(": ");
            if (!listed) {
                faults << where + fault;
                continue;
            }
            if (registry->tabs()->currentWidget() != registry->detailPage() || !registry->hasRow() ||
                !sameRow(*listed, registry->currentRow()))
                faults << where + QStringLiteral("the first Enter did not open the row: ") +
                              dialogs.texts().join(QStringLiteral(" | "));
            if (registry->isEditing()) registry->btnCancelarClick();
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    EXPECT_GE(tried, 15) << "the registries' lists were not reached";
}

// The first Enter on a picker's list chooses the row the list is on, reached from the search box by
// Down or Tab, or by a click on a row: every picker that a code box of a menu window opens.
TEST_F(FirstKeys, EveryPickerChoosesItsRowAtTheFirstEnter) {
    QStringList faults;
    int tried = 0;
    eachMenuWindow([&](const QString& key, QDialog* window, ui::ScriptedDialogs&) {
        for (ui::CodeField* field : window->findChildren<ui::CodeField*>()) {
            if (!window || !window->isVisible()) return;
            if (!field->hasPicker()) continue;
            for (const auto& w : firstkeys::kWays) {
                QString fault;
                bool reached = false;
                QPointer<ui::Picker> seen;
                QTimer pick;
                pick.setInterval(5);
                QObject::connect(&pick, &QTimer::timeout, [&] {
                    auto* picker = qobject_cast<ui::Picker*>(QApplication::activeModalWidget());
                    if (!picker || !picker->isVisible()) return;
                    pick.stop();
                    seen = picker;
                    const int rows = picker->model()->rowCount();
                    if (rows == 0) {
                        picker->reject();
                        return;
                    }
                    reached = true;
                    const auto listed =
                        reachAndEnter(picker, picker->searchEdit(), picker->view(), w.way, rows > 1 ? 1 : 0, &fault);
                    if (listed && seen && (seen->isVisible() || !seen->chosen() || !sameRow(*listed, *seen->chosen())))
                        fault = QStringLiteral("the first Enter did not choose the row");
                    if (seen && seen->isVisible()) seen->reject();
                });
                pick.start();
                field->openPicker();
                pick.stop();
                if (!reached) break;  // an empty list: nothing to choose
                ++tried;
                if (!fault.isEmpty())
                    faults << key + QStringLiteral(" / ") + field->edit()->objectName() + QStringLiteral(", ") +
                                  QString::fromUtf8(w.name) + QStringLiteral(": ") + fault;
            }
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    EXPECT_GE(tried, 30) << "the pickers were not reached";
}

// The letters typed with the key that opens a registry (the window system hands them to the window
// that still has the keyboard, or they reach its box) land in the registry's search box, every one
// once, in every registry of the menu that opens on its list; none stays in the window typed in.
TEST_F(FirstKeys, EveryRegistryTakesTheKeysTypedWithTheKeyThatOpensIt) {
    QStringList registries;
    eachMenuWindow([&](const QString& key, QDialog* window, ui::ScriptedDialogs&) {
        auto* registry = qobject_cast<ui::RegistryWindow*>(window);
        if (registry && registry->searchEdit()->isVisible()) registries << key;
    });
    ASSERT_GE(registries.size(), 10) << "the registries were not reached";
    QStringList faults;
    for (const QString& key : registries) {
        for (const auto& a : test::kArrivals) {
            ui::ScriptedDialogs dialogs;
            test::F3Opener opener;
            opener.show();
            QApplication::setActiveWindow(&opener);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
            opener.box->setFocus();
            opener.command = [&] { ui::ActionRegistry::openWindow(key, &opener); };
            QString landed;
            test::WhenSettled<ui::RegistryWindow> look(
                [&](ui::RegistryWindow* w) { landed = w->searchEdit()->text(); });
            test::GiveKeys(opener.box, a.arrival, Qt::Key_F3, QStringLiteral("ANA"));
            test::TakeQueuedInput();
            if (landed != QLatin1String("ANA") || !opener.box->text().isEmpty())
                faults << key + QStringLiteral(" (") + QString::fromUtf8(a.name) +
                              QStringLiteral("): the search box holds \"%1\", the window typed in \"%2\"")
                                  .arg(landed, opener.box->text());
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

// The letters typed with the click that opens a code box's picker land in the picker's search box,
// every one once: every picker of the code boxes of the menu's windows.
TEST_F(FirstKeys, EveryPickerTakesTheKeysTypedWithTheClickThatOpensIt) {
    QStringList faults;
    int tried = 0;
    eachMenuWindow([&](const QString& key, QDialog* window, ui::ScriptedDialogs&) {
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window)) return;
        for (ui::CodeField* field : window->findChildren<ui::CodeField*>()) {
            if (!window || !window->isVisible()) return;
            if (!field->hasPicker()) continue;
            for (const auto& a : test::kArrivals) {
                QString landed;
                bool reached = false;
                test::WhenSettled<ui::Picker> look([&](ui::Picker* p) {
                    reached = true;
                    landed = p->searchEdit()->text();
                });
                test::GiveKeys(field->edit(), a.arrival, 0, QStringLiteral("ANA"));
                QToolButton* button = field->searchButton();
                if (button->isVisible() && button->isEnabled())
                    QTest::mouseClick(button, Qt::LeftButton);
                else
                    field->openPicker();
                test::TakeQueuedInput();
                if (!reached) break;  // no picker with rows to open here (the existing test says which)
                ++tried;
                if (landed.compare(QLatin1String("ANA"), Qt::CaseInsensitive) != 0)
                    faults << key + QStringLiteral(" / ") + field->edit()->objectName() + QStringLiteral(" (") +
                                  QString::fromUtf8(a.name) + QStringLiteral("): the search box holds \"") + landed +
                                  QStringLiteral("\"");
            }
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    EXPECT_GE(tried, 30) << "the pickers were not reached";
}

// "Novo" in the enrolment, the student's code box left empty by Tab: its question answered, the picker
// opens, and what was typed with the Tab lands whole in the picker's search box.
TEST_F(FirstKeys, TheEnrolmentsStudentPickerTakesWhatWasTypedWithTheTab) {
    for (const auto& a : test::kArrivals) {
        SCOPED_TRACE(a.name);
        QString landed;
        bool opened = openAndUse(QStringLiteral("TfrmMatricula"), [&](QDialog* window) {
            auto* w = qobject_cast<students::TfrmMatricula*>(window);
            ASSERT_NE(w, nullptr);
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            ui::ScriptedDialogs dialogs;
            QTest::mouseClick(w->button(ui::RegistryWindow::Button::New), Qt::LeftButton);
            auto* code = w->findChild<QLineEdit*>(QStringLiteral("edtCodAluno"));
            ASSERT_NE(code, nullptr);
            ASSERT_EQ(QApplication::focusWidget(), code);
            test::WhenSettled<ui::Picker> look([&](ui::Picker* p) { landed = p->searchEdit()->text(); });
            dialogs.answerYes();  // "... Deja procurar em uma lista?"
            test::GiveKeys(code, a.arrival, Qt::Key_Tab, QStringLiteral("HELENA R"));
            test::TakeQueuedInput();
            EXPECT_TRUE(look.ran()) << dialogs.texts().join(" | ").toStdString();
            dialogs.answerYes();
            QTest::mouseClick(w->button(ui::RegistryWindow::Button::Cancel), Qt::LeftButton);
        });
        EXPECT_TRUE(opened);
        EXPECT_EQ(landed, QStringLiteral("HELENA R"));
    }
}

// After "Salvar" and after "Cancelar" a registry leaves the keyboard on a control that takes it (the
// list's search, a box of the page shown, the command it offers next), not nowhere: every registry of
// the menu, a row chosen, edited and saved unchanged, edited and cancelled, and a new one cancelled.
TEST_F(FirstKeys, EveryRegistryKeepsTheKeyboardAfterSaveAndCancel) {
    QStringList faults;
    int saved = 0;
    eachMenuWindow([&](const QString& key, QDialog* window, ui::ScriptedDialogs& dialogs) {
        auto* registry = qobject_cast<ui::RegistryWindow*>(window);
        if (!registry) return;
        auto usable = [&](ui::RegistryWindow::Button b) {
            QPushButton* button = registry->button(b);
            return button->isVisible() && button->isEnabled();
        };
        auto press = [&](ui::RegistryWindow::Button b) {
            // A window the command opens (a print's preview, a document) is closed.
            QTimer closer;
            closer.setInterval(20);
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()); other && other != registry)
                    other->reject();
            });
            closer.start();
            dialogs.answerYes();
            QTest::mouseClick(registry->button(b), Qt::LeftButton);
            QCoreApplication::processEvents();
        };
        auto check = [&](const QString& after) {
            // A window the command opened and closed gives the keyboard back once the registry is active
            // again, which the window system may tell a little later. A window closed before the window
            // system saw it open leaves no window active where there is no window manager to give the
            // activation back: the registry is activated, as a window manager does.
            (void)QTest::qWaitFor([&] { return registry->isActiveWindow(); }, 2000);
            if (!QApplication::activeWindow()) {
                registry->activateWindow();
                (void)QTest::qWaitFor([&] { return registry->isActiveWindow(); }, 2000);
            }
            QCoreApplication::processEvents();
            QWidget* focus = QApplication::focusWidget();
            if (registry->isEditing()) return;  // refused: still editing
            if (!focus || focus->window() != registry || !focus->isVisible() || !focus->isEnabled())
                faults << key + QStringLiteral(", after ") + after + QStringLiteral(": the keyboard is on ") +
                              (focus ? focus->objectName() + QStringLiteral(" (") +
                                           QString::fromLatin1(focus->metaObject()->className()) + QStringLiteral(")")
                                     : QStringLiteral("nothing"));
        };
        if (usable(ui::RegistryWindow::Button::New)) {
            press(ui::RegistryWindow::Button::New);
            if (registry->isEditing() && usable(ui::RegistryWindow::Button::Cancel)) {
                press(ui::RegistryWindow::Button::Cancel);
                check(QStringLiteral("\"Novo\" and \"Cancelar\""));
            }
        }
        if (registry->isEditing() || registry->listModel()->rowCount() == 0) return;
        clickTab(registry->tabs(), registry->listPage());
        ui::FocusListOnItsRow(registry->listView());
        QTest::keyClick(registry->listView(), Qt::Key_Return);
        for (const ui::RegistryWindow::Button end :
             {ui::RegistryWindow::Button::Save, ui::RegistryWindow::Button::Cancel}) {
            if (!usable(ui::RegistryWindow::Button::Edit)) break;
            press(ui::RegistryWindow::Button::Edit);
            if (!registry->isEditing()) break;
            press(end);
            if (end == ui::RegistryWindow::Button::Save && !registry->isEditing()) ++saved;
            check(end == ui::RegistryWindow::Button::Save ? QStringLiteral("\"Salvar\"")
                                                          : QStringLiteral("\"Cancelar\""));
            if (registry->isEditing()) press(ui::RegistryWindow::Button::Cancel);
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    EXPECT_GE(saved, 10) << "the registries were not saved";
}

// Every window of the menu opens with the keyboard on a box, a choice or a list, when it has one: not on
// its tab bar, nor on a command button (an Enter would run it), nor nowhere; and on a box that takes
// letters or digits (an edit, a date, a number, a drop-down list) when it has one, not on a list or a
// choice beside it. Letters typed as it opens reach that box when it is one they are typed into. A window
// with nothing to type in while browsing opens on the command it offers next.
TEST_F(FirstKeys, EveryMenuWindowOpensWithTheKeyboardOnABox) {
    class TypeAsItShows : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* window = qobject_cast<QDialog*>(watched);
            if (event->type() == QEvent::Show && window && window->isWindow() && !typedInto.contains(window) &&
                !qobject_cast<QMessageBox*>(window)) {
                typedInto << window;
                test::QueueKey(window, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
                test::QueueKey(window, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
            }
            return false;
        }
        QList<QPointer<QObject>> typedInto;
    } typing;
    auto isBox = [](const QWidget* w) {
        if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
        if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
        return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QCheckBox*>(w) ||
               qobject_cast<const QRadioButton*>(w);
    };
    // A box that takes letters or digits and shows them.
    auto takesTyping = [&](const QWidget* w) {
        return isBox(w) && !qobject_cast<const QAbstractItemView*>(w) && !qobject_cast<const QCheckBox*>(w) &&
               !qobject_cast<const QRadioButton*>(w);
    };
    auto offered = [](const QWidget* w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
               !qobject_cast<QAbstractItemView*>(w->parentWidget());
    };
    qApp->installEventFilter(&typing);
    QStringList faults;
    int tried = 0, typed = 0;
    eachMenuWindow([&](const QString& key, QDialog* window, ui::ScriptedDialogs&) {
        (void)QTest::qWaitFor([&] { return !window || window->isActiveWindow(); }, 2000);
        test::TakeQueuedInput();
        if (!window || !window->isVisible()) return;
        bool hasBox = false, hasTypingBox = false;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            hasBox = hasBox || (isBox(w) && offered(w));
            hasTypingBox = hasTypingBox || (takesTyping(w) && offered(w));
        }
        if (!hasBox) {
            // Nothing to type in while browsing (a detail page whose boxes are off): the keyboard is on the
            // command the window offers next, where Enter acts, or on a text it shows, whose page keys
            // scroll it; not on a box that only shows its value.
            QWidget* at = QApplication::focusWidget();
            const bool acts = at && at->window() == window && at->isVisible() && at->isEnabled() &&
                              (qobject_cast<QPushButton*>(at) || qobject_cast<QPlainTextEdit*>(at) ||
                               qobject_cast<QTextEdit*>(at));
            if (!acts)
                faults << key + QStringLiteral(", with nothing to type in: the keyboard is on ") +
                              (QApplication::focusWidget()
                                   ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className()) +
                                         QLatin1Char(' ') + QApplication::focusWidget()->objectName()
                                   : QStringLiteral("nothing"));
            return;
        }
        ++tried;
        QWidget* focus = QApplication::focusWidget();
        // A box's own parts (a date box's edit, a combo's list) count as the box.
        for (QWidget* w = focus; w && !isBox(focus); w = w->parentWidget())
            if (isBox(w)) focus = w;
        if (!focus || focus->window() != window || !isBox(focus) || (hasTypingBox && !takesTyping(focus))) {
            faults << key + QStringLiteral(": the keyboard is on ") +
                          (focus ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char(' ') +
                                       focus->objectName()
                                 : QStringLiteral("nothing"));
            return;
        }
        auto* line = qobject_cast<QLineEdit*>(focus);
        if (!line) return;
        const QString ahead = line->text();
        if (ahead.contains(QLatin1String("AB"), Qt::CaseInsensitive)) {
            ++typed;
            return;
        }
        // The same letters typed now, the window settled: a box that takes them then should have taken
        // them as it opened (one that takes no letters, a year or a date, is no fault).
        QTest::keyClicks(line, QStringLiteral("ab"));
        if (line->text().contains(QLatin1String("AB"), Qt::CaseInsensitive))
            faults << key + QStringLiteral(": the keys typed as it opened left \"%1\" in %2")
                                .arg(ahead, line->objectName());
    });
    qApp->removeEventFilter(&typing);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    EXPECT_GE(tried, 80) << "the menu's windows were not reached";
    EXPECT_GE(typed, 10) << "no window took the letters typed as it opened";
}

namespace firstkeys {

// A box the user types letters or digits into (an edit, a number box, an editable drop-down, a text).
bool TakesTyping(const QWidget* w) {
    if (!w || !w->isVisible() || !w->isEnabled()) return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) return !spin->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w)) return !rich->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->isEditable();
    return false;
}

QString Describe(const QWidget* w) {
    return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
             : QStringLiteral("nothing");
}

// The window's "Novo" button, when it offers one now.
QPushButton* NewButton(QDialog* window) {
    for (QPushButton* b : window->findChildren<QPushButton*>(QStringLiteral("btnNovo")))
        if (b->window() == window && b->isVisible() && b->isEnabled()) return b;
    return nullptr;
}

// Leaves what "Novo" began (its rows deleted): "Cancelar" when the window offers it, its question
// answered Yes; the command run itself, no box left.
void CancelNew(QDialog* window, ui::ScriptedDialogs& dialogs) {
    for (const char* name : {"btnCancelar", "btnCancel"})
        for (QPushButton* b : window->findChildren<QPushButton*>(QString::fromLatin1(name)))
            if (b->window() == window && b->isVisible() && b->isEnabled()) {
                dialogs.answerYes();
                b->click();
                return;
            }
}

// Closes the windows a step opens over `window` (a picker) while it lives.
class CloseOthers {
public:
    explicit CloseOthers(QDialog* window) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [window] {
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()); other && other != window)
                other->reject();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

}  // namespace firstkeys

// "Novo", in every window of the menu that offers it, leaves the keyboard on a box the user types in
// (the first thing of the new row to type), not on a choice, a button or nowhere.
TEST_F(FirstKeys, EveryNovoLeavesTheKeyboardOnABoxToTypeIn) {
    QStringList faults;
    int tried = 0;
    eachMenuWindow([&](const QString& key, QDialog* window, ui::ScriptedDialogs& dialogs) {
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window)) return;
        QPushButton* novo = firstkeys::NewButton(window);
        if (!novo) return;
        ++tried;
        const firstkeys::CloseOthers closer(window);
        QTest::mouseClick(novo, Qt::LeftButton);
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        // A box's own parts (a number box's edit, a drop-down's) count as the box.
        while (focus && !firstkeys::TakesTyping(focus) && focus->parentWidget() &&
               firstkeys::TakesTyping(focus->parentWidget()))
            focus = focus->parentWidget();
        if (window->isVisible() && (!focus || focus->window() != window || !firstkeys::TakesTyping(focus)))
            faults << key + QStringLiteral(": after \"Novo\" the keyboard is on ") + firstkeys::Describe(focus) +
                          QStringLiteral(" (boxes: ") + dialogs.texts().join(QStringLiteral(" | ")) + ")";
        if (window->isVisible()) firstkeys::CancelNew(window, dialogs);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    EXPECT_GE(tried, 20) << "the windows' \"Novo\" were not reached";
}

// Every box of a new row that holds a value the program put there (a default, a date, a number), reached
// by the keyboard as the user goes ("Novo", then Enter from box to box), takes the value typed over it:
// the box holds what was typed, not what it held with the typing after it. Every registry of the menu.
TEST_F(FirstKeys, EveryRegistryTakesWhatIsTypedOverTheValuesOfANewRow) {
    QStringList faults;
    int typedOver = 0;
    eachMenuWindow([&](const QString& key, QDialog* window, ui::ScriptedDialogs& dialogs) {
        auto* registry = qobject_cast<ui::RegistryWindow*>(window);
        if (!registry || !firstkeys::NewButton(window)) return;
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window)) return;
        // A window a box's step opens (a picker) is closed; its boxes are answered No.
        const firstkeys::CloseOthers closer(window);
        QTest::mouseClick(firstkeys::NewButton(window), Qt::LeftButton);
        QList<QWidget*> visited;
        for (int step = 0; step < 40 && registry->isEditing(); ++step) {
            QWidget* box = QApplication::focusWidget();
            while (box && !firstkeys::TakesTyping(box) && box->parentWidget() &&
                   firstkeys::TakesTyping(box->parentWidget()))
                box = box->parentWidget();
            if (!box || box->window() != window || visited.contains(box)) break;
            visited << box;
            auto* line = qobject_cast<QLineEdit*>(box);
            auto* spin = qobject_cast<QAbstractSpinBox*>(box);
            if (qobject_cast<QDateTimeEdit*>(box)) spin = nullptr;  // a date box is typed part by part
            const QString held = line ? line->displayText() : spin ? spin->text() : QString();
            const bool masked = line && !line->inputMask().isEmpty();
            QString typed = held;
            if (masked) typed.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
            if ((line || spin) && !typed.trimmed().isEmpty() && firstkeys::TakesTyping(box)) {
                ++typedOver;
                test::TypeKeys(window, typed);
                const QString now = line ? line->displayText() : spin->text();
                if (now != held)
                    faults << key + QStringLiteral(" / ") + firstkeys::Describe(box) +
                                  QStringLiteral(": \"%1\" typed over \"%2\" left \"%3\"").arg(typed, held, now);
            }
            test::PressKey(window, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        if (window->isVisible() && registry->isEditing()) firstkeys::CancelNew(window, dialogs);
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    EXPECT_GE(typedOver, 10) << "no value of a new row was typed over";
}
