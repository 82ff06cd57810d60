// Keys typed at a barcode reader's speed, one every millisecond, with the key that opens a window: every
// key lands whole and in order where it was meant, however the window's opening, its focus changes and
// its boxes' steps fall between them. The students registry's search, a "Novo" typed ahead in the
// payables and in the currencies, and a whole title and a whole currency typed with the menu keys that
// open their window and stored, twenty times each.
#include "ProgramWindowsFixture.h"
#include "support/DemoFiles.h"
#include "support/ScannerKeys.h"
#include "shell/TfrmPincipal.h"
#include "support/TypedAhead.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/RegistryWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using test::ScannerKeys;

namespace scanner {

class ScannerSpeed : public test::ProgramWindowsFixture {
public:
    static void SetUpTestSuite() {
        ProgramWindowsFixture::SetUpTestSuite();
        for (const QString& file : test::DemoFiles()) test::LoadDemoFile(database_->db(), file);
    }

protected:
    static constexpr int kRuns = 20;

    // The registry that has the keyboard settles: every key pressed and taken and no key reaching a
    // control for ten looks; then `look` says what is wrong with it (nothing: all is well) and it is
    // closed without saving. A window left open over it (a picker, a box) or a registry that never
    // shows is a fault too: after ten seconds the windows still open are closed, so that a run that
    // goes wrong ends as a failure, never as a hang.
    class Settling : public QObject {
    public:
        // `boxes`: the texts of the boxes the run shows (none but these).
        Settling(ScannerKeys& keyboard, ui::ScriptedDialogs& dialogs, std::function<QString(ui::RegistryWindow*)> look,
                 const QStringList& boxes = {})
            : keyboard_(keyboard), dialogs_(dialogs), look_(std::move(look)), boxes_(boxes) {
            qApp->installEventFilter(this);
            clock_.start();
            timer_.setInterval(5);
            QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
            timer_.start();
        }
        ~Settling() override { qApp->removeEventFilter(this); }

