// The recovery and prize lists by keys and clicks, with a school year typed wrong: each key or click
// says once that the year is wrong, and nothing more.
#include "../GradesFixture.h"
#include "grades/prints/RecoveryReport.h"
#include "grades/prints/TfrmRelAlunoRecuperacao.h"
#include "grades/prints/TfrmRelAlunosPremio.h"
#include "print/PrintSink.h"
#include "ui/Grid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace tessaly::test {

using namespace grades::prints;

// Both students get a recovery situation, a prize text and m4 = 8 in PORTUGUÊS, so the windows
// would have rows to list if the year were accepted.
class OutcomeListsKeys : public GradesFixture {
protected:
    void SetUp() override {
        GradesFixture::SetUp();
        answerDialogs();
        for (const char* name : {"ANA", "BETO"}) {
            const int c = addStudent(QString::fromLatin1(name));
            db().exec("update notas set situacao = 'RECUPERACAO', premio = 'PASSOU POR PRÊMIO', m4 = 8 "
                      "where codnota = :n",
                      {{"n", gradeRow(c, classA, port, enrol(c, classA))}});
        }
    }
    // Collects the text of each dialog recorded in `shown`, in order.
    QStringList texts() const {
        QStringList out;
        for (const ui::ShownDialog& d : shown) out << d.text;
        return out;
    }
};

// Each case builds a fresh window through its factory, and the window is destroyed at the end of
// its iteration.
TEST_F(OutcomeListsKeys, AWrongYearIsSaidOncePerKey) {
    const struct {
        const char* window;
        std::function<std::unique_ptr<OutcomeListWindow>()> open;
        const char* print;  // the "Imprimir" button
    } windows[] = {
        {"Relação de Alunos em Recuperação", [] { return std::make_unique<TfrmRelAlunoRecuperacao>(); },
         "btnImprimir"},
        {"Relação de Alunos Aprovados por Prêmio", [] { return std::make_unique<TfrmRelAlunosPremio>(); },
         "SpeedButton1"},
    };
    for (const auto& c : windows) {
        SCOPED_TRACE(c.window);
        print::CapturePrintSink capture;
        std::unique_ptr<OutcomeListWindow> w = c.open();
        w->show();
        // The keys below need real focus, so the window is made active and the test waits until it
        // is.
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ASSERT_GT(w->classCombo()->count(), 0);
        QTest::mouseClick(w->yearEdit(), Qt::LeftButton);
        // Ctrl+A selects the current year, so the typed text replaces it; the edit stores it
        // uppercased as "20A5".
        QTest::keyClick(w->yearEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->yearEdit(), "20a5");
        ASSERT_EQ(w->yearEdit()->text(), "20A5");

        // The class chosen in its list (a click opens it, Enter takes the class).
        shown.clear();
        // Clicking opens the popup, and Enter in its view takes the class, which triggers exactly
        // one year message.
        QTest::mouseClick(w->classCombo(), Qt::LeftButton);
        ASSERT_TRUE(w->classCombo()->view()->isVisible());
        QTest::keyClick(w->classCombo()->view(), Qt::Key_Return);
        EXPECT_EQ(texts(), QStringList{YearRefusedMessage()});

        // "Imprimir".
        shown.clear();
        // The print button has a different object name in each window, so it is looked up by the
        // name given in the case.
        QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(c.print)), Qt::LeftButton);
        EXPECT_EQ(texts(), QStringList{YearRefusedMessage()});
        EXPECT_EQ(capture.count(), 0);
        // Nothing printed and an empty model show that the refused year stopped the load as well.
        EXPECT_EQ(w->model()->rowCount(), 0);
    }
}

}  // namespace tessaly::test
