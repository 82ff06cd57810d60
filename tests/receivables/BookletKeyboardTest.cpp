// The booklet generator as the office types it: key events through the real focus chain and the
// boxes answered with keys, from the student's code to the stored booklet.
#include "ReceivablesFixture.h"

#include "receivables/ReceivableTitle.h"
#include "receivables/TfrmGeradorCarne.h"
#include "support/ModalKeys.h"
#include "ui/Picker.h"
#include "ui/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tessaly;
using namespace tessaly::receivables;
using tessaly::test::ModalKeys;
using tessaly::test::PressKey;
using tessaly::test::TypeKeys;

using BookletKeyboardTest = tessaly::test::ReceivablesFixture;

// The student's code and Enter load the enrolment; Enter goes through the fee, the first due date
// (typed over), the count and the schedule to "Gerar Carnê"; Enter on it, on "Sim", on the success
// box, and Esc on "print now?": one title per instalment is stored, and the focus is back on the
// student's code.
TEST_F(BookletKeyboardTest, BookletIsGeneratedWithKeys) {
    const Enrolment e = addSchoolEnrolment();
    db().exec("update cadmatricula set vlmensalidade = 500.00, numparcelasmensalidade = 3");
    ModalKeys modal;  // a box no step expects fails the test instead of hanging it
    TfrmGeradorCarne w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(w.focusWidget(), w.edtCodAluno());
    TypeKeys(&w, QString::number(e.codcli));
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.lblAluno()->text(), "ANA SOUZA");
    ASSERT_EQ(w.focusWidget(), w.edtMensalidade());
    PressKey(&w, Qt::Key_Return);
    ASSERT_EQ(w.focusWidget(), w.edtPrimeiroVencimento());
    PressKey(&w, Qt::Key_Home);
    TypeKeys(&w, "20012025");
    PressKey(&w, Qt::Key_Return);
    EXPECT_EQ(w.line(2).due->text(), "20/02/2025");
    for (int presses = 0; w.focusWidget() != w.btnGerarCarne(); ++presses) {
        ASSERT_LT(presses, 30) << "Enter never reached \"Gerar Carnê\"";
        PressKey(&w, Qt::Key_Return);
    }
    modal.box("Tem certeza de que quer gerar o carnê agora?");
    modal.box("Carnê gerado com sucesso.");
    modal.box("Deseja imprimir o carnê agora?", {Qt::Key_Escape});
    PressKey(&w, Qt::Key_Return);
    modal.expectDone();

    const qint64 numped = db().scalar("select numped from pedido").toLongLong();
    const QList<ReceivableTitle> titles = TitlesOfOrder(db(), numped);
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[0].dtvencimento, QDate(2025, 1, 20));
    EXPECT_EQ(titles[2].dtvencimento, QDate(2025, 3, 20));
    for (const ReceivableTitle& t : titles) EXPECT_EQ(t.vlliq, Money::fromCents(50000)) << t.parcela.toStdString();
    EXPECT_EQ(db().scalar("select carnegerado from cadmatricula").toString(), "S");
    EXPECT_EQ(w.focusWidget(), w.edtCodAluno());
}

