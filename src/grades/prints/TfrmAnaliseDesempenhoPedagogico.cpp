/*
 * Shows a school year's pedagogical analysis in six tabs, each a RowsModel grid, most of them
 * under bimester and class filters. Pesquisar (or F5) checks the four-digit year and reads the
 * year's grade rows once, with every tab's chosen bimester. That single read fills the four grade
 * views and the best-performances list, and the absences list is read by its own statement.
 * Choosing a class later re-reads only that tab, and a bad read clears the affected grids and
 * shows the database error. The grade parameters read at construction set the pass grade, the
 * default target average and the decimals of the grade column.
 */
#include "grades/prints/TfrmAnaliseDesempenhoPedagogico.h"

#include "core/Clock.h"
#include "grades/DecimalColumnDelegate.h"
#include "grades/GradeRules.h"
#include "grades/prints/DeviationAnalysis.h"
#include "grades/prints/HubPrints.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/LeaveCheck.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace tessaly::grades::prints {

namespace {
// E.g. bimester 2 gives "Resultado baseado no " followed by the caption BimesterCaption gives for
// 2.
QString BasedOn(int bimester) { return QStringLiteral("Resultado baseado no ") + BimesterCaption(bimester); }
}  // namespace

TfrmAnaliseDesempenhoPedagogico::TfrmAnaliseDesempenhoPedagogico(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmAnaliseDesempenhoPedagogico"));
    setWindowTitle(QStringLiteral("Análise de Desempenho Pedagógico"));
    resize(980, 640);
    addTitle(QStringLiteral("Análise de Desempenho Pedagógico"));
    // The stretch pushes the year box and the buttons to the right end of the title bar.
    auto* bar = qobject_cast<QBoxLayout*>(topBar()->layout());
    bar->addStretch(1);
    bar->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), topBar()));
    year_ = new QLineEdit(topBar());
    year_->setObjectName(QStringLiteral("edtAno"));
    year_->setMaxLength(4);
    year_->setMaximumWidth(70);
    bar->addWidget(year_);
    const auto buttons = addButtonRow(bar,
                                      {{QStringLiteral("Pesquisar [F5]"), QStringLiteral("btnPesquisar")},
                                       {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                                      -1);
    // Buttons come back in the order given, so index 0 is Pesquisar and index 1 is Sair.
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmAnaliseDesempenhoPedagogico::btnPesquisarClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(tabs_);
    tabs_->addTab(makeTab(BestGradesTab, QStringLiteral("Melhores Alunos"), true), QStringLiteral("Melhores Alunos"));
    tabs_->addTab(makeTab(LowestGradesTab, QStringLiteral("Menores Notas"), true), QStringLiteral("Menores Notas"));
    tabs_->addTab(makeTab(GradeCountsTab, QStringLiteral("Análises por notas"), true),
                  QStringLiteral("Análises por notas"));
    tabs_->addTab(makeTab(MostAbsencesTab, QStringLiteral("Mais Faltas"), false), QStringLiteral("Mais Faltas"));
    tabs_->addTab(makeTab(AverageByClassTab, QStringLiteral("Média por Turma"), true),
                  QStringLiteral("Média por Turma"));
    QWidget* performances = makeTab(PerformancesTab, QStringLiteral("Melhores Desempenhos"), true);
    tabs_->addTab(performances, QStringLiteral("Melhores Desempenhos"));
    // "Melhores Desempenhos" is read over every class: its filter has no class box.
    views_[PerformancesTab].classes->hide();
    views_[PerformancesTab].classCaption->hide();
    // The row is inserted at index 1 of the page layout, which places it between the filter box
    // (index 0) and the grid that makeTab added.
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(new QLabel(QStringLiteral("Média Pretendida:"), performances));
    target_ = new QLineEdit(performances);
    target_->setObjectName(QStringLiteral("edtMediaPretendida"));
    target_->setMaximumWidth(80);
    targetRow->addWidget(target_);
    targetRow->addStretch(1);
    count_ = new QLabel(performances);
    count_->setObjectName(QStringLiteral("lblQtde"));
    targetRow->addWidget(count_);
    qobject_cast<QVBoxLayout*>(performances->layout())->insertLayout(1, targetRow);
    // F5 runs the list with the target itself: its message taking the focus does not run it again.
    ui::OnEditingFinished(target_, this, [this] { targetExit(); });

    // If the parameters cannot be read, the error is shown and passGrade_ and gradeDigits_ keep
    // the values they already had.
    try {
        const GradeParameters p = GradeParameters::fromRow(ui::Parameters::read(db::Database::main()));
        passGrade_ = p.mediaBimestre;
        gradeDigits_ = p.gridDigits();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The year box starts on the current year, and the target starts on the pass grade with two
    // decimals.
    year_->setText(QString::number(Clock::today().year()));
    target_->setText(passGrade_.format(2));
    loadClasses();
    // Only the performances tab starts with a checked bimester; the other tabs have none checked,
    // which chosenBimester reads as bimester 1.
    views_[PerformancesTab].bimesters->button(1)->setChecked(true);
    runPerformances();
    tabs_->setCurrentIndex(BestGradesTab);
    btnPesquisarClick();
}

// Builds one tab's page and records its widgets in views_[tab]. Without filters, no bimester
// group, class box or labels are created here, and chosenBimester and loadClasses check for that.
QWidget* TfrmAnaliseDesempenhoPedagogico::makeTab(Tab tab, const QString& caption, bool filters) {
    auto* page = new QWidget(tabs_);
    page->setObjectName(caption);
    auto* v = new QVBoxLayout(page);
    View& view = views_[tab];
    if (filters) {
        auto* box = new QGroupBox(QStringLiteral("Filtros"), page);
        auto* row = new QHBoxLayout(box);
        view.bimesters = new QButtonGroup(box);
        for (int k = 1; k <= 4; ++k) {
            auto* r = new QRadioButton(BimesterCaption(k), box);
            // The button id is the bimester number, so checkedId maps straight to 1..4.
            view.bimesters->addButton(r, k);
            row->addWidget(r);
        }
        connect(view.bimesters, &QButtonGroup::idClicked, this, [this, tab](int k) { chooseBimester(tab, k); });
        row->addSpacing(16);
        view.classCaption = new QLabel(QStringLiteral("Turma:"), box);
        row->addWidget(view.classCaption);
        view.classes = new QComboBox(box);
        view.classes->setMinimumWidth(180);
        row->addWidget(view.classes);
        // activated fires only on a user's choice, so the setCurrentIndex(-1) calls in loadClasses
        // and btnPesquisarClick do not trigger a read.
        connect(view.classes, qOverload<int>(&QComboBox::activated), this,
                [this, tab](int index) { chooseClass(tab, index); });
        row->addStretch(1);
        view.bimesterLabel = new QLabel(BasedOn(1), box);
        QFont bold = view.bimesterLabel->font();
        bold.setBold(true);
        view.bimesterLabel->setFont(bold);
        row->addWidget(view.bimesterLabel);
        v->addWidget(box);
    }
    view.model = new RowsModel(this);
    view.grid = new QTableView(page);
    view.grid->setObjectName(QStringLiteral("DBGrid%1").arg(int(tab) + 1));
    ui::SetupGrid(view.grid);
    view.grid->setModel(view.model);
    v->addWidget(view.grid, 1);
    return page;
}

// Fills every class box from one query, and each item keeps the index of its row in classRows_,
// which chooseClass relies on. On error the list and the boxes end up empty.
void TfrmAnaliseDesempenhoPedagogico::loadClasses() {
    try {
        classRows_ = db::Database::main().rows(QStringLiteral(
            "select codturmas, turma, codperiodoletivo from cadturmas order by turma, codperiodoletivo"));
    } catch (const db::DbError& e) {
        classRows_.clear();
        ui::Dialogs::dbError(e, this);
    }
    for (const View& view : views_) {
        if (!view.classes) continue;
        view.classes->clear();
        for (const db::Row& r : classRows_)
            view.classes->addItem(QStringLiteral("%1 (%2)").arg(
                r.value(QStringLiteral("turma")).toString(), r.value(QStringLiteral("codperiodoletivo")).toString()));
        // Leaves no class chosen, matching grids that show every class.
        view.classes->setCurrentIndex(-1);
    }
}

// A tab with no bimester group, or with none checked (checkedId -1), is treated as bimester 1.
int TfrmAnaliseDesempenhoPedagogico::chosenBimester(Tab tab) const {
    const int k = views_[tab].bimesters ? views_[tab].bimesters->checkedId() : -1;
    return k >= 1 && k <= 4 ? k : 1;
}

// Accepts exactly four digits after trimming; e.g. " 2024 " passes, while "24" or "20a4" fail. On
// failure every grid is cleared before the message, so no rows from an earlier year stay on
// screen, and *year is written only on success.
bool TfrmAnaliseDesempenhoPedagogico::readYear(int* year) {
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    const QString text = year_->text().trimmed();
    if (!fourDigits.match(text).hasMatch()) {
        for (View& view : views_) view.model->clear();
        ui::Dialogs::info(
            QStringLiteral("Informe o ano letivo com quatro dígitos (por exemplo, %1).").arg(Clock::today().year()),
            ui::Dialogs::attention(), this);
        return false;
    }
    *year = text.toInt();
    return true;
}

// Loads a table into a tab and sets up its columns. Listed fields are hidden but stay in the
// model, and the old column delegates are deleted before new ones are set, since the new table's
// columns may differ. "nota" gets gradeDigits_ decimals, and the average, maximum and point-total
// columns get two.
void TfrmAnaliseDesempenhoPedagogico::fill(Tab tab, RowTable table, const QStringList& headers,
                                           const QStringList& hidden) {
    View& view = views_[tab];
    view.model->setTable(std::move(table), headers);
    for (int c = 0; c < view.model->columnCount(); ++c) {
        const QString field = view.model->fieldAt(c);
        view.grid->setColumnHidden(c, hidden.contains(field));
        QAbstractItemDelegate* old = view.grid->itemDelegateForColumn(c);
        if (old) {
            view.grid->setItemDelegateForColumn(c, nullptr);
            delete old;
        }
        if (field == QLatin1String("nota"))
            view.grid->setItemDelegateForColumn(c, new DecimalColumnDelegate(gradeDigits_, view.grid));
        else if (field == QLatin1String("media") || field == QLatin1String("max_nota") ||
                 field == QLatin1String("soma_pontos"))
            view.grid->setItemDelegateForColumn(c, new DecimalColumnDelegate(2, view.grid));
    }
    view.grid->resizeColumnsToContents();
    // The names take the room that is left; numbers keep their width.
    view.grid->horizontalHeader()->setStretchLastSection(false);
    // Only the first of these present is stretched; e.g. a table with both cliente and disciplina
    // stretches just cliente.
    for (const char* wide : {"cliente", "disciplina"}) {
        const int c = view.model->columnOf(QLatin1String(wide));
        if (c < 0) continue;
        view.grid->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
        break;
    }
}

// Draws a grade tab from rows already read, with its bimester caption. The absences and
// performances tabs fall to the default branch, because showAbsences and runPerformances fill
// those.
void TfrmAnaliseDesempenhoPedagogico::showView(Tab tab, const PedagogicalGrades& grades) {
    const int k = chosenBimester(tab);
    views_[tab].bimesterLabel->setText(BasedOn(k));
    switch (tab) {
        case BestGradesTab:
        case LowestGradesTab:
            fill(tab,
                 grades.view(tab == BestGradesTab ? PedagogicalView::BestGrades : PedagogicalView::LowestGrades, k,
                             passGrade_),
                 {QStringLiteral("Turma"), QStringLiteral("Aluno"), QStringLiteral("Disciplina"),
                  QStringLiteral("Nota")});
            break;
        case GradeCountsTab:
            fill(tab, grades.view(PedagogicalView::GradeCounts, k, passGrade_),
                 {QStringLiteral("Turma"), QStringLiteral("Disciplina"), QStringLiteral("Nota"),
                  QStringLiteral("Quantidade")});
            break;
        case AverageByClassTab:
            fill(tab, grades.view(PedagogicalView::AverageByClass, k, passGrade_),
                 {QStringLiteral("Turma"), QStringLiteral("Disciplina"), QStringLiteral("Média")});
            break;
        default:
            break;
    }
}

void TfrmAnaliseDesempenhoPedagogico::showAbsences(int year) {
    const ListStatement s = MostAbsences(year);
    // Only these three columns are taken from the statement's rows, in this order.
    const QStringList fields{QStringLiteral("turma"), QStringLiteral("cliente"), QStringLiteral("Faltas")};
    RowTable table;
    try {
        table = RowTable::fromRows(db::Database::main().rows(s.sql, s.params), fields);
    } catch (const db::DbError& e) {
        views_[MostAbsencesTab].model->clear();
        ui::Dialogs::dbError(e, this);
        return;
    }
    fill(MostAbsencesTab, std::move(table),
         {QStringLiteral("Turma"), QStringLiteral("Aluno"), QStringLiteral("Faltas")});
}

// Re-reads one tab for one class. The class applies only to the grade tabs, because absences and
// performances ignore codturma.
void TfrmAnaliseDesempenhoPedagogico::runView(Tab tab, int codturma) {
    int year = 0;
    if (!readYear(&year)) return;
    if (tab == MostAbsencesTab) return showAbsences(year);
    if (tab == PerformancesTab) return runPerformances();
    try {
        showView(tab, PedagogicalGrades::read(db::Database::main(), year, {chosenBimester(tab)}, codturma));
    } catch (const db::DbError& e) {
        views_[tab].model->clear();
        ui::Dialogs::dbError(e, this);
    }
}

// Fills the best-performances list for the tab's bimester and the typed target. It reuses `grades`
// when given; otherwise it reads the year over every class with just that bimester.
void TfrmAnaliseDesempenhoPedagogico::runPerformances(const PedagogicalGrades* grades) {
    int year = 0;
    if (!readYear(&year)) return;
    bool ok = false;
    const Fixed4 target = Fixed4::parse(target_->text().trimmed(), &ok);
    // A target that does not parse is reset to the pass grade with two decimals, and the list is
    // run again with that text.
    if (!ok) {
        ui::Dialogs::info(
            QStringLiteral("Informe a média pretendida como um número, por exemplo %1.").arg(passGrade_.format(2)),
            ui::Dialogs::attention(), this);
        target_->setText(passGrade_.format(2));
        return runPerformances(grades);
    }
    const int k = chosenBimester(PerformancesTab);
    views_[PerformancesTab].bimesterLabel->setText(BasedOn(k));
    RowTable table;
    try {
        table = grades ? grades->bestPerformances(k, target)
                       : PedagogicalGrades::read(db::Database::main(), year, {k}).bestPerformances(k, target);
    } catch (const db::DbError& e) {
        views_[PerformancesTab].model->clear();
        // After a failed read the count shows zero, to match the cleared grid.
        count_->setText(QStringLiteral("Alunos Listados: ") + TwoDigits(0));
        ui::Dialogs::dbError(e, this);
        return;
    }
    fill(PerformancesTab, std::move(table),
         {QStringLiteral("Turma"), QStringLiteral("Aluno"), QStringLiteral("Média"), QStringLiteral("Max. Nota"),
          QStringLiteral("Total de Pontos")},
         {QStringLiteral("codcli"), QStringLiteral("codturma"), QStringLiteral("qt_disciplinas")});
    // The count is the number of rows the model holds after filling.
    count_->setText(QStringLiteral("Alunos Listados: ") + TwoDigits(views_[PerformancesTab].model->rowCount()));
}

void TfrmAnaliseDesempenhoPedagogico::btnPesquisarClick() {
    int year = 0;
    if (!readYear(&year)) return;
    // One read of the year's grade rows, with the bimester of every tab, serves every grade view.
    const QList<Tab> gradeTabs{BestGradesTab, LowestGradesTab, GradeCountsTab, AverageByClassTab};
    QList<int> bimesters;
    for (Tab tab : gradeTabs) bimesters << chosenBimester(tab);
    bimesters << chosenBimester(PerformancesTab);
    // The read covers every class, so no class box may still suggest a class filter.
    for (View& view : views_)
        if (view.classes) view.classes->setCurrentIndex(-1);
    std::optional<PedagogicalGrades> grades;
    try {
        grades = PedagogicalGrades::read(db::Database::main(), year, bimesters);
    } catch (const db::DbError& e) {
        for (View& view : views_) view.model->clear();
        ui::Dialogs::dbError(e, this);
        return;
    }
    for (Tab tab : gradeTabs) showView(tab, *grades);
    showAbsences(year);
    runPerformances(&*grades);
}

// A bimester chosen on the best-grades tab reruns the whole search, and one on the performances
// tab reruns only that list. On the other grade tabs the choice takes effect at the next search or
// class choice.
void TfrmAnaliseDesempenhoPedagogico::chooseBimester(Tab tab, int bimester) {
    if (views_[tab].bimesters && views_[tab].bimesters->button(bimester))
        views_[tab].bimesters->button(bimester)->setChecked(true);
    if (tab == BestGradesTab)
        btnPesquisarClick();
    else if (tab == PerformancesTab)
        runPerformances();
}

void TfrmAnaliseDesempenhoPedagogico::chooseClass(Tab tab, int index) {
    // The combo index is also the index into classRows_, since loadClasses fills both in the same
    // order.
    if (index < 0 || index >= classRows_.size()) return;
    views_[tab].classes->setCurrentIndex(index);
    runView(tab, classRows_.at(index).value(QStringLiteral("codturmas")).toInt());
}

// An emptied target reverts to the pass grade before the list runs.
void TfrmAnaliseDesempenhoPedagogico::targetExit() {
    if (target_->text().trimmed().isEmpty()) target_->setText(passGrade_.format(2));
    runPerformances();
}

bool TfrmAnaliseDesempenhoPedagogico::handleKey(QKeyEvent* event) {
    // F5 is consumed here so it runs the full search; other keys go to the base window.
    if (event->key() == Qt::Key_F5) {
        btnPesquisarClick();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::grades::prints
