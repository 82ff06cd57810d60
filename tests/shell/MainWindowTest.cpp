#include "ShellFixture.h"

#include "shell/Login.h"
#include "shell/MainWindowData.h"
#include "shell/ProgramStart.h"
#include "shell/TfrmPincipal.h"
#include "support/ModalKeys.h"
#include "support/WindowSystemInput.h"
#include "ui/ActionRegistry.h"
#include "ui/BaseWindow.h"
#include "ui/Helpers.h"
#include "ui/ScriptedDialogs.h"
#include "ui/TypeAhead.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tessaly;
using shelltest::ShellSuite;
using ui::ActionRegistry;

namespace mainwindowtest {

class SelfClosing : public QDialog {
public:
    explicit SelfClosing(QWidget* owner) : QDialog(owner) { ++opened; }
    int exec() override {
        QTimer::singleShot(0, this, [this] { accept(); });
        return QDialog::exec();
    }
    static inline int opened = 0;
};

class MainWindow : public ShellSuite {
protected:
    // A login runner that types the user and password and runs "OK".
    static shell::TfrmPincipal::LoginRunner typing(const QString& name, const QString& password) {
        return [name, password](shell::TLogin& login) {
            login.ValorNome()->setText(name);
            login.ValorSenha()->setText(password);
            login.BitBtn1Click();
            return login.result();
        };
    }
    static shell::TfrmPincipal::LoginRunner cancelling() {
        return [](shell::TLogin& login) {
            login.BitBtn2Click();
            return login.result();
        };
    }

    static void addStudent(int code, const QString& name, const QDate& born, int year,
                           const QString& status = "Cursando") {
        db().exec("insert into cadcliente (codcli, cliente, dtnascimento, tel1) values (:c, :n, :d, '(11)90000-0000')",
                  {{"c", code}, {"n", name}, {"d", born}});
        db().exec("insert into cadmatricula (codcli, codturma, status, periodoletivo) values (:c, 1, :s, :y)",
                  {{"c", code}, {"s", status}, {"y", year}});
    }
    static QStringList names(const QList<shell::BirthdayRow>& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.cliente + " " + r.data;
        return out;
    }
};

}  // namespace mainwindowtest

using mainwindowtest::MainWindow;
using mainwindowtest::SelfClosing;

TEST_F(MainWindow, LogsInAndShowsEveryMenu) {
    ui::ScriptedDialogs dialogs;
    dialogs.cancelInput();  // no new password for now
    fixClock(QDate(2024, 8, 5), QTime(9, 30));
    shell::TfrmPincipal w(db());
    w.setLoginRunner(typing("ADMIN", "942"));
    ASSERT_TRUE(w.RunLogin());
    EXPECT_EQ(dialogs.shown().first().caption, "NOVA SENHA");

    QStringList tops;
    for (QAction* a : w.menuBar()->actions()) tops << a->text();
    EXPECT_EQ(tops, ActionRegistry::topMenus());
    // Every item of the table with a menu is in its menu, also the two that open nothing.
    for (const ui::ActionDef& d : ActionRegistry::all()) {
        for (const QString& path : d.menus) {
            QMenu* menu = w.topMenu(path);
            ASSERT_NE(menu, nullptr) << path.toStdString();
            EXPECT_TRUE(menu->actions().contains(w.action(d.name))) << d.name.toStdString();
        }
    }
    // Nothing of other subsystems is registered here: visible and disabled; what always works is enabled.
    EXPECT_FALSE(w.action("CadCliente")->isEnabled());
    EXPECT_FALSE(w.toolButton("AdvGlowButton1")->isEnabled());
    EXPECT_TRUE(w.action("RelFichaMatriculaBranca")->isEnabled());
    EXPECT_TRUE(w.action("Sair1")->isEnabled());
    EXPECT_EQ(w.action("Logoff1")->text(), "Logoff de: ADMIN");
    EXPECT_EQ(w.toolButton("btnLogoff")->text(), "Logoff de: ADMIN");

    EXPECT_EQ(w.label("LabelBomdia")->text(), "Bom dia ADMIN !!!");
    EXPECT_FALSE(w.label("LabelBomdia")->isHidden());
    EXPECT_TRUE(w.label("LabelPendencias")->isHidden());
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral(" Usuário:ADMIN - ADMINISTRAÇÃO"));
    EXPECT_EQ(w.statusPanel(3)->text(), QStringLiteral("Caixa de Movimentação: 1 - CAIXA"));

    // Every tool button the table names is on the tool bar.
    for (const ui::ActionDef& d : ActionRegistry::all()) {
        if (!d.toolButton.isEmpty()) {
            EXPECT_NE(w.toolButton(d.toolButton), nullptr) << d.toolButton.toStdString();
        }
    }
    EXPECT_EQ(w.toolButton("AdvGlowButton3")->text(), QStringLiteral("Matrícula"));

    // On a common office screen the status panels show their whole text.
    w.resize(1366, 740);
    w.show();
    QCoreApplication::processEvents();
    w.statusPanel(1)->setText(shell::TodayPanelText(QDate(2024, 9, 11)));  // the longest weekday and month
    QCoreApplication::processEvents();
    // The clock's tick may have set its panel's text inside that processEvents, after its layout
    // request went by: the bar lays the panels out again before they are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (int i = 0; i < 6; ++i) {
        const QLabel* panel = w.statusPanel(i);
        EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width())
            << i << " " << panel->text().toStdString();
    }
    w.hide();

    // With the window registered the action follows the profile (all rights for profile 1).
    ActionRegistry::registerWindow("TfrmCadastroClientes", [](QWidget* o) { return new SelfClosing(o); });
    db().exec("update cadparametos set fotos = '/tmp/fotos/'");
    w.refreshActions();
    EXPECT_TRUE(w.action("CadCliente")->isEnabled());
    EXPECT_TRUE(w.toolButton("AdvGlowButton1")->isEnabled());
    const int before = SelfClosing::opened;
    w.toolButton("AdvGlowButton1")->click();
    EXPECT_EQ(SelfClosing::opened, before + 1);
    ActionRegistry::unregisterWindow("TfrmCadastroClientes");
}

