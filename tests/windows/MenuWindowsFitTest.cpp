// Every window of the menu, opened as the main window opens it, on a screen of 1366 × 768 pixels:
// it must leave room for the window manager's frame, and every caption of its buttons and labels
// must be readable whole.
#include "ProgramWindowsFixture.h"
#include "app/ProgramWindows.h"
#include "core/Clock.h"
#include "core/Paths.h"
#include "print/PreviewDialog.h"
#include "print/TextPage.h"
#include "shell/Login.h"
#include "support/TestDatabase.h"
#include "ui/ActionRegistry.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace tessaly;

namespace {

// The test program always runs on an offscreen screen of 1366 × 768 pixels, whatever the
// environment says (set before the application starts).
const bool kScreenChosen = [] {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + TESSALY_SCREEN_CONFIG);
    return true;
}();

// What the window manager's title bar and borders take: a client area taller than the available
// height less this runs off a desktop screen.
constexpr int kFrameRoom = 40;

// Why the caption of a button or label is not shown whole; empty when it is.
QString cutCaption(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty() || label->wordWrap()) return {};
        const int needed = label->sizeHint().width();
        if (label->width() >= needed) return {};
        return QStringLiteral("rótulo \"%1\": %2 de %3 px").arg(label->text()).arg(label->width()).arg(needed);
    }
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button || button->text().isEmpty()) return {};
    const QString text = button->text();
    QRect room;
    int needed = button->fontMetrics().size(Qt::TextShowMnemonic, text).width();
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        if (!push->icon().isNull()) needed += push->iconSize().width() + 4;
    } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const bool check = qobject_cast<QCheckBox*>(button);
        room = button->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                               &option, button);
    } else {
        return {};  // tool buttons show pictures
    }
    if (room.width() >= needed) return {};
    return QStringLiteral("botão \"%1\": %2 de %3 px").arg(text).arg(room.width()).arg(needed);
}

// The faults of the page of the window as it is shown now.
QStringList captionFaults(QDialog* window) {
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const QString fault = cutCaption(w);
        if (!fault.isEmpty()) faults << fault;
    }
    return faults;
}

// What a user meets in the window: its size and place, then the captions of every page of its tabs.
QStringList faultsOf(QDialog* window) {
    QStringList faults;
    const QRect area = window->screen()->availableGeometry();
    const QRect client = window->geometry();
    if (client.height() > area.height() - kFrameRoom)
        faults << QStringLiteral("altura %1 px, cabem %2").arg(client.height()).arg(area.height() - kFrameRoom);
    if (client.width() > area.width())
        faults << QStringLiteral("largura %1 px, cabem %2").arg(client.width()).arg(area.width());
    if (!area.contains(client))
        faults << QStringLiteral("fora da tela: %1,%2 %3x%4")
                      .arg(client.x())
                      .arg(client.y())
                      .arg(client.width())
                      .arg(client.height());
    faults << captionFaults(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(window)) continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == shown || !tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            for (const QString& f : captionFaults(window))
                if (!faults.contains(f)) faults << tabs->tabText(i) + QStringLiteral(": ") + f;
        }
        tabs->setCurrentIndex(shown);
    }
    return faults;
}

class MenuWindows : public test::ProgramWindowsFixture {};

// A print preview asks for no more than the screen holds with its frame, before anything fits it.
TEST(PrintPreview, OpensWithinTheScreen) {
    print::TextPage page(66, 96);
    page.text(1, 1, QStringLiteral("RELACAO DE TITULOS EM ABERTO"));
    print::PreviewDialog preview(page);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(preview.height(), area.height() - kFrameRoom);
    EXPECT_LE(preview.width(), area.width());
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_TRUE(faultsOf(&preview).isEmpty()) << faultsOf(&preview).join('\n').toStdString();
}

TEST_F(MenuWindows, EveryWindowFitsTheScreenWithItsCaptionsWhole) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768)) << "the windows are measured on a 1366 × 768 screen";

    int opened = 0;
    for (const ui::ActionDef& def : ui::ActionRegistry::all()) {
        const QString key = def.windowClass.isEmpty() ? def.name : def.windowClass;
        if (!ui::ActionRegistry::hasWindow(key)) continue;
        SCOPED_TRACE((def.name + " (" + key + ")").toStdString());
        ui::ScriptedDialogs dialogs;  // boxes the window shows as it opens are answered No / cancelled

        // The window is looked at once it is shown and placed, then closed. A window or box it opens
        // over itself (a picker offered as a code box loses the focus) is closed by a second timer, as
        // the first may be waiting inside that box.
        QStringList faults;
        bool measured = false;
        int ticksShown = 0;
        QElapsedTimer clock;
        clock.start();
        QTimer guard;
        guard.setInterval(10);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            QDialog* window = ui::ActionRegistry::currentInstance(key);
            QWidget* modal = QApplication::activeModalWidget();
            if (window && modal && modal != window && modal->isVisible())
                if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
            if (clock.elapsed() > 20000 && window) {
                guard.stop();
                ADD_FAILURE() << "the window did not open within 20 s";
                window->QDialog::done(QDialog::Rejected);
            }
        });
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QPointer<QDialog> window = ui::ActionRegistry::currentInstance(key);
            if (!window || !window->isVisible() || QApplication::activeModalWidget() != window) return;
            if (++ticksShown < 3) return;  // placed after it was shown
            look.stop();
            faults = faultsOf(window);
            measured = true;
            if (window) window->QDialog::done(QDialog::Rejected);
        });
        guard.start();
        look.start();
        ui::ActionRegistry::openWindow(key, nullptr);
        guard.stop();
        look.stop();
        EXPECT_TRUE(measured) << "the window was not shown";
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
        if (measured) ++opened;
    }
    EXPECT_GT(opened, 100);
}

}  // namespace
