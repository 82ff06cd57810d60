/*
 * The window's print and export actions: an SMS spreadsheet for the list's year, the customer
 * contract with its pedagogical terms, the enrolment request for the selected list row, and the
 * pending-documents page. Database failures are caught and shown in a dialog, and the action ends
 * without a print. The contract is built from the form's current boxes and from shownStudent(),
 * which lays unsaved student edits over the stored row, so the save check can call it before
 * anything is written. The request, by contrast, re-reads the stored enrolment, student and class
 * by the list row's key.
 */
#include "students/enrolment/TfrmMatricula.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "students/enrolment/EnrolmentContracts.h"
#include "students/enrolment/EnrolmentDocuments.h"
#include "students/enrolment/EnrolmentSms.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

namespace tessaly::students {

// The prints and exports of the enrolment window: contract, request, pending documents and the SMS sheet.

bool TfrmMatricula::exportSms(const QString& path) {
    // An empty year box passes no year to SmsRows; a non-numeric one passes 0, because toInt()
    // gives 0.
    const QString year = anoLista_->text().trimmed();
    QList<db::Row> rows;
    try {
        rows = SmsRows(db::Database::main(), year.isEmpty() ? std::nullopt : std::optional<int>(year.toInt()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    if (rows.isEmpty()) {
        ui::Dialogs::warn(QStringLiteral("Não há informação a ser gerada"), ui::Dialogs::attention(), this);
        return false;
    }
    QString error;
    // SmsSheet reports its own failure text through error; the file is opened only after a
    // successful save.
    if (!SmsSheet(rows).save(path, &error)) {
        ui::Dialogs::error(error, ui::Dialogs::attention(), this);
        return false;
    }
    print::OpenFile(path);
    return true;
}

// The student as the save would write it: the stored row with each column that studentChanges()
// reports replaced, so an edited phone replaces the stored one while untouched columns keep their
// stored values.
db::Row TfrmMatricula::shownStudent() const {
    db::Row row = student_;
    const db::Row changes = studentChanges();
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) row.insert(it.key(), it.value());
    return row;
}

void TfrmMatricula::PrintCustomerContract() {
    try {
        db::Database& db = db::Database::main();
        const ContractSettings settings = ReadContractSettings(db);
        // With the contract setting off, nothing is printed, not even the pedagogical terms.
        if (!settings.contract) return;
        const db::Row company = ContractCompany(db);
        const db::Row schoolClass = turma_->row().value_or(db::Row());
        const int year = DigitsOnly(periodo_->code()).toInt();
        std::optional<Money> discounted;
        // An empty discount box gives no discounted value, and so does a typed one that does not
        // parse. A fee that does not parse prints as zero.
        if (!descontado_->text().trimmed().isEmpty()) discounted = typedMoney(descontado_);
        const db::Row student = shownStudent();
        print::Preview(EnrolmentContract(
            company, ContractParameters(student, schoolClass, year, typedMoney(mensalidade_).value_or(Money()), discounted),
            ContractClauses()));
        if (settings.terms) print::Preview(PedagogicalTerms(company, student, year));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);  // the save goes on without the print
    }
}

void TfrmMatricula::printContractClick() {
    const QModelIndex index = listView()->currentIndex();
    // This does nothing while the form is editing, when no row is selected, or when the row cannot
    // be loaded.
    if (!index.isValid() || isEditing()) return;
    if (!loadRow(listModel()->value(index.row(), QStringLiteral("codmatricula")))) return;
    // If the user answers yes, the form switches to editing on the second page, and the contract
    // still prints, with an empty class row.
    if (!turma_->isFound()) {
        if (!ui::Dialogs::ask(QStringLiteral("Não foi informado a TURMA desse aluno. Deseja informar agora?"),
                              ui::Dialogs::attention(), this))
            return;
        btnAlterarClick();
        pages_->setCurrentIndex(1);
    }
    PrintCustomerContract();
}

void TfrmMatricula::printRequestClick() {
    const QModelIndex index = listView()->currentIndex();
    if (!index.isValid() || isEditing()) return;
    // Unlike the contract, the request prints what is stored, not what the boxes show.
    const int codmatricula = listModel()->value(index.row(), QStringLiteral("codmatricula")).toInt();
    try {
        db::Database& db = db::Database::main();
        const auto enrolment = db.first(QStringLiteral("select codcli, codturma from cadmatricula where codmatricula = :m"),
                                        {{"m", codmatricula}});
        // If the enrolment has been removed, nothing is printed and no message is shown.
        if (!enrolment) return;
        const db::Row student = db.first(QStringLiteral("select * from cadcliente where codcli = :c"),
                                         {{"c", enrolment->value(QStringLiteral("codcli"))}})
                                    .value_or(db::Row());
        const db::Row schoolClass = db.first(QStringLiteral("select * from cadturmas where codturmas = :t"),
                                             {{"t", enrolment->value(QStringLiteral("codturma"))}})
                                        .value_or(db::Row());
        print::Preview(EnrolmentRequest(ContractCompany(db), codmatricula, student, schoolClass));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmMatricula::spdImprimirClick() {
    const int year = anoLista_->text().trimmed().toInt();
    std::optional<int> turma;
    QString className;
    // The filter applies only when it is ticked and a class is selected; otherwise every class of
    // the year is included and the class name stays empty.
    if (filtrarTurma_->isChecked() && turmaLista_->currentIndex() >= 0) {
        turma = turmaLista_->currentData().toInt();
        className = turmaLista_->currentText();
    }
    QList<db::Row> rows;
    try {
        rows = PendingDocumentRows(db::Database::main(), year, turma);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (rows.isEmpty()) {
        ui::Dialogs::info(QStringLiteral("NÃO HÁ DOCUMENTOS PENDENTES"), QStringLiteral("ATENÇÃO"), this);
        return;
    }
    const print::TextPage page = PendingDocumentsPage(rows, ui::Session::CurrentLogin(), Clock::now(), className);
    print::Preview(page);
}

}  // namespace tessaly::students
