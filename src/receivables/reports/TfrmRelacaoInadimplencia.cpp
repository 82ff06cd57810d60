/*
 * Builds the delinquency window: overdue titles listed with their guardian data, optionally
 * limited to a due-date period and narrowed by a typed student name. rebuildList turns the
 * controls into a DelinquencyFilter, loads the grid and the total, and only on success keeps the
 * filter in last_. Both print buttons work from last_ rather than the current boxes; the student
 * print also reads the class choice at print time, while the guardian print ignores it. The class
 * list is loaded once in the constructor, and Atualizar clears the typed name and searches again.
 */
#include "receivables/reports/TfrmRelacaoInadimplencia.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "receivables/reports/ReceivableReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <tuple>

namespace tessaly::receivables {

TfrmRelacaoInadimplencia::TfrmRelacaoInadimplencia(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelacaoInadimplencia"));
    setWindowTitle(QStringLiteral("Inadimplencia"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Imprimir com o Nome do Aluno"), QStringLiteral("btnImprimirAluno")},
                                            {QStringLiteral("Imprimir com o Nome do Responsável da Matrícula"),
                                             QStringLiteral("btnImprimirResponsavel")},
                                            {QStringLiteral("Atualizar"), QStringLiteral("btnAtualizar")},
                                            {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmRelacaoInadimplencia::printByStudentClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmRelacaoInadimplencia::printByGuardianClick);
    connect(buttons[2], &QPushButton::clicked, this, &TfrmRelacaoInadimplencia::btnAtualizarClick);
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* upper = new QGridLayout;
    const QDate today = Clock::today();
    // The default period covers the last 180 days, but it is read only while the period box is
    // ticked, which it is not at start.
    from_ = ReportDateBox(this, QStringLiteral("d1"), today.addDays(-180));
    to_ = ReportDateBox(this, QStringLiteral("d2"), today);
    byPeriod_ = new QCheckBox(QStringLiteral("Filtrar por data de Vencimento"), this);
    byPeriod_->setObjectName(QStringLiteral("ckbFiltrarData"));
    classes_ = new QComboBox(this);
    classes_->setObjectName(QStringLiteral("cbTurma"));
    classes_->setMinimumWidth(220);
    className_ = new QLabel(this);
    allClasses_ = new QCheckBox(QStringLiteral("Não Filtrar por Turma"), this);
    allClasses_->setObjectName(QStringLiteral("ckbNaoFiltrarTurma"));
    auto* period = new QHBoxLayout;
    AddPeriodRow(period, this, QStringLiteral("Período de Vencimento:"), from_, to_);
    period->addWidget(byPeriod_);
    period->addStretch();
    upper->addLayout(period, 0, 0, 1, 4);
    upper->addWidget(new QLabel(QStringLiteral("Turma:"), this), 1, 0);
    upper->addWidget(classes_, 1, 1);
    upper->addWidget(className_, 1, 2);
    upper->addWidget(allClasses_, 1, 3);
    layout->addLayout(upper);

    auto* nameRow = new QHBoxLayout;
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("edtNome"));
    nameRow->addWidget(new QLabel(QStringLiteral("Digite o nome do aluno:"), this));
    nameRow->addWidget(name_, 1);
    layout->addLayout(nameRow);
    view_ = ReportGrid(this, this, &model_);
    layout->addWidget(view_, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(
        QStringLiteral("Atenção: Este relatório está por ordem de dias de atraso para melhor analisar."), this));
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("Total Geral:"), this));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lblTotal"));
    foot->addWidget(total_);
    layout->addLayout(foot);
    resize(1000, 600);

    loadClasses();
    // Connected after loadClasses, which therefore sets the class label itself for the first item.
    connect(classes_, &QComboBox::currentIndexChanged, this,
            [this] { className_->setText(classes_->currentText()); });
    // The callback given to UpperCaseNameBox rebuilds the list from the name box.
    UpperCaseNameBox(name_, [this] { rebuildList(); });
    // Ticking or clearing the period box searches again; the class controls start no search, as
    // they only feed printing by student.
    connect(byPeriod_, &QCheckBox::clicked, this, [this] { rebuildList(); });
    rebuildList();
}

