/*
 * Tests the action registry: its action table and the rights column each action reads, how a
 * logged-in profile enables actions, the parameter guards that refuse to open a window, the
 * administrator-only command executor, and how windows are built, shown modally and freed. The
 * Rights fixture gives every action a ClosingWindow factory, so enablement depends only on rights
 * and registration. Helpers log in a fresh user for a profile and read ActionRegistry::isEnabled.
 * ClosingWindow keeps static counters shared by every test in the process, so tests compare counts
 * before and after a trigger instead of absolute values.
 */
#include "ShellFixture.h"

#include "shell/Login.h"
#include "support/LogCapture.h"
#include "ui/ActionRegistry.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <stdexcept>

using namespace tessaly;
using shelltest::ShellSuite;
using ui::ActionRegistry;

namespace rightstest {

// A window that closes itself as soon as it is shown modally.
class ClosingWindow : public QDialog {
public:
    // Records each construction and its owner, so a test can check that a trigger built exactly
    // one window over the owner it passed.
    explicit ClosingWindow(QWidget* owner, bool fail = false) : QDialog(owner), fail_(fail) {
        ++created;
        lastOwner = owner;
        last = this;
    }
    // Counting destructions lets a test prove that the registry freed the window after it closed
    // or failed.
    ~ClosingWindow() override { ++destroyed; }
    int exec() override {
        ++shown;
        currentWhileOpen = ActionRegistry::currentInstance(objectName()) == this;
        // Throwing before the timer is scheduled means the modal loop never starts, which tests
        // the registry's error path for a window that fails while open.
        if (fail_) throw std::logic_error("basic_string: construction from null is not valid");
        // A zero-delay timer fires only once QDialog::exec's nested event loop runs, so the window
        // closes itself as soon as it is shown; with this as context the timer is dropped if the
        // window is deleted first.
        QTimer::singleShot(0, this, [this] { accept(); });
        return QDialog::exec();
    }
    // Inline statics are shared by every test and never reset, so the tests read deltas from
    // values saved beforehand.
    static inline int created = 0;
    static inline int destroyed = 0;
    static inline int shown = 0;
    static inline bool currentWhileOpen = false;
    static inline QWidget* lastOwner = nullptr;
    static inline QPointer<QDialog> last;

private:
    bool fail_;
};

class Rights : public ShellSuite {
protected:
    void SetUp() override {
        ShellSuite::SetUp();
        // Every window of the table is built (an action without a window class registers under its
        // name), so only the rights decide.
        for (const ui::ActionDef& d : ActionRegistry::all())
            if (d.isAction() || !d.windowClass.isEmpty())
                ActionRegistry::registerWindow(d.windowClass.isEmpty() ? d.name : d.windowClass,
                                               [](QWidget* o) { return new ClosingWindow(o); });
    }
    // Unregisters under the same key SetUp chose (window class, or action name when empty), so the
    // factories do not leak into other suites.
    void TearDown() override {
        for (const ui::ActionDef& d : ActionRegistry::all())
            if (d.isAction() || !d.windowClass.isEmpty())
                ActionRegistry::unregisterWindow(d.windowClass.isEmpty() ? d.name : d.windowClass);
        ShellSuite::TearDown();
    }

    // Logs the profile in (through its own user) and returns the enabled actions.
    static QSet<QString> enabledFor(int profile) {
        // The counter gives each call its own login (PERFIL1, PERFIL2, …), so every call adds a
        // new user tied to the given profile.
        static int n = 0;
        const QString login = QStringLiteral("PERFIL%1").arg(++n);
        addUser(login, "x", profile);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function and this
        // one returns a set.
        const auto row = shell::FindLogin(db(), login, "x");
        EXPECT_TRUE(row.has_value());
        // Without a matching row the session is left as it was, so the returned set reflects
        // whatever session was already there.
        if (row) shell::FillSession(*row, login);
        QSet<QString> out;
        for (const ui::ActionDef& d : ActionRegistry::actions())
            if (ActionRegistry::isEnabled(d.name)) out.insert(d.name);
        return out;
    }
    // Actions with no rights column make up the baseline that every profile is expected to enable.
    static QSet<QString> alwaysEnabled() {
        QSet<QString> out;
        for (const ui::ActionDef& d : ActionRegistry::actions())
            if (d.rightsColumn.isEmpty()) out.insert(d.name);
        return out;
    }
};

}  // namespace rightstest

