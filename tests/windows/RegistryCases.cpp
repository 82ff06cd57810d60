/*
 * Supplies the table of registry and single-row window cases and the fixture steps that store a
 * row for a case and find it as a user would. store writes a row of the chosen kind through
 * StoreUnusualRow. When that row leaves a column empty that the case's `filled` needs, store
 * writes the row again. chooseRow drives the list tab, the search box, a click and Enter.
 * OpenAsTheMenuDoes opens a window through ActionRegistry while a 10 ms timer closes boxes over it
 * and runs the caller's check once. SetUp writes the link rows and copies the single-row tables,
 * which TearDown deletes and puts back.
 */
#include "RegistryCases.h"

#include "core/Clock.h"
#include "support/ModalKeys.h"
#include "ui/ActionRegistry.h"
#include "ui/Grid.h"
#include "ui/RegistryWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace tessaly::test {

namespace {

// Lies outside the case rows' keys (9001 to 9010) and the link key 9101, so no row SetUp or store
// writes can carry it.
constexpr int kNoSuchCode = 9199;  // a code no list holds
// The name of the client link row SetUp writes; the messages case types it in the search box to
// reach its row.
const QString kStudentName = QStringLiteral("ALUNA DAS MENSAGENS");

// A null QVariant that still carries a string type; the payables case fixes dtpagamento with it so
// the column stays null.
QVariant Null() { return QVariant(QMetaType(QMetaType::QString)); }

// Invalid, null, blank, "0" and zero-date values count as empty: " 0 " and "0000-00-00 00:00:00"
// do, "00" does not.
bool LooksEmpty(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return true;
    const QString s = v.toString().trimmed();
    return s.isEmpty() || s == QLatin1String("0") || s.startsWith(QLatin1String("0000-00-00"));
}

// Clicks the centre of the page's tab on the tab bar, as a user would; does nothing if the page is
// not a tab or is already shown.
void ClickTab(QTabWidget* tabs, QWidget* page) {
    const int index = tabs->indexOf(page);
    if (index < 0 || tabs->currentIndex() == index) return;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
}

// The tables the cases link to, with their keys.
const QMap<QString, QString>& LinkTables() {
    // Exactly the five tables SetUp writes a row into at kRegistryLink; TearDown deletes those
    // rows through this map.
    static const QMap<QString, QString> keys{{"cadfornec", "codfornec"},
                                             {"cadcontagerencial", "codconta"},
                                             {"caddepartamento", "coddepto"},
                                             {"caddisciplinahistorico", "coddisciplinah"},
                                             {"cadcliente", "codcli"}};
    return keys;
}

}  // namespace

// Stops at the first character that is non-ASCII or not a letter or digit, or after four
// characters: "Nome  com  brancos d'Ávila" gives "Nome", and "Ávila" gives "".
QString FirstLetters(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 128 || !c.isLetterOrNumber() || out.size() == 4) break;
        out += c;
    }
    return out;
}

QStringList RegistryCasesLeftOut() { return {QStringLiteral("TfrmMatricula"), QStringLiteral("TfrmFolhaPgto")}; }

QString RegistryCasesFixture::where(const WindowCase& c, bool self) {
    // A keyless table matches every row for itself ("1 = 1") and none for the others ("1 = 0").
    if (c.key.isEmpty()) return self ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0");
    return db::Identifier(c.key) + (self ? QStringLiteral(" = :k") : QStringLiteral(" <> :k"));
}

QVariant RegistryCasesFixture::keyOf(const WindowCase& c, int next) {
    // The company table's case reuses the lowest existing company code instead of writing a row at
    // kRegistryRow.
    if (c.table == QLatin1String("cadempresa"))
        return db().scalar(QStringLiteral("select min(codempresa) from cadempresa"));
    // With next = 2 this gives 9003; TearDown deletes keys up to kRegistryRow + 9, so next stays
    // within 0..9.
    return kRegistryRow + next;
}

