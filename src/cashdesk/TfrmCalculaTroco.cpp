/*
 * Computes change in a dialog of three amount boxes, a breakdown text and a clock. The event
 * filter turns a user leaving the due or paid box into edtDividaExit or edtPagoExit. Each of these
 * reads its box through readBox, which either reformats the amount or warns, and on a warning the
 * change is cleared. Leaving the paid box always shows the change, while leaving the due box
 * redoes it only once a change is on screen, as tracked by changeShown_. showChange reads both
 * boxes again, so it needs both to hold valid amounts.
 */
#include "cashdesk/TfrmCalculaTroco.h"

#include "cashdesk/ChangeBreakdown.h"
#include "core/Clock.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly::cashdesk {

namespace {
// Each box starts at "0,00", right-aligned like the other amounts.
QLineEdit* amountBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    box->setText(QStringLiteral("0,00"));
    box->setMaxLength(20);
    return box;
}

// Reuses the area's layout when there is one, and makes a vertical one otherwise.
QLayout* layoutOf(QWidget* area) {
    if (!area->layout()) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(8, 4, 8, 4);
    }
    return area->layout();
}
}  // namespace

TfrmCalculaTroco::TfrmCalculaTroco(QWidget* parent) : ui::BaseWindow(parent) {
    setWindowTitle(QString::fromUtf8("Lumora - Cálculo de Troco"));

    // Top panel: the time of day.
    lblHora_ = new QLabel(topBar());
    lblHora_->setObjectName("lblHora");
    QFont clockFont = lblHora_->font();
    clockFont.setBold(true);
    clockFont.setPointSize(clockFont.pointSize() + 4);
    lblHora_->setFont(clockFont);
    lblHora_->setAlignment(Qt::AlignCenter);
    // The clock joins the bar's layout, or one made for it when the bar has none.
    if (QLayout* bar = topBar()->layout())
        bar->addWidget(lblHora_);
    else
        (new QHBoxLayout(topBar()))->addWidget(lblHora_);

    auto* body = new QWidget(workArea());
    auto* form = new QFormLayout;
    QFont amountFont = body->font();
    amountFont.setPointSize(amountFont.pointSize() + 4);
    amountFont.setBold(true);
    edtDivida_ = amountBox(body, "edtDivida");
    edtPago_ = amountBox(body, "edtPago");
    edtTroco_ = amountBox(body, "edtTroco");
    edtTroco_->setReadOnly(true);
    // The change is written only by showChange and clearChange; with no focus, Tab passes it by.
    edtTroco_->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit* box : {edtDivida_, edtPago_, edtTroco_}) box->setFont(amountFont);
    form->addRow(QString::fromUtf8("Valor da Dívida:"), edtDivida_);
    form->addRow(QStringLiteral("Valor Pago:"), edtPago_);
    form->addRow(QStringLiteral("Troco:"), edtTroco_);

    mmoTroco_ = new QPlainTextEdit(body);
    mmoTroco_->setObjectName("mmoTroco");
    mmoTroco_->setReadOnly(true);
    mmoTroco_->setFocusPolicy(Qt::NoFocus);

    btnSair_ = new QPushButton(QStringLiteral("Sair"), body);
    btnSair_->setObjectName("btnSair");
    btnSair_->setAutoDefault(false);
    connect(btnSair_, &QPushButton::clicked, this, &QDialog::reject);

    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(form);
    column->addWidget(mmoTroco_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSair_);
    column->addLayout(buttons);
    layoutOf(workArea())->addWidget(body);

    edtDivida_->installEventFilter(this);
    edtPago_->installEventFilter(this);
    edtTroco_->setText(QStringLiteral("0,00"));

    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &TfrmCalculaTroco::tick);
    clock_->start();
    // The first tick fills the label at once instead of after a second.
    tick();

    resize(420, 420);
    edtDivida_->setFocus();
}

bool TfrmCalculaTroco::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a box for another control; not the whole window losing the focus to another one.
    if (ui::LeftByUser(event)) {
        if (watched == edtDivida_)
            edtDividaExit();
        else if (watched == edtPago_)
            edtPagoExit();
    }
    return ui::BaseWindow::eventFilter(watched, event);
}

bool TfrmCalculaTroco::readBox(QLineEdit* box, Money* amount) {
    // An empty box reads as zero rather than as an invalid amount.
    if (box->text().trimmed().isEmpty()) box->setText(QStringLiteral("0"));
    bool ok = false;
    *amount = ReadTypedAmount(box->text(), &ok);
    // Nobody owes a negative amount.
    if (ok && box == edtDivida_ && amount->isNegative()) ok = false;
    if (!ok) {
        ui::Dialogs::warn(QStringLiteral("Valor invalido"), ui::Dialogs::attention(), this);
        return false;
    }
    // Rewriting the box shows the amount in its standard form, which showChange reads back.
    box->setText(amount->format());
    return true;
}

void TfrmCalculaTroco::edtDividaExit() {
    Money due;
    if (!readBox(edtDivida_, &due)) {
        // A wrong amount due empties the change instead of leaving one computed from the old
        // value.
        clearChange();
        return;
    }
    // A change already on screen follows a corrected amount due, so it is never stale.
    if (changeShown_) showChange();
}

void TfrmCalculaTroco::edtPagoExit() {
    Money paid;
    if (!readBox(edtPago_, &paid)) {
        clearChange();
        return;
    }
    showChange();
}

void TfrmCalculaTroco::showChange() {
    bool dueOk = false, paidOk = false;
    const Money due = ReadTypedAmount(edtDivida_->text(), &dueOk);
    const Money paid = ReadTypedAmount(edtPago_->text(), &paidOk);
    // Either box can still hold rejected text, since readBox leaves a failed box as typed.
    if (!dueOk || !paidOk) {
        clearChange();
        return;
    }
    // Paying 50,00 on 37,50 gives 12,50; paying less than the amount due gives a negative change.
    const Money change = paid - due;
    edtTroco_->setText(change.format());
    mmoTroco_->setPlainText(ChangeBreakdownLines(change).join('\n'));
    changeShown_ = true;
}

void TfrmCalculaTroco::clearChange() {
    edtTroco_->clear();
    mmoTroco_->clear();
    changeShown_ = false;
}

// Refreshed every second by clock_.
void TfrmCalculaTroco::tick() { lblHora_->setText(Clock::now().time().toString(QStringLiteral("HH:mm:ss"))); }

}  // namespace tessaly::cashdesk
