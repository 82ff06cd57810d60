#pragma once

// What the tests of the start see of the upkeep's window: its text now, and each new line it paints.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

namespace tessaly::test {

// What the upkeep's window shows now ("heading\nstep"); empty when it is not on the screen.
inline QString UpkeepWindowText() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != QLatin1String("frmAtualizandoBanco") || !w->isVisible()) continue;
        const auto* heading = w->findChild<QLabel*>(QStringLiteral("lblAtualizando"));
        const auto* step = w->findChild<QLabel*>(QStringLiteral("lblEtapa"));
        return (heading ? heading->text() : QString()) + '\n' + (step ? step->text() : QString());
    }
    return {};
}

// Hears the upkeep's window each time it paints a new step line: its text then ("heading\nstep"). The
// upkeep waits meanwhile, before the step's first statement goes to the server.
class UpkeepLinesPainted : public QObject {
public:
    explicit UpkeepLinesPainted(std::function<void(const QString&)> heard) : heard_(std::move(heard)) {
        qApp->installEventFilter(this);
    }
    ~UpkeepLinesPainted() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("lblEtapa")) {
            const QString text = UpkeepWindowText();
            if (text != last_) heard_(last_ = text);
        }
        return false;
    }

private:
    std::function<void(const QString&)> heard_;
    QString last_;
};

}  // namespace tessaly::test
