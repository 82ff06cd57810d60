#include "students/enrolment/TfrmMatricula.h"

#include "core/Text.h"
#include "students/enrolment/TfrmMatriculaFields.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/ShownValue.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tessaly::students {

// What leaving a box looks up or recomputes: the list's classes, the duplicate enrolment, the
// class and its course, the fees.

void TfrmMatricula::reloadListClasses() {
    turmaLista_->clear();
    try {
        for (const db::Row& r : db::Database::main().rows(
                 QStringLiteral("select codturmas, turma from cadturmas where codperiodoletivo = :ano "
                                "order by grauhistorico, seriehistorico, turma"),
                 {{"ano", anoLista_->text().trimmed().toInt()}}))
            turmaLista_->addItem(r.value(QStringLiteral("turma")).toString(), r.value(QStringLiteral("codturmas")));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmMatricula::askDuplicate() {
    const qint64 codcli = aluno_->code().toLongLong();
    if (codcli <= 0) return true;
    bool duplicate = false;
    try {
        duplicate = HasOtherEnrolmentInYear(db::Database::main(), codcli, periodo_->code().toInt(), currentKey().toInt());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    if (!duplicate) return true;
    if (ui::Dialogs::ask(kEnrolmentDuplicateQuestion, ui::Dialogs::attention(), this)) {
        periodo_->edit()->setFocus();
        recomputeTotal();
    } else {
        btnCancelarClick();
    }
    return false;
}

void TfrmMatricula::classExit() {
    // The class whose values the enrolment holds, left as it was (passed through with Tab): nothing is
    // copied again, so a fee typed or stored since stays.
    const int chosen = DigitsOnly(turma_->code()).toInt();
    if (chosen == copiedClass_) return;
    if (!askDuplicate()) return;
    const auto row = turma_->row();
    if (!row) return;
    const QString colegio = row->value(QStringLiteral("Colegio")).toString();
    const QList<QRadioButton*> options = colegio_->findChildren<QRadioButton*>();
    if (options.size() == 2) options.at(colegio == QLatin1String("N") ? 1 : 0)->setChecked(true);
    turno_->setText(row->value(QStringLiteral("turno")).toString());
    // The course is the class's course product; its price is the monthly fee (0 without one).
    const int serie = row->value(QStringLiteral("serie")).toInt();
    codcurso_ = serie;
    curso_->setText(QString::number(serie));
    std::optional<db::Row> course;
    try {
        course = db::Database::main().first(
            QStringLiteral("select codprod, descricao, punit from cadprod where revenda = 'C' and codprod = :c"), {{"c", serie}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (!course)
        ui::Dialogs::info(QStringLiteral("Não foi encontrado esse curso em nosso registros. Por favor, vá ao cadastro de "
                                         "turmas e verifique se nele há algum curso informado corretamente."),
                          ui::Dialogs::attention(), this);
    cursoNome_->setText(course ? course->value(QStringLiteral("descricao")).toString() : QString());
    const Money fee = course ? Money::fromVariant(course->value(QStringLiteral("punit"))) : Money();
    mensalidade_->setText(fee.format());
    recomputeTotal();
    copiedClass_ = chosen;
}

std::optional<Money> TfrmMatricula::typedMoney(QLineEdit* edit) const {
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return Money();
    bool ok = false;
    const Money m = Money::parse(text, &ok);
    if (!ok) return std::nullopt;
    return m;
}

void TfrmMatricula::recomputeTotal() {
    const auto fee = typedMoney(mensalidade_);
    const int count = parcelas_->text().trimmed().toInt();
    if (fee && count > 0) total_->setText((*fee * count).format());
}

void TfrmMatricula::instalmentsExit() {
    const int count = parcelas_->text().trimmed().toInt();
    if (count == 0) {
        parcelas_->setText(QStringLiteral("12"));
        recomputeTotal();
    } else if (count > 12) {
        ui::Dialogs::error(QStringLiteral("O número de mensalidades não poderá ultrapassar 12 parcelas"),
                           ui::Dialogs::attention(), this);
        parcelas_->setText(QStringLiteral("12"));
        recomputeTotal();
        parcelas_->setFocus();
    } else {
        recomputeTotal();
    }
}

bool TfrmMatricula::monthlyFeeExit() {
    // A fee left as it was stored (passed through) is kept as it is, a negative one too: only what is
    // typed (or copied from the class) is checked.
    if (state() == State::Editing && !ui::EditedSinceShown(mensalidade_)) return true;
    const auto fee = typedMoney(mensalidade_);
    if (!fee || *fee < Money()) {
        ui::Dialogs::error(QStringLiteral("Por favor, digite um valor válido para a mensalidade."),
                           ui::Dialogs::attention(), this);
        mensalidade_->setFocus();
        return false;
    }
    recomputeTotal();
    return true;
}

void TfrmMatricula::enrolmentFeeExit() { askDuplicate(); }

}  // namespace tessaly::students
