// Every registry and single-row window, left with nothing edited by every way out, gives back each
// stored byte of its row and leaves every other row and table as it was. Each window of the table below
// is opened as the menu opens it over rows full of the values windows tend to rewrite (letter case,
// blanks, accents, full-length text, NULL against empty, CR LF, zero and boundary dates, large amounts,
// CPF, CEP and phones in older forms, codes missing from their lists); the row is found by its search
// box and chosen from the list, edited, and left by "Salvar", "Cancelar", Esc or the window system's
// close (what a way leaves editing is cancelled), and the window left by "Sair". The keys do it where
// the buttons show them on every other kind of row, the mouse otherwise. A save may change only the
// columns listed beside the table, each with the rule that asks for it.
#include "ProgramWindowsFixture.h"
#include "core/Clock.h"
#include "shell/SingleRowWindow.h"
#include "support/ModalKeys.h"
#include "support/StoredBytes.h"
#include "support/WindowSystemInput.h"
#include "ui/ActionRegistry.h"
#include "ui/Grid.h"
#include "ui/RegistryWindow.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using test::Stored;

namespace {

// The key of the stored row of each case, and of the rows it links to (a supplier, an account...).
constexpr int kRow = 9001;
constexpr int kLink = 9101;
constexpr int kNoSuchCode = 9199;  // a code no list holds
const QString kStudentName = QStringLiteral("ALUNA DAS MENSAGENS");

QVariant Null() { return QVariant(QMetaType(QMetaType::QString)); }

// The ways out of a window editing a row: its save, its cancel, Esc and the window system's close
// (Alt+F4, the title bar's button).
enum class Way { Save, Cancel, Escape, WindowSystem };
const struct {
    Way way;
    const char* name;
} kWays[] = {{Way::Save, "Salvar"}, {Way::Cancel, "Cancelar"}, {Way::Escape, "Esc"}, {Way::WindowSystem, "fechar pela janela"}};

// One window and how a user reaches its row.
struct WindowCase {
    QString window;  // the class the menu opens
    QString table;
    QString key;                // the key column; empty: the table holds one row without a key
    db::Row fixed = {};         // on every kind of row: what lists the row and what it links to
    db::Row filled = {};        // where a kind leaves the column empty: what the search or a save needs
    QString searchColumn = {};  // whose first letters are typed in the search box
    QString searchText = {};    // or this text
    std::function<void(QDialog*)> prepare = {};  // before the search (a filter chosen)
};

// What a save may change in a row nobody edited, and why.
enum class May {
    Stamp,         // the user or the day of the save
    Derive,        // a value worked out from other columns
    Becomes,       // always this value
    EmptyBecomes,  // NULL or '' becomes this value; anything else stays
    AtLeast,       // below this value (or empty) becomes it; anything else stays
};

struct Declared {
    QString window;
    QString column;
    May may;
    QVariant value;
    const char* rule;  // the rule asking for it
};

const QList<Declared>& DeclaredChanges() {
    static const QList<Declared> list = {
        {"TfrmCadHorariosPadrao", "cargahoraria", May::Becomes, 50,
         "a slot's length in minutes is worked out from its start and end (07:30 to 08:20 here)"},
        {"TfrmCadastroMoeda", "txadministrativa", May::EmptyBecomes, 0,
         "a payment means saved with its fee box empty stores the fee 0"},
        {"TfrmCadMensagens", "repeticao", May::AtLeast, 1, "a message saved with no repetitions, or 0, is seen once"},
        {"TfrmCadastroUsuario", "codcaixa", May::EmptyBecomes, 1, "a user saved without a cash desk gets desk 1"},
        {"TfrmCadastroDeFuncionarios", "ativo", May::EmptyBecomes, "S",
         "an employee saved with the active flag empty is active"},
        {"TfrmCalculoDeCustos", "usuariocusto", May::Stamp, {}, "the cost sheet's save stamps the user's code"},
        {"TfrmCalculoDeCustos", "loginusuariocusto", May::Stamp, {}, "the cost sheet's save stamps the user's login"},
        {"TfrmCalculoDeCustos", "dtultcusto", May::Stamp, {}, "the cost sheet's save stamps the day"},
        {"TfrmCalculoDeCustos",
         "comissionado",
         May::Derive,
         {},
         "a product is commissioned (\"S\") when its commission percentage is above 0, else \"N\""},
        {"TfrmCalculoDeCustos", "pcompra", May::EmptyBecomes, 0,
         "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "punit", May::EmptyBecomes, 0, "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "percomis", May::EmptyBecomes, 0,
         "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "pcusto", May::EmptyBecomes, 0, "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "percustoop", May::EmptyBecomes, 0,
         "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "perlucro", May::EmptyBecomes, 0,
         "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmCalculoDeCustos", "iss", May::EmptyBecomes, 0, "an empty price or percentage becomes 0 at \"Editar\""},
        {"TfrmParametros", "PercJuros", May::EmptyBecomes, 0, "the monthly interest rate left empty is stored as 0"},
    };
    return list;
}

QList<Declared> DeclaredFor(const QString& window) {
    QList<Declared> out;
    for (const Declared& d : DeclaredChanges())
        if (d.window == window) out << d;
    return out;
}

// The stored text of RowBytes' hex (empty for NULL).
QString TextOf(const QString& hex) {
    return hex == QLatin1String("NULL") ? QString() : QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
}

bool IsValue(const QString& hex, const QVariant& value) {
    if (hex == QLatin1String("NULL")) return false;
    const QString text = TextOf(hex);
    if (value.typeId() == QMetaType::QString) return text == value.toString();
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && number == value.toDouble();
}

// Why a declared column's change breaks its rule; empty when it keeps it.
QString Breach(const Declared& d, const QString& before, const QString& after) {
    if (before == after || d.may == May::Stamp || d.may == May::Derive) return {};
    const auto show = [](const QString& hex) {
        return hex == QLatin1String("NULL") ? hex : QLatin1Char('\'') + TextOf(hex) + QLatin1Char('\'');
    };
    const QString change = d.column + QStringLiteral(": ") + show(before) + QStringLiteral(" -> ") + show(after) +
                           QStringLiteral(" (") + QString::fromUtf8(d.rule) + QLatin1Char(')');
    switch (d.may) {
        case May::Becomes:
            return IsValue(after, d.value) ? QString() : change;
        case May::EmptyBecomes:
            return (before == QLatin1String("NULL") || TextOf(before).trimmed().isEmpty()) && IsValue(after, d.value)
                       ? QString()
                       : change;
        case May::AtLeast: {
            bool ok = false;
            const double stored = TextOf(before).toDouble(&ok);
            return (!ok || stored < d.value.toDouble()) && IsValue(after, d.value) ? QString() : change;
        }
        default:
            return {};
    }
}

bool LooksEmpty(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    const QString s = v.toString().trimmed();
    return s.isEmpty() || s == QLatin1String("0") || s.startsWith(QLatin1String("0000-00-00"));
}

// The first letters of a stored text a user types to find it: up to four, ASCII only.
QString FirstLetters(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 128 || !c.isLetterOrNumber() || out.size() == 4) break;
        out += c;
    }
    return out;
}