using rightstest::ClosingWindow;
using rightstest::Rights;

TEST_F(Rights, TableHoldsEveryActionWithItsRule) {
    const QList<ui::ActionDef> actions = ActionRegistry::actions();
    // ASSERT stops the test here, because the per-category counts below only add up for this size:
    // 26 + 36 + 29 + 16 = 107.
    ASSERT_EQ(actions.size(), 107);
    QMap<QString, int> perCategory;
    int always = 0;
    QMap<QString, QString> exceptions;
    for (const ui::ActionDef& d : actions) {
        ++perCategory[d.categoryName()];
        // An empty rights column counts as always enabled; a column that differs from the action
        // name, compared with letter case, is recorded as an exception.
        if (d.rightsColumn.isEmpty())
            ++always;
        else if (d.rightsColumn != d.name)
            exceptions.insert(d.name, d.rightsColumn);
    }
    EXPECT_EQ(perCategory.value("Cadastros"), 26);
    EXPECT_EQ(perCategory.value(QStringLiteral("Operações")), 36);
    EXPECT_EQ(perCategory.value("Relatorios"), 29);
    EXPECT_EQ(perCategory.value("Analises"), 16);
    EXPECT_EQ(always, 17);
    const QMap<QString, QString> expected{{"CadCliente", "CadClient"},
                                          {"OpFrenquencia", "OpFrequencia"},
                                          {"OpManFrequencia", "OpManutencaoFrequencia"},
                                          {"OpVendaFuncionarios", "OpPedFunc"},
                                          {"RelFluxoCaixa", "RelFuxoCaixa"},
                                          {"RelLivros", "OpEmprestimoLivros"},
                                          {"AnRecalcMensalidade", "anacrescmensal"},
                                          {"AnVendTpPag", "RelTpVenda"}};
    EXPECT_EQ(exceptions, expected);

    // Every rights column is a column of the profiles table of a new database.
    QSet<QString> columns;
    for (const db::Row& r : db().rows("select lower(COLUMN_NAME) c from information_schema.COLUMNS "
                                      "where TABLE_SCHEMA = database() and TABLE_NAME = 'cadperfil'"))
        columns.insert(r.value("c").toString());
    for (const ui::ActionDef& d : actions) {
        if (!d.rightsColumn.isEmpty()) {
            EXPECT_TRUE(columns.contains(d.rightsColumn.toLower())) << d.rightsColumn.toStdString();
        }
    }

    // The menus name only known items; the two items without an execute handler open nothing.
    for (const ui::MenuEntry& e : ActionRegistry::menuLayout()) {
        // Menu entries with an empty name are skipped; every named one must resolve through find.
        if (!e.name.isEmpty()) {
            EXPECT_NE(ActionRegistry::find(e.name), nullptr) << e.name.toStdString();
        }
    }
    EXPECT_TRUE(ActionRegistry::find("RelFichaMatriculaBranca")->windowClass.isEmpty());
    // Looking up "cadcliente" reaches the entry captioned for CadCliente, so find is expected to
    // ignore letter case.
    EXPECT_EQ(ActionRegistry::find("cadcliente")->caption, "Cadastro de Alunos");
}