TEST_F(MainWindow, CreationNoticesAndCompanyCaption) {
    QCoreApplication::setApplicationVersion("2.3");
    fixClock(QDate(2024, 8, 5));
    {
        ui::ScriptedDialogs dialogs;
        shell::TfrmPincipal w(db());
        w.setProgramFileTime(QDateTime(QDate(2024, 7, 6), QTime(9, 15)));  // 30 days before
        w.FormCreate();
        EXPECT_TRUE(dialogs.empty());
        EXPECT_EQ(w.label("LabelAtualizado")->text(), "Atualizado em 06/07/2024 - 09:15:00");
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Lumora - Tessaly - Versão: 2.3.0.0"));
    }
    {
        ui::ScriptedDialogs dialogs;
        shell::TfrmPincipal w(db());
        w.setProgramFileTime(QDateTime(QDate(2024, 7, 5), QTime(9, 15)));  // 31 days before
        w.FormCreate();
        EXPECT_EQ(dialogs.texts(),
                  QStringList{
                      QStringLiteral("Já fazem mais de 30 dias que o sistema não é atualizado. Por favor, atualize")});
    }

    db().exec("update cadempresa set fantasia = 'ESCOLA AZUL', cnpj = '12.345.678/0001-90' where codempresa = 1");
    db().exec(
        "insert into calendario (data, descricao, feriado, ano) values "
        "('2024-08-05', 'HOJE', 'N', 2024), ('2024-09-04', 'TRINTA DIAS', 'N', 2024), "
        "('2024-09-05', 'TRINTA E UM DIAS', 'N', 2024), ('2024-08-04', 'ONTEM', 'N', 2024)");
    const struct {
        QDateTime lastBackup;
        bool label;
    } backups[] = {
        {QDateTime(QDate(2024, 7, 31), QTime(0, 0)), false},  // 5 days
        {QDateTime(QDate(2024, 7, 30), QTime(0, 0)), true},   // 6 days
    };
    for (const auto& b : backups) {
        db().exec("update cadparametos set UltBackup = :u", {{"u", b.lastBackup}});
        shell::TfrmPincipal w(db());
        w.LoadAfterConnect();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Lumora - Tessaly | ESCOLA AZUL - 12.345.678/0001-90"));
        EXPECT_EQ(w.statusPanel(5)->text(), "ESCOLA AZUL");
        EXPECT_TRUE(w.statusPanel(4)->text().startsWith("Servidor: "));
        EXPECT_EQ(w.label("LabelCopia")->isHidden(), !b.label);
        if (b.label) {
            EXPECT_EQ(w.label("LabelCopia")->text(),
                      QStringLiteral("Última Cópia de Segurança feita foi em 30/07/2024"));
        }
        QStringList dates;
        for (int i = 0; i < w.ListBox2()->count(); ++i) dates << w.ListBox2()->item(i)->text();
        EXPECT_EQ(dates, QStringList({"05/08/2024 - HOJE", "04/09/2024 - TRINTA DIAS"}));
    }
    db().exec("delete from calendario");

    // The backup manager starts from 3 days on, only for "quivra" on "localhost".
    const QDateTime threeDays(QDate(2024, 8, 2), QTime(0, 0));
    EXPECT_TRUE(shell::BackupNoticeFor(threeDays, QDate(2024, 8, 5), "localhost", "quivra").startManager);
    EXPECT_FALSE(shell::BackupNoticeFor(threeDays, QDate(2024, 8, 5), "LOCALHOST", "quivra").startManager);
    EXPECT_FALSE(shell::BackupNoticeFor(threeDays.addDays(1), QDate(2024, 8, 5), "localhost", "quivra").startManager);
}