// A button pressed by its key when its caption shows it and keys are wanted, by the mouse otherwise.
void Press(QWidget* window, QPushButton* button, int key, bool byKey) {
    const QString shown = QStringLiteral("[%1]").arg(QKeySequence(key).toString());
    if (byKey && button->text().contains(shown, Qt::CaseInsensitive))
        test::PressKey(window, key);
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

void ClickTab(QTabWidget* tabs, QWidget* page) {
    const int index = tabs->indexOf(page);
    if (index < 0 || tabs->currentIndex() == index) return;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
}

// The tables whose checksums differ.
QStringList ChangedTables(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    QStringList out;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (after.value(it.key()) != it.value()) out << it.key();
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (!before.contains(it.key())) out << it.key();
    return out;
}

class UntouchedRegistries : public test::ProgramWindowsFixture {
protected:
    static db::Database& db() { return database_->db(); }

    QString where(const WindowCase& c, bool self) const {
        if (c.key.isEmpty()) return self ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0");
        return db::Identifier(c.key) + (self ? QStringLiteral(" = :k") : QStringLiteral(" <> :k"));
    }

    // The row of `kind` stored for the case (the table's one row replaced for a single-row window).
    db::Row store(const WindowCase& c, Stored kind, const QVariant& key) {
        db::Row fixed = c.fixed;
        if (!c.key.isEmpty()) fixed.insert(c.key, key);
        if (c.key.isEmpty()) db().exec(QStringLiteral("delete from ") + db::Identifier(c.table));
        db::Row written = test::StoreUnusualRow(db(), c.table, kind, fixed);
        bool again = false;
        for (auto it = c.filled.constBegin(); it != c.filled.constEnd(); ++it) {
            for (auto w = written.constBegin(); w != written.constEnd(); ++w)
                if (w.key().compare(it.key(), Qt::CaseInsensitive) == 0 && LooksEmpty(w.value())) {
                    fixed.insert(it.key(), it.value());
                    again = true;
                }
        }
        if (again) {
            if (c.key.isEmpty()) db().exec(QStringLiteral("delete from ") + db::Identifier(c.table));
            written = test::StoreUnusualRow(db(), c.table, kind, fixed);
        }
        return written;
    }

    // What the user does in the window: the row chosen, "Editar", then the way out; whatever the way
    // left open is cancelled and the window left by "Sair". The faults met, in words.
    QStringList use(QDialog* window, const WindowCase& c, const db::Row& written, const QVariant& key, bool byKey,
                    Way way, const ui::ScriptedDialogs& dialogs) {
        QStringList faults;
        const auto said = [&dialogs](int from) { return dialogs.texts().mid(from).join(QStringLiteral(" | ")); };
        // The way out from the window while it edits: the save and the cancel by their buttons (or keys).
        const auto leave = [&](QPushButton* save, int saveKey, QPushButton* cancel, const std::function<bool()>& editing) {
            const int before = dialogs.count();
            switch (way) {
                case Way::Save:
                    Press(window, save, saveKey, byKey);
                    if (editing()) faults << QStringLiteral("the save was refused: ") + said(before);
                    break;
                case Way::Cancel:
                    Press(window, cancel, Qt::Key_F6, byKey);
                    if (editing()) faults << QStringLiteral("\"Cancelar\" kept editing: ") + said(before);
                    break;
                case Way::Escape:
                    test::PressKey(window, Qt::Key_Escape);
                    break;
                case Way::WindowSystem:
                    test::QueueClose(window);
                    test::TakeQueuedInput();
                    break;
            }
            if (window->isVisible() && editing()) Press(window, cancel, Qt::Key_F6, byKey);
        };

        if (auto* single = qobject_cast<shell::SingleRowWindow*>(window)) {
            const int before = dialogs.count();
            Press(window, single->btnAlterar(), Qt::Key_F2, byKey);
            if (!single->isEditing()) return {QStringLiteral("\"Editar\" did not edit: ") + said(before)};
            leave(single->btnSalvar(), Qt::Key_F5, single->btnCancelar(), [single] { return single->isEditing(); });
            if (window->isVisible()) QTest::mouseClick(single->btnSair(), Qt::LeftButton);
            return faults;
        }

        auto* registry = qobject_cast<ui::RegistryWindow*>(window);
        if (!registry) return {QStringLiteral("neither a registry nor a single-row window")};
        using B = ui::RegistryWindow::Button;
        const QString keyName = ui::ResultName(c.key);
        // The row found in the list by its first letters, clicked and opened with Enter, as a user picks it.
        const auto choose = [&]() -> QString {
            ClickTab(registry->tabs(), registry->listPage());
            QLineEdit* search = registry->searchEdit();
            QString typed = c.searchText;
            if (typed.isEmpty() && !c.searchColumn.isEmpty())
                typed = FirstLetters(ui::RowValue(written, c.searchColumn).toString());
            if (search->isVisible() && !typed.isEmpty()) {
                QTest::mouseClick(search, Qt::LeftButton);
                test::PressKey(window, Qt::Key_A, Qt::ControlModifier);
                test::PressKey(window, Qt::Key_Delete);
                test::TypeKeys(window, typed);
            }
            ui::QueryModel* model = registry->listModel();
            model->fetchAll();
            int found = -1;
            for (int r = 0; r < model->rowCount() && found < 0; ++r)
                if (model->value(r, keyName).toString() == key.toString()) found = r;
            if (found < 0) return QStringLiteral("the row is not in the list after typing \"%1\"").arg(typed);
            QTableView* view = registry->listView();
            int column = 0;
            while (column < model->columnCount() - 1 && view->isColumnHidden(column)) ++column;
            const QModelIndex index = model->index(found, column);
            view->scrollTo(index);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            if (view->currentIndex().row() != found || window->focusWidget() != view)
                return QStringLiteral("a click on the row did not put the list on it");
            test::PressKey(window, Qt::Key_Return);
            if (!registry->hasRow() || registry->currentKey().toString() != key.toString())
                return QStringLiteral("Enter on the row did not show it");
            return {};
        };

        if (c.prepare) c.prepare(window);
        const int before = dialogs.count();
        if (const QString f = choose(); !f.isEmpty()) return {f + QStringLiteral(": ") + said(before)};
        Press(window, registry->button(B::Edit), Qt::Key_F2, byKey);
        if (!registry->isEditing()) return {QStringLiteral("\"Editar\" did not edit: ") + said(before)};
        leave(registry->button(B::Save), Qt::Key_F5, registry->button(B::Cancel), [registry] { return registry->isEditing(); });
        if (window->isVisible()) QTest::mouseClick(registry->button(B::Exit), Qt::LeftButton);
        return faults;
    }

    // Opens the window as the menu does and runs `use` in it; the faults met.
    QStringList openAndUse(const WindowCase& c, const db::Row& written, const QVariant& key, bool byKey, Way way) {
        QStringList faults;
        ui::ScriptedDialogs dialogs;  // questions get No, as a user leaving the row alone answers
        bool used = false;
        QElapsedTimer clock;
        clock.start();
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QPointer<QDialog> window = ui::ActionRegistry::currentInstance(c.window);
            QWidget* modal = QApplication::activeModalWidget();
            if (window && modal && modal != window && modal->isVisible()) {
                // Nothing else should open over a row nobody edits.
                faults << QStringLiteral("a window opened over it: %1 \"%2\" %3")
                              .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(),
                                   test::BoxText(modal));
                if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
                return;
            }
            if (clock.elapsed() > 30000 && window) {
                driver.stop();
                faults << QStringLiteral("the window was still open after 30 s");
                window->QDialog::done(QDialog::Rejected);
                return;
            }
            if (used || !window || !window->isVisible() || modal != window) return;
            used = true;
            QApplication::setActiveWindow(window);
            const QStringList met = use(window, c, written, key, byKey, way, dialogs);
            faults << met;
            if (window && window->isVisible()) {
                if (met.isEmpty()) faults << QStringLiteral("\"Sair\" did not close the window");
                window->QDialog::done(QDialog::Rejected);
            }
        });
        driver.start();
        const bool opened = ui::ActionRegistry::openWindow(c.window, nullptr);
        driver.stop();
        if (!opened)
            faults << QStringLiteral("the window is not registered");
        else if (!used)
            faults << QStringLiteral("the window was never shown");
        return faults;
    }

    // Rows the cases link to, the single-row tables as they were, and the cases' rows removed afterwards.
    void SetUp() override {
        test::ProgramWindowsFixture::SetUp();
        for (const char* table : {"cadempresa", "cadparametos"})
            kept_.insert(table, db().rows(QStringLiteral("select * from ") + table));
        db().exec(
            "replace into cadfornec (codfornec, fornecedor, fantasia) values (:k, 'FORNECEDOR DOS TESTES', "
            "'FORNECEDOR')",
            {{"k", kLink}});
        db().exec(
            "replace into cadcontagerencial (codconta, descricao, codgrupoconta, despesa) values (:k, 'CONTA DOS "
            "TESTES', 1, 'S')",
            {{"k", kLink}});
        db().exec("replace into caddepartamento (coddepto, departamento) values (:k, 'DEPARTAMENTO DOS TESTES')",
                  {{"k", kLink}});
        db().exec(
            "replace into caddisciplinahistorico (coddisciplinah, disciplinah, tipo, ordem) values (:k, 'DISCIPLINA "
            "DOS TESTES', "
            "'Base Nacional Comum', 1)",
            {{"k", kLink}});
        db().exec("replace into cadcliente (codcli, cliente) values (:k, :n)", {{"k", kLink}, {"n", kStudentName}});
    }

    void TearDown() override {
        for (const WindowCase& c : cases())
            if (!c.key.isEmpty())
                db().exec(QStringLiteral("delete from %1 where %2 in (:a, :b)")
                              .arg(db::Identifier(c.table), db::Identifier(c.key)),
                          {{"a", kRow}, {"b", kLink}});
        for (const char* table :
             {"cadfornec", "cadcontagerencial", "caddepartamento", "caddisciplinahistorico", "cadcliente"})
            db().exec(QStringLiteral("delete from %1 where %2 = :k").arg(table, keyOf(table)), {{"k", kLink}});
        for (auto it = kept_.constBegin(); it != kept_.constEnd(); ++it) {
            db().exec(QStringLiteral("delete from ") + it.key());
            // Every column given: the row goes back as it was read.
            for (const db::Row& row : it.value()) test::StoreUnusualRow(db(), it.key(), Stored::FullText, row);
        }
        test::ProgramWindowsFixture::TearDown();
    }

    static QString keyOf(const QString& table) {
        static const QMap<QString, QString> keys{{"cadfornec", "codfornec"},
                                                 {"cadcontagerencial", "codconta"},
                                                 {"caddepartamento", "coddepto"},
                                                 {"caddisciplinahistorico", "coddisciplinah"},
                                                 {"cadcliente", "codcli"}};
        return keys.value(table);
    }

    static QList<WindowCase> cases();

    QMap<QString, QList<db::Row>> kept_;
};

