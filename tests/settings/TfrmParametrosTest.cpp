/*
 * Tests the parameters window against the fixture's database. Each test starts the window, turns
 * on editing with btnAlterarClick or F2, changes widgets, and saves with btnSalvarClick or F5. It
 * then reads the stored row back through the fixture's parameter() and records shown dialogs
 * through dialogs. Widgets are found by column name through the window's binder. The checks cover
 * comma display against dot storage, refusals that keep editing on and write nothing, code
 * look-ups that warn without blocking the save, and byte-level snapshots showing that a save
 * writes only the columns that changed.
 */
#include "SettingsFixture.h"

#include "shell/SchoolSettings.h"
#include "shell/TfrmParametros.h"
#include "ui/CodeField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "support/ModalKeys.h"
#include "support/StoredBytes.h"
#include "support/Typing.h"

using namespace tessaly;
using shell::TfrmParametros;
using test::SettingsFixture;

namespace {

// qobject_cast yields null when the bound widget is not a QLineEdit, and callers dereference the
// result unchecked, so the column must be bound to a line edit.
QLineEdit* lineEdit(TfrmParametros& w, const QString& column) {
    return qobject_cast<QLineEdit*>(w.binder().widget(column));
}

using test::Retype;
using test::PressKey;
using test::TypeKeys;

// The window as the office opens it, at the screen's size, active.
void open(TfrmParametros& w) {
    // A fixed size keeps the layout the same on every run, so clickInto's clicks at tab-rectangle
    // centres land on the same tabs.
    w.resize(1366, 700);
    w.show();
    // Keys sent through PressKey reach the active window. If activation never happens, the ASSERT
    // returns only from this helper and the calling test carries on.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The page `caption` clicked, then the box clicked: the box has the focus.
void clickInto(TfrmParametros& w, const QString& caption, QWidget* box) {
    // Every tab whose text matches is clicked with the real mouse. If none matches, no click
    // happens and the next ASSERT fails on the current page's caption.
    QTabBar* bar = w.pages()->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == caption) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    ASSERT_EQ(w.pages()->tabText(w.pages()->currentIndex()), caption);
    // The focus check proves the click reached the box, so the keystrokes that follow, sent to the
    // window, are typed into it.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), box);
}

// This is the account look-up message, compared exactly in several tests; kCurrencyMessage below
// is the currency look-up's.
const QString kAccountMessage = QString::fromUtf8(
    "Não foi encontrada a conta desejada, por favor, verifique se digitou o código correto e tente de novo.");
const QString kCurrencyMessage = QString::fromUtf8(
    "Não foi encontrada a moeda desejada, por favor, verifique se digitou o código correto e tente de novo.");

}  // namespace

using TfrmParametrosTest = SettingsFixture;