db::Row RegistryCasesFixture::store(const WindowCase& c, Stored kind, const QVariant& key) {
    db::Row fixed = c.fixed;
    if (!c.key.isEmpty()) fixed.insert(c.key, key);
    // A keyless table is emptied first, so it ends up holding only the written row.
    if (c.key.isEmpty()) db().exec(QStringLiteral("delete from ") + db::Identifier(c.table));
    db::Row written = StoreUnusualRow(db(), c.table, kind, fixed);
    bool again = false;
    // Each `filled` column is matched case-insensitively against the written row; only the columns
    // this kind left empty take the filled value, so other kinds keep their unusual content.
    for (auto it = c.filled.constBegin(); it != c.filled.constEnd(); ++it) {
        for (auto w = written.constBegin(); w != written.constEnd(); ++w)
            if (w.key().compare(it.key(), Qt::CaseInsensitive) == 0 && LooksEmpty(w.value())) {
                fixed.insert(it.key(), it.value());
                again = true;
            }
    }
    // The second write uses the enlarged `fixed`; a keyless table is emptied again so it still
    // holds one row.
    if (again) {
        if (c.key.isEmpty()) db().exec(QStringLiteral("delete from ") + db::Identifier(c.table));
        written = StoreUnusualRow(db(), c.table, kind, fixed);
    }
    return written;
}

QString RegistryCasesFixture::chooseRow(ui::RegistryWindow* registry, const WindowCase& c, const db::Row& written,
                                        const QVariant& key) {
    const QString keyName = ui::ResultName(c.key);
    // The list page is brought forward first so the search box and the list are the ones on
    // screen.
    ClickTab(registry->tabs(), registry->listPage());
    QLineEdit* search = registry->searchEdit();
    QString typed = c.searchText;
    // searchText takes precedence over searchColumn. With neither, nothing is typed, but text
    // already in the box is still selected with Ctrl+A and deleted.
    if (typed.isEmpty() && !c.searchColumn.isEmpty())
        typed = FirstLetters(ui::RowValue(written, c.searchColumn).toString());
    if (search->isVisible() && (!typed.isEmpty() || !search->text().isEmpty())) {
        QTest::mouseClick(search, Qt::LeftButton);
        PressKey(registry, Qt::Key_A, Qt::ControlModifier);
        PressKey(registry, Qt::Key_Delete);
        TypeKeys(registry, typed);
    }
    ui::QueryModel* model = registry->listModel();
    // Everything is fetched before counting, so the loop below scans the whole result.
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
    // The list must hold both the row and the focus, or the Enter below would go elsewhere.
    if (view->currentIndex().row() != found || registry->focusWidget() != view)
        return QStringLiteral("a click on the row did not put the list on it");
    PressKey(registry, Qt::Key_Return);
    if (!registry->hasRow() || registry->currentKey().toString() != key.toString())
        return QStringLiteral("Enter on the row did not show it");
    return {};
}

// Messages are in English here, unlike the Portuguese-captioned menu test. The timer's steps run
// in order: a visible modal over the window is recorded and rejected first; then the 30 s deadline
// is checked; then `use` runs once the window itself is the active modal.
QStringList OpenAsTheMenuDoes(const QString& windowClass, const std::function<QStringList(QDialog*)>& use) {
    QStringList faults;
    bool used = false;
    QElapsedTimer clock;
    clock.start();
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // QPointer because `use` may close and delete the window before the closing step below.
        QPointer<QDialog> window = ui::ActionRegistry::currentInstance(windowClass);
        QWidget* modal = QApplication::activeModalWidget();
        if (window && modal && modal != window && modal->isVisible()) {
            faults << QStringLiteral("a window opened over it: %1 \"%2\" %3")
                          .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(),
                               BoxText(modal));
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
        // Makes the window active, so keys `use` sends reach it.
        QApplication::setActiveWindow(window);
        faults << use(window);
        // The qualified call runs QDialog's own done, not any override the window has.
        if (window && window->isVisible()) window->QDialog::done(QDialog::Rejected);
    });
    driver.start();
    // The timer fires while openWindow is still running, so openWindow returns only once the
    // window has closed.
    const bool opened = ui::ActionRegistry::openWindow(windowClass, nullptr);
    driver.stop();
    // opened false means openWindow found no such window. opened true with `used` false means the
    // window never became the active modal.
    if (!opened)
        faults << QStringLiteral("the window is not registered");
    else if (!used)
        faults << QStringLiteral("the window was never shown");
    return faults;
}