// The fee, the first due date and the count, each left wrong by Tab or by Enter: one message, the
// focus back on the box.
TEST_F(BookletKeyboardTest, AWrongBoxKeepsTheFocusWithOneMessage) {
    const Enrolment e = addSchoolEnrolment();
    db().exec("update cadmatricula set vlmensalidade = 500.00, numparcelasmensalidade = 3");
    TfrmGeradorCarne w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    {
        ModalKeys modal;
        TypeKeys(&w, QString::number(e.codcli));
        PressKey(&w, Qt::Key_Return);
        modal.expectDone();
    }
    ASSERT_EQ(w.focusWidget(), w.edtMensalidade());
    const struct {
        const char* what;
        QLineEdit* box;
        const char* typed;
        QString message;
    } cases[] = {
        {"no fee", w.edtMensalidade(), "", QStringLiteral("Por favor, informe um valor válido para a mensalidade a ser gerada")},
        {"a fee of nothing", w.edtMensalidade(), "0", QStringLiteral("Por favor, informe um valor válido para a mensalidade a ser gerada")},
        {"no due date", w.edtPrimeiroVencimento(), "", QStringLiteral("Por favor, informe uma data válida para o primeiro vencimento.")},
        {"an impossible due date", w.edtPrimeiroVencimento(), "31022030",
         QStringLiteral("Por favor, informe uma data válida para o primeiro vencimento.")},
        {"thirteen instalments", w.edtQtParcelas(), "13", QStringLiteral("Por favor informe a quantidade de parcelas que seja entre 1 e 12.")},
    };
    for (const auto& c : cases) {
        for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
            SCOPED_TRACE(std::string(c.what) + (key == Qt::Key_Tab ? ", Tab" : ", Enter"));
            c.box->setFocus(Qt::OtherFocusReason);
            ui::ScriptedDialogs dialogs;
            PressKey(&w, Qt::Key_A, Qt::ControlModifier);
            PressKey(&w, Qt::Key_Delete);
            PressKey(&w, Qt::Key_Home);
            TypeKeys(&w, QString::fromLatin1(c.typed));
            PressKey(&w, key);
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            EXPECT_EQ(dialogs.texts(), QStringList{c.message});
            EXPECT_EQ(w.focusWidget(), c.box);
            EXPECT_TRUE(w.isVisible());
        }
        // Put right again for the next box.
        ui::ScriptedDialogs quiet;
        c.box->setText(c.box == w.edtQtParcelas() ? QStringLiteral("3")
                       : c.box == w.edtMensalidade() ? QStringLiteral("500,00")
                                                     : QStringLiteral("20/01/2030"));
    }
}

// The enrolment's monthly fee is offered in "Valor da Mensalidade" however the enrolment was reached
// (its student's code and Enter, or the question over two enrolments and the picker, by keys): "950"
// typed over "940,00" is the fee, and the booklet stores it.
TEST_F(BookletKeyboardTest, TheFeeTypedOverTheEnrolmentsFeeIsTheOneStored) {
    for (const bool twoEnrolments : {false, true}) {
        SCOPED_TRACE(twoEnrolments ? "two enrolments, the picker" : "one enrolment");
        const Enrolment e = addSchoolEnrolment(twoEnrolments ? QStringLiteral("BIA LIMA") : QStringLiteral("ANA SOUZA"));
        if (twoEnrolments) addEnrolment(e.codcli, e.codturma, e.codcurso);
        db().exec("update cadmatricula set vlmensalidade = 940.00, numparcelasmensalidade = 2 where codcli = :c",
                  {{"c", e.codcli}});
        ModalKeys modal;
        TfrmGeradorCarne w;
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        TypeKeys(&w, QString::number(e.codcli));
        if (twoEnrolments) {
            modal.box("Foi encontrada mais de uma matrícula para este aluno em nossos registros. Deseja pesquisar em "
                      "uma lista?");
            modal.when([](QWidget* p) { return qobject_cast<ui::Picker*>(p) != nullptr; },
                       [](QWidget* p) {
                           PressKey(p, Qt::Key_Down);
                           PressKey(p, Qt::Key_Return);
                       },
                       QStringLiteral("the enrolment picker"));
        }
        PressKey(&w, Qt::Key_Return);
        modal.expectDone();
        ASSERT_EQ(w.focusWidget(), w.edtMensalidade());
        ASSERT_EQ(w.edtMensalidade()->text().toStdString(), "940,00");
        TypeKeys(&w, "950");
        PressKey(&w, Qt::Key_Return);
        EXPECT_EQ(w.edtMensalidade()->text().toStdString(), "950,00");
        for (int presses = 0; w.focusWidget() != w.btnGerarCarne(); ++presses) {
            ASSERT_LT(presses, 30) << "Enter never reached \"Gerar Carnê\"";
            PressKey(&w, Qt::Key_Return);
        }
        modal.box("Tem certeza de que quer gerar o carnê agora?");
        modal.box("Carnê gerado com sucesso.");
        modal.box("Deseja imprimir o carnê agora?", {Qt::Key_Escape});
        PressKey(&w, Qt::Key_Return);
        modal.expectDone();
        const QList<ReceivableTitle> titles =
            TitlesOfOrder(db(), db().scalar("select max(numped) from pedido").toLongLong());
        ASSERT_EQ(titles.size(), 2);
        for (const ReceivableTitle& t : titles) EXPECT_EQ(t.vlliq, Money::fromCents(95000)) << t.parcela.toStdString();
    }
}
