/*
 * The enrolment window is a registry window over cadmatricula keyed by codmatricula, with a list
 * page and a detail page. The list page shows enrolments found by the start of the student name
 * and can be filtered by class and year. The detail page has a student tab and an enrolment tab.
 * The registry hooks carry the flow: newRowValues fills the defaults of a row that exists from
 * Novo on, rowShown loads the shown row's course, information labels and student, and stateChanged
 * switches student editing. confirmCancel, canClose and canDelete guard cancelling, leaving and
 * deleting.
 */
#include "students/enrolment/TfrmMatricula.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "students/ListWindowParts.h"
#include "students/SchoolYears.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Session.h"
#include "ui/ShownValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace tessaly::students {

// From December 1st the following year is used: 2024-11-30 gives 2024, and 2024-12-01 gives 2025.
int TfrmMatricula::ListYear(const QDate& today) {
    return today < QDate(today.year(), 12, 1) ? today.year() : today.year() + 1;
}

TfrmMatricula::TfrmMatricula(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmMatricula"));
    setWindowTitle(QStringLiteral("Efetuar Matrícula"));
    resize(1100, 680);
    setTable(QStringLiteral("cadmatricula"), QStringLiteral("codmatricula"));
    setInsertStyle(InsertStyle::InsertAtNew);
    CaptionsWithoutKeys(this);
    // Of the record keys only Esc ("Sair [ESC]") works here; F1 to F8 do nothing, and the keyboard
    // reaches the buttons with Tab.
    setButtonKeys({Button::Exit});
    // Only Exit keeps a key, so all six buttons take Tab focus to stay reachable from the
    // keyboard.
    for (Button b : {Button::New, Button::Edit, Button::Save, Button::Cancel, Button::Delete, Button::Exit})
        button(b)->setFocusPolicy(Qt::StrongFocus);
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Detalhes da Matrícula"));
    tabs()->setTabText(tabs()->indexOf(listPage()), QStringLiteral("Lista de Alunos Matriculados"));
    // Each call looks the page up again with indexOf, so the earlier renaming does not depend on
    // the tab order, and this move makes the detail page the first tab.
    tabs()->tabBar()->moveTab(tabs()->indexOf(detailPage()), 0);
    texts().deleteQuestion = QStringLiteral("Deseja relamente excluir esta matrícula?");

    // The list: enrolments of the year (all years when the box is empty), by student name, without
    // the regrouped ones.
    setSearchCaption(QStringLiteral("Digite o nome do aluno:"));
    setList({{"cadmatricula.codcli", "CÓDIGO", ui::ColumnFormat::Code, "00000"},
             {"cadturmas.turma", "TURMA"},
             {"cadcliente.cliente", "ALUNO"},
             {"cadmatricula.codmatricula", "MATRÍCULA"},
             {"cadmatricula.dtmatricula", "DT.MATRÍCULA", ui::ColumnFormat::Date}},
            {"cadcliente.cliente"}, ui::SearchMatch::StartsWith);
    // The text followed by '%' gives a starts-with match, so "ANA" finds "ANA PAULA". The left
    // join keeps enrolments without a class, which then show an empty TURMA.
    listQuery().build = [this](const QString& text) {
        db::Params params{{"nome", LikeLiteral(text) + QLatin1Char('%')}};
        QString sql = QStringLiteral(
            "select cadmatricula.codcli, cadturmas.turma, cadcliente.cliente, cadmatricula.codmatricula, "
            "cadmatricula.dtmatricula from cadmatricula join cadcliente on cadcliente.codcli = cadmatricula.codcli "
            "left join cadturmas on cadmatricula.codturma = cadturmas.codturmas "
            "where cadcliente.cliente like :nome and coalesce(cadmatricula.status, '') <> 'remanejado'");
        // Both filter widgets are checked for null, so the query can be built even when they are
        // absent.
        if (filtrarTurma_ && filtrarTurma_->isChecked()) {
            sql += QStringLiteral(" and cadmatricula.codturma = :turma");
            params.insert(QStringLiteral("turma"), turmaLista_->currentData().toInt());
        }
        // Year text that is not a number converts to 0 and filters by year 0.
        if (anoLista_ && !anoLista_->text().trimmed().isEmpty()) {
            sql += QStringLiteral(" and cadmatricula.periodoletivo = :ano");
            params.insert(QStringLiteral("ano"), anoLista_->text().trimmed().toInt());
        }
        sql += QStringLiteral(" order by cadcliente.cliente, cadmatricula.codmatricula");
        return std::make_pair(sql, params);
    };
    buildListFilters();
    KeepColumnWidths(listView(), {70, 150, 420, 90});

    pages_ = new QTabWidget(detailPage());
    pages_->setObjectName(QStringLiteral("PageControl2"));
    auto* studentPage = new QWidget;
    auto* enrolmentPage = new QWidget;
    buildStudentPage(studentPage);
    buildEnrolmentPage(enrolmentPage);
    pages_->addTab(studentPage, QStringLiteral("Dados do Aluno"));
    pages_->addTab(enrolmentPage, QStringLiteral("Dados da Matrícula"));
    detailForm()->addRow(pages_);
    addDataControl(pages_);
    // The student fields start read-only.
    setStudentEditing(false);
}

