#include "shell/UpkeepProgressWindow.h"

#include "ui/LongWork.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace tessaly::shell {

UpkeepProgressWindow::UpkeepProgressWindow() = default;

UpkeepProgressWindow::~UpkeepProgressWindow() {
    if (!window_) return;
    work_->step();  // what was typed meanwhile goes with the window
    work_.reset();
    window_->hide();
}

QString UpkeepProgressWindow::StepText(const db::UpkeepProgress& p) {
    if (p.waiting)
        return QStringLiteral("Aguardando a atualização que outra estação está fazendo no banco de dados (%1 s)...")
            .arg(p.waitedSeconds);
    return QStringLiteral("Tabela %1 (%2 de %3): %4...").arg(p.table).arg(p.tableNumber).arg(p.tables).arg(p.step);
}

void UpkeepProgressWindow::build() {
    // No close button: the window goes when the upkeep ends.
    window_ = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window_->setObjectName(QStringLiteral("frmAtualizandoBanco"));
    window_->setWindowTitle(QStringLiteral("Atualizando o banco de dados"));
    window_->setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(window_.get());
    auto* heading = new QLabel(QStringLiteral("Atualizando o banco de dados..."), window_.get());
    heading->setObjectName(QStringLiteral("lblAtualizando"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    step_ = new QLabel(window_.get());
    step_->setObjectName(QStringLiteral("lblEtapa"));
    step_->setWordWrap(true);
    step_->setMinimumHeight(2 * step_->fontMetrics().lineSpacing());
    bar_ = new QProgressBar(window_.get());
    bar_->setObjectName(QStringLiteral("pbAtualizacao"));
    bar_->setTextVisible(false);
    layout->addWidget(heading);
    layout->addWidget(step_);
    layout->addWidget(bar_);
    window_->setFixedWidth(480);
    window_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window_->move(screen->availableGeometry().center() - window_->rect().center());
    // Busy for as long as it lives: the program drops what reaches it.
    work_ = std::make_unique<ui::LongWork>(window_.get());
}

void UpkeepProgressWindow::tell(const db::UpkeepProgress& progress) {
    if (!window_) build();
    step_->setText(StepText(progress));
    if (progress.waiting || progress.tables <= 0) {
        bar_->setRange(0, 0);  // the other workstation's progress is not known here
    } else {
        bar_->setRange(0, progress.tables);
        bar_->setValue(progress.tableNumber - 1);
    }
    if (!window_->isVisible()) {
        window_->show();
    }
    work_->step();
}

}  // namespace tessaly::shell
