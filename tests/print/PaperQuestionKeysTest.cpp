// The paper question of a print ("O documento é A5 e a impressora está configurada para Carta. Imprimir
// assim mesmo?") is one of the program's boxes: a test's scripted answerer sees it, and only a key
// pressed once it shows answers it. A space, or what was typed with the key that starts the print (a
// name and its blank, an Enter), never answers it, whether it reaches the program before the box shows
// or the window system hands it to the box once it has the keyboard.
#include "PrintQueue.h"
#include "print/PageReport.h"
#include "print/PrintJob.h"
#include "support/ModalKeys.h"
#include "support/TypedAhead.h"
#include "support/WindowSystemInput.h"
#include "ui/ScriptedDialogs.h"
#include "ui/TypeAhead.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageSize>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::print;
using tessaly::test::CupsQueue;

namespace paperkeys {

const QString kQuestion =
    QStringLiteral("O documento é A5 e a impressora está configurada para Carta. Imprimir assim mesmo?");

PageReport A5Card() {
    PageReport report(QPageSize::A5, QPageLayout::Landscape);
    report.setTitle(QStringLiteral("Boletim A5"));
    report.band(20).text(0, 0, 120, 8, QStringLiteral("BOLETIM ESCOLAR"), {12, Bold});
    return report;
}

// The queue "PDF" with the paper the clerk chose in the print dialog: another than the card's.
void SetUpLetterPrinter(const PageReport& card, QPrinter& printer) {
    card.setUpPrinter(printer);
    printer.setPrinterName(QStringLiteral("PDF"));
    printer.setPageSize(QPageSize(QPageSize::Letter));
}

}  // namespace paperkeys

using paperkeys::kQuestion;
using paperkeys::SetUpLetterPrinter;

TEST_F(CupsQueue, ThePaperQuestionReachesTheScriptedAnswerer) {
    const PageReport card = paperkeys::A5Card();
    test::F3Opener window;  // a window of the program: the program's boxes are in place
    test::ModalKeys unexpected;  // a box shown on screen instead fails the test rather than hanging it
    ui::ScriptedDialogs dialogs;
    dialogs.answerNo();
    QPrinter printer(QPrinter::HighResolution);
    SetUpLetterPrinter(card, printer);
    EXPECT_FALSE(SendToPrinter(card, printer, BoxPrompts(&window)));
    EXPECT_EQ(dialogs.texts(), QStringList{kQuestion});
    EXPECT_EQ(dialogs.last().caption, QStringLiteral("Pergunta"));
    EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Question);
}

TEST_F(CupsQueue, ThePaperQuestionTakesOnlyKeysPressedOnceItShows) {
    enum class Typed { SpaceOnceShown, WithTheKey, HandedOverLater };
    const struct {
        Typed typed;
        const char* name;
    } cases[] = {{Typed::SpaceOnceShown, "a space pressed on the question"},
                 {Typed::WithTheKey, "a name and Enter typed with the key that prints, reaching the program first"},
                 {Typed::HandedOverLater, "a name and Enter typed with the key that prints, handed over later"}};
    const PageReport card = paperkeys::A5Card();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::F3Opener window;
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.box->setFocus();
        QPrinter printer(QPrinter::HighResolution);
        SetUpLetterPrinter(card, printer);
        std::optional<bool> printed;
        window.command = [&] { printed = SendToPrinter(card, printer, BoxPrompts(&window)); };
        bool stillAsking = false;
        ulong typedAt = 0;
        test::ModalKeys modal;
        modal.when([](QWidget* w) { return test::BoxText(w) == kQuestion; },
                   [&](QWidget* box) {
                       QApplication::setActiveWindow(box);
                       ASSERT_TRUE(QTest::qWaitForWindowActive(box));
                       if (c.typed == Typed::SpaceOnceShown) test::PressKey(box, Qt::Key_Space);
                       if (c.typed == Typed::HandedOverLater) {
                           for (const QChar ch : QStringLiteral("ANA R"))
                               test::QueueKeyPressedAt(box, typedAt,
                                                       ch == QLatin1Char(' ') ? int(Qt::Key_Space) : ch.unicode(),
                                                       Qt::NoModifier, QString(ch));
                           test::QueueKeyPressedAt(box, typedAt, Qt::Key_Return);
                       }
                       test::TakeQueuedInput();
                       QTest::qWait(20);
                       stillAsking = box->isVisible();
                       if (stillAsking) test::PressKey(box, Qt::Key_Escape);  // "Não", once read
                   },
                   QStringLiteral("the paper question"));
        typedAt = ui::KeyTimes::now();
        test::GiveKeys(window.box, test::Arrival::WindowSystem, Qt::Key_F3,
                       c.typed == Typed::WithTheKey ? QStringLiteral("ANA R\r") : QString());
        QTest::qSleep(2);  // the question shows a moment after the keys were pressed
        test::TakeQueuedInput();
        modal.expectDone();
        EXPECT_TRUE(stillAsking) << "the question was answered by a key pressed before it could be read";
        EXPECT_EQ(printed, std::optional<bool>(false));
        EXPECT_EQ(window.box->text(), QString());
    }
}