void TfrmMatricula::newRowValues(db::Row& values) {
    // Loading student 0 and clearing the course fields and lastSave_ keeps nothing from the
    // previously shown row.
    loadStudent(0);
    curso_->clear();
    cursoNome_->clear();
    turno_->clear();
    codcurso_.reset();
    lastSave_ = {};
    const QDate today = Clock::today();
    const int year = NewClassYear(today);
    try {
        // A failure here is only reported, and the new row's defaults are still filled in.
        EnsureSchoolYear(database(), year);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    values.insert(QStringLiteral("dtmatricula"), today);
    values.insert(QStringLiteral("codusur"), ui::Session::CurrentUserCode().toInt());
    values.insert(QStringLiteral("usuario"), ui::Session::CurrentLogin());
    values.insert(QStringLiteral("carnegerado"), QStringLiteral("N"));
    values.insert(QStringLiteral("contasrecebergerado"), QStringLiteral("N"));
    values.insert(QStringLiteral("dtvencmatricula"), today);
    values.insert(QStringLiteral("status"), QStringLiteral("Cursando"));
    values.insert(QStringLiteral("Colegio"), QStringLiteral("S"));
    values.insert(QStringLiteral("periodoletivo"), year);
    values.insert(QStringLiteral("vlmatricula"), QStringLiteral("0.00"));
    values.insert(QStringLiteral("numparcelasmensalidade"), 12);
    // The four information labels (user code, login, date, carnê flag) are filled only when all
    // four exist; the carnê flag starts as "N".
    if (info_.size() == 4) {
        info_[0]->setText(ui::Session::CurrentUserCode());
        info_[1]->setText(ui::Session::CurrentLogin());
        info_[2]->setText(today.toString(QStringLiteral("dd/MM/yyyy")));
        info_[3]->setText(QStringLiteral("N"));
    }
}

void TfrmMatricula::rowShown(const db::Row& row) {
    // Dropping the pending photo keeps a picture chosen for another row from being saved with this
    // one.
    pendingPhoto_.reset();
    copiedClass_ = row.value(QStringLiteral("codturma")).toInt();
    if (info_.size() == 4) {
        info_[0]->setText(ui::StoredText(row.value(QStringLiteral("codusur"))));
        info_[1]->setText(row.value(QStringLiteral("usuario")).toString());
        info_[2]->setText(row.value(QStringLiteral("dtmatricula")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        info_[3]->setText(row.value(QStringLiteral("carnegerado")).toString());
    }
    curso_->setText(ui::StoredText(row.value(QStringLiteral("codcurso"))));
    turno_->setText(row.value(QStringLiteral("turno")).toString());
    // A null course stays unset instead of becoming 0.
    codcurso_ = row.value(QStringLiteral("codcurso")).isNull() ? std::nullopt
                                                                : std::optional<int>(row.value(QStringLiteral("codcurso")).toInt());
    cursoNome_->clear();
    if (codcurso_) {
        try {
            // The name is looked up only among cadprod rows with revenda 'C'; a read error leaves
            // the caption empty instead of interrupting the display.
            cursoNome_->setText(db::Database::main()
                                    .scalar(QStringLiteral("select descricao from cadprod where revenda = 'C' and codprod = :c"),
                                            {{"c", *codcurso_}})
                                    .toString());
        } catch (const db::DbError&) {
            cursoNome_->clear();  // only the caption beside the code
        }
    }
    const qint64 codcli = row.value(QStringLiteral("codcli")).toLongLong();
    loadStudent(codcli);
    // The warning appears only while browsing a real row whose class field found no class, not
    // while editing and not for an empty row.
    if (!row.isEmpty() && state() == State::Browsing && !turma_->isFound())
        ui::Dialogs::warn(QStringLiteral("Por favor, informar TURMA do aluno"), ui::Dialogs::attention(), this);
    pages_->setCurrentIndex(0);
}

void TfrmMatricula::stateChanged() {
    // Leaving edit mode switches student editing off. The student edit button is enabled only
    // while editing, with a loaded student, and while the student save button is off.
    if (!isEditing()) setStudentEditing(false);
    editarAluno_->setEnabled(isEditing() && !student_.isEmpty() && !salvarAluno_->isEnabled());
}

bool TfrmMatricula::confirmCancel(bool isNew) {
    return ui::Dialogs::ask(isNew ? QStringLiteral("Deseja cancelar esta matrícula?")
                                  : QStringLiteral("Deseja cancelar as alterações realizadas nesta matrícula?"),
                            ui::Dialogs::attention(), this);
}

bool TfrmMatricula::canClose() {
    // A new enrolment is stored from Novo on: leaving asks as Cancelar does, so no row is left behind.
    if (isEditing()) btnCancelarClick();
    return !isEditing();
}

bool TfrmMatricula::canDelete(const db::Row& row) {
    // An existing carnê ("S") only triggers a question, so answering yes still allows the delete.
    if (row.value(QStringLiteral("carnegerado")).toString() == QLatin1String("S"))
        return ui::Dialogs::ask(QStringLiteral("Não posso excluir esta matrícula pelo fato de já existir um carnê gerado. "
                                               "Deseja excluir mesmo assim?"),
                                ui::Dialogs::attention(), this);
    return true;
}

}  // namespace tessaly::students
