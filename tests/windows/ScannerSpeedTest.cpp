// Keys typed at a barcode reader's speed, one every millisecond, with the key that opens a window: every
// key lands whole and in order where it was meant, however the window's opening, its focus changes and
// its boxes' steps fall between them. The students registry's search, and a "Novo" typed ahead in the
// payables and in the currencies, twenty times each.
#include "ProgramWindowsFixture.h"
#include "support/DemoFiles.h"
#include "support/ScannerKeys.h"
#include "support/TypedAhead.h"
#include "ui/ActionRegistry.h"
#include "ui/CodeField.h"
#include "ui/RegistryWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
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

    // F3 in a window of the program opens the registry `key`; `typed` follows at 1 ms per key as the
    // registry shows, the window system handing the keys to the window typed in until `late` keys after
    // the registry became the active window (a desktop may tell the program that a new window has the
    // keyboard before it hands over the last keys pressed in the window before). Once the registry has
    // the keyboard, every key has been pressed and the program has taken them all and run its events a
    // few times, `look` says what is wrong with what the registry shows (nothing: all is well). The
    // registry is then closed without saving.
    static QString typeAhead(const QString& key, const QList<ScannerKeys::Key>& typed, int late,
                             const std::function<QString(ui::RegistryWindow*)>& look) {
        ui::ScriptedDialogs dialogs;
        test::F3Opener opener;
        opener.show();
        QApplication::setActiveWindow(&opener);
        if (!QTest::qWaitForWindowActive(&opener)) return QStringLiteral("the opener did not become active");
        opener.box->setFocus();
        opener.command = [&] { ui::ActionRegistry::openWindow(key, &opener); };
        QString fault = QStringLiteral("the window never settled");
        ScannerKeys keyboard;
        keyboard.aimAt(opener.windowHandle(), late);
        keyboard.startAsItShowsFrom(1);  // F3 opens it; the rest comes as it shows
        // Tells the keyboard when the registry shows, and counts the keys the program's controls get.
        class Watch : public QObject {
        public:
            explicit Watch(ScannerKeys& keyboard) : keyboard_(keyboard) {}
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Show && qobject_cast<ui::RegistryWindow*>(watched)) keyboard_.windowShown();
                if (event->type() == QEvent::WindowActivate && qobject_cast<ui::RegistryWindow*>(watched))
                    keyboard_.windowActivated();
                if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) ++keys;
                return false;
            }
            ScannerKeys& keyboard_;
            int keys = 0;
        } shown(keyboard);
        qApp->installEventFilter(&shown);
        int quiet = 0;
        int keysSeen = -1;
        QElapsedTimer clock;
        clock.start();
        QTimer settle;
        settle.setInterval(5);
        QObject::connect(&settle, &QTimer::timeout, [&] {
            auto* registry = qobject_cast<ui::RegistryWindow*>(QApplication::activeModalWidget());
            if (!registry) return;
            // Settled: every key pressed and taken, and no key reaching a control for ten looks.
            const bool done = registry->isActiveWindow() && keyboard.finished() &&
                              QWindowSystemInterfacePrivate::windowSystemEventsQueued() == 0 && shown.keys == keysSeen;
            keysSeen = shown.keys;
            if (!done) quiet = 0;
            if (clock.elapsed() < 5000 && (!done || ++quiet < 10)) return;
            settle.stop();
            fault = look(registry);
            if (!dialogs.empty()) fault += QStringLiteral(" (boxes: ") + dialogs.texts().join(QStringLiteral(" | ")) + ")";
            registry->QDialog::done(QDialog::Rejected);
        });
        settle.start();
        keyboard.type(QList<ScannerKeys::Key>{{Qt::Key_F3, QString()}} + typed);
        (void)QTest::qWaitFor([&] { return !settle.isActive(); }, 30000);
        settle.stop();
        qApp->removeEventFilter(&shown);
        QCoreApplication::processEvents();
        return QString(opener.box->text().isEmpty() ? QString() : QStringLiteral("the opener got \"%1\" ").arg(opener.box->text())) +
               fault;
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