// The school's clock (America/Sao_Paulo) skipped the midnight hour of one day a year until 2018. A
// backup stored in that hour is read as the day and time stored, and its age counted in days.
TEST_F(MainWindow, ABackupStoredInAnHourTheLocalClockSkippedKeepsItsDayAndTime) {
    fixClock(QDate(2018, 11, 9));
    const struct {
        const char* stored;
        const char* label;
        bool shown;
    } backups[] = {
        {"2017-10-15 00:30:00", "15/10/2017 00:30:00", true},
        {"2018-11-04 00:00:00", "04/11/2018", false},  // 5 days before
        {"2018-11-03 23:59:59", "03/11/2018 23:59:59", true},
    };
    for (const auto& b : backups) {
        db().exec("update cadparametos set UltBackup = :u", {{"u", QString::fromLatin1(b.stored)}});
        shell::TfrmPincipal w(db());
        w.LoadAfterConnect();
        EXPECT_EQ(w.label("LabelCopia")->isHidden(), !b.shown) << b.stored;
        const shell::BackupNotice n = shell::BackupNoticeFor(
            db().scalar("select UltBackup from cadparametos"), QDate(2018, 11, 9), "localhost", "quivra");
        EXPECT_EQ(n.labelText, QStringLiteral("Última Cópia de Segurança feita foi em ") + b.label) << b.stored;
        EXPECT_TRUE(n.startManager) << b.stored;
    }
}

