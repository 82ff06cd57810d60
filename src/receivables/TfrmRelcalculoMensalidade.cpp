/*
 * Collects an increase percentage and a start date, checks both, asks for confirmation and hands
 * them to RaiseTuition. The percentage is checked twice, when the field is left and again on
 * Executar, with the same message text. The date is checked only on Executar.
 */
#include "receivables/TfrmRelcalculoMensalidade.h"

#include "core/Clock.h"
#include "receivables/TuitionCorrections.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tessaly::receivables {

namespace {
// Shared by the leave check and Executar, so both refusals read the same.
const QString kInvalidPercent = QStringLiteral(
    "Por favor, informe um valor válido para ser calculado o percentual de acréscimo correto.");
}

TfrmRelcalculoMensalidade::TfrmRelcalculoMensalidade(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelcalculoMensalidade"));
    setWindowTitle(QStringLiteral("Recálculo de Parcelas do Carnê Mensalidade Escolar"));
    addTitle(QStringLiteral("Recálculo de Parcelas do Carnê Mensalidade Escolar"));
    resize(560, 230);

    auto* v = new QVBoxLayout(workArea());
    auto* form = new QFormLayout;
    percentual_ = new QLineEdit(QStringLiteral("0.00"));
    percentual_->setObjectName(QStringLiteral("edtPercentual"));
    percentual_->setMaximumWidth(120);
    percentual_->setAlignment(Qt::AlignRight);
    // Digits and one decimal comma or point; the check on leaving says what is wrong with the rest.
    percentual_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}([.,][0-9]{0,4})?")), percentual_));
    // Leaving the field runs the check, which on refusal shows the message and puts the focus
    // back.
    ui::OnEditingFinished(percentual_, this, [this] { edtPercentualExit(); });
    dataInicial_ = new QLineEdit;
    dataInicial_->setObjectName(QStringLiteral("edtDataInicial"));
    // The mask fixes only the shape dd/mm/yyyy, not the values, so an impossible day or month
    // still reaches the QDate check in btnExecutarClick.
    dataInicial_->setInputMask(QStringLiteral("99/99/9999;_"));
    dataInicial_->setMaximumWidth(110);
    dataInicial_->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    form->addRow(QStringLiteral("Percentual de Aumento:"), percentual_);
    form->addRow(QStringLiteral("Data Inicial:"), dataInicial_);
    v->addLayout(form);
    auto* hint = new QLabel(QStringLiteral(
        "Todas as parcelas em aberto do carnê com vencimento a partir da data inicial serão reajustadas."));
    hint->setWordWrap(true);
    v->addWidget(hint);
    v->addStretch();
    auto* buttons = new QHBoxLayout;
    const QList<QPushButton*> row = addButtonRow(
        buttons, {{QStringLiteral("Executar Recálculo"), QStringLiteral("btnExecutar")},
                  {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    executar_ = row.at(0);
    connect(executar_, &QPushButton::clicked, this, &TfrmRelcalculoMensalidade::btnExecutarClick);
    connect(row.at(1), &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(buttons);
    percentual_->setFocus();
}

bool TfrmRelcalculoMensalidade::edtPercentualExit() {
    // ParseIncreasePercent returns no value for text it refuses; only then are the message shown
    // and the focus taken back.
    if (ParseIncreasePercent(percentual_->text())) return true;
    ui::Dialogs::error(kInvalidPercent, ui::Dialogs::attention(), this);
    ui::TakeFocusBack(percentual_);
    return false;
}

void TfrmRelcalculoMensalidade::btnExecutarClick() {
    // Parsed again here instead of relying on the leave check; the parsed qint64 is what
    // RaiseTuition receives.
    const std::optional<qint64> percent = ParseIncreasePercent(percentual_->text());
    if (!percent) {
        ui::Dialogs::error(kInvalidPercent, ui::Dialogs::attention(), this);
        percentual_->setFocus();
        return;
    }
    // fromString with this fixed format gives an invalid date for a partly filled mask or an
    // impossible day, such as day 32.
    const QDate from = QDate::fromString(dataInicial_->text(), QStringLiteral("dd/MM/yyyy"));
    if (!from.isValid()) {
        ui::Dialogs::error(QStringLiteral("Informe uma data inicial válida."), ui::Dialogs::attention(), this);
        dataInicial_->setFocus();
        return;
    }
    // Declining writes nothing and shows an information message instead.
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer acrescer esse percentual informado?"),
                          ui::Dialogs::attention(), this)) {
        ui::Dialogs::info(QStringLiteral("Alteração cancelada com sucesso."), ui::Dialogs::information(), this);
        return;
    }
    try {
        RaiseTuition(db::Database::main(), *percent, from);
    } catch (const db::DbError& e) {
        // Nothing was raised: the statement runs in its own transaction.
        ui::Dialogs::dbError(e, this);
        return;
    }
    ui::Dialogs::info(QStringLiteral("Recalculo executado com sucesso!"), ui::Dialogs::attention(), this);
}

}  // namespace tessaly::receivables
