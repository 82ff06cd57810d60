/*
 * Report window with one tab per entry of LibraryReports(): each tab gets a grid, a query model
 * and a print button, and views_, models_ and the tab index all share the report's index.
 * Refreshing reloads every model from its report's statement for today's date. Printing reloads
 * that one tab, then fetches the same rows again straight from the database for the preview.
 */
#include "students/library/TfrmRelatorioLivros.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "students/ListWindowParts.h"
#include "students/library/LibraryReports.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace tessaly::students {

TfrmRelatorioLivros::TfrmRelatorioLivros(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelatorioLivros"));
    setWindowTitle(QStringLiteral("Relatório de Livros"));
    resize(1000, 600);
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(4, 4, 4, 4);
    const QList<QPushButton*> buttons =
        addButtonRow(bar, {{QStringLiteral("Atualizar [F5]"), QStringLiteral("btnAtualizar")},
                           {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmRelatorioLivros::btnAtualizarClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &QDialog::close);

    auto* work = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    work->addWidget(tabs_);
    // The loop index is the report index used by views_, models_, the tab and the print button
    // alike.
    for (int i = 0; i < LibraryReports().size(); ++i) {
        auto* page = new QWidget(tabs_);
        auto* layout = new QVBoxLayout(page);
        auto* view = new QTableView(page);
        view->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
        ui::SetupGrid(view);
        auto* model = new ui::QueryModel(this);
        view->setModel(model);
        // The report at index 3 has its own seven column widths; every other report gets three.
        KeepColumnWidths(view, i == 3 ? QList<int>{80, 300, 100, 100, 60, 70, 260} : QList<int>{80, 380, 260});
        layout->addWidget(view, 1);
        auto* print = new QPushButton(QStringLiteral("Imprimir"), page);
        print->setObjectName(QStringLiteral("btnImprimir%1").arg(i + 1));
        print->setAutoDefault(false);
        auto* row = new QHBoxLayout();
        row->addStretch(1);
        row->addWidget(print);
        layout->addLayout(row);
        // i is captured by value, so each tab's button prints its own report.
        connect(print, &QPushButton::clicked, this, [this, i] { imprimirClick(i); });
        tabs_->addTab(page, LibraryReports().at(i).tab);
        views_ << view;
        models_ << model;
    }
    // The lists are loaded as soon as the window is built.
    btnAtualizarClick();
}

void TfrmRelatorioLivros::btnAtualizarClick() {
    const QDate today = Clock::today();
    // A database error stops the loop: models after the failing one keep their previous contents,
    // and the error is shown.
    try {
        for (int i = 0; i < models_.size(); ++i) {
            const auto [sql, params] = LibraryReports().at(i).statement(today);
            models_.at(i)->load(sql, params);
            ui::ApplyColumns(views_.at(i), models_.at(i), LibraryReports().at(i).columns);
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The first tab is shown after a refresh, whether or not it failed.
    tabs_->setCurrentIndex(0);
}

void TfrmRelatorioLivros::imprimirClick(int report) {
    const LibraryReport& r = LibraryReports().at(report);
    QList<db::Row> rows;
    try {
        // The tab is reloaded first so its grid shows the rows about to be printed.
        const auto [sql, params] = r.statement(Clock::today());
        models_.at(report)->load(sql, params);
        ui::ApplyColumns(views_.at(report), models_.at(report), r.columns);
        // The printed rows come from a separate query with the same statement and parameters, not
        // from the model.
        rows = db::Database::main().rows(sql, params);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // An empty list is not previewed; the user gets a warning instead.
    if (rows.isEmpty()) {
        ui::Dialogs::warn(QStringLiteral("Não há informações a serem impressas"), ui::Dialogs::attention(), this);
        return;
    }
    print::Preview(LibraryListPage(r.print, rows, ui::Session::CurrentLogin(), Clock::now()));
}

}  // namespace tessaly::students