TEST_F(MainWindow, BirthdaysAcrossTheYearEndAndOnLeapDays) {
    db().exec("insert into cadturmas (codturmas, turma, turno) values (1, '3A', 'MANHA')");
    addStudent(1, "ANA", QDate(2010, 12, 30), 2024);
    addStudent(2, "BIA", QDate(2011, 12, 31), 2024);
    addStudent(3, "CAIO", QDate(2012, 1, 1), 2024);
    addStudent(4, "DUDA", QDate(2012, 1, 2), 2025);
    addStudent(5, "EVA", QDate(2012, 1, 1), 2025);
    addStudent(6, "FABIO", QDate(2012, 2, 29), 2023);
    addStudent(7, "GIL", QDate(2012, 2, 29), 2024);
    addStudent(8, "HUGO", QDate(2011, 12, 31), 2024, "Trancado");
    addStudent(9, "IVO", QDate(2011, 12, 31), 2023);

    const struct {
        QDate today;
        QStringList expected;
    } cases[] = {
        {QDate(2024, 12, 31), {"CAIO 01/01/2025", "ANA 30/12/2024", "BIA 31/12/2024"}},
        {QDate(2025, 1, 1), {"EVA 01/01/2025", "DUDA 02/01/2025"}},
        {QDate(2023, 2, 28), {"FABIO 29/02/2023"}},
        {QDate(2023, 3, 1), {"FABIO 29/02/2023"}},
        {QDate(2023, 2, 26), {}},
        {QDate(2024, 2, 29), {"GIL 29/02/2024"}},
        {QDate(2024, 3, 1), {"GIL 29/02/2024"}},
        {QDate(2024, 3, 2), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(shell::BirthdaysAround(db(), c.today)), c.expected) << c.today.toString().toStdString();

    // The panel: shown with rows, today's row in yellow; hidden without rows.
    fixClock(QDate(2024, 12, 31));
    shell::TfrmPincipal w(db());
    w.FormShow();
    EXPECT_FALSE(w.Panel3()->isHidden());
    ASSERT_EQ(w.DBGrid1()->rowCount(), 3);
    EXPECT_EQ(w.DBGrid1()->item(2, 1)->text(), "BIA");
    EXPECT_EQ(w.DBGrid1()->item(2, 0)->background().color(), QColor(Qt::yellow));
    EXPECT_NE(w.DBGrid1()->item(1, 0)->background().color(), QColor(Qt::yellow));
    fixClock(QDate(2024, 6, 15));
    w.FormShow();
    EXPECT_TRUE(w.Panel3()->isHidden());
    db().exec("delete from cadmatricula");
    db().exec("delete from cadcliente");
    db().exec("delete from cadturmas");
}

TEST_F(MainWindow, FirstShowWritesTheYearCalendarOnce) {
    fixClock(QDate(2031, 5, 5));
    int generated = 0;
    shell::TfrmPincipal w(db());
    w.setCalendarGenerator([&generated](db::Database& d, int year) {
        ++generated;
        d.exec("insert into calendario (data, descricao, feriado, ano) values (:d, 'FERIADO', 'S', :a)",
               {{"d", QDate(year, 5, 1)}, {"a", year}});
    });
    w.FormShow();
    w.FormShow();
    EXPECT_EQ(generated, 1);
    db().exec("delete from calendario");
}

TEST_F(MainWindow, ActivationRemovesOnlyAbandonedRows) {
    fixClock(QDate(2024, 8, 5));
    const QDate old(2024, 8, 1);
    const QDate today(2024, 8, 5);
    auto order = [](int numped, double value, const QDate& date) {
        db().exec("insert into pedido (numped, vlliquido, dtpedido) values (:n, :v, :d)",
                  {{"n", numped}, {"v", value}, {"d", date}});
        db().exec("insert into pedidoitens (numped, codprod, vlliq) values (:n, 1, :v)", {{"n", numped}, {"v", value}});
    };
    order(1, 0, old);    // abandoned: goes with its item
    order(2, 0, today);  // another workstation is still filling it in
    order(3, 150, old);  // a real order
    db().exec("insert into pedido (numped, vlliquido, dtpedido) values (4, null, null)");  // no date: stays
    db().exec(
        "insert into cadcliente (codcli, cliente, dtcadastro) values (11, null, :o), (12, null, :t), "
        "(13, 'ALUNO', :o), (14, null, null), (15, 'SEM DATA', null)",
        {{"o", old}, {"t", today}});
    db().exec(
        "insert into contasreceber (codrec, vlliq, dtfaturamento) values (21, 0, :o), (22, null, :t), "
        "(23, 80, :o)",
        {{"o", old}, {"t", today}});

    ui::ScriptedDialogs dialogs;
    shell::TfrmPincipal w(db());
    w.FormActivate();
    EXPECT_TRUE(dialogs.empty()) << dialogs.texts().join("|").toStdString();  // contaspagar may not exist yet
    auto keys = [](const QString& sql) {
        QStringList out;
        for (const db::Row& r : db().rows(sql)) out << r.first().toString();
        return out;
    };
    EXPECT_EQ(keys("select numped from pedido order by numped"), QStringList({"2", "3", "4"}));
    EXPECT_EQ(keys("select numped from pedidoitens order by numped"), QStringList({"2", "3"}));
    EXPECT_EQ(keys("select codcli from cadcliente order by codcli"), QStringList({"12", "13", "15"}));
    EXPECT_EQ(keys("select codrec from contasreceber order by codrec"), QStringList({"22", "23"}));
    EXPECT_EQ(w.statusPanel(1)->text(), QStringLiteral(" Hoje é segunda-feira , 05 de agosto de 2024"));
    db().exec("delete from pedido");
    db().exec("delete from pedidoitens");
    db().exec("delete from cadcliente");
    db().exec("delete from contasreceber");
}

TEST_F(MainWindow, KeysExitAndLogoff) {
    ui::ScriptedDialogs dialogs;
    dialogs.cancelInput();
    fixClock(QDate(2025, 3, 10));
    shell::TfrmPincipal w(db());
    w.setLoginRunner(typing("ADMIN", "942"));
    ASSERT_TRUE(w.RunLogin());
    w.show();
    QCoreApplication::processEvents();

    // F6 and F7 open their windows whatever the profile.
    ActionRegistry::registerWindow("TfrmCalculaTroco", [](QWidget* o) { return new SelfClosing(o); });
    ActionRegistry::registerWindow("TfrmCalendario", [](QWidget* o) { return new SelfClosing(o); });
    ui::Session::closeLoginRow();
    w.refreshActions();
    const int before = SelfClosing::opened;
    w.statusPanel(1)->clear();
    QTest::keyClick(&w, Qt::Key_F6);
    QTest::keyClick(w.DBGrid1(), Qt::Key_F7);
    EXPECT_EQ(SelfClosing::opened, before + 2);
    // Back from a window, the main window shows the date again.
    EXPECT_EQ(w.statusPanel(1)->text(), QStringLiteral(" Hoje é segunda-feira , 10 de março de 2025"));
    ActionRegistry::unregisterWindow("TfrmCalculaTroco");
    ActionRegistry::unregisterWindow("TfrmCalendario");

    // Esc asks; No stays. The keys go where a desktop hands them, to the window that has the keyboard:
    // F7's window, a window of the program, is left by Esc, and Esc at once after it asks.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QPointer<ui::BaseWindow> opened;
    ActionRegistry::registerWindow("TfrmCalendario", [&](QWidget* o) -> QDialog* {
        opened = new ui::BaseWindow(o);
        return opened;
    });
    QTimer leave;  // Esc for the window once it has the keyboard
    leave.setInterval(5);
    QObject::connect(&leave, &QTimer::timeout, [&] {
        if (!opened || QApplication::activeWindow() != opened) return;
        leave.stop();
        test::QueueTypedKey(Qt::Key_Escape);
    });
    leave.start();
    dialogs.clear();
    dialogs.answerNo();
    test::QueueTypedKey(Qt::Key_F7);
    test::TakeQueuedInput();  // F7 opens the window, whose exec takes its Esc
    ActionRegistry::unregisterWindow("TfrmCalendario");
    ASSERT_FALSE(leave.isActive()) << "the window never had the keyboard";
    ASSERT_TRUE(dialogs.empty()) << dialogs.texts().join(" | ").toStdString();
    test::QueueTypedKey(Qt::Key_Escape);
    test::TakeQueuedInput();
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, "Deseja realmente sair?");
    EXPECT_EQ(dialogs.last().caption, "Pergunta");
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Question);
    EXPECT_TRUE(w.isVisible());

    // The chart button answers other profiles with a refusal.
    dialogs.clear();
    ui::Session::write().CurrentProfileCode = "2";
    w.toolButton("btnGrafico")->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Seu Perfil não tem acesso a essa rotina"});
    dialogs.clear();
    ui::Session::write().CurrentProfileCode = "1";
    w.toolButton("btnGrafico")->click();
    EXPECT_TRUE(dialogs.empty());

    // Logoff and a new login of another user, after which the window is active again (the clean-up
    // runs); a cancelled login closes the window.
    addUser("OUTRA", "o1", 1, "S", 1, 0, "TESOURARIA");
    db().exec("insert into pedido (numped, vlliquido, dtpedido) values (77, 0, '2020-01-01')");
    w.setLoginRunner(typing("OUTRA", "o1"));
    w.action("Logoff1")->trigger();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(db().scalar("select count(*) from pedido where numped = 77").toInt(), 0);
    EXPECT_EQ(ui::Session::CurrentLogin(), "OUTRA");
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral(" Usuário:OUTRA - TESOURARIA"));
    w.setLoginRunner(cancelling());
    w.toolButton("btnLogoff")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(ui::Session::isLoggedIn());
    EXPECT_EQ(ui::Session::CurrentLogin(), QStringLiteral("Operação Cancelada"));

    // Esc with Yes closes; the menu item "Sair" closes without asking.
    w.show();
    dialogs.clear();
    dialogs.answerYes();
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    w.show();
    dialogs.clear();
    w.action("Sair1")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(dialogs.empty());
}