// While browsing, the window shows the stored note limit with a decimal comma ("10,00"), keeps
// fields disabled and keeps Salvar off.
TEST_F(TfrmParametrosTest, AnEditedParameterPersistsAndCancelarRestoresTheStoredRow) {
    TfrmParametros w;
    w.start();
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Parâmetros"));
    ASSERT_EQ(w.pages()->count(), 5);
    EXPECT_EQ(w.pages()->tabText(0), QString::fromUtf8("Parâmetros Escolares"));
    EXPECT_EQ(w.pages()->tabText(3), QString::fromUtf8("Financeiro"));
    EXPECT_EQ(lineEdit(w, "maximanota")->text(), "10,00");
    EXPECT_FALSE(lineEdit(w, "maximanota")->isEnabled());
    EXPECT_FALSE(w.btnSalvar()->isEnabled());

    // Editing disables Sair, so the window cannot be left with unsaved input.
    w.btnAlterarClick();
    EXPECT_TRUE(w.isEditing());
    EXPECT_FALSE(w.btnSair()->isEnabled());
    Retype(lineEdit(w, "maximanota"), "9,5");
    Retype(lineEdit(w, "PercJuros"), "2,5");
    // Values are typed in display form, with a thousands dot and a decimal comma. "1.234,56" is
    // stored as "1234.56".
    Retype(lineEdit(w, "VlMulta"), "1.234,56");
    // The date is typed as eight digits, day then month then year, so "03022025" is stored as 3
    // February 2025.
    Retype(lineEdit(w, "b1_inicio"), "03022025");
    qobject_cast<QCheckBox*>(w.binder().widget("RETIDO"))->click();
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Alterações salvas com sucesso."));
    EXPECT_EQ(dialogs.last().caption, QString::fromUtf8("Informação"));
    EXPECT_FALSE(w.isEditing());
    // Stored decimals carry the column's scale with a dot: "9,5" becomes "9.50" and "2,5" becomes
    // "2.5000".
    EXPECT_EQ(parameter("maximanota").toString(), "9.50");
    EXPECT_EQ(parameter("PercJuros").toString(), "2.5000");
    EXPECT_EQ(parameter("VlMulta").toString(), "1234.56");
    EXPECT_EQ(parameter("b1_inicio").toDate(), QDate(2025, 2, 3));
    EXPECT_EQ(parameter("RETIDO").toString(), "S");
    EXPECT_EQ(parameter("minimanota").toString(), "0.00");  // untouched columns keep their values

    // Cancelar drops what was typed.
    w.btnAlterarClick();
    Retype(lineEdit(w, "maximanota"), "7");
    // Cancelar reloads the stored row, so the box shows "9,50" again rather than the "7" just
    // typed.
    w.btnCancelarClick();
    EXPECT_FALSE(w.isEditing());
    EXPECT_EQ(lineEdit(w, "maximanota")->text(), "9,50");
    EXPECT_EQ(parameter("maximanota").toString(), "9.50");

    // A window opened afterwards shows the saved values, with the decimal comma.
    TfrmParametros again;
    again.start();
    EXPECT_EQ(lineEdit(again, "maximanota")->text(), "9,50");
    EXPECT_EQ(lineEdit(again, "PercJuros")->text(), "2,5000");
    // edtJurosMes shows the same stored rate as the PercJuros field, in the same four-decimal
    // form.
    EXPECT_EQ(again.edtJurosMes()->text(), "2,5000");
    EXPECT_EQ(lineEdit(again, "VlMulta")->text(), "1.234,56");
    EXPECT_EQ(lineEdit(again, "b1_inicio")->text(), "03/02/2025");
}

TEST_F(TfrmParametrosTest, TheInterestOfTheGeneralTabIsTheFinanceTabsAndEmptyStoresZero) {
    TfrmParametros w;
    w.start();
    w.btnAlterarClick();
    // Typing into the general page's rate box updates the PercJuros field at once, before any
    // save.
    Retype(w.edtJurosMes(), "3,25");
    EXPECT_EQ(lineEdit(w, "PercJuros")->text(), "3,25");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(parameter("PercJuros").toString(), "3.2500");

    w.btnAlterarClick();
    // An emptied rate is stored as zero at the column's scale, not as NULL.
    Retype(w.edtJurosMes(), "");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(parameter("PercJuros").toString(), "0.0000");

    // A negative charge is refused with the field's name; nothing is written.
    const struct {
        const char* column;
        const char* label;
    } negatives[] = {
        {"PercJuros", "% Juros"}, {"VlMora", "Vl. Mora"}, {"VlMulta", "Vl. Multa"},
        {"MultaDiaContrato", "Vl. Multa/Dia Contrato"}};
    for (const auto& n : negatives) {
        SCOPED_TRACE(n.column);
        w.btnAlterarClick();
        Retype(lineEdit(w, n.column), "-1,50");
        EXPECT_FALSE(w.btnSalvarClick());
        EXPECT_EQ(dialogs.last().text, QString::fromUtf8("O campo \"%1\" não aceita valor negativo.").arg(n.label));
        EXPECT_TRUE(w.isEditing());
        // Only the sign is checked, because the stored value differs between loop rounds.
        EXPECT_FALSE(parameter(n.column).toString().startsWith('-'));
        // Cancelling returns each round to browsing with the stored row, so the next round starts
        // clean.
        w.btnCancelarClick();
    }
}

