/*
 * Refreshes the student registry's side panels for the student clicked in the list, lets the user
 * add, toggle and delete that student's announcements, and prints the whole search result. A cell
 * click stores the code in selected_ and calls loadSidePanels, which the announcement actions call
 * again after they write. Each panel has its own try block, so one failed statement leaves the
 * other panels filled. Only the first error of a refresh reaches the user, in a single dialog
 * after every panel has been tried. The print builds the list's own statement from the search text
 * but without its row limit.
 */
#include "students/TfrmCadastroClientes.h"

#include "core/Clock.h"
#include "core/Money.h"
#include "print/PrintSink.h"
#include "students/Announcements.h"
#include "students/EnrolmentHistory.h"
#include "students/FinancialHistory.h"
#include "students/StudentListPrint.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>

#include <optional>
#include <utility>

namespace tessaly::students {

// The student registry's panels that follow the chosen student (the announcements, the financial
// history, the enrolment history beside the photo) and the list's print.

// ---------------------------------------------------------------- side panels

namespace {
// What a side panel shows when its statement failed.
QString UnreadablePanelText() { return QStringLiteral("Não foi possível ler estes dados do banco de dados."); }
}  // namespace

void TfrmCadastroClientes::DBGrid1CellClick(int row) {
    // Indexes outside the model, such as -1, are ignored before any value is read.
    if (row < 0 || row >= listModel()->rowCount()) return;
    const qint64 codcli = listModel()->value(row, QStringLiteral("codcli")).toLongLong();
    // A row without a positive code leaves selected_ and the panels on the previous student.
    if (codcli <= 0) return;
    selected_ = codcli;
    loadSidePanels(codcli);
}

void TfrmCadastroClientes::loadSidePanels(qint64 codcli) {
    // The same parameter set goes to every statement of the refresh.
    const db::Params key{{"codcli", codcli}};
    // A panel that cannot be read says so (an empty "Em Aberto" would read as nothing owed), and
    // the first error of the click is shown.
    std::optional<db::DbError> failure;
    try {
        announcementModel_->load(AnnouncementListSql(), key);
        ui::ApplyColumns(announcementView_, announcementModel_,
                         {{"CodComunicado", QStringLiteral("CÓDIGO")},
                          {"Comunicado", QStringLiteral("COMUNICADO")},
                          {"dtComunicado", QStringLiteral("DATA"), ui::ColumnFormat::Date},
                          {"HrComunicado", QStringLiteral("HORA")},
                          {"Ativo", QStringLiteral("ATIVO")}});
    } catch (const db::DbError& e) {
        // The model is closed so it does not hold the previous load after a failed read.
        announcementModel_->close();
        // Later errors in the same refresh are dropped; only the first is shown, at the end.
        if (!failure) failure = e;
    }

    // Open and paid titles share one body and differ only in the state given to the statements and
    // in the extra settlement column.
    const std::pair<TitleState, const FinancialPanel*> panels[] = {{TitleState::Open, &open_},
                                                                   {TitleState::Paid, &paid_}};
    for (const auto& [state, panel] : panels) {
        const FinancialPanel& f = *panel;
        try {
            f.model->load(TitleListSql(state), key);
            QList<ui::ListColumn> columns{{"codrec", QStringLiteral("LANÇAMENTO")},
                                          {"numped", QStringLiteral("PEDIDO")},
                                          {"dtfaturamento", QStringLiteral("FATURAMENTO"), ui::ColumnFormat::Date},
                                          {"dtvencimento", QStringLiteral("VENCIMENTO"), ui::ColumnFormat::Date}};
            // The settlement date goes between the due date and the value, only for paid titles.
            if (state == TitleState::Paid)
                columns << ui::ListColumn{"dtquitacao", QStringLiteral("QUITAÇÃO"), ui::ColumnFormat::Date};
            columns << ui::ListColumn{"vlliq", QStringLiteral("VALOR"), ui::ColumnFormat::Money}
                    << ui::ListColumn{"moeda", QStringLiteral("MOEDA")};
            ui::ApplyColumns(f.view, f.model, columns);
            f.totalsModel->load(CurrencyTotalsSql(state), key);
            ui::ApplyColumns(
                f.totalsView, f.totalsModel,
                {{"moeda", QStringLiteral("MOEDA")}, {"vlliq", QStringLiteral("TOTAL"), ui::ColumnFormat::Money}});
            // Every title counts in one currency row (a title without currency in its own), so the
            // total is the sum of those rows.
            Money total;
            // For example, currency rows of 100.00 and 25.50 give a total of 125.50; with no rows
            // the total stays a default Money.
            for (int r = 0; r < f.totalsModel->rowCount(); ++r)
                total = total + Money::fromVariant(f.totalsModel->value(r, QStringLiteral("vlliq")));
            f.total->setText(QStringLiteral("Total..........................: ") + total.format());
            // The count is left-padded to two digits, so 7 shows as "07", while 123 stays "123".
            f.count->setText(QStringLiteral("Quantidade de Registro: ") +
                             QString::number(f.model->rowCount()).rightJustified(2, QLatin1Char('0')));
        } catch (const db::DbError& e) {
            // Both the list and the totals are closed and the count cleared, so only the
            // unreadable text remains in this panel.
            f.model->close();
            f.totalsModel->close();
            f.total->setText(UnreadablePanelText());
            f.count->clear();
            if (!failure) failure = e;
        }
    }

    try {
        historyModel_->load(EnrolmentHistorySql(), key);
        ui::ApplyColumns(historyView_, historyModel_,
                         {{"serie", QString(), ui::ColumnFormat::Text, {}, true},
                          {"turno", QString(), ui::ColumnFormat::Text, {}, true},
                          {"turma", QStringLiteral("SÉRIE")},
                          {"periodoletivo", QStringLiteral("ANO LETIVO")},
                          {"status", QString(), ui::ColumnFormat::Text, {}, true}});
        // The rows are copied out so that DescribeEnrolments works on plain rows and on the
        // current year, without the model.
        QList<db::Row> rows;
        for (int i = 0; i < historyModel_->rowCount(); ++i) rows << historyModel_->rowAt(i);
        const EnrolmentStatus status = DescribeEnrolments(rows, Clock::today().year());
        lblDesde_->setText(QStringLiteral("Aluno Desde: ") + status.since);
        lblStatus_->setText(status.lines.join(QLatin1Char('\n')));
    } catch (const db::DbError& e) {
        historyModel_->close();
        lblDesde_->setText(QStringLiteral("Aluno Desde: "));
        lblStatus_->setText(UnreadablePanelText());
        if (!failure) failure = e;
    }
    // One dialog for the whole refresh, raised only after all three panels were tried.
    if (failure) ui::Dialogs::dbError(*failure, this);
}

// ---------------------------------------------------------------- announcements

void TfrmCadastroClientes::btnInserirComunicadoClick() {
    // selected_ is set only by a list click, so no announcement is written before a student is
    // chosen.
    if (selected_ <= 0) {
        warnSelectStudentFirst();
        return;
    }
    try {
        InsertAnnouncement(database(), selected_, announcementText_->toPlainText(), Clock::now());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        // Returning before the clear keeps the typed text in the box after a failed insert.
        return;
    }
    // All panels are reloaded, not only the announcements, before the text box is emptied.
    loadSidePanels(selected_);
    announcementText_->clear();
}

void TfrmCadastroClientes::AtivarComunicadoClick() {
    const QModelIndex index = announcementView_->currentIndex();
    // An empty list or no cursor means there is no announcement code to read.
    if (!index.isValid() || announcementModel_->rowCount() == 0) return;
    try {
        ToggleAnnouncement(database(), announcementModel_->value(index.row(), "CodComunicado").toLongLong());
        // After a failed toggle or reload the function returns without moving the cursor.
        announcementModel_->reload();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // The cursor goes back to the same row and column after the reload.
    announcementView_->setCurrentIndex(announcementModel_->index(index.row(), index.column()));
}

void TfrmCadastroClientes::ExcluirComunicadoClick() {
    const QModelIndex index = announcementView_->currentIndex();
    if (!index.isValid() || announcementModel_->rowCount() == 0) return;
    // Declining the question leaves the announcement untouched.
    if (!ui::Dialogs::ask(QStringLiteral("Excluir Comunicado?"), ui::Dialogs::attention(), this)) return;
    try {
        DeleteAnnouncement(database(), announcementModel_->value(index.row(), "CodComunicado").toLongLong());
        announcementModel_->reload();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// ---------------------------------------------------------------- print

void TfrmCadastroClientes::btnMapNotasClick() {
    // Every student the search finds, in list order (the list itself shows the first ones).
    ui::ListQuery all = listQuery();
    // A limit of zero takes off the cap the on-screen list uses.
    all.limit = 0;
    // The statement is built from the current search text, so the print has the same filter and
    // order as the list.
    const auto [sql, params] = all.statement(searchEdit()->text());
    QList<db::Row> rows;
    try {
        rows = database().rows(sql, params);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // The print also receives the logged-in user and the current time.
    print::Preview(StudentListPrint(rows, ui::Session::CurrentLogin(), Clock::now()));
}

}  // namespace tessaly::students
