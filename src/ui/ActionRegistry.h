#pragma once

#include "ui/Dialogs.h"
#include "ui/Session.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace tessaly::ui {

// The group an action belongs to; menu items that are not actions of the list are `MenuItem`.
enum class ActionCategory { Cadastros, Operacoes, Relatorios, Analises, MenuItem };

// The parameters an action needs before its window may open.
enum class ActionGuard {
    None,
    PhotoFolder,        // CadCliente: `fotos`
    PhotoFolderAgenda,  // CadAgenda: `fotos`
    CashDesk,           // OpCaixa: `contavendamerc`, `moedadinheiro`, `contaverbafornec`
    Receipts,           // OpRecebimentos: `moedadinheiro`
    TuitionWaiver,      // OpDispensaMensalidade: `contadispensamensalidade`, `moedadinheiro`
    Enrolment,          // OpMatricula: `contamatricula`, `dataultmatricula`, `moedacarne`
    SchoolCode,         // OpBoletim: `codcolegio`
    LoanDays,           // OpEmprestimoLivros: `diasdevlivro`
    BackupHost,         // Backup1: the database server must be "localhost"
};

// Rules tied to a user rather than to a profile.
enum class UserRule {
    None,
    AdministratorOnly,  // runs only for CurrentUserCode "1"; anybody else: nothing happens
};

struct ActionDef {
    QString name;  // `CadCliente`; menu items: their own name (`Backup1`)
    ActionCategory category = ActionCategory::MenuItem;
    QString caption;       // menu text
    QStringList menus;     // menu paths ("Cadastros > Empresa"); empty when no menu shows it
    QString toolButton;    // the tool button that also runs it, or empty
    QString rightsColumn;  // `cadperfil` column read by the rights rule; empty: always enabled
    QString windowClass;   // the window it opens; empty: it opens none
    ActionGuard guard = ActionGuard::None;
    UserRule userRule = UserRule::None;

    bool isAction() const { return category != ActionCategory::MenuItem; }
    QString categoryName() const;  // "Cadastros", "Operações", "Relatorios", "Analises", ""
};

// A line of the main menu: the item `name` placed under `path` ("Utilitários > Rádios"), or a
// separator when `name` is empty.
struct MenuEntry {
    QString path;
    QString name;
};

struct GuardFailure {
    QString message;
    DialogKind kind = DialogKind::Information;
};

// Every action of the main window and every menu item with a handler of its own, with the rule
// that enables it and the way it opens its window.
//
// A subsystem makes its windows reachable by registering a factory for each window class
// (the program does this once at start, before the main window is built):
//
//   ui::ActionRegistry::registerWindow("TfrmCadastroClientes",
//                                      [](QWidget* owner) { return new TfrmCadastroClientes(owner); });
//
// Items that do something other than open a window register a handler:
//
//   ui::ActionRegistry::registerHandler("Calculadora1", [](QWidget* owner) { ... });
//
// An action whose window (or handler) is not registered stays visible and disabled.
class ActionRegistry {
public:
    using WindowFactory = std::function<QDialog*(QWidget* owner)>;
    using Handler = std::function<void(QWidget* owner)>;

    // The 107 actions in the order of the action list, then the menu items.
    static const QList<ActionDef>& all();
    static QList<ActionDef> actions();  // the 107 actions only
    static const ActionDef* find(const QString& name);
    // The whole main menu, top menus in their order, items and separators in menu order.
    static const QList<MenuEntry>& menuLayout();
    static QStringList topMenus();

    // `key` is a window class (`TfrmMatricula`) or an action name (its window class is used).
    static void registerWindow(const QString& key, WindowFactory factory);
    static void unregisterWindow(const QString& key);
    static bool hasWindow(const QString& windowClass);
    static void registerHandler(const QString& name, Handler handler);
    static void unregisterHandler(const QString& name);
    static bool hasHandler(const QString& name);

    // True when choosing the item runs something: its handler or window is registered (a window of
    // an action without a window class registers under the action's name), or it is one of the two
    // actions that have no window at all.
    static bool isBuilt(const ActionDef& def);
    // The rights rule on the logged user's row: the rights column (found without regard to letter
    // case) holds exactly "S". An empty row or a missing column refuses.
    static bool rightGranted(const ActionDef& def, const NamedRow& loginRow);
    static bool isEnabled(const ActionDef& def, const NamedRow& loginRow);
    static bool isEnabled(const QString& name);  // on Session::QueryLogin()

    // The parameter guard on the parameters row; `databaseHost` is the server of the connection.
    static std::optional<GuardFailure> checkGuard(ActionGuard guard, const NamedRow& parameters,
                                                  const QString& databaseHost);

    // Runs the item as the main window does: refuses when disabled, applies the user rule and the
    // parameter guard (its message, caption "Atenção"), then runs the handler or opens the window.
    // True when a window was opened or a handler ran.
    static bool trigger(const QString& name, QWidget* owner);

    // The opening pattern: the window is created with `owner` as its owner, shown modally and
    // destroyed when the modal showing returns, also when it raises an error. A database error is
    // shown as Dialogs::dbError shows it; any other is told in Portuguese (WindowNotOpenedMessage or
    // OpenWindowFailedMessage) and its own text goes to the log. False when no factory is registered
    // or the window could not be created.
    static bool openWindow(const QString& windowClass, QWidget* owner);
    // "Ocorreu um erro inesperado e a janela não pôde ser aberta. ..." (the window was never built)
    static QString WindowNotOpenedMessage();
    // "Ocorreu um erro inesperado e a janela foi fechada. ..." (an open window raised it)
    static QString OpenWindowFailedMessage();
    // The instance of a window class that is open now through openWindow(), or nullptr.
    static QDialog* currentInstance(const QString& windowClass);
};

}  // namespace tessaly::ui
