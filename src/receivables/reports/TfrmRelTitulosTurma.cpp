/*
 * Builds the window that lists titles settled in a period, optionally filtered by class and by
 * management account. The period starts on the first of the current month and ends today; the
 * class and account lists come from cadturmas and cadcontagerencial, and each filter applies only
 * while its check box is ticked and its list has a current item. Each click on a box or choice in
 * a list refreshes the labels and searches again. readSearch turns the controls into one
 * ClassReceiptsSearch shared by the grid, the totals and the printed listing, and the two labels
 * serve as the filter captions printed on that listing.
 */
#include "receivables/reports/TfrmRelTitulosTurma.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "receivables/reports/ReceivableReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables {

TfrmRelTitulosTurma::TfrmRelTitulosTurma(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelTitulosTurma"));
    setWindowTitle(QStringLiteral("Relação de Títulos Recebidos por Turma"));
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Pesquisar"), QStringLiteral("btnPesquisar")},
                                            {QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &TfrmRelTitulosTurma::btnPesquisarClick);
    connect(buttons[1], &QPushButton::clicked, this, &TfrmRelTitulosTurma::btnImprimirClick);
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* top = new QGridLayout;
    const QDate today = Clock::today();
    // On the 17th of a month, for example, the period runs from the 1st to the 17th.
    from_ = ReportDateBox(this, QStringLiteral("d1"), QDate(today.year(), today.month(), 1));
    to_ = ReportDateBox(this, QStringLiteral("d2"), today);
    auto* period = new QHBoxLayout;
    AddPeriodRow(period, this, QStringLiteral("Período de Quitação:"), from_, to_);
    period->addStretch();
    top->addLayout(period, 0, 0, 1, 3);
    classes_ = new QComboBox(this);
    classes_->setObjectName(QStringLiteral("cbTurma"));
    accounts_ = new QComboBox(this);
    accounts_->setObjectName(QStringLiteral("cbConta"));
    byClass_ = new QCheckBox(QStringLiteral("Filtrar Turma"), this);
    byAccount_ = new QCheckBox(QStringLiteral("Filtrar Conta"), this);
    classLabel_ = new QLabel(this);
    accountLabel_ = new QLabel(this);
    top->addWidget(classes_, 1, 0);
    top->addWidget(byClass_, 1, 1);
    top->addWidget(classLabel_, 2, 0);
    top->addWidget(accounts_, 1, 2);
    top->addWidget(byAccount_, 1, 3);
    top->addWidget(accountLabel_, 2, 2);
    layout->addLayout(top);
    view_ = ReportGrid(this, this, &model_);
    layout->addWidget(view_, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("Quantidade:"), this));
    count_ = new QLabel(this);
    foot->addWidget(count_);
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("Valor:"), this));
    total_ = new QLabel(this);
    foot->addWidget(total_);
    layout->addLayout(foot);
    resize(1000, 580);

    try {
        db::Database& db = db::Database::main();
        for (const db::Row& r : db.rows(QStringLiteral("select codturmas, turma from cadturmas order by turma")))
            classes_->addItem(r.value(QStringLiteral("turma")).toString(), r.value(QStringLiteral("codturmas")));
        for (const db::Row& r :
             db.rows(QStringLiteral("select codconta, descricao from cadcontagerencial order by descricao")))
            accounts_->addItem(r.value(QStringLiteral("descricao")).toString(), r.value(QStringLiteral("codconta")));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    byClass_->setChecked(true);
    updateLabels();
    // clicked fires only on user clicks, so the setChecked call above does not start a search.
    for (QCheckBox* box : {byClass_, byAccount_})
        connect(box, &QCheckBox::clicked, this, [this] {
            updateLabels();
            btnPesquisarClick();
        });
    for (QComboBox* list : {classes_, accounts_})
        connect(list, &QComboBox::activated, this, [this] {
            updateLabels();
            btnPesquisarClick();
        });
    // First search, once all the signals are connected.
    btnPesquisarClick();
}

void TfrmRelTitulosTurma::updateLabels() {
    // Uses the same test as readSearch, so a label shows a class or account only when that filter
    // really goes into the search.
    classLabel_->setText(byClass_->isChecked() && classes_->currentIndex() >= 0 ? classes_->currentText()
                                                                               : QStringLiteral("TODOS"));
    accountLabel_->setText(byAccount_->isChecked() && accounts_->currentIndex() >= 0 ? accounts_->currentText()
                                                                                    : QStringLiteral("TODAS"));
}

std::optional<ClassReceiptsSearch> TfrmRelTitulosTurma::readSearch() {
    const auto period = ReadReportPeriod(from_, to_, this);
    if (!period) return std::nullopt;
    // The class and account codes start unset and are filled below only when their box is ticked
    // and the list has a current item.
    ClassReceiptsSearch s{period->first, period->second, Clock::today(), std::nullopt, std::nullopt};
    if (byClass_->isChecked() && classes_->currentIndex() >= 0) s.codturma = classes_->currentData().toInt();
    if (byAccount_->isChecked() && accounts_->currentIndex() >= 0) s.codconta = accounts_->currentData().toInt();
    return s;
}

bool TfrmRelTitulosTurma::btnPesquisarClick() {
    const auto s = readSearch();
    if (!s) return false;
    try {
        const auto q = ClassReceiptsQuery(*s);
        // Totals are read before the model loads, so a failing totals query leaves the previous
        // grid and labels in place.
        const CountAndSum totals = ClassReceiptsTotals(db::Database::main(), *s);
        model_->load(q.first, q.second);
        ui::ApplyColumns(view_, model_, SettledTitleColumns());
        count_->setText(QString::number(totals.count));
        total_->setText(totals.total.format());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

void TfrmRelTitulosTurma::btnImprimirClick() {
    // Printing runs the query again from the current controls rather than from the grid, and an
    // unreadable period prints nothing.
    const auto s = readSearch();
    if (!s) return;
    try {
        db::Database& db = db::Database::main();
        const auto q = ClassReceiptsQuery(*s);
        const QList<db::Row> rows = db.rows(q.first, q.second);
        // An empty result opens no preview.
        if (rows.isEmpty()) return;
        // The captions come from the two labels and the raw texts of the date boxes, joined as
        // "from a to".
        print::Preview(*ClassReceiptsListing(rows, ClassReceiptsTotals(db, *s), classLabel_->text(),
                                             accountLabel_->text(), from_->text() + QStringLiteral(" a ") + to_->text()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

}  // namespace tessaly::receivables