void RegistryCasesFixture::SetUp() {
    ProgramWindowsFixture::SetUp();
    // These two single-row tables are rewritten by their cases; their rows are copied here and put
    // back in TearDown.
    for (const char* table : {"cadempresa", "cadparametos"})
        kept_.insert(table, db().rows(QStringLiteral("select * from ") + table));
    // replace into rewrites any link row a previous run left behind instead of failing on the
    // existing key.
    db().exec(
        "replace into cadfornec (codfornec, fornecedor, fantasia) values (:k, 'FORNECEDOR DOS TESTES', "
        "'FORNECEDOR')",
        {{"k", kRegistryLink}});
    db().exec(
        "replace into cadcontagerencial (codconta, descricao, codgrupoconta, despesa) values (:k, 'CONTA DOS "
        "TESTES', 1, 'S')",
        {{"k", kRegistryLink}});
    db().exec("replace into caddepartamento (coddepto, departamento) values (:k, 'DEPARTAMENTO DOS TESTES')",
              {{"k", kRegistryLink}});
    db().exec(
        "replace into caddisciplinahistorico (coddisciplinah, disciplinah, tipo, ordem) values (:k, 'DISCIPLINA "
        "DOS TESTES', "
        "'Base Nacional Comum', 1)",
        {{"k", kRegistryLink}});
    db().exec("replace into cadcliente (codcli, cliente) values (:k, :n)", {{"k", kRegistryLink}, {"n", kStudentName}});
}

void RegistryCasesFixture::TearDown() {
    // For every keyed case, deletes keys 9001 to 9010 and the link key from its table; the keyless
    // parameters table is restored below instead.
    for (const WindowCase& c : RegistryCases())
        if (!c.key.isEmpty())
            db().exec(QStringLiteral("delete from %1 where %2 between :a and :b or %2 = :c")
                          .arg(db::Identifier(c.table), db::Identifier(c.key)),
                      {{"a", kRegistryRow}, {"b", kRegistryRow + 9}, {"c", kRegistryLink}});
    for (auto it = LinkTables().constBegin(); it != LinkTables().constEnd(); ++it)
        db().exec(QStringLiteral("delete from %1 where %2 = :k").arg(it.key(), it.value()), {{"k", kRegistryLink}});
    for (auto it = kept_.constBegin(); it != kept_.constEnd(); ++it) {
        // Each kept table is emptied before its copied rows go back, so rows a case wrote do not
        // remain.
        db().exec(QStringLiteral("delete from ") + it.key());
        // Every column given: the row goes back as it was read.
        for (const db::Row& row : it.value()) StoreUnusualRow(db(), it.key(), Stored::FullText, row);
    }
    // The base step runs last, after the rows are back.
    ProgramWindowsFixture::TearDown();
}

// The registries and single-row windows of the program.
QList<WindowCase> RegistryCases() {
    const auto chooseEveryEmployee = [](QDialog* window) {
        for (QRadioButton* b : window->findChildren<QRadioButton*>())
            if (b->text() == QLatin1String("Todos") && b->parentWidget()->objectName() == QLatin1String("rgTipo"))
                QTest::mouseClick(b, Qt::LeftButton);
    };
    // Double blanks, an apostrophe and an accent; FirstLetters turns it into "Nome" for the search
    // box.
    const QString name = QStringLiteral("Nome  com  brancos d'Ávila");
    // Fields in order: window, table, key, fixed, filled, searchColumn, searchText, prepare. For
    // example, the messages case fixes codcli to the link client and finds its row by typing
    // kStudentName.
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
        {"TfrmCadDisciplinas", "caddisciplina", "coddisciplina", {}, {{"coddisciplinah", kRegistryLink}}, "disciplina"},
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
         {{"descricao", name}, {"coddepto", kRegistryLink}, {"codfornec", kRegistryLink}},
         "descricao"},
        {"TfrmCadastroDepartamento", "caddepartamento", "coddepto", {}, {{"departamento", name}}, "departamento"},
        {"TfrmCalculoDeCustos", "cadprod", "codprod", {}, {}, "descricao"},
        {"TfrmCadastroMoeda", "cadmoeda", "codmoeda", {}, {{"moeda", name}}, "moeda"},
        {"TfrmCadastroContaGerencial", "cadcontagerencial", "codconta", {}, {}, "descricao"},
        // An account no list holds (deleted since the title was entered): the title saves as it is.
        {"TfrmCadastroContasAPagar",
         "contaspagar",
         "coddebito",
         {{"codfornec", kRegistryLink}, {"codconta", kNoSuchCode}, {"dtpagamento", Null()}},
         {{"historico", name}, {"dtvencimento", "2031-05-10"}, {"valor", "150.00"}},
         {}},
        {"TfrmCadastroFornecedores",
         "cadfornec",
         "codfornec",
         {},
         {{"fornecedor", name}, {"fantasia", name}},
         "fornecedor"},
        {"TfrmCadastroDeFuncionarios", "cadfunc", "codfunc", {}, {{"nome", name}}, "nome", {}, chooseEveryEmployee},
        {"TfrmCadMensagens", "cadmensagens", "codmensagem", {{"codcli", kRegistryLink}}, {}, {}, kStudentName},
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

}  // namespace tessaly::test
