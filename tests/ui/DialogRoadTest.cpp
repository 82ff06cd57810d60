// Every question goes through the program's one road for boxes, Qt's own included: a message box Qt
// raises itself (a file or print dialog's warning), the file dialog and the print dialog take no key
// typed before they showed, and the file dialog's "already exists" question is the program's, which a
// test answers as it answers every box.
#include "print/PreviewDialog.h"
#include "print/TextPage.h"
#include "support/ModalKeys.h"
#include "support/TypedAhead.h"
#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"
#include "ui/ScriptedDialogs.h"
#include "ui/TypeAhead.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tessaly;
using namespace tessaly::ui;

namespace road {

void openedActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

bool isDialogOf(QWidget* w, const char* className) { return w && w->inherits(className); }

}  // namespace road

// Keys typed with the key that opens one of Qt's boxes or dialogs (Enter, a letter that would answer
// "No", Esc) answer nothing and reach no window: the box is still there once they have all come, and
// answers the key pressed after it showed.
TEST(DialogRoad, QtsOwnBoxesAndDialogsTakeNoKeyTypedBeforeTheyShowed) {
    QTemporaryDir folder;
    const struct {
        const char* name;
        const char* className;
        std::function<void(QWidget* over)> open;
    } dialogs[] = {
        {"Qt's warning", "QMessageBox",
         [](QWidget* over) {
             QMessageBox::warning(over, QStringLiteral("Imprimir"), QStringLiteral("O arquivo não pode ser gravado."));
         }},
        {"Qt's question", "QMessageBox",
         [](QWidget* over) {
             QMessageBox::question(over, QStringLiteral("Salvar"), QStringLiteral("Deseja substituí-lo?"));
         }},
        {"the file dialog", "QFileDialog",
         [&folder](QWidget* over) {
             Dialogs::saveFile(QStringLiteral("Salvar PDF"), folder.filePath(QStringLiteral("a.pdf")),
                               QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"), over);
         }},
        {"the print dialog", "QPrintDialog",
         [](QWidget* over) {
             QPrinter printer;
             QPrintDialog dialog(&printer, over);
             dialog.exec();
         }},
    };
    for (const auto& d : dialogs) {
        for (const auto& a : test::kArrivals) {
            SCOPED_TRACE(std::string(d.name) + ", " + a.name);
            test::F3Opener opener;
            road::openedActive(&opener);
            opener.command = [&] { d.open(&opener); };
            bool stillOpen = false;
            test::ModalKeys modal;
            modal.when([&](QWidget* w) { return road::isDialogOf(w, d.className); },
                       [&](QWidget* dialog) {
                           QTest::qWait(50);  // the keys typed ahead had their chance at it
                           test::TakeQueuedInput();
                           stillOpen = dialog->isVisible();
                           if (stillOpen) test::PressKey(dialog, Qt::Key_Escape);
                       },
                       QString::fromLatin1(d.name));
            opener.box->setFocus();
            test::GiveKeys(opener.box, a.arrival, Qt::Key_F3, QStringLiteral("\rN"));
            test::TakeQueuedInput();
            for (int i = 0; i < 200 && modal.pending() > 0; ++i) QTest::qWait(10);
            modal.expectDone();
            EXPECT_TRUE(stillOpen) << "a key typed before it showed answered it";
            EXPECT_EQ(opener.box->text().toStdString(), "");
        }
    }
}

// The preview's "Salvar PDF" over a file that exists: the program asks whether to replace it (a test
// answers as for every box); No offers the file dialog again and leaves the file as it was, Yes writes
// it. A name chosen without ".pdf" gets it.
TEST(DialogRoad, ThePreviewAsksBeforeReplacingAFile) {
    ApplyApplicationLook();
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("relacao.pdf"));
    const struct {
        const char* name;
        bool replace;
    } answers[] = {{"No", false}, {"Yes", true}};
    print::TextPage page(10, 40);
    page.setTitle(QStringLiteral("Relação"));
    page.text(1, 1, QStringLiteral("UMA LINHA"));
    for (const auto& a : answers) {
        SCOPED_TRACE(a.name);
        {
            QFile old(existing);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("antigo");
        }
        print::PreviewDialog preview(page);
        road::openedActive(&preview);
        test::ModalKeys unanswered;  // a dialog shown and left unanswered fails the test instead of hanging it
        ScriptedDialogs dialogs;
        dialogs.answerInput(folder.filePath(QStringLiteral("relacao")));  // typed without ".pdf"
        if (a.replace) {
            dialogs.answerYes();
        } else {
            dialogs.answerNo();
            dialogs.cancelInput();  // the file dialog again: cancelled
        }
        QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("btnSalvarPdf")), Qt::LeftButton);
        QStringList kinds;
        for (const ShownDialog& shown : dialogs.shown())
            kinds << (shown.kind == DialogKind::SaveFile ? QStringLiteral("file") : shown.text);
        QStringList expected{QStringLiteral("file"), Dialogs::replaceQuestion(existing)};
        if (!a.replace) expected << QStringLiteral("file");
        EXPECT_EQ(kinds.join(" | ").toStdString(), expected.join(" | ").toStdString());
        QFile written(existing);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll().startsWith("%PDF"), a.replace);
    }
}