TEST_F(Rights, FollowTheProfileRowExactly) {
    const QSet<QString> always = alwaysEnabled();

    const QSet<QString> onlyStudents = enabledFor(addProfile({{"cadclient", "S"}}));
    EXPECT_EQ(onlyStudents, (always + QSet<QString>{"CadCliente"}));

    EXPECT_EQ(enabledFor(addProfile({{"cadclient", "s"}, {"opcaixa", "s"}})), always);

    const QSet<QString> books = enabledFor(addProfile({{"opemprestimolivros", "S"}}));
    EXPECT_EQ(books, (always + QSet<QString>{"OpEmprestimoLivros", "RelLivros"}));
    EXPECT_EQ(enabledFor(addProfile({{"rellivros", "S"}})), always);

    EXPECT_EQ(enabledFor(addProfile({{"oppedfunc", "S"}})),
              (always + QSet<QString>{"OpPedFunc", "OpVendaFuncionarios"}));

    // A right that cannot be read refuses: a column missing from the profile, or nobody logged in.
    db().exec("alter table cadperfil drop column opvendas");
    // Profile 1 grants every right, so after its opvendas column is dropped, OpVendas is expected
    // to be refused while OpCaixa, whose column remains, stays enabled.
    EXPECT_FALSE(enabledFor(1).contains("OpVendas"));
    EXPECT_TRUE(enabledFor(1).contains("OpCaixa"));
    // Restores the column with default 'N' so the schema matches again for the rest of the suite.
    db().exec("alter table cadperfil add column opvendas char(1) default 'N'");
    ui::Session::closeLoginRow();
    // With no login row, an action that reads a rights column is refused, while OpBoletim is still
    // expected to be enabled.
    EXPECT_FALSE(ActionRegistry::isEnabled("CadCliente"));
    EXPECT_TRUE(ActionRegistry::isEnabled("OpBoletim"));

    // A window that is not built keeps its action disabled, whatever the profile.
    enabledFor(1);
    ActionRegistry::unregisterWindow("TfrmMatricula");
    EXPECT_FALSE(ActionRegistry::isEnabled("OpMatricula"));
    EXPECT_FALSE(ActionRegistry::trigger("OpMatricula", nullptr));
    // Also one whose window has no class named yet, until a window registers under its name.
    for (const char* name : {"RelTitulosAbertos", "RelResponsaveis", "acParcContasPagar"}) {
        SCOPED_TRACE(name);
        ActionRegistry::unregisterWindow(name);
        EXPECT_FALSE(ActionRegistry::isEnabled(name));
        EXPECT_FALSE(ActionRegistry::trigger(name, nullptr));
        // Re-registering under the action name restores the state SetUp made, which TearDown then
        // unregisters.
        ActionRegistry::registerWindow(name, [](QWidget* o) { return new ClosingWindow(o); });
        EXPECT_TRUE(ActionRegistry::isEnabled(name));
        EXPECT_TRUE(ActionRegistry::trigger(name, nullptr));
    }
    // The two that open nothing by design stay enabled, and silent.
    ActionRegistry::unregisterWindow("OpLancarComunicado");
    ActionRegistry::unregisterWindow("RelFichaMatriculaBranca");
    EXPECT_TRUE(ActionRegistry::isEnabled("OpLancarComunicado"));
    EXPECT_TRUE(ActionRegistry::isEnabled("RelFichaMatriculaBranca"));
    // The action stays enabled, yet triggering it returns false and, inside a fixture with no
    // ScriptedDialogs, is expected to show no message.
    EXPECT_FALSE(ActionRegistry::trigger("RelFichaMatriculaBranca", nullptr));
}