        // Until the registry has been looked at and closed (or the deadline has closed what was open).
        QString waitDone() {
            if (!QTest::qWaitFor([&] { return done_; }, 30000)) return QStringLiteral("the run never ended");
            return fault_;
        }

        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && qobject_cast<ui::RegistryWindow*>(watched)) keyboard_.windowShown();
            if (event->type() == QEvent::WindowActivate && qobject_cast<ui::RegistryWindow*>(watched))
                keyboard_.windowActivated();
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) ++keys_;
            return false;
        }

    private:
        void poll() {
            QWidget* modal = QApplication::activeModalWidget();
            auto* registry = qobject_cast<ui::RegistryWindow*>(modal);
            if (clock_.elapsed() > 10000 && keyboard_.finished()) {
                // Closed from the top down, one a look, each in its own time.
                if (!registry && modal) {
                    if (fault_.isEmpty())
                        fault_ = QStringLiteral("a window stayed open over the registry: %1 \"%2\"")
                                     .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle());
                    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                    else modal->close();
                    return;
                }
                if (!registry) {
                    if (fault_.isEmpty()) fault_ = QStringLiteral("the registry never showed");
                    finish();
                    return;
                }
            }
            if (!registry) return;
            // Settled: every key pressed and taken, and no key reaching a control for ten looks.
            const bool settled = registry->isActiveWindow() && keyboard_.finished() &&
                                 QWindowSystemInterfacePrivate::windowSystemEventsQueued() == 0 && keys_ == keysSeen_;
            keysSeen_ = keys_;
            if (!settled) quiet_ = 0;
            if (clock_.elapsed() < 5000 && (!settled || ++quiet_ < 10)) return;
            if (fault_.isEmpty()) fault_ = look_(registry);
            if (dialogs_.texts() != boxes_)
                fault_ += QStringLiteral(" (boxes: ") + dialogs_.texts().join(QStringLiteral(" | ")) + ")";
            registry->QDialog::done(QDialog::Rejected);
            finish();
        }
        void finish() {
            timer_.stop();
            done_ = true;
        }

        ScannerKeys& keyboard_;
        ui::ScriptedDialogs& dialogs_;
        std::function<QString(ui::RegistryWindow*)> look_;
        QStringList boxes_;
        QTimer timer_;
        QElapsedTimer clock_;
        int keys_ = 0;
        int keysSeen_ = -1;
        int quiet_ = 0;
        bool done_ = false;
        QString fault_;
    };

    // F3 in a window of the program opens the registry `key`; `typed` follows at 1 ms per key as the
    // registry shows, the window system handing the keys to the window typed in until `late` keys after
    // the registry became the active window (a desktop may tell the program that a new window has the
    // keyboard before it hands over the last keys pressed in the window before). Once settled, `look`
    // says what is wrong with what the registry shows.
    static QString typeAhead(const QString& key, const QList<ScannerKeys::Key>& typed, int late,
                             const std::function<QString(ui::RegistryWindow*)>& look) {
        ui::ScriptedDialogs dialogs;
        test::F3Opener opener;
        opener.show();
        QApplication::setActiveWindow(&opener);
        if (!QTest::qWaitForWindowActive(&opener)) return QStringLiteral("the opener did not become active");
        opener.box->setFocus();
        opener.command = [&] { ui::ActionRegistry::openWindow(key, &opener); };
        ScannerKeys keyboard;
        keyboard.aimAt(opener.windowHandle(), late);
        keyboard.startAsItShowsFrom(1);  // F3 opens it; the rest comes as it shows
        Settling settling(keyboard, dialogs, look);
        keyboard.type(QList<ScannerKeys::Key>{{Qt::Key_F3, QString()}} + typed);
        const QString fault = settling.waitDone();
        keyboard.waitTyped();
        QCoreApplication::processEvents();
        return QString(opener.box->text().isEmpty() ? QString() : QStringLiteral("the opener got \"%1\" ").arg(opener.box->text())) +
               fault;
    }

    // The keys that choose `item` in the main window's menus once its top menu is open (as a click on
    // the menu bar opens it, no item chosen yet): Down to each item on the way, Right into a submenu
    // (which opens on its first item), Return on the item.
    static QList<ScannerKeys::Key> menuKeys(QMenu* top, QAction* item) {
        QList<QMenu*> path;
        // The menus from the top one down to the one that holds the item.
        std::function<bool(QMenu*)> find = [&](QMenu* menu) {
            path << menu;
            if (menu->actions().contains(item)) return true;
            for (QAction* a : menu->actions())
                if (a->menu() && find(a->menu())) return true;
            path.removeLast();
            return false;
        };
        if (!find(top)) return {};
        QList<ScannerKeys::Key> keys;
        for (qsizetype level = 0; level < path.size(); ++level) {
            QMenu* menu = path.at(level);
            QAction* to = level + 1 < path.size() ? path.at(level + 1)->menuAction() : item;
            const bool disabledToo = menu->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, menu);
            int steps = level == 0 ? 1 : 0;  // the top menu has no item chosen yet; a submenu its first
            for (QAction* a : menu->actions()) {
                if (a == to) break;
                if (!a->isSeparator() && a->isVisible() && (a->isEnabled() || disabledToo)) ++steps;
            }
            for (int i = 0; i < steps; ++i) keys << ScannerKeys::Key{Qt::Key_Down, QString()};
            keys << (level + 1 < path.size() ? ScannerKeys::Key{Qt::Key_Right, QString()}
                                             : ScannerKeys::Key{Qt::Key_Return, QStringLiteral("\r")});
        }
        return keys;
    }

    // The main window's menu `topMenu` open, the keys that choose the item `action` in it, Return and
    // then `typed`, all in one stream at 1 ms per key: the window the item opens shows while they are
    // typed. The window system hands the keys to the main window (its menu while open) until `late`
    // keys after the registry became the active window. The boxes it shows are `boxes`.
    static QString typeFromMenu(shell::TfrmPincipal& main, const QString& topMenu, const QString& action,
                                const QList<ScannerKeys::Key>& typed, int late, const QStringList& boxes) {
        ui::ScriptedDialogs dialogs;
        QApplication::setActiveWindow(&main);
        if (!QTest::qWaitForWindowActive(&main)) return QStringLiteral("the main window did not become active");
        QMenu* top = main.topMenu(topMenu);
        QAction* item = main.action(action);
        if (!top || !item) return QStringLiteral("no menu item %1 in %2").arg(action, topMenu);
        main.menuBar()->setActiveAction(top->menuAction());
        if (!QTest::qWaitFor([&] { return QApplication::activePopupWidget() == top; }, 2000))
            return QStringLiteral("the menu %1 did not open").arg(topMenu);
        const QList<ScannerKeys::Key> keys = menuKeys(top, item);
        if (keys.isEmpty()) return QStringLiteral("the item %1 is not in the menu %2").arg(action, topMenu);
        ScannerKeys keyboard;
        keyboard.aimAt(main.windowHandle(), late);
        Settling settling(keyboard, dialogs, [](ui::RegistryWindow*) { return QString(); }, boxes);
        keyboard.type(keys + typed);
        const QString fault = settling.waitDone();
        keyboard.waitTyped();
        while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QCoreApplication::processEvents();
        return fault;
    }

    static QString text(QWidget* window, const char* name) {
        auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(name));
        return box ? box->text() : QStringLiteral("(no box %1)").arg(QString::fromLatin1(name));
    }

    // Runs `once` kRuns times, the keys handed to the window before up to three keys late; the faults,
    // each with its run.
    static QStringList runs(const std::function<QString(int late)>& once) {
        QStringList faults;
        for (int run = 1; run <= kRuns; ++run)
            if (const QString fault = once(run % 4); !fault.isEmpty())
                faults << QStringLiteral("run %1 (%2 keys late): %3").arg(run).arg(run % 4).arg(fault);
        return faults;
    }
};

}  // namespace scanner