// The registries and single-row windows of the program. The enrolment and the payroll, registries
// too, have a test of their own with their side windows.
QList<WindowCase> UntouchedRegistries::cases() {
    const auto chooseEveryEmployee = [](QDialog* window) {
        for (QRadioButton* b : window->findChildren<QRadioButton*>())
            if (b->text() == QLatin1String("Todos") && b->parentWidget()->objectName() == QLatin1String("rgTipo"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
    const QString name = QStringLiteral("Nome  com  brancos d'Ávila");
    return {
        {"TfrmCadastroCursos", "cadcurso", "codcurso", {}, {}, "curso"},
        {"TfrmCadastroPeriodoLetivo", "cadperiodoletivo", "codletivo", {}, {}, {}},
        {"TfrmCadastroBanco", "cadbanco", "codbanco", {}, {}, "banco"},
        {"TfrmCadastoGrupoContas", "cadgrupoconta", "codgrupoconta", {}, {}, {}},
        // Seconds the boxes do not show.
        {"TfrmCadHorariosPadrao",
         "cadhorarios",
         "codhorario",
         {{"horainicial", "07:30:45"}, {"horafinal", "08:20:15"}},
         {},
         {}},
        {"TfrmCadPerfil", "cadperfil", "codperfil", {}, {{"perfil", name}}, {}},
        {"TfrmCadDisciplinas", "caddisciplina", "coddisciplina", {}, {{"coddisciplinah", kLink}}, "disciplina"},
        {"TfrmCadDisciplinasHistorico", "caddisciplinahistorico", "coddisciplinah", {}, {}, "disciplinah"},
        {"TfrmCadTurma",
         "cadturmas",
         "codturmas",
         {{"codperiodoletivo", Clock::today().year()}},
         {{"turma", name}},
         "turma"},
        {"TfrmCadastroClientes", "cadcliente", "codcli", {}, {{"cliente", name}}, "cliente"},
        {"TfrmCadastroLivro", "cadlivro", "codlivro", {}, {{"autor", name}}, "autor"},
        {"TfrmCadastroProdutos",
         "cadprod",
         "codprod",
         {},
         {{"descricao", name}, {"coddepto", kLink}, {"codfornec", kLink}},
         "descricao"},
        {"TfrmCadastroDepartamento", "caddepartamento", "coddepto", {}, {{"departamento", name}}, "departamento"},
        {"TfrmCalculoDeCustos", "cadprod", "codprod", {}, {}, "descricao"},
        {"TfrmCadastroMoeda", "cadmoeda", "codmoeda", {}, {{"moeda", name}}, "moeda"},
        {"TfrmCadastroContaGerencial", "cadcontagerencial", "codconta", {}, {}, "descricao"},
        // An account no list holds (deleted since the title was entered): the title saves as it is.
        {"TfrmCadastroContasAPagar",
         "contaspagar",
         "coddebito",
         {{"codfornec", kLink}, {"codconta", kNoSuchCode}, {"dtpagamento", Null()}},
         {{"historico", name}, {"dtvencimento", "2031-05-10"}, {"valor", "150.00"}},
         {}},
        {"TfrmCadastroFornecedores",
         "cadfornec",
         "codfornec",
         {},
         {{"fornecedor", name}, {"fantasia", name}},
         "fornecedor"},
        {"TfrmCadastroDeFuncionarios", "cadfunc", "codfunc", {}, {{"nome", name}}, "nome", {}, chooseEveryEmployee},
        {"TfrmCadMensagens", "cadmensagens", "codmensagem", {{"codcli", kLink}}, {}, {}, kStudentName},
        {"TfrmCadLoginSite",
         "cadloginsite",
         "codusur",
         {},
         {{"login", name}, {"senha", "Sen ha"}, {"email", "Pai.Jose@Escola.COM"}},
         "login"},
        {"TfrmCadastroUsuario",
         "cadusuario",
         "codusur",
         {},
         {{"login", name}, {"perfil", "77"}, {"depto", name}},
         "login"},
        {"TfrmCadastroColegio", "cadcolegio", "codcolegio", {}, {{"colegio", name}}, "colegio"},
        {"TfrmCadastroEmpresa", "cadempresa", "codempresa", {}, {}, {}},
        // A list of codes as older versions stored it, blanks around.
        {"TfrmParametros", "cadparametos", {}, {}, {{"DisciplinasCiencias", " 1, 2 "}}, {}},
    };
}

TEST_F(UntouchedRegistries, EveryWayOutWithNothingEditedKeepsEveryStoredByte) {
    const QList<Stored> kinds = {Stored::FullText,    Stored::MixedCase,  Stored::UpperCase,
                                 Stored::NullOrEmpty, Stored::EmptyTexts, Stored::OlderForms};
    for (const WindowCase& c : cases()) {
        // The single-row window of the company keeps its own key.
        QVariant key = kRow;
        if (c.table == QLatin1String("cadempresa"))
            key = db().scalar(QStringLiteral("select min(codempresa) from cadempresa"));
        for (const auto& w : kWays) {
            // Only a save derives, stamps or defaults; any other way out changes nothing.
            const QList<Declared> declaredChanges = w.way == Way::Save ? DeclaredFor(c.window) : QList<Declared>{};
            QStringList declared;
            for (const Declared& d : declaredChanges) declared << d.column;
            for (int k = 0; k < kinds.size(); ++k) {
                const bool byKey = k % 2 == 0;
                SCOPED_TRACE((c.window + QStringLiteral(", ") + QString::fromUtf8(w.name) + QStringLiteral(", ") +
                              test::StoredName(kinds[k]) +
                              (byKey ? QStringLiteral(", by keys") : QStringLiteral(", by the mouse")))
                                 .toStdString());
                const db::Row written = store(c, kinds[k], key);
                const auto row = [&] { return test::RowBytes(db(), c.table, where(c, true), {{"k", key}}); };
                const auto others = [&] { return test::RowBytes(db(), c.table, where(c, false), {{"k", key}}); };
                const QMap<QString, QString> rowBefore = row(), othersBefore = others();
                const QMap<QString, QString> tablesBefore = test::TableChecksums(db(), {c.table});

                const QStringList faults = openAndUse(c, written, key, byKey, w.way);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();

                const QMap<QString, QString> rowAfter = row();
                QStringList changed = test::ChangedBytes(rowBefore, rowAfter, declared);
                for (const Declared& d : declaredChanges)
                    if (const QString breach = Breach(d, rowBefore.value(d.column), rowAfter.value(d.column));
                        !breach.isEmpty())
                        changed << breach;
                EXPECT_TRUE(changed.isEmpty()) << "the row changed: " << changed.join(QStringLiteral("\n")).toStdString();
                const QStringList rows = test::ChangedBytes(othersBefore, others());
                EXPECT_TRUE(rows.isEmpty()) << "other rows of " << c.table.toStdString()
                                            << " changed: " << rows.join(QStringLiteral("\n")).toStdString();
                const QStringList tables = ChangedTables(tablesBefore, test::TableChecksums(db(), {c.table}));
                EXPECT_TRUE(tables.isEmpty())
                    << "other tables changed: " << tables.join(QStringLiteral(", ")).toStdString();
            }
        }
    }
}

}  // namespace