// One Esc too many asks "Deseja realmente sair?". The menu path typed after that Esc (Alt, Return),
// which the window system hands to the question once it has the keyboard, was pressed before the
// question showed: it does not answer it, and the program stays open. Esc, once the question is read,
// answers "Não".
TEST_F(MainWindow, TheExitQuestionTakesNoKeyPressedBeforeItShowed) {
    fixClock(QDate(2025, 3, 10));
    shell::TfrmPincipal w(db());
    {
        ui::ScriptedDialogs dialogs;
        dialogs.cancelInput();
        w.setLoginRunner(typing("ADMIN", "942"));
        ASSERT_TRUE(w.RunLogin());
    }
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const ulong pressedAt = ui::KeyTimes::now();
    test::QueueKey(&w, Qt::Key_Escape);
    QTest::qSleep(2);  // the question shows a moment after the keys were pressed
    bool stillAsking = false;
    test::ModalKeys modal;
    modal.when([](QWidget* box) { return test::BoxText(box) == QLatin1String("Deseja realmente sair?"); },
               [&](QWidget* box) {
                   QApplication::setActiveWindow(box);
                   ASSERT_TRUE(QTest::qWaitForWindowActive(box));
                   for (const int key : {Qt::Key_Alt, Qt::Key_Return}) test::QueueKeyPressedAt(box, pressedAt, key);
                   test::TakeQueuedInput();
                   QTest::qWait(20);
                   stillAsking = box->isVisible();
                   if (stillAsking) test::PressKey(box, Qt::Key_Escape);
               },
               QStringLiteral("the exit question"));
    test::TakeQueuedInput();
    modal.expectDone();
    EXPECT_TRUE(stillAsking) << "the question was answered by keys pressed before it showed";
    EXPECT_TRUE(w.isVisible());
    w.hide();
}