TEST_F(TfrmParametrosTest, UnknownOrEmptyAccountCodesWarnButDoNotBlockTheSave) {
    // Account 5 gives the look-up a code that exists, next to the unknown 999.
    db().exec("insert into cadcontagerencial (codconta, descricao) values (5, 'MATRICULAS')");
    TfrmParametros w;
    w.show();
    w.btnAlterarClick();
    w.pages()->setCurrentIndex(2);
    ui::CodeField* conta = w.codeField("contamatricula");
    ASSERT_NE(conta, nullptr);

    conta->edit()->setText("999");
    // Leaving the edit runs the look-up. An unknown code brings up one error dialog and leaves the
    // description empty.
    leave(conta->edit());
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().text, kAccountMessage);
    EXPECT_EQ(dialogs.last().caption, QString::fromUtf8("Atenção!"));
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Error);
    EXPECT_TRUE(conta->description()->text().isEmpty());

    // An empty code fails the check with the same message, which makes the second dialog.
    conta->edit()->clear();
    EXPECT_FALSE(conta->check());
    EXPECT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.last().text, kAccountMessage);

    // A code that exists passes without a new dialog and fills in the account's description.
    conta->edit()->setText("5");
    EXPECT_TRUE(conta->check());
    EXPECT_EQ(dialogs.count(), 2);
    EXPECT_EQ(conta->description()->text(), "MATRICULAS");

    // The bank look-up has its own message.
    ui::CodeField* banco = w.codeField("bancorecebimentocartao");
    banco->edit()->setText("77");
    EXPECT_FALSE(banco->check());
    EXPECT_EQ(dialogs.last().text, QString::fromUtf8("Não foi encontrado o banco desejado, por favor, verifique se "
                                                     "digitou o código correto e tente de novo."));

    // An unknown code is warned about but does not stop the save; 999 is stored as typed.
    w.codeField("contavendamerc")->edit()->setText("999");
    w.codeField("contavendamerc")->check();
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(parameter("contamatricula").toInt(), 5);
    EXPECT_EQ(parameter("contavendamerc").toInt(), 999);
}

TEST_F(TfrmParametrosTest, ALeftEmptyCodeIsStoredAsNoCode) {
    // A stored code of 4 lets the test clear an existing value.
    db().exec("update cadparametos set contavendamerc = 4");
    TfrmParametros w;
    w.start();
    w.btnAlterarClick();
    ui::CodeField* venda = w.codeField("contavendamerc");
    venda->edit()->clear();
    venda->check();
    // An emptied code field reports "0", and the save below stores that as NULL rather than 0.
    EXPECT_EQ(venda->code(), "0");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_TRUE(parameter("contavendamerc").isNull());
}

// The cash field accepts only kind D and the booklet field only kind CN. Each wrong kind gets the
// currency message once, which makes two dialogs.
TEST_F(TfrmParametrosTest, TheCashCurrencyTakesOnlyCashYetAStoredCodeShowsItsName) {
    // Seed: 1 DINHEIRO (kind D), 2 CARNÊ (kind CN).
    TfrmParametros w;
    w.start();
    w.btnAlterarClick();
    ui::CodeField* dinheiro = w.codeField("moedadinheiro");
    ui::CodeField* carne = w.codeField("moedacarne");
    EXPECT_EQ(dinheiro->description()->text(), "DINHEIRO");

    dinheiro->edit()->setText("2");
    EXPECT_FALSE(dinheiro->check());
    EXPECT_EQ(dialogs.last().text, kCurrencyMessage);
    carne->edit()->setText("1");
    EXPECT_FALSE(carne->check());
    EXPECT_EQ(dialogs.count(), 2);
    // The refused code is still saved, so moedadinheiro holds 2 even though its kind is wrong.
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(parameter("moedadinheiro").toInt(), 2);

    TfrmParametros again;
    again.start();
    // On loading, a stored code shows its name whatever its kind; the kind filter applies only to
    // codes checked afterwards.
    EXPECT_EQ(again.codeField("moedadinheiro")->description()->text(), QString::fromUtf8("CARNÊ"));
    again.btnAlterarClick();
    again.codeField("moedadinheiro")->edit()->setText("1");
    EXPECT_TRUE(again.codeField("moedadinheiro")->check());
}

