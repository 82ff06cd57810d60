/*
 * Builds hidden floating panels, each a bordered frame with a bold title and an X button, which
 * the user can drag by the body or the title. NewPanel returns the panel and hands back the close
 * button through its out parameter, and Centre places and shows it over another widget.
 */
#include "grades/HubPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace tessaly::grades {

namespace {

// Lets the user drag a floating panel by its body or its title.
class PanelDrag : public QObject {
public:
    PanelDrag(QWidget* panel) : QObject(panel), panel_(panel) {}

protected:
    // One filter serves both the panel and its caption; only a left press starts a drag, and that
    // press is consumed.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->button() != Qt::LeftButton) return false;
                // grab_ holds the offset between the global cursor and the panel's position,
                // subtracted again on each move.
                grab_ = e->globalPosition().toPoint() - panel_->pos();
                dragging_ = true;
                return true;
            }
            case QEvent::MouseMove:
                if (!dragging_) return false;
                panel_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grab_);
                return true;
            case QEvent::MouseButtonRelease:
                dragging_ = false;
                // Release returns false so the watched widget still receives it.
                return false;
            default:
                return false;
        }
    }

private:
    QWidget* panel_;
    QPoint grab_;
    bool dragging_ = false;
};

}  // namespace

QFrame* NewPanel(QWidget* parent, const QString& name, const QString& title, QPushButton** close) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    // The selector names the object, so the style does not cascade to child frames such as the
    // QLabel.
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: #f4f4f4; border: 2px solid #3c6e9e; }").arg(name));
    auto* layout = new QVBoxLayout(panel);
    auto* titleRow = new QHBoxLayout;
    auto* caption = new QLabel(title, panel);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    titleRow->addWidget(caption, 1);
    // The filter is parented to the panel, so it is deleted with it.
    auto* drag = new PanelDrag(panel);
    panel->installEventFilter(drag);
    caption->installEventFilter(drag);
    caption->setCursor(Qt::SizeAllCursor);
    *close = new QPushButton(QStringLiteral("X"), panel);
    (*close)->setObjectName(QStringLiteral("btnFechar"));
    (*close)->setFixedWidth(28);
    (*close)->setAutoDefault(false);
    titleRow->addWidget(*close);
    layout->addLayout(titleRow);
    panel->hide();
    return panel;
}

void Centre(QWidget* panel, QWidget* on) {
    panel->adjustSize();
    // Centres in the coordinates of on, which match the panel's move coordinates only when on is
    // its parent.
    panel->move((on->width() - panel->width()) / 2, (on->height() - panel->height()) / 2);
    panel->raise();
    panel->show();
}

}  // namespace tessaly::grades
