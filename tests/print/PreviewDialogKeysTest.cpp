// The preview's print dialog ("Imprimir") and file dialog ("Salvar PDF") are boxes of the program's one
// road: a test answers them as it answers every box, and only a key pressed once they show answers them.
// A Return typed right after the click, the Space or the key that opens one was pressed before the user
// could see it: it goes to nobody, whether it reaches the program while the dialog opens or the window
// system hands it to the dialog once it has the keyboard. No job and no file come of it.
#include "PrintQueue.h"
#include "print/PageReport.h"
#include "print/PreviewDialog.h"
#include "support/ModalKeys.h"
#include "support/WindowSystemInput.h"
#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"
#include "ui/ScriptedDialogs.h"
#include "ui/TypeAhead.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessaly;
using namespace tessaly::print;
using tessaly::test::CupsQueue;

namespace previewkeys {

// A4 like the queue's own paper: nothing asked about the paper once the dialog is accepted.
PageReport Listing() {
    PageReport report(QPageSize::A4);
    report.setTitle(QStringLiteral("Relação de teclas"));
    report.band(10).text(0, 0, 100, 8, QStringLiteral("Relação de Alunos"));
    return report;
}

void OpenedActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// The user's documents folder in a scratch folder of the test's own, where the preview proposes its PDF.
class ScratchHome {
public:
    ScratchHome() : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", dir_.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        QDir(dir_.path()).mkpath(QStringLiteral("Documents"));
    }
    ~ScratchHome() {
        qputenv("HOME", home_);
        if (!config_.isEmpty()) qputenv("XDG_CONFIG_HOME", config_);
    }
    // Where the preview offers to write `document`.
    static QString proposedPdf(const Document& document) {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(document.title() + QStringLiteral(".pdf"));
    }

private:
    QTemporaryDir dir_;
    QByteArray home_;
    QByteArray config_;
};

}  // namespace previewkeys

// "Imprimir" asks for the printer through the program's road: a test's scripted answer prints on the
// printer proposed (the default queue) or cancels, and no print dialog of Qt's is left on the screen.
TEST_F(CupsQueue, ThePreviewsPrintDialogIsAnsweredAsEveryBoxIs) {
    ui::ApplyApplicationLook();
    const PageReport listing = previewkeys::Listing();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "printed" : "cancelled");
        PreviewDialog preview(listing);
        previewkeys::OpenedActive(&preview);
        test::ModalKeys unexpected;  // a dialog on the screen instead fails the test rather than hanging it
        ui::ScriptedDialogs dialogs;
        yes ? dialogs.answerYes() : dialogs.answerNo();
        const qsizetype before = heldJobs(QStringLiteral("PDF")).count(listing.title());
        QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().kind, ui::DialogKind::Print);
        EXPECT_EQ(dialogs.last().text, QStringLiteral("1-1"));
        EXPECT_EQ(dialogs.last().value, QStringLiteral("PDF"));
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(heldJobs(QStringLiteral("PDF")).count(listing.title()), before + (yes ? 1 : 0));
        EXPECT_TRUE(preview.isVisible());
    }
}

// The print dialog from "Imprimir" and the file dialog from "Salvar PDF", opened by a click, by Space on
// the focused button and by Enter on it: a Return typed right after, stamped before the dialog showed,
// answers nothing, whether the program takes it as the dialog opens or the window system hands it to the
// dialog once it has the keyboard. The dialog waits; a Return pressed once it shows prints (or writes the
// file), Esc leaves no job and no file.
TEST_F(CupsQueue, ThePreviewsDialogsTakeOnlyAReturnPressedOnceTheyShow) {
    ui::ApplyApplicationLook();
    const previewkeys::ScratchHome home;
    const PageReport listing = previewkeys::Listing();
    const QString pdf = previewkeys::ScratchHome::proposedPdf(listing);
    enum class Opener { Click, Space, Enter };
    const struct {
        const char* button;
        bool print;
    } dialogs[] = {{"btnImprimir", true}, {"btnSalvarPdf", false}};
    const struct {
        Opener opener;
        const char* name;
    } openers[] = {{Opener::Click, "a click"}, {Opener::Space, "Space"}, {Opener::Enter, "Enter"}};
    for (const auto& d : dialogs) {
        for (const auto& o : openers) {
            for (const bool later : {false, true}) {
                SCOPED_TRACE(std::string(d.button) + " opened by " + o.name +
                             (later ? ", then a Return once it shows" : ", then Esc"));
                QFile::remove(pdf);
                PreviewDialog preview(listing);
                previewkeys::OpenedActive(&preview);
                auto* button = preview.findChild<QPushButton*>(QString::fromLatin1(d.button));
                ASSERT_NE(button, nullptr);
                button->setFocus();
                const qsizetype jobs = heldJobs(QStringLiteral("PDF")).count(listing.title());

                bool stillOpen = false;
                bool fileMeanwhile = true;
                ulong typedAt = 0;
                test::ModalKeys modal;
                modal.when(
                    [&](QWidget* w) {
                        return d.print ? qobject_cast<QPrintDialog*>(w) != nullptr
                                       : qobject_cast<QFileDialog*>(w) != nullptr;
                    },
                    [&](QWidget* dialog) {
                        QApplication::setActiveWindow(dialog);
                        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
                        // The window system hands over, now, a Return typed before the dialog showed.
                        test::QueueKeyPressedAt(dialog, typedAt, Qt::Key_Return);
                        test::TakeQueuedInput();
                        QTest::qWait(20);
                        stillOpen = dialog->isVisible();
                        fileMeanwhile = QFile::exists(pdf);
                        if (!stillOpen) return;
                        test::PressKey(dialog, later ? Qt::Key_Return : Qt::Key_Escape);
                    },
                    QString::fromLatin1(d.button));

                typedAt = ui::KeyTimes::now();
                switch (o.opener) {
                    case Opener::Click:
                        test::QueueClick(button);
                        break;
                    case Opener::Space:
                        test::QueueKey(button, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                        break;
                    case Opener::Enter:
                        test::QueueKeyPressedAt(button, typedAt, Qt::Key_Return);
                        break;
                }
                // Typed right after the command, before the dialog could be seen.
                test::QueueKeyPressedAt(&preview, typedAt, Qt::Key_Return);
                QTest::qSleep(2);  // the dialog shows a moment after the keys were pressed
                test::TakeQueuedInput();
                for (int i = 0; i < 300 && modal.pending() > 0; ++i) QTest::qWait(10);
                modal.expectDone();
                EXPECT_TRUE(stillOpen) << "a Return typed before the dialog showed answered it";
                EXPECT_FALSE(fileMeanwhile);
                EXPECT_EQ(heldJobs(QStringLiteral("PDF")).count(listing.title()), jobs + (d.print && later ? 1 : 0));
                EXPECT_EQ(QFile::exists(pdf), !d.print && later);
                EXPECT_TRUE(preview.isVisible());
            }
        }
    }
    QFile::remove(pdf);
}