TEST_F(TfrmParametrosTest, WithNoRowEditarThenSalvarCreatesIt) {
    // With no parameter row, the window opens empty and the save takes the insert path.
    db().exec("delete from cadparametos");
    TfrmParametros w;
    w.start();
    EXPECT_TRUE(lineEdit(w, "maximanota")->text().isEmpty());
    w.btnAlterarClick();
    // isNewRow is true only until the first save; the second Editar below reports false and
    // updates the same row.
    EXPECT_TRUE(w.isNewRow());
    Retype(lineEdit(w, "fotos"), "/srv/fotos/");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(count("cadparametos"), 1);
    EXPECT_EQ(parameter("fotos").toString(), "/srv/fotos/");
    // A rate never typed is stored as zero, while an untouched column such as diasdevlivro keeps
    // the database default.
    EXPECT_EQ(parameter("PercJuros").toString(), "0.0000");
    EXPECT_EQ(parameter("diasdevlivro").toInt(), 7);  // the column's default

    // The next save updates that row.
    w.btnAlterarClick();
    EXPECT_FALSE(w.isNewRow());
    Retype(lineEdit(w, "diretor"), "ANA");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(count("cadparametos"), 1);
    EXPECT_EQ(parameter("diretor").toString(), "ANA");
}

TEST_F(TfrmParametrosTest, AnIncompleteDateIsRefusedAndNothingIsWritten) {
    TfrmParametros w;
    w.start();
    w.btnAlterarClick();
    Retype(lineEdit(w, "maximanota"), "8");
    // "3102" has four of the eight digits a date needs, so the save is refused.
    Retype(lineEdit(w, "b2_fim"), "3102");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_TRUE(w.isEditing());
    EXPECT_FALSE(dialogs.contains(QString::fromUtf8("Alterações salvas com sucesso.")));
    // The refusal names the field by its label. The valid note limit is not written either, though
    // its typed "8" stays in the box.
    EXPECT_TRUE(dialogs.last().text.contains(QString::fromUtf8("Fim do 2º Bimestre")));
    EXPECT_EQ(parameter("maximanota").toString(), "10.00");
    EXPECT_EQ(lineEdit(w, "maximanota")->text(), "8");
}