// A message box Qt raises itself is answered by a test's scripted answers, as the program's are, and
// is seen among them.
TEST(DialogRoad, QtsOwnMessageBoxIsAnsweredAsTheProgramsAre) {
    ApplyApplicationLook();
    test::F3Opener opener;
    road::openedActive(&opener);
    test::ModalKeys unanswered;  // a box shown and left unanswered fails the test instead of hanging it
    ScriptedDialogs dialogs;
    dialogs.answerNo();
    const auto answer = QMessageBox::question(&opener, QStringLiteral("Salvar"), QStringLiteral("Deseja substituí-lo?"));
    EXPECT_EQ(answer, QMessageBox::No);
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().kind, DialogKind::Question);
    EXPECT_EQ(dialogs.last().text.toStdString(), "Deseja substituí-lo?");
}

// A dialog that the print dialog opens over itself (the printer's properties: its paper and
// orientation) is one of Qt's too: a Return typed right after the click on "Propriedades", stamped
// before the properties showed, is given to nobody, whether the program takes it as they open or the
// window system hands it to them once they have the keyboard.
TEST(DialogRoad, ThePrintDialogsPropertiesTakeNoKeyTypedBeforeTheyShowed) {
    ApplyApplicationLook();
    test::F3Opener opener;
    road::openedActive(&opener);
    QPrinter printer;
    ASSERT_FALSE(printer.printerName().isEmpty()) << "the test print system has a default queue";
    opener.command = [&] { Dialogs::choosePrinter(printer, 1, 1, &opener); };
    ulong typedAt = 0;
    bool propertiesOpen = false;
    test::ModalKeys modal;
    modal.when([](QWidget* w) { return road::isDialogOf(w, "QPrintDialog"); },
               [&](QWidget* dialog) {
                   QApplication::setActiveWindow(dialog);
                   ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
                   auto* properties = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
                   ASSERT_NE(properties, nullptr);
                   ASSERT_TRUE(properties->isEnabled());
                   typedAt = KeyTimes::now();
                   test::QueueClick(properties);
                   test::QueueKeyPressedAt(dialog, typedAt, Qt::Key_Return);
                   QTest::qSleep(2);  // the properties show a moment after the keys were pressed
                   test::TakeQueuedInput();
                   for (int i = 0; i < 300 && modal.pending() > 1; ++i) QTest::qWait(10);
                   if (dialog->isVisible()) test::PressKey(dialog, Qt::Key_Escape);
               },
               QStringLiteral("the print dialog"));
    modal.when([](QWidget* w) { return w->parentWidget() && road::isDialogOf(w->parentWidget()->window(), "QPrintDialog"); },
               [&](QWidget* properties) {
                   QApplication::setActiveWindow(properties);
                   ASSERT_TRUE(QTest::qWaitForWindowActive(properties));
                   test::QueueKeyPressedAt(properties, typedAt, Qt::Key_Return);
                   test::TakeQueuedInput();
                   QTest::qWait(50);  // the keys typed ahead had their chance at them
                   test::TakeQueuedInput();
                   propertiesOpen = properties->isVisible();
                   if (propertiesOpen) test::PressKey(properties, Qt::Key_Escape);
               },
               QStringLiteral("the printer's properties"));
    opener.box->setFocus();
    test::PressKey(&opener, Qt::Key_F3);
    for (int i = 0; i < 300 && modal.pending() > 0; ++i) QTest::qWait(10);
    modal.expectDone();
    EXPECT_TRUE(propertiesOpen) << "a key typed before the properties showed answered them";
}