// A server that refuses the password stops the start with the sentence every failed start shows and,
// under it, why in Portuguese with the server's number; the driver's words only in the box's details.
TEST_F(MainWindow, ARefusedPasswordStopsTheStartSayingWhy) {
    const QString folder = WorkFolder();
    auto write = [&](const QString& name, const QString& line) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((line + "\n").toUtf8());
    };
    const db::ConnectionSettings server = test::TestServer(db().settings().database);
    write("sys.txt", server.host);
    write("porta.txt", QString::number(server.port));
    write("banco.txt", server.database);
    Settings::setValue("database/user", server.user);
    Settings::setValue("database/password", "senha-errada-8830");
    {
        db::Database probe("refused_start_probe");
        shell::TfrmPincipal w(probe);
        ui::ScriptedDialogs dialogs;
        EXPECT_FALSE(w.ConnectAtStart());
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Warning);
        EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
        const QString text = dialogs.last().text;
        EXPECT_TRUE(text.startsWith(shell::ConnectFailedMessage() + "\r\r")) << text.toStdString();
        EXPECT_TRUE(
            text.contains(QStringLiteral("recusou o usuário \"%1\" ou a sua senha (erro 1045)").arg(server.user)))
            << text.toStdString();
        EXPECT_FALSE(text.contains("Access denied") || text.contains("senha-errada")) << text.toStdString();
        // The driver's words for support, in the box's details, without the password.
        const QString details = dialogs.last().details;
        EXPECT_TRUE(details.startsWith(QStringLiteral("Erro 1045: Access denied for user '%1'").arg(server.user)))
            << details.toStdString();
        EXPECT_FALSE(details.contains("senha-errada")) << details.toStdString();
        EXPECT_FALSE(probe.isOpen());
    }
    for (const char* name : {"sys.txt", "porta.txt", "banco.txt"}) QFile::remove(folder + "/" + name);
    QSettings ini(Settings::file(), QSettings::IniFormat);
    ini.remove("database/user");
    ini.remove("database/password");
}

// A spoiled porta.txt stops the start with one message that also names the timeout replaced by its default.
TEST_F(MainWindow, BadConnectionValuesAreShownTogetherAndStopTheStart) {
    const QString folder = WorkFolder();
    auto write = [&](const QString& name, const QString& line) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((line + "\n").toUtf8());
    };
    write("sys.txt", "127.0.0.1");
    write("porta.txt", "abc");
    Settings::setValue("database/connect_timeout", "abc");
    {
        db::Database probe("bad_start_probe");
        shell::TfrmPincipal w(probe);
        ui::ScriptedDialogs dialogs;
        EXPECT_FALSE(w.ConnectAtStart());
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
        EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção!"));
        EXPECT_TRUE(dialogs.last().text.contains("porta.txt")) << dialogs.last().text.toStdString();
        EXPECT_TRUE(dialogs.last().text.contains("connect_timeout")) << dialogs.last().text.toStdString();
        EXPECT_FALSE(probe.isOpen());
    }
    QFile::remove(folder + "/sys.txt");
    QFile::remove(folder + "/porta.txt");
    QSettings(Settings::file(), QSettings::IniFormat).remove("database/connect_timeout");
}