TEST_F(Rights, GuardsShowTheirMessageAndOpenNothing) {
    enabledFor(1);  // every right
    // Cases run in order against the same parameter row, so settings left by one case carry into
    // the next. For example, the first OpMatricula case leaves moedacarne = 2 and then restores
    // only contamatricula = 5, which passes; the second case then sets moedacarne = 0 to trigger
    // the same message.
    const struct {
        const char* action;
        const char* setBad;
        const char* setGood;
        const char* message;
        ui::DialogKind kind;
    } cases[] = {
        {"CadCliente", "update cadparametos set fotos = ''", "update cadparametos set fotos = '/tmp/fotos/'",
         "O parâmetro do local onde se armazena as fotos do alunos não está preenchido. Por favor, acesse o cadastro "
         "de parâmetros e informe o caminho correto.",
         ui::DialogKind::Information},
        {"CadAgenda", "update cadparametos set fotos = null", "update cadparametos set fotos = '/tmp/fotos/'",
         "O parâmetro do local onde se aramazena as fotos do alunos não está preenchido. Por favor, acesse o cadastro "
         "de parâmetros e informe o caminho correto.",
         ui::DialogKind::Information},
        {"OpCaixa", "update cadparametos set contavendamerc = 3, moedadinheiro = 1, contaverbafornec = null",
         "update cadparametos set contaverbafornec = 0",
         "Por favor, verifique os seguintes parâmetros:\r\r- Código da Conta Gerencial da Venda de Mercadorias no "
         "Cadastro de Parâmetros do Sistema\r- Cadastro de Usuário, verifique se este usuário tem algum código de "
         "caixa cadastrado\r- Código da Moeda Dinheiro no Cadastro de Parâmetros\r- Código Moeda da Verba de "
         "Fornecedores no Cadastro de Parâmetros",
         ui::DialogKind::Error},
        {"OpRecebimentos", "update cadparametos set moedadinheiro = 0", "update cadparametos set moedadinheiro = 1",
         "Por favor, verifique no cadastro de parâmetros do sistema se a moeda dinnheiro está informada corretamente.",
         ui::DialogKind::Information},
        {"OpDispensaMensalidade", "update cadparametos set contadispensamensalidade = 0",
         "update cadparametos set contadispensamensalidade = 12",
         "Por favor, verifique se o código da conta para dispensa de mensalidade e o código da moeda dinheiro estão "
         "informados nos parâmetros do sistema.",
         ui::DialogKind::Information},
        {"OpMatricula", "update cadparametos set contamatricula = 0, dataultmatricula = '2024-01-31', moedacarne = 2",
         "update cadparametos set contamatricula = 5",
         "Por favor, informar no cadastro de parâmetros do sistema:\r- A Conta Gerencial da Matrícula de alunos.\r- "
         "A Data da Última Matrícula.\r- A Moeda do Carnê",
         ui::DialogKind::Error},
        {"OpMatricula", "update cadparametos set moedacarne = 0", "update cadparametos set moedacarne = 1",
         "Por favor, informar no cadastro de parâmetros do sistema:\r- A Conta Gerencial da Matrícula de alunos.\r- "
         "A Data da Última Matrícula.\r- A Moeda do Carnê",
         ui::DialogKind::Error},
        {"OpBoletim", "update cadparametos set codcolegio = 0", "update cadparametos set codcolegio = 4",
         "Não foi encontrado no cadastro de parâmetros o código do colégio correspondente. Por favor, informe um "
         "código de colégio.",
         ui::DialogKind::Warning},
        {"OpEmprestimoLivros", "update cadparametos set diasdevlivro = null",
         "update cadparametos set diasdevlivro = 7",
         "Por favor, informe a quantidade de dias para a devolução do livro no cadastro de parâmetros do sistema",
         ui::DialogKind::Information},
    };
    // For CadCliente and CadAgenda, an empty string and a null fotos are both expected to fail.
    // OpCaixa accepts contaverbafornec = 0 but not null, while OpRecebimentos refuses
    // moedadinheiro = 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        ui::ScriptedDialogs dialogs;
        db().exec(QString::fromUtf8(c.setBad));
        const int before = ClosingWindow::created;
        EXPECT_FALSE(ActionRegistry::trigger(c.action, nullptr));
        // The guard refuses before any window is built, so the creation count stays unchanged.
        EXPECT_EQ(ClosingWindow::created, before);
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.last().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(dialogs.last().kind, c.kind);

        dialogs.clear();
        db().exec(QString::fromUtf8(c.setGood));
        // Once the parameter is fixed, the same trigger is expected to build exactly one window
        // and show no dialog.
        EXPECT_TRUE(ActionRegistry::trigger(c.action, nullptr));
        EXPECT_EQ(ClosingWindow::created, before + 1);
        EXPECT_TRUE(dialogs.empty());
    }

    // The backup opens only on the machine of the database.
    const auto backup = ActionRegistry::checkGuard(ui::ActionGuard::BackupHost, {}, "192.168.0.10");
    ASSERT_TRUE(backup.has_value());
    EXPECT_EQ(backup->message,
              QStringLiteral("Não posso fazer o backup de seu banco de dados somente na máquina de IP 192.168.0.10"));
    EXPECT_FALSE(ActionRegistry::checkGuard(ui::ActionGuard::BackupHost, {}, "localhost").has_value());
}

TEST_F(Rights, CommandExecutorOnlyForTheAdministrator) {
    enabledFor(1);
    // With user code "10", the trigger is refused with no window and no dialog; only code "1"
    // opens the executor.
    ui::Session::write().CurrentUserCode = "10";
    ui::ScriptedDialogs dialogs;
    const int before = ClosingWindow::created;
    EXPECT_FALSE(ActionRegistry::trigger("ExecutordeComando1", nullptr));
    EXPECT_EQ(ClosingWindow::created, before);
    EXPECT_TRUE(dialogs.empty());
    ui::Session::write().CurrentUserCode = "1";
    EXPECT_TRUE(ActionRegistry::trigger("ExecutordeComando1", nullptr));
    EXPECT_EQ(ClosingWindow::created, before + 1);
}