void TfrmRelacaoInadimplencia::loadClasses() {
    try {
        const QList<db::Row> rows = db::Database::main().rows(QStringLiteral(
            "select codturmas, turma from cadturmas where ifnull(turma, '') <> '' order by turma"));
        // Cleared first so a second call does not add the classes twice.
        classes_->clear();
        for (const db::Row& r : rows)
            classes_->addItem(r.value(QStringLiteral("turma")).toString(), r.value(QStringLiteral("codturmas")));
        className_->setText(classes_->currentText());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmRelacaoInadimplencia::rebuildList() {
    DelinquencyFilter f;
    f.byPeriod = byPeriod_->isChecked();
    f.today = Clock::today();
    f.name = name_->text();
    // The period is read only when filtering by it; otherwise from and to stay at their defaults.
    if (f.byPeriod) {
        const auto period = ReadReportPeriod(from_, to_, this);
        // An unreadable period returns false, leaving the grid, the total and last_ as they were.
        if (!period) return false;
        std::tie(f.from, f.to) = *period;
    }
    try {
        const auto q = DelinquencyListQuery(f);
        // The total is read before the model loads, so a failing total leaves the previous grid
        // and label together.
        const Money total = DelinquencyListTotal(db::Database::main(), f);
        model_->load(q.first, q.second);
        ui::ApplyColumns(view_, model_,
                         {{"dtvencimento", QStringLiteral("Vencimento"), ui::ColumnFormat::Date},
                          {"dtfaturamento", QStringLiteral("Faturamento"), ui::ColumnFormat::Date},
                          {"parcela", QStringLiteral("Parcela")},
                          {"dias", QStringLiteral("Dias")},
                          {"codcli", QStringLiteral("Código")},
                          ui::NameColumn("cliente", QStringLiteral("Aluno")),
                          {"vlliq", QStringLiteral("Valor"), ui::ColumnFormat::Money},
                          {"reponsavel", QString(), ui::ColumnFormat::Text, QString(), true},
                          {"resp_fone", QString(), ui::ColumnFormat::Text, QString(), true},
                          {"resp_end", QString(), ui::ColumnFormat::Text, QString(), true},
                          {"resp_bairro", QString(), ui::ColumnFormat::Text, QString(), true},
                          {"resp_cidade", QString(), ui::ColumnFormat::Text, QString(), true},
                          {"tel1", QString(), ui::ColumnFormat::Text, QString(), true}});
        total_->setText(total.formatCurrency());
        // Saved only after a successful load, so prints always use the filter of the grid on
        // screen.
        last_ = f;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmRelacaoInadimplencia::btnAtualizarClick() {
    // The list is rebuilt with the typed name and again after clearing it, so the final grid and
    // last_ carry no name filter.
    rebuildList();
    name_->clear();
    rebuildList();
}

void TfrmRelacaoInadimplencia::printByStudentClick() {
    // last_.today stays an invalid date until a search succeeds, so nothing prints before then.
    if (!last_.today.isValid()) return;
    // Prints every class when the box is ticked or the list is empty; with 3 classes loaded and
    // the box clear, only the current class is passed.
    const bool all = allClasses_->isChecked() || classes_->currentIndex() < 0;
    try {
        const auto students = DelinquentStudents(db::Database::main(), last_,
                                                 all ? std::nullopt : std::optional<int>(classes_->currentData().toInt()));
        print::Preview(*DelinquencyStudentReport(students, all ? QStringLiteral("TODAS") : classes_->currentText(),
                                                 ui::Session::CurrentLogin(), Clock::now()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmRelacaoInadimplencia::printByGuardianClick() {
    if (!last_.today.isValid()) return;
    try {
        const auto students = DelinquentStudentsByGuardian(db::Database::main(), last_);
        // This report takes no class choice and uses only the filter of the last search.
        print::Preview(*DelinquencyGuardianReport(students, ui::Session::CurrentLogin(), Clock::now()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::receivables
