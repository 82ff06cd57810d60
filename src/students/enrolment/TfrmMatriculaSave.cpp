#include "students/enrolment/TfrmMatricula.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "students/enrolment/TfrmMatriculaFields.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/Session.h"

#include <QLineEdit>

namespace tessaly::students {

// Salvar: the checks before the transaction, the request handed to the enrolment save, the message after it.

bool TfrmMatricula::checkRow(db::Row& values, bool isNew) {
    if (!studentBoxesComplete()) return false;
    auto refuse = [this](const QString& text, QWidget* focus) {
        ui::Dialogs::warn(text, ui::Dialogs::attention(), this);
        focus->setFocus();
        return false;
    };
    if (aluno_->code().trimmed().isEmpty() || aluno_->code().toLongLong() == 0)
        return refuse(QStringLiteral("Não foi informado o código do aluno, por favor, informe antes de prosseguir."),
                      aluno_->edit());
    if (DigitsOnly(turma_->code()).toLongLong() == 0)
        return refuse(QStringLiteral("Não foi informada a TURMA do aluno, por favor, informe antes de prosseguir."),
                      turma_->edit());
    if (DigitsOnly(periodo_->code()).toLongLong() == 0)
        return refuse(QStringLiteral("Não foi informado o PERÍODO LETIVO do aluno, por favor, informe antes de prosseguir."),
                      periodo_->edit());
    // The save checks again under its locks; asked here, the user can still change the period.
    try {
        if (HasDuplicateEnrolment(database(), aluno_->code().toLongLong(), DigitsOnly(periodo_->code()).toInt(),
                                  DigitsOnly(turma_->code()).toInt(), currentKey().toInt())) {
            if (ui::Dialogs::ask(kEnrolmentDuplicateQuestion, ui::Dialogs::attention(), this))
                periodo_->edit()->setFocus();
            else
                btnCancelarClick();
            return false;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // The fees the user typed are checked; a fee left as it was stored is kept as it is, a negative one
    // too. The save runs the fee box's own check: a late end of its editing does not run it again.
    const auto typed = [&](const char* column) { return isNew || binder().changed(values, QString::fromLatin1(column)); };
    if (typed("vlmensalidade") && !ui::RunEditingStep(mensalidade_, [this] { return monthlyFeeExit(); })) return false;
    const auto fee = typedMoney(vlMatricula_);
    if (typed("vlmatricula") && (!fee || *fee < Money()))
        return refuse(QStringLiteral("Por favor, digite um valor válido para a matrícula."), vlMatricula_);
    // The contract and the fee question come before any write: no box is open while the save holds
    // its locks, and the contract shows the enrolment as it is about to be stored.
    PrintCustomerContract();
    feeAnswer_ = false;
    if (FeeTitleDue(student_.value(QStringLiteral("bolsista")), currentRow().value(QStringLiteral("contasrecebergerado")),
                    fee.value_or(Money())))
        feeAnswer_ = ui::Dialogs::ask(QStringLiteral("Deseja gerar o contas a receber da matrícula agora?"),
                                      ui::Dialogs::attention(), this);
    return true;
}

void TfrmMatricula::saveRow(db::Row& values, bool isNew) {
    EnrolmentSaveRequest request;
    EnrolmentValues& e = request.enrolment;
    e.codmatricula = currentKey().toInt();
    e.codcli = aluno_->code().toLongLong();
    e.codturma = DigitsOnly(turma_->code()).toInt();
    e.periodoletivo = DigitsOnly(periodo_->code()).toInt();
    e.codcurso = codcurso_;
    e.turno = turno_->text();
    e.Colegio = values.value(QStringLiteral("Colegio")).toString();
    e.DocPendente = values.value(QStringLiteral("DocPendente")).toString();
    e.dtvencmatricula = values.value(QStringLiteral("dtvencmatricula")).toDate();
    e.vlmatricula = typedMoney(vlMatricula_).value_or(Money());
    e.vlmensalidade = typedMoney(mensalidade_).value_or(Money());
    e.numparcelasmensalidade = parcelas_->text().toInt();
    if (!descontado_->text().trimmed().isEmpty()) e.VlDescontado = typedMoney(descontado_);
    // What the user (or a rule run as a box was left) changed is written; the rest stays as stored.
    if (!isNew) {
        const db::Row changed = binder().changedValues(values);
        for (const char* column : {"codcli", "codturma", "periodoletivo", "Colegio", "DocPendente", "dtvencmatricula",
                                   "vlmatricula", "vlmensalidade", "numparcelasmensalidade", "VlDescontado"})
            if (!changed.contains(QString::fromLatin1(column))) e.untouched.insert(QString::fromLatin1(column));
        const db::Row& stored = currentRow();
        if (turno_->text() == stored.value(QStringLiteral("turno")).toString()) e.untouched.insert(QStringLiteral("turno"));
        const QVariant course = stored.value(QStringLiteral("codcurso"));
        if (course.isNull() ? !codcurso_ : (codcurso_ && *codcurso_ == course.toInt()))
            e.untouched.insert(QStringLiteral("codcurso"));
    }
    request.studentChanges = studentChanges();
    request.photo = pendingPhoto_;
    auto text = [this](const char* column) { return studentEdits_.value(QString::fromLatin1(column))->text(); };
    request.payer = {text("reponsavel"), text("resp_end"),     text("resp_cidade"), text("resp_uf"),
                     text("resp_fone"),  text("resp_celular"), text("resp_cpf"),    text("resp_rg")};
    request.generateFee = feeAnswer_;
    request.userCode = ui::Session::CurrentUserCode().toInt();
    request.login = ui::Session::CurrentLogin();
    request.today = Clock::today();
    lastSave_ = WriteEnrolmentSave(database(), request);
    if (lastSave_.duplicate)
        // Saved from another workstation since the check before the transaction: nothing is written.
        throw db::DbError(QStringLiteral("Esse aluno já está cadastrado para esse ano letivo e nessa turma. "
                                         "Nada foi gravado."),
                          {}, {});
}

void TfrmMatricula::afterSave(const db::Row& values, bool isNew) {
    (void)values;
    (void)isNew;
    if (lastSave_.feeOrder > 0)
        ui::Dialogs::info(QStringLiteral("Contas a receber lançado com sucesso. Lembre-se usar a rotina do caixa e receber "
                                         "esse valor do cliente."),
                          ui::Dialogs::information(), this);
}

}  // namespace tessaly::students