TEST_F(Rights, WindowsOpenModalOverTheirOwnerAndAreFreedAlsoAfterAnError) {
    QWidget owner;
    // The name set here lets ClosingWindow::exec look itself up through currentInstance while it
    // is open.
    ActionRegistry::registerWindow("TfrmBiblia", [](QWidget* o) {
        auto* w = new ClosingWindow(o);
        w->setObjectName("TfrmBiblia");
        return w;
    });
    const int created = ClosingWindow::created;
    const int destroyed = ClosingWindow::destroyed;
    EXPECT_TRUE(ActionRegistry::trigger("OpBiblia", &owner));
    EXPECT_EQ(ClosingWindow::created, created + 1);
    EXPECT_EQ(ClosingWindow::destroyed, destroyed + 1);
    EXPECT_EQ(ClosingWindow::lastOwner, &owner);
    EXPECT_TRUE(ClosingWindow::currentWhileOpen);
    // After the trigger returns, the window has been deleted, is no longer current, and leaves no
    // QDialog child on the owner.
    EXPECT_TRUE(ClosingWindow::last.isNull());
    EXPECT_EQ(ActionRegistry::currentInstance("TfrmBiblia"), nullptr);
    EXPECT_TRUE(owner.findChildren<QDialog*>().isEmpty());

    // An error that is not the database's, raised by an open window or while building one: a
    // Portuguese sentence for the user, the exception's own (English) text for the log.
    ui::ScriptedDialogs dialogs;
    test::LogCapture log;
    // The test expects this failing factory, registered under the action's own name, to be the one
    // built for OpBiblia, as the destroyed count of two shows.
    ActionRegistry::registerWindow("OpBiblia", [](QWidget* o) { return new ClosingWindow(o, true); });
    // A window that throws while open still counts as opened: trigger returns true, the window is
    // freed, and the user sees the "window was closed" sentence.
    EXPECT_TRUE(ActionRegistry::trigger("OpBiblia", &owner));
    EXPECT_EQ(ClosingWindow::destroyed, destroyed + 2);
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(
                                   "Ocorreu um erro inesperado e a janela foi fechada. Confira se o que estava "
                                   "sendo feito nela foi concluído; se o erro continuar, informe o suporte.")});
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_TRUE(log.text().contains("basic_string: construction from null is not valid")) << log.text().toStdString();
    EXPECT_EQ(ActionRegistry::currentInstance("TfrmBiblia"), nullptr);

    dialogs.clear();
    ActionRegistry::registerWindow("OpBiblia", [](QWidget*) -> QDialog* { throw std::out_of_range("map::at"); });
    // A factory that throws means nothing was opened, so trigger returns false with the "could not
    // be opened" sentence and the English text goes only to the log.
    EXPECT_FALSE(ActionRegistry::trigger("OpBiblia", &owner));
    EXPECT_EQ(dialogs.texts(),
              QStringList{QString::fromUtf8("Ocorreu um erro inesperado e a janela não pôde ser aberta. Tente "
                                            "novamente; se o erro continuar, informe o suporte.")});
    EXPECT_TRUE(log.text().contains("map::at")) << log.text().toStdString();
    EXPECT_TRUE(owner.findChildren<QDialog*>().isEmpty());

    // Handlers run instead of a window.
    int ran = 0;
    ActionRegistry::registerHandler("Calculadora1", [&ran](QWidget*) { ++ran; });
    // Registering a handler enables the action by itself; unregistering it disables the action
    // again, because no window is registered under that name.
    EXPECT_TRUE(ActionRegistry::isEnabled("Calculadora1"));
    EXPECT_TRUE(ActionRegistry::trigger("Calculadora1", &owner));
    EXPECT_EQ(ran, 1);
    ActionRegistry::unregisterHandler("Calculadora1");
    EXPECT_FALSE(ActionRegistry::isEnabled("Calculadora1"));
}
