// The transcript side's windows that show a stored row and write it back: left the user's way with
// nothing edited, every stored byte comes back (letter case, blanks, accents, NULL against empty, CR LF,
// a zero date, numbers out of their bounds); an edited value is stored as the window takes it.
//
// What a save derives by itself, beside what the user typed:
// - the transcript line editor gives the line's school, when it is a known one, to every line of the
//   same series (the school rule of the row editor);
// - a grade box left after typing turns every blank grade into 0 and recomputes the final result;
// - the declaration and certificate panels store an edited name as their boxes show it, in capitals;
// - the school registry stores a CNPJ emptied by the user as NULL and a typed one with its punctuation.
#include "core/Clock.h"
#include "support/ModalKeys.h"
#include "support/SharedDatabaseTest.h"
#include "support/StoredBytes.h"
#include "support/Workstation.h"
#include "transcripts/TfrmEmissaDeclaracao.h"
#include "transcripts/TfrmEmissaoDiploma.h"
#include "transcripts/TfrmManutencaoNotasHistorico.h"
#include "transcripts/TfrmObsHistorico.h"
#include "transcripts/TranscriptRegistries.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

using namespace tessaly;
using namespace tessaly::transcripts;
using test::PressKey;
using test::TypeKeys;

namespace {

// A row as stored: each column's bytes in hex, or NULL.
using StoredRow = QMap<QString, QString>;

// The key column is quoted with db::Identifier and the key bound as :k; test::RowBytes gives each
// column of the matching row.
StoredRow Stored(db::Database& db, const QString& table, const QString& keyColumn, const QVariant& key) {
    return test::RowBytes(db, table, db::Identifier(keyColumn) + QStringLiteral(" = :k"), {{"k", key}});
}

// A value as Stored() gives it: the hex of its UTF-8 bytes, or NULL.
QString Bytes(const char* text) {
    // Upper-case hex, so it compares equal to what Stored() returns for the same text; a null
    // pointer gives the word NULL, as a NULL column does.
    return text ? QString::fromLatin1(QByteArray(text).toHex().toUpper()) : QStringLiteral("NULL");
}

// A text bound as is, or NULL.
QVariant Value(const char* text) { return text ? QVariant(QString::fromUtf8(text)) : QVariant(QMetaType(QMetaType::QString)); }

// Shows the window and waits until it is active, so key presses reach its focus widget.
void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Tab until `target` has the focus; false when it never does.
bool TabTo(QWidget* w, QWidget* target) {
    // At most 60 presses, stopping as soon as the target has the focus.
    for (int i = 0; i < 60 && w->focusWidget() != target; ++i) PressKey(w, Qt::Key_Tab);
    return w->focusWidget() == target;
}

void SelectAllAndType(QWidget* w, const QString& text) {
    // Ctrl+A then Delete empty the box, so the typed text replaces what was shown rather than
    // adding to it.
    PressKey(w, Qt::Key_A, Qt::ControlModifier);
    PressKey(w, Qt::Key_Delete);
    TypeKeys(w, text);
}

class UneditedValuesTest : public test::SharedDatabaseTest {
protected:
    void SetUp() override {
        startWithEmpty({"cadcliente", "cadmatricula", "cadturmas", "cadperiodoletivo", "notas", "contasreceber",
                        "cadhistorico", "caddisciplinahistorico", "cadcolegio", "caddependencia"});
        // A fixed clock, so anything the windows take from the clock is the same on every run.
        Clock::setFixed(QDateTime(QDate(2025, 12, 10), QTime(10, 0)));
        db().exec("update cadparametos set codcolegio = 0, DeclaracaoQuitacaoExterna = 'N', DiplomaModeloAlternativo = 'N'");
        ui::Session::reset();
        // A fixed session user, so any value a window takes from the session is the same on every
        // run.
        ui::Session::write().CurrentUserCode = QStringLiteral("7");
        ui::Session::write().CurrentLogin = QStringLiteral("ANA");
    }
    void TearDown() override {
        Clock::reset();
        ui::Session::reset();
    }
    StoredRow student(int codcli) { return Stored(db(), "cadcliente", "codcli", codcli); }
    // A student of class `turma` in 2025, "Cursando".
    int enrolled(int turma, const char* cliente, const db::Params& more = {}) {
        // The extra columns are bound under their own names beside cliente, so a case can store
        // NULL, empty or odd text in any student column.
        db::Params p = more;
        p.insert("cliente", Value(cliente));
        QStringList columns{"cliente"}, values{":cliente"};
        for (auto it = more.constBegin(); it != more.constEnd(); ++it) {
            columns << it.key();
            values << ":" + it.key();
        }
        const int codcli = db().exec(QStringLiteral("insert into cadcliente (%1) values (%2)")
                                         .arg(columns.join(", "), values.join(", ")),
                                     p)
                               .lastInsertId()
                               .toInt();
        db().exec("insert into cadmatricula (codcli, codturma, periodoletivo, status, numchamada, dtmatricula) "
                  "values (:c, :t, 2025, 'Cursando', 1, '2025-01-20')",
                  {{"c", codcli}, {"t", turma}});
        return codcli;
    }
};

// ---------------------------------------------------------------------------------------------
// Declarations: the student panel, left by "Fechar"

TEST_F(UneditedValuesTest, DeclarationPanelWritesBackOnlyTheNamesTyped) {
    const int turma = db().exec("insert into cadturmas (turma, seriehistorico, grauhistorico, codperiodoletivo) "
                                "values ('7A', 7, 1, 2025)")
                          .lastInsertId()
                          .toInt();
    // Each case stores a student with odd bytes, searches by a short prefix and leaves the panel
    // by Fechar. Only a typed mother may change, and she is stored in capitals.
    const struct {
        const char* what;
        const char *cliente, *mae, *pai;
        const char* search;  // typed in "Digite o nome do aluno:"
        const char* typedMother = nullptr;  // typed over "Mãe:", nothing when nullptr
        const char* storedMother = nullptr;
        bool deletedElsewhere = false;
    } cases[] = {
        {"mixed case, double blank, accents, NULL", "Ana  de Souza", "maria JOSÉ da Silva", nullptr, "ana"},
        {"blank at the end, empty, apostrophe", "JOÃO pedro ", "", "Pedro d'Ávila  Neto", "jo"},
        {"lower case, NULL and empty", "bia rocha", nullptr, "", "bia"},
        {"the mother typed in lower case", "Caio  Dias", nullptr, "rui dias", "caio", "rita  de cássia",
         "RITA  DE CÁSSIA"},
        {"deleted at another workstation", "Davi Reis", "eva", nullptr, "davi", nullptr, nullptr, true},
        // The box takes no more characters than the column: the 81st is not taken.
        {"the mother typed past her column", "Eva Luz", nullptr, nullptr, "eva",
         "ãããããããããããããããããããããããããããããããããããããããããããããããããããããããããããããããããããããããããããããããab",
         "ÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃÃA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied in each case, so the search finds only this case's student.
        db().exec("delete from cadmatricula");
        db().exec("delete from cadcliente");
        const int codcli = enrolled(turma, c.cliente, {{"mae", Value(c.mae)}, {"pai", Value(c.pai)}});
        // The row is captured before the window opens; only the fields a case types are then
        // replaced in the expectation.
        StoredRow expected = student(codcli);
        test::ModalKeys modal;
        // A new window for each case, so nothing carries over from the previous one.
        TfrmEmissaDeclaracao w;
        Activate(&w);
        TypeKeys(&w, QString::fromUtf8(c.search));
        ASSERT_EQ(w.rowCount(), 1);
        // Down moves into the list and Return opens the panel for the one student found.
        PressKey(&w, Qt::Key_Down);
        PressKey(&w, Qt::Key_Return);
        ASSERT_TRUE(w.panelOpen());
        // The names show in capitals, as stored otherwise.
        EXPECT_EQ(w.findChild<QLineEdit*>("edtAluno")->text(), QString::fromUtf8(c.cliente).toUpper());
        EXPECT_EQ(w.findChild<QLineEdit*>("edtMae")->text(), QString::fromUtf8(c.mae ? c.mae : "").toUpper());
        if (c.typedMother) {
            ASSERT_TRUE(TabTo(&w, w.findChild<QLineEdit*>("edtMae")));
            SelectAllAndType(&w, QString::fromUtf8(c.typedMother));
            // The typed mother is expected as the box shows her, in capitals.
            expected["mae"] = Bytes(c.storedMother);
        }
        if (c.deletedElsewhere) {
            // Another workstation deletes the student while the panel is open; closing must then
            // show the given message instead of writing.
            ASSERT_EQ(test::AtAnotherWorkstation(shared().name(),
                                                 [&](db::Database& other) {
                                                     other.exec("delete from cadcliente where codcli = :c", {{"c", codcli}});
                                                 }),
                      QString());
            modal.box(QStringLiteral("O registro foi excluído por outro usuário."));
        }
        // Fechar is reached by Tab and pressed with Return, like a keyboard user, rather than
        // called directly.
        ASSERT_TRUE(TabTo(&w, w.findChild<QPushButton*>("Button1")));  // "Fechar"
        PressKey(&w, Qt::Key_Return);
        modal.expectDone();
        if (c.deletedElsewhere) {
            EXPECT_TRUE(w.panelOpen());  // refused: the panel stays
            // The refused close did not put the deleted student back.
            EXPECT_EQ(count("cadcliente"), 0);
            continue;
        }
        EXPECT_FALSE(w.panelOpen());
        // An empty text means no column's bytes differ from the expectation.
        EXPECT_EQ(test::ChangedBytesText(expected, student(codcli)), "");
    }
}

// ---------------------------------------------------------------------------------------------
// Certificates: the student edit panel, left by "X"

TEST_F(UneditedValuesTest, CertificatePanelWritesBackOnlyWhatWasTyped) {
    db().exec("insert into cadperiodoletivo (codletivo, descricao) values (2025, 'ANO 2025')");
    const int turma = db().exec("insert into cadturmas (turma, codperiodoletivo, seriehistorico, grauhistorico) "
                                "values ('9A', 2025, 9, 1)")
                          .lastInsertId()
                          .toInt();
    // Each case stores odd birth data, picks the year and class, opens the student's edit panel
    // from the menu and leaves it by X. Only a typed birth date or birthplace may change.
    const struct {
        const char* what;
        const char *cliente, *nascimento, *naturalidade, *estado;
        const char* typedBirth = nullptr;  // typed over "NASCIMENTO", nothing when nullptr
        const char* storedBirth = nullptr;
        const char* typedPlace = nullptr;  // typed over "NATURALIDADE", nothing when nullptr
        const char* storedPlace = nullptr;
    } cases[] = {
        {"a zero date, mixed case and a double blank", "Ana  Lima", "0000-00-00", "olinda", "Pernambuco"},
        {"NULL and empty, a blank at the end", "caio DIAS ", nullptr, nullptr, ""},
        {"accents and a double blank", "Édson Araújo", "2010-03-07", "São  Paulo", "sp"},
        {"a birth date typed over a zero date", "bia Rocha", "0000-00-00", "natal", "rn", "08042010", "2010-04-08"},
        {"a birthplace typed past its column", "davi reis", nullptr, nullptr, nullptr, nullptr, nullptr,
         "são josé do rio preto e mais um", "SÃO JOSÉ DO RIO PRETO E MAIS U"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from cadmatricula");
        db().exec("delete from cadcliente");
        const int codcli = enrolled(turma, c.cliente,
                                    {{"dtnascimento", Value(c.nascimento)},
                                     {"naturalidade", Value(c.naturalidade)},
                                     {"EstadoOrigem", Value(c.estado)}});
        StoredRow expected = student(codcli);
        test::ModalKeys modal;
        TfrmEmissaoDiploma w;
        Activate(&w);
        ASSERT_TRUE(TabTo(&w, w.findChild<QComboBox*>("dbAnoler")));
        // Down on the year combo picks its only period, and on the class combo its only class.
        PressKey(&w, Qt::Key_Down);  // ANO 2025
        ASSERT_TRUE(TabTo(&w, w.findChild<QComboBox*>("rbTuram")));
        PressKey(&w, Qt::Key_Down);  // 9A
        auto* grid = w.findChild<QTableView*>("DBGrid1");
        ASSERT_TRUE(TabTo(&w, grid));
        ASSERT_EQ(grid->model()->rowCount(), 1);
        // The grid holds the focus, so the menu command edits the one student listed.
        ASSERT_NO_FATAL_FAILURE(test::MenuCommand(&w, QStringLiteral("Editar Aluno")));
        ASSERT_TRUE(w.studentEditOpen());
        // The name shows in capitals although stored in mixed case; left alone, the capitals are
        // not written back.
        EXPECT_EQ(w.findChild<QLineEdit*>("edtAluno")->text(), QString::fromUtf8(c.cliente).toUpper());
        EXPECT_EQ(w.findChild<QLineEdit*>("edtNaturalidade")->text(),
                  QString::fromUtf8(c.naturalidade ? c.naturalidade : "").toUpper());
        if (c.typedBirth) {
            ASSERT_TRUE(TabTo(&w, w.findChild<QLineEdit*>("edtNascimento")));
            // The birth date digits are typed in day, month, year order; the expectation holds
            // them as the database's date text.
            TypeKeys(&w, QString::fromLatin1(c.typedBirth));
            expected["dtnascimento"] = Bytes(c.storedBirth);
        }
        if (c.typedPlace) {
            ASSERT_TRUE(TabTo(&w, w.findChild<QLineEdit*>("edtNaturalidade")));
            // The box stops taking characters at its limit and shows them in capitals; storedPlace
            // is what it then holds.
            TypeKeys(&w, QString::fromUtf8(c.typedPlace));
            expected["naturalidade"] = Bytes(c.storedPlace);
        }
        ASSERT_TRUE(TabTo(&w, w.findChild<QPushButton*>("Button1")));  // "X"
        PressKey(&w, Qt::Key_Return);
        modal.expectDone();
        EXPECT_FALSE(w.studentEditOpen());
        EXPECT_EQ(test::ChangedBytesText(expected, student(codcli)), "");
    }
}

// ---------------------------------------------------------------------------------------------
// Transcript line editor, left by Esc

// The transcript window as the line editor sees it.
struct Transcript : TranscriptHost {
    // The selection handed back to the editor; refreshTranscript does nothing, so the editor can
    // run without a transcript window.
    TranscriptSelection selection;
    TranscriptSelection transcriptSelection() const override { return selection; }
    int studentCode() const override { return selection.codcli; }
    QString studentName() const override { return QStringLiteral("ANA"); }
    void refreshTranscript() override {}
};

TEST_F(UneditedValuesTest, TranscriptLineEditorWritesBackOnlyWhatWasChanged) {
    const int ana = db().exec("insert into cadcliente (cliente) values ('ANA')").lastInsertId().toInt();
    const int port = db().exec("insert into caddisciplinahistorico (disciplinah, tipo, ordem) values "
                               "('PORTUGUÊS', 'Base Nacional Comum', 1)")
                         .lastInsertId()
                         .toInt();
    const int known = db().exec("insert into cadcolegio (colegio, cidade) values ('Escola  Velha', 'olinda')")
                          .lastInsertId()
                          .toInt();
    // The school's key as text, to stand in the Line arrays of the cases below.
    const QByteArray knownCode = QByteArray::number(known);
    // A line's columns: m1, m2, m3, m4, resultadofinal, ch, frequencia, codcolegio; nullptr for NULL.
    using Line = std::array<const char*, 8>;
    // Column names in the same order as a Line, used to bind the stored values and to build the
    // expected row.
    const char* const columns[] = {"m1", "m2", "m3", "m4", "resultadofinal", "ch", "frequencia", "codcolegio"};
    // Each case stores one line of serie 5 grau 1, a sibling line of the same series and a line of
    // another series. It opens the editor on the first line and leaves by Esc; the other series'
    // line must never change.
    const struct {
        const char* what;
        Line stored;
        const char* sibling;  // codcolegio of another line of the same series
        const char* typedM1 = nullptr;  // typed in "Média 1:", then Tab
        Line after = {};                // the line afterwards when something was typed
        const char* siblingAfter = nullptr;
    } cases[] = {
        {"another school's line with only its final result",
         {nullptr, nullptr, nullptr, nullptr, "8.50", nullptr, nullptr, nullptr}, "0"},
        {"grades out of bounds, a school no longer registered",
         {"12.00", "-1.00", "0.00", "7.25", nullptr, "0", "150", "999"}, nullptr},
        {"a known school goes to the whole series",
         {"5.00", "6.00", nullptr, "8.00", "4.75", "80", "95", knownCode.constData()}, nullptr, nullptr, {},
         knownCode.constData()},
        // A blank grade is no grade, never 0: the final result no longer follows from grades that are all
        // there, and is stored empty rather than the mean of one grade and three zeros.
        {"a grade typed: the blank ones stay blank and the result is emptied",
         {nullptr, nullptr, nullptr, nullptr, "8.50", nullptr, nullptr, nullptr}, "0", "8",
         {"8.00", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, "0"},
        {"a grade typed beside the three others: the result the mean",
         {nullptr, "6.00", "7.00", "9.00", "8.50", nullptr, nullptr, nullptr}, "0", "8",
         {"8.00", "6.00", "7.00", "9.00", "7.50", nullptr, nullptr, nullptr}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from cadhistorico");
        db::Params p{{"c", ana}, {"d", port}};
        // v0 to v7 follow the column order of a Line.
        for (int k = 0; k < 8; ++k) p.insert(QStringLiteral("v%1").arg(k), Value(c.stored[size_t(k)]));
        const int line = db().exec("insert into cadhistorico (codcli, coddisciplinah, seriehistorico, grauhistorico, "
                                   "anoletivo, m1, m2, m3, m4, resultadofinal, ch, frequencia, codcolegio) values "
                                   "(:c, :d, 5, 1, 2020, :v0, :v1, :v2, :v3, :v4, :v5, :v6, :v7)",
                                   p)
                             .lastInsertId()
                             .toInt();
        // The sibling shares serie 5 grau 1 with the line, so the school rule can reach it.
        const int sibling = db().exec("insert into cadhistorico (codcli, coddisciplinah, seriehistorico, grauhistorico, "
                                      "anoletivo, codcolegio) values (:c, :d, 5, 1, 2020, :k)",
                                      {{"c", ana}, {"d", port}, {"k", Value(c.sibling)}})
                                .lastInsertId()
                                .toInt();
        // A line of serie 6, which no save may touch.
        const int elsewhere = db().exec("insert into cadhistorico (codcli, coddisciplinah, seriehistorico, grauhistorico, "
                                        "anoletivo) values (:c, :d, 6, 1, 2021)",
                                        {{"c", ana}, {"d", port}})
                                  .lastInsertId()
                                  .toInt();
        StoredRow expected = Stored(db(), "cadhistorico", "codhistorico", line);
        StoredRow expectedSibling = Stored(db(), "cadhistorico", "codhistorico", sibling);
        const StoredRow otherSeries = Stored(db(), "cadhistorico", "codhistorico", elsewhere);
        // When a grade is typed, the whole expected line becomes the case's after, including its
        // NULL columns.
        if (c.typedM1)
            for (int k = 0; k < 8; ++k) expected[QString::fromLatin1(columns[k])] = Bytes(c.after[size_t(k)]);
        // The sibling keeps its school unless the case names the school it takes, as with the
        // known school.
        expectedSibling["codcolegio"] = Bytes(c.siblingAfter ? c.siblingAfter : c.sibling);

        // The selection points the editor at the line and its series.
        Transcript host;
        host.selection.codcli = ana;
        host.selection.seriehistorico = 5;
        host.selection.grauhistorico = 1;
        host.selection.line.codhistorico = line;
        host.selection.line.disciplinah = QStringLiteral("PORTUGUÊS");
        test::ModalKeys modal;
        TfrmManutencaoNotasHistorico w(host.selection, &host);
        Activate(&w);
        if (c.typedM1) {
            auto* m1 = w.findChild<QLineEdit*>("edtM1");
            // A mouse click puts the focus in Média 1 before typing.
            QTest::mouseClick(m1, Qt::LeftButton);
            ASSERT_EQ(w.focusWidget(), m1);
            TypeKeys(&w, QString::fromLatin1(c.typedM1));
            PressKey(&w, Qt::Key_Tab);
        }
        // Esc leaves the editor; no message box is expected on the way out.
        PressKey(&w, Qt::Key_Escape);
        modal.expectDone();
        EXPECT_FALSE(w.isVisible());
        // All three lines are compared byte for byte: the edited one, the sibling and the other
        // series.
        EXPECT_EQ(test::ChangedBytesText(expected, Stored(db(), "cadhistorico", "codhistorico", line)), "");
        EXPECT_EQ(test::ChangedBytesText(expectedSibling, Stored(db(), "cadhistorico", "codhistorico", sibling)), "");
        EXPECT_EQ(test::ChangedBytesText(otherSeries, Stored(db(), "cadhistorico", "codhistorico", elsewhere)), "");
    }
}

// ---------------------------------------------------------------------------------------------
// Transcript remarks, left by Esc

TEST_F(UneditedValuesTest, TranscriptRemarksAreWrittenOnlyWhenEdited) {
    // Each case stores remarks with odd bytes and leaves the remarks window by Esc; only text
    // typed at the end may change what is stored.
    const struct {
        const char* what;
        const char* stored;
        const char* typedAtTheEnd = nullptr;
        const char* after = nullptr;
    } cases[] = {
        {"CR LF line breaks", "Aluno transferido em 2019.\r\nCursou a 5ª  série em Olinda.\r\n"},
        {"NULL", nullptr},
        {"empty", ""},
        {"blanks, a tab and a lone CR", "  Observação\tfinal\rsegunda  "},
        {"typed at the end: stored as the box shows it", "Linha 1\r\nLinha  2", " fim",
         "Linha 1\nLinha  2 fim"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying cadcliente keeps one student per case.
        db().exec("delete from cadcliente");
        const int codcli = db().exec("insert into cadcliente (cliente, ObsHistorico) values ('ANA', :o)",
                                     {{"o", Value(c.stored)}})
                               .lastInsertId()
                               .toInt();
        StoredRow expected = student(codcli);
        // The expected text has LF where CR LF was stored, as the box shows it, with the typed
        // words after.
        if (c.typedAtTheEnd) expected["ObsHistorico"] = Bytes(c.after);
        Transcript host;
        host.selection.codcli = codcli;
        test::ModalKeys modal;
        TfrmObsHistorico w(codcli, &host);
        Activate(&w);
        if (c.typedAtTheEnd) {
            // Clicking the memo's viewport gives it the focus, and Ctrl+End below moves the cursor
            // past the last character.
            QTest::mouseClick(w.memo()->viewport(), Qt::LeftButton);
            ASSERT_EQ(w.focusWidget(), w.memo());
            PressKey(&w, Qt::Key_End, Qt::ControlModifier);
            TypeKeys(&w, QString::fromUtf8(c.typedAtTheEnd));
        }
        // Esc leaves the window; in the cases without typing, the stored remarks must come back
        // unchanged.
        PressKey(&w, Qt::Key_Escape);
        modal.expectDone();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(test::ChangedBytesText(expected, student(codcli)), "");
    }
}

// ---------------------------------------------------------------------------------------------
// School registry: a school chosen from the list, "Editar [F2]", "Salvar [F5]"

TEST_F(UneditedValuesTest, SchoolRegistryKeepsAStoredCnpjNobodyTyped) {
    // Each case stores a CNPJ, finds the school by name, edits it with F2 and saves with F5. Only
    // a CNPJ typed over the emptied box may change the row.
    const struct {
        const char* what;
        const char* cnpj;
        const char* typedCnpj = nullptr;  // typed over the emptied box, nothing when nullptr
        const char* storedCnpj = nullptr;
        bool passedThrough = false;  // the CNPJ box clicked and left with Tab
    } cases[] = {
        {"empty", ""},
        {"no digits", "ISENTO"},
        {"NULL", nullptr},
        {"without its punctuation", "11222333000181"},
        {"one another school has as well", "45.723.174/0001-10"},
        {"one another school has as well, its box passed through", "45.723.174/0001-10", nullptr, nullptr, true},
        {"a wrong one, its box passed through", "11.222.333/0001-82", nullptr, nullptr, true},
        {"typed over ISENTO: with its punctuation", "ISENTO", "11222333000181", "11.222.333/0001-81"},
        {"emptied: none", "ISENTO", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("delete from cadcolegio");
        // A second school already holds this CNPJ, so a repeated one must still save unchanged
        // when nobody typed it.
        db().exec("insert into cadcolegio (colegio, cnpj) values ('OUTRA ESCOLA', '45.723.174/0001-10')");
        // The other columns are stored in mixed case and with a zero date, so any column the save
        // rewrote would show a changed byte.
        const qint64 school =
            db().exec("insert into cadcolegio (colegio, endereco, cidade, uf, cep, cnpj, tel1, email, dtcadastro, usuario) "
                      "values ('Escola  São josé', 'rua do Sol, 10', 'olinda', 'pe', '50000000', :cnpj, '8133334444', "
                      "'Secretaria@Escola.com.br', '0000-00-00', 'maria')",
                      {{"cnpj", Value(c.cnpj)}})
                .lastInsertId()
                .toLongLong();
        StoredRow expected = Stored(db(), "cadcolegio", "codcolegio", school);
        if (c.typedCnpj) expected["cnpj"] = Bytes(c.storedCnpj);
        test::ModalKeys modal;
        TfrmCadastroColegio w;
        Activate(&w);
        auto* tabs = w.findChild<QTabWidget*>("PageControl1");
        // A click on the first tab opens the list.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());  // "Listagem"
        QTest::mouseClick(w.searchEdit(), Qt::LeftButton);
        TypeKeys(&w, QStringLiteral("escola"));
        ASSERT_EQ(w.listModel()->rowCount(), 1);
        PressKey(&w, Qt::Key_Tab);  // the list
        PressKey(&w, Qt::Key_Down);
        // Tab into the list, Down to the one school and Return, which opens the details tab.
        PressKey(&w, Qt::Key_Return);
        ASSERT_EQ(tabs->currentIndex(), 1);  // "Detalhes"
        PressKey(&w, Qt::Key_F2);
        ASSERT_TRUE(w.isEditing());
        if (c.typedCnpj) {
            auto* cnpj = w.findChild<QLineEdit*>("edtCnpj");
            QTest::mouseClick(cnpj, Qt::LeftButton);
            ASSERT_EQ(w.focusWidget(), cnpj);
            // The emptied box takes the typed digits; the expectation holds the punctuated form
            // the save stores, or NULL when nothing is typed.
            SelectAllAndType(&w, QString::fromLatin1(c.typedCnpj));
        }
        if (c.passedThrough) {
            auto* cnpj = w.findChild<QLineEdit*>("edtCnpj");
            // Clicking the box and leaving with Tab must not count as an edit, even for a wrong or
            // repeated CNPJ.
            QTest::mouseClick(cnpj, Qt::LeftButton);
            ASSERT_EQ(w.focusWidget(), cnpj);
            PressKey(&w, Qt::Key_Tab);
        }
        PressKey(&w, Qt::Key_F5);
        modal.expectDone();
        // Saving ends edit mode, and the row differs only where a CNPJ was typed.
        EXPECT_FALSE(w.isEditing());
        EXPECT_EQ(test::ChangedBytesText(expected, Stored(db(), "cadcolegio", "codcolegio", school)), "");
    }
}

}  // namespace