using scanner::ScannerSpeed;

// The name typed with the key that opens the students registry lands whole in its search box.
TEST_F(ScannerSpeed, TheRegistrysSearchGetsTheWholeName) {
    const QStringList faults = runs([](int late) {
        return typeAhead(QStringLiteral("TfrmCadastroClientes"), ScannerKeys::keysOf(QStringLiteral("HELENA ROCHA")), late,
                         [](ui::RegistryWindow* w) {
                             const QString search = w->searchEdit()->text();
                             return search == QLatin1String("HELENA ROCHA")
                                        ? QString()
                                        : QStringLiteral("the search holds \"%1\"").arg(search);
                         });
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

// "Novo" typed with the key that opens the payables, then the supplier's code, Tab, the account's code,
// Tab and the description: each lands in its box, the supplier and the account found.
TEST_F(ScannerSpeed, ANovoTypedAheadInThePayablesFillsEachBox) {
    const QStringList faults = runs([](int late) {
        return typeAhead(QStringLiteral("TfrmCadastroContasAPagar"),
                         QList<ScannerKeys::Key>{{Qt::Key_F1, QString()}} + ScannerKeys::keysOf(QStringLiteral("3\t62\tCONTA")), late,
                         [](ui::RegistryWindow* w) {
                             const QStringList got{text(w, "edtCodFornec"), text(w, "edtContaGerencial"),
                                                   text(w, "edtHistorico")};
                             const auto* supplier = w->findChild<ui::CodeField*>();
                             if (got == QStringList{"3", "62", "CONTA"} && supplier && supplier->isFound() &&
                                 supplier->row()->value(QStringLiteral("codfornec")).toInt() == 3)
                                 return QString();
                             return QStringLiteral("supplier, account, description: ") + got.join(QStringLiteral(", "));
                         });
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

// "Novo" typed with the key that opens the currencies, then the currency's name: it lands whole in the
// name box.
TEST_F(ScannerSpeed, ANovoTypedAheadInTheCurrenciesGetsTheWholeName) {
    const QStringList faults = runs([](int late) {
        return typeAhead(QStringLiteral("TfrmCadastroMoeda"),
                         QList<ScannerKeys::Key>{{Qt::Key_F1, QString()}} + ScannerKeys::keysOf(QStringLiteral("TESTE")), late,
                         [](ui::RegistryWindow* w) {
                             const QString name =
                                 qobject_cast<QLineEdit*>(w->binder().widget(QStringLiteral("moeda")))->text();
                             return w->isEditing() && name == QLatin1String("TESTE")
                                        ? QString()
                                        : QStringLiteral("editing %1, the name holds \"%2\"").arg(w->isEditing()).arg(name);
                         });
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

namespace scanner {

// What the main window's menu opens, typed with its keys and stored: every run one new row, as typed.
class MenuTyping : public ScannerSpeed {
protected:
    void SetUp() override {
        ScannerSpeed::SetUp();
        main_ = std::make_unique<shell::TfrmPincipal>(database_->db());
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    }
    void TearDown() override {
        main_.reset();
        ScannerSpeed::TearDown();
    }

    // Types `typed(run)` after the menu keys of `action`, kRuns times, and says what is wrong with the
    // rows of `table` the run added (its key past the largest one before): one row, `stored(run)`, the
    // columns of `columns`, each "name=value", joined by " | ".
    QStringList typeRuns(const QString& topMenu, const QString& action,
                         const std::function<QList<ScannerKeys::Key>(int run)>& typed, const QString& table,
                         const QString& key, const QString& columns, const std::function<QString(int run)>& stored,
                         const QStringList& boxes = {}) {
        int run = 0;
        return runs([&](int late) {
            ++run;
            const QVariant last = database_->db().scalar(QStringLiteral("select coalesce(max(%1), 0) from %2").arg(key, table));
            QString fault = typeFromMenu(*main_, topMenu, action, typed(run), late, boxes);
            QStringList rows;
            for (const db::Row& row : database_->db().rows(
                     QStringLiteral("select %1 from %2 where %3 > :last").arg(columns, table, key), {{"last", last}})) {
                QStringList values;
                for (auto it = row.cbegin(); it != row.cend(); ++it) values << it.key() + "=" + it.value().toString();
                rows << values.join(QStringLiteral(" | "));
            }
            if (rows != QStringList{stored(run)})
                fault += (fault.isEmpty() ? QString() : QStringLiteral("; ")) + QStringLiteral("stored: [") +
                         rows.join(QStringLiteral("] [")) + "]";
            return fault;
        });
    }

    std::unique_ptr<shell::TfrmPincipal> main_;
};

}  // namespace scanner

using scanner::MenuTyping;

// "Inclusão de Contas a Pagar" chosen with the menu keys, Return, then "Novo", the supplier, Tab, the
// account, Tab, the description, Tab, the due date, Tab, the value and "Salvar", all at 1 ms per key:
// every run stores one title, as typed.
TEST_F(MenuTyping, ATitleTypedWithTheMenuKeysIsStoredAsTyped) {
    const auto history = [](int run) { return QStringLiteral("BURST %1").arg(run); };
    const QStringList faults = typeRuns(
        QStringLiteral("Operações"), QStringLiteral("OpIncContasPagar"),
        [&](int run) {
            return QList<ScannerKeys::Key>{{Qt::Key_F1, QString()}} +
                   ScannerKeys::keysOf(QStringLiteral("3\t62\t") + history(run) + QStringLiteral("\t10032026\t150")) +
                   QList<ScannerKeys::Key>{{Qt::Key_F5, QString()}};
        },
        QStringLiteral("contaspagar"), QStringLiteral("coddebito"),
        QStringLiteral("codfornec, codconta, historico, dtvencimento, valor"), [&](int run) {
            return QStringLiteral("codconta=62 | codfornec=3 | dtvencimento=2026-03-10 | historico=") + history(run) +
                   QStringLiteral(" | valor=150.00");
        },
        {QStringLiteral("O registro foi salvo com sucesso.")});
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}

// "Cadastro de Moedas" chosen with the menu keys, Return, then "Novo", the name, Tab, the fee, Tab, the
// days and "Salvar", all at 1 ms per key: every run stores one currency, as typed.
TEST_F(MenuTyping, ACurrencyTypedWithTheMenuKeysIsStoredAsTyped) {
    const auto name = [](int run) { return QStringLiteral("BURST %1").arg(run); };
    const QStringList faults = typeRuns(
        QStringLiteral("Cadastros"), QStringLiteral("CadMoedas"),
        [&](int run) {
            return QList<ScannerKeys::Key>{{Qt::Key_F1, QString()}} +
                   ScannerKeys::keysOf(name(run) + QStringLiteral("\t3\t45")) +
                   QList<ScannerKeys::Key>{{Qt::Key_F5, QString()}};
        },
        QStringLiteral("cadmoeda"), QStringLiteral("codmoeda"), QStringLiteral("moeda, txadministrativa, prazo"),
        [&](int run) { return QStringLiteral("moeda=") + name(run) + QStringLiteral(" | prazo=45 | txadministrativa=3.0000"); });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
}