TEST_F(TfrmParametrosTest, ASaveWritesOnlyWhatWasChanged) {
    TfrmParametros w;
    w.start();
    w.btnAlterarClick();
    // Another workstation saves meanwhile.
    db().exec("update cadparametos set diretor = 'OUTRO', UltBackup = '2025-03-01 10:00:00'");
    Retype(lineEdit(w, "secretario"), "JOANA");
    // The save writes only secretario, so the other write's director and backup time survive.
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(parameter("secretario").toString(), "JOANA");
    EXPECT_EQ(parameter("diretor").toString(), "OUTRO");
    EXPECT_EQ(parameter("UltBackup").toDateTime(), QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
}

TEST_F(TfrmParametrosTest, TheSchoolListAndTheRadioGroups) {
    db().exec("insert into cadcolegio (codcolegio, colegio) values (3, 'COLEGIO BETA'), (8, 'COLEGIO ALFA')");
    TfrmParametros w;
    w.start();
    // The list is sorted by name, so code 8 comes first and index 1 selects code 3.
    ASSERT_EQ(w.cbxColegio()->count(), 2);
    EXPECT_EQ(w.cbxColegio()->itemText(0), "COLEGIO ALFA");
    w.btnAlterarClick();
    w.cbxColegio()->setCurrentIndex(1);
    // The binder's widget for QtDigNotas holds two radio buttons; the first is checked at start,
    // and clicking the second stores 2.
    const auto radios = w.binder().widget("QtDigNotas")->findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_TRUE(radios[0]->isChecked());
    radios[1]->click();
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(parameter("codcolegio").toInt(), 3);
    EXPECT_EQ(parameter("QtDigNotas").toInt(), 2);
}

TEST_F(TfrmParametrosTest, TheSchoolSwitchesAreSetHereAndReadLikeParameters) {
    // SchoolSettings reads the same row: switches start off and an empty list gives the SQL text
    // "0".
    shell::SchoolSettings before = shell::SchoolSettings::read(db());
    EXPECT_FALSE(before.agrupaCiencias);
    EXPECT_FALSE(before.usaLancamentoPorAluno);
    EXPECT_TRUE(before.disciplinasCiencias.isEmpty());
    EXPECT_EQ(before.disciplinasCienciasSql(), "0");

    TfrmParametros w;
    w.start();
    w.btnAlterarClick();
    qobject_cast<QCheckBox*>(w.binder().widget("AgrupaCiencias"))->click();
    qobject_cast<QCheckBox*>(w.binder().widget("EstornaBordero"))->click();
    // A list containing anything other than codes separated by commas, semicolons or blanks is
    // refused, and nothing is saved.
    Retype(lineEdit(w, "DisciplinasCiencias"), "3, 5;x");
    EXPECT_FALSE(w.btnSalvarClick());
    EXPECT_EQ(dialogs.last().text,
              QString::fromUtf8("Informe os códigos das disciplinas de ciências separados por vírgula."));
    // Separators are normalised to commas and a repeated code is dropped, keeping first-seen
    // order: "3, 5;7 5" becomes "3,5,7".
    Retype(lineEdit(w, "DisciplinasCiencias"), "3, 5;7 5");
    ASSERT_TRUE(w.btnSalvarClick());
    EXPECT_EQ(parameter("DisciplinasCiencias").toString(), "3,5,7");

    const shell::SchoolSettings after = shell::SchoolSettings::read(db());
    EXPECT_TRUE(after.agrupaCiencias);
    EXPECT_TRUE(after.estornaBordero);
    EXPECT_FALSE(after.imprimeContratoMatricula);
    EXPECT_EQ(after.disciplinasCiencias, (QList<int>{3, 5, 7}));
    EXPECT_EQ(after.disciplinasCienciasSql(), "3,5,7");

    // Only an exact "S" switches on; a list written by hand with anything else reads as empty.
    db().exec("update cadparametos set UsaLancamentoPorAluno = 's', DisciplinasCiencias = '1) or (1=1'");
    const shell::SchoolSettings odd = shell::SchoolSettings::read(db());
    EXPECT_FALSE(odd.usaLancamentoPorAluno);
    EXPECT_TRUE(odd.disciplinasCiencias.isEmpty());
}

TEST_F(TfrmParametrosTest, KeysActAsTheirButtonsOnlyWhileEnabled) {
    TfrmParametros w;
    w.show();
    // F5 does nothing while browsing because Salvar is disabled; no dialog appears.
    QTest::keyClick(&w, Qt::Key_F5);  // nothing to save while browsing
    EXPECT_TRUE(dialogs.empty());
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(w.isEditing());
    // Escape maps to Sair, which is disabled while editing, so the window stays open.
    QTest::keyClick(&w, Qt::Key_Escape);  // Sair is disabled while editing
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_FALSE(w.isEditing());
    // After F6 cancels, Sair is enabled again and Escape closes the window.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

namespace {
// The stored row, in the forms an older installation or a hand-made change leaves: blanks, mixed
// case, NULL against empty, codes 0 and codes of no row, a list of codes with blanks, a negative fine,
// a zero date, flags and a model the window does not offer.
void storeUnusualParameters(tessaly::db::Database& db, const QVariant& percJuros, const char* vlMulta = "12.5") {
    // An empty sql_mode for this one statement lets the server accept values strict mode refuses,
    // such as the zero date. The rate, the fine and the photo path are bound parameters.
    db.exec("set statement sql_mode = '' for update cadparametos set DisciplinasCiencias = ' 1, 2 ', contavale = 0, "
            "moedacarne = 0, contamatricula = 99999, secretario = 'Ana  de Souza ', diretor = null, mantenedor = '', "
            "fotos = :fotos, parecer = 'ab 12', PercJuros = :juros, VlMulta = :multa, VlMora = 1234.56, "
            "pontuacaoanual = 1234.5, maximanota = 10, b1_inicio = '0000-00-00', b4_fim = '2025-12-31', "
            "UltBackup = '2025-03-01 10:11:12', RETIDO = null, DEPENDENCIA = 's', QtDigNotas = null, "
            "MolHistorico = 3, codcolegio = 77, permitevenderqqpreco = 'x', DiaLimDesconto = 0, "
            "AgrupaCiencias = '', UsaLancamentoPorAluno = null",
            {{"juros", percJuros}, {"multa", vlMulta}, {"fotos", "C:\\Bkp\\ Fotos\\"}});
}
}  // namespace

// "Editar" and "Salvar" by their keys with nothing typed: every stored byte comes back; a rate left
// empty is stored as 0, as the window always did.
TEST_F(TfrmParametrosTest, SavedWithNothingTypedEveryStoredByteComesBack) {
    // declared is the expected change report from ChangedBytesText; an empty string means no
    // stored byte changed.
    const struct {
        const char* what;
        QVariant percJuros;
        const char* vlMulta;
        const char* declared;  // what the save writes although nothing was typed
    } cases[] = {
        {"every value as stored", "1234.5678", "12.5", ""},
        {"a negative fine nobody typed", "1.5", "-2.5", ""},
        {"an empty interest rate", QVariant(), "0", "PercJuros: NULL -> '0.0000'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        storeUnusualParameters(db(), c.percJuros, c.vlMulta);
        // RowBytes snapshots the row as raw bytes, so blanks, case and NULL-versus-empty
        // differences all count as changes.
        const auto before = test::RowBytes(db(), "cadparametos", "1=1");
        // This confirms the snapshot holds the list's uppercase hex bytes, leading and trailing
        // blanks included.
        ASSERT_EQ(before.value("DisciplinasCiencias"), QString::fromLatin1(QByteArray(" 1, 2 ").toHex().toUpper()));
        TfrmParametros w;
        open(w);
        PressKey(&w, Qt::Key_F2);
        ASSERT_TRUE(w.isEditing());
        // Clearing here leaves only what the save itself shows.
        dialogs.clear();
        PressKey(&w, Qt::Key_F5);
        EXPECT_FALSE(w.isEditing());
        // Joining every text makes any extra warning, such as a refused negative fine, break the
        // comparison.
        EXPECT_EQ(dialogs.texts().join(" | ").toStdString(), "Alterações salvas com sucesso.");
        EXPECT_EQ(test::ChangedBytesText(before, test::RowBytes(db(), "cadparametos", "1=1")), c.declared);
    }
}

// What is typed is still put into its stored form: a list of codes without blanks, a code left empty
// as no code at all. The stored values beside them stay as they were.
TEST_F(TfrmParametrosTest, OnlyTypedValuesArePutIntoTheirStoredForm) {
    storeUnusualParameters(db(), "1.5", "-2.5");
    // A stored commission account of 4 gives the test a code to clear by keys.
    db().exec("update cadparametos set contacomissao = 4");
    const auto before = test::RowBytes(db(), "cadparametos", "1=1");
    TfrmParametros w;
    open(w);
    PressKey(&w, Qt::Key_F2);
    clickInto(w, "Configurações da Escola", lineEdit(w, "DisciplinasCiencias"));
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    // The typed list " 7; 3 ,3 " is stored as "7,3": blanks go, semicolons become commas and the
    // repeated 3 is dropped.
    TypeKeys(&w, " 7; 3 ,3 ");
    clickInto(w, "Parâmetros Gerais", w.codeField("contacomissao")->edit());
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    PressKey(&w, Qt::Key_Backspace);
    // Tab leaves the emptied code, which runs the look-up, warns, and sets the code to "0".
    PressKey(&w, Qt::Key_Tab);  // left empty: "0", and the account is not found
    EXPECT_EQ(dialogs.last().text, kAccountMessage);
    EXPECT_EQ(w.codeField("contacomissao")->code(), "0");
    dialogs.clear();
    PressKey(&w, Qt::Key_F5);
    EXPECT_FALSE(w.isEditing());
    EXPECT_EQ(dialogs.texts().join(" | ").toStdString(), "Alterações salvas com sucesso.");
    // Only the two typed columns change, and the emptied code becomes NULL. The other unusual
    // stored values, the negative fine included, are untouched.
    EXPECT_EQ(test::ChangedBytesText(before, test::RowBytes(db(), "cadparametos", "1=1")),
              "DisciplinasCiencias: ' 1, 2 ' -> '7,3' | contacomissao: '4' -> NULL");

    // A list typed wrong is refused; the stored one beside the negative fine nobody typed is not.
    PressKey(&w, Qt::Key_F2);
    clickInto(w, "Configurações da Escola", lineEdit(w, "DisciplinasCiencias"));
    PressKey(&w, Qt::Key_A, Qt::ControlModifier);
    // "7, x" holds a non-code, so F5 is refused, editing stays on, and the stored "7,3" is kept.
    TypeKeys(&w, "7, x");
    PressKey(&w, Qt::Key_F5);
    EXPECT_TRUE(w.isEditing());
    EXPECT_EQ(dialogs.last().text,
              QString::fromUtf8("Informe os códigos das disciplinas de ciências separados por vírgula."));
    EXPECT_EQ(parameter("DisciplinasCiencias").toString(), "7,3");
}
