/*
 * Two modal dialogs make up the individual record screen. The picker lists students whose name
 * contains the typed text; Enter on the grid or a double click passes the selected row to the
 * record dialog, which it runs modally. The record dialog builds one grid column per group and
 * year of study, with one tab for Fundamental and one for Médio. Each refresh reads the
 * parameters, the school and the student's grade rows, rebuilds `record_` with BuildStudentRecord,
 * and refills the grids and the PERÍODO memo. The print buttons merge `header_` with the layout
 * parameters of that last refresh and show a preview.
 */
#include "transcripts/record/TfrmFichaIndividual.h"

#include "core/Text.h"
#include "print/PrintSink.h"
#include "transcripts/Certificates.h"
#include "transcripts/record/RecordLayouts.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::transcripts {

namespace {

// A null or non-date value gives an invalid QDate, so the cell is left empty rather than showing a
// placeholder text.
QString fichaDate(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Builds a read-only grid that selects whole rows and uses fixed 15-pixel rows with no scroll
// bars. fillGroup then sets the grid's height to fit every row, and the surrounding QScrollArea
// does the scrolling.
QTableWidget* fichaGrid(QWidget* parent, const QString& name) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    // The minimum is lowered to 15 first so that the 15-pixel default is not held above a larger
    // minimum section size.
    grid->verticalHeader()->setMinimumSectionSize(15);
    grid->verticalHeader()->setDefaultSectionSize(15);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QFont font = grid->font();
    font.setPointSizeF(8);
    grid->setFont(font);
    // With both bars off, any row beyond the fixed height set by fillGroup would be hidden, so
    // fillGroup's height formula has to match the 15-pixel row size set above.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
}

}  // namespace

// ---- the picker

TfrmFIndividual::TfrmFIndividual(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("TfrmFIndividual"));
    setWindowTitle(QStringLiteral("FICHA INDIVIDUAL"));
    resize(900, 560);
    addTitle(QStringLiteral("FICHA INDIVIDUAL"));
    // addButtonRow returns the buttons in the order given, so buttons[0] is the single "Sair"
    // button.
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(workArea());
    layout->addWidget(new QLabel(QStringLiteral("Digite o nome do(a) Aluno(a) desejado(a):"), workArea()));
    edit_ = new QLineEdit(workArea());
    edit_->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(edit_);
    grid_ = new QTableView(workArea());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setToolTip(QStringLiteral("Dê um enter sobre o aluno desejado"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    students_ = new ui::QueryModel(this);
    grid_->setModel(students_);
    layout->addWidget(grid_, 1);
    // textEdited fires only for the user's own typing, not for setText, so rewriting the box in
    // upper case does not call this lambda again. The cursor position is put back so typing in the
    // middle of the name keeps its place.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString upper = t.toUpper();
        if (upper != t) {
            const int pos = edit_->cursorPosition();
            edit_->setText(upper);
            edit_->setCursorPosition(pos);
        }
    });
    // Reruns the student query on the box's current text.
    ui::FollowText(edit_, [this] { setFilter(edit_->text()); }, ui::FollowedSearch::Changes::Typed);
    connect(grid_, &QTableView::doubleClicked, this, [this] { openRecord(); });
    // With empty text the pattern becomes '%%', so the grid starts out listing every student.
    setFilter(QString());
}

// The box is rewritten only when a caller passes text different from what it already shows, so a
// filter raised by typing leaves the box and its cursor as they are.
void TfrmFIndividual::setFilter(const QString& typed) {
    if (edit_->text() != typed) edit_->setText(typed);
    try {
        // The typed text is wrapped in '%' on both sides, so any name that contains it matches.
        // The results are ordered by name.
        students_->load(QStringLiteral("select codcli, cliente, mae, pai, naturalidade, dtnascimento, nacionalidade "
                                       "from cadcliente where cliente like :nome order by cliente"),
                        {{QStringLiteral("nome"), '%' + LikeLiteral(typed) + '%'}});
        students_->setHeaders({QStringLiteral("Código"), QStringLiteral("Aluno(a)"), QStringLiteral("Mãe"),
                               QStringLiteral("Pai")});
        // Columns 4 to 6 (naturalidade, dtnascimento, nacionalidade) stay in the model but are
        // hidden. They still travel in the row that currentStudent hands to the record dialog.
        for (int c = 4; c < 7; ++c) grid_->setColumnHidden(c, true);
        grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        // The first match is selected right away, so that Enter has a student to open without a
        // click.
        if (students_->rowCount() > 0) grid_->selectRow(0);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

int TfrmFIndividual::studentCount() const { return students_->rowCount(); }
void TfrmFIndividual::setCurrentStudent(int row) { grid_->selectRow(row); }

// With no current index the row is empty, which openRecord takes to mean there is no student to
// open.
db::Row TfrmFIndividual::currentStudent() const {
    const QModelIndex at = grid_->currentIndex();
    return at.isValid() ? students_->rowAt(at.row()) : db::Row{};
}

bool TfrmFIndividual::openRecord() {
    const db::Row student = currentStudent();
    if (student.isEmpty()) return false;
    // The record dialog lives on the stack, so it is destroyed as soon as exec returns.
    TfrmFichaIndividual record(student, this);
    record.exec();
    return true;
}

// Down in the name box moves focus to the grid, and Enter or Return on the grid opens the record.
// Any other key returns false and goes to the base window's handling.
bool TfrmFIndividual::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && edit_->hasFocus()) {
        grid_->setFocus();
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && grid_->hasFocus()) {
        openRecord();
        return true;
    }
    return false;
}

// ---- the record

TfrmFichaIndividual::TfrmFichaIndividual(const db::Row& student, QWidget* parent)
    : BaseWindow(parent), student_(student) {
    setObjectName(QStringLiteral("TfrmFichaIndividual"));
    setWindowTitle(QStringLiteral("Ficha Individual do Aluno"));
    resize(1340, 720);
    addTitle(QStringLiteral("FICHA INDIVIDUAL DO ALUNO"));
    // The buttons come back in this order: refresh, print Fundamental, print Médio, exit. The
    // connects below index them by that order.
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Atualizar [F5]"), QStringLiteral("btnAtualizar")},
                                       {QStringLiteral("Imprimir FUNDAMENTAL "), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Imprimir MÉDIO "), QStringLiteral("AdvGlowButton1")},
                                       {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, [this] { btnAtualizarClick(); });
    connect(buttons[1], &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(buttons[2], &QPushButton::clicked, this, [this] { imprimirMedioClick(); });
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* head = new QHBoxLayout;
    layout->addLayout(head);
    auto* labels = new QGridLayout;
    head->addLayout(labels, 1);
    // Puts the caption in one column and the bold value in the next. Columns 1 and 3 are the value
    // columns and are set to stretch below.
    const auto put = [&](int row, int column, const QString& caption, const QString& value) {
        labels->addWidget(new QLabel(caption, workArea()), row, column);
        auto* v = new QLabel(value, workArea());
        v->setStyleSheet(QStringLiteral("font-weight: bold;"));
        labels->addWidget(v, row, column + 1);
    };
    put(0, 0, QStringLiteral("Aluno(a):"), student_.value("cliente").toString());
    put(0, 2, QStringLiteral("Código.:"), student_.value("codcli").toString());
    put(1, 0, QStringLiteral("Pai....:"), student_.value("pai").toString());
    put(1, 2, QStringLiteral("Mãe..:"), student_.value("mae").toString());
    put(2, 0, QStringLiteral("Natural.:"), student_.value("naturalidade").toString());
    put(2, 2, QStringLiteral("Nasc.:"), fichaDate(student_.value("dtnascimento")));
    labels->setColumnStretch(1, 1);
    labels->setColumnStretch(3, 1);
    auto* memoBox = new QVBoxLayout;
    memoBox->addWidget(new QLabel(QStringLiteral("PERÍODO"), workArea()));
    memo_ = new QPlainTextEdit(workArea());
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    memo_->setFixedSize(230, 62);
    memoBox->addWidget(memo_);
    head->addLayout(memoBox);

    tabs_ = new QTabWidget(workArea());
    layout->addWidget(tabs_, 1);
    // Builds one tab. For each group index (0 and 1 for Fundamental, 2 for Médio, positions in
    // kRecordGroups) it adds one row: the discipline grid first, then one grade grid per year of
    // study from RecordYears.
    const auto page = [&](const QString& caption, const QList<int>& groups) {
        auto* scroll = new QScrollArea(tabs_);
        scroll->setWidgetResizable(true);
        auto* inner = new QWidget(scroll);
        auto* v = new QVBoxLayout(inner);
        for (int gi : groups) {
            const RecordGroup g = kRecordGroups[gi];
            auto* row = new QHBoxLayout;
            row->setSpacing(4);
            auto* dg = fichaGrid(inner, QStringLiteral("StringGrid%1").arg(gi == 0 ? 1 : gi == 1 ? 10 : 20));
            dg->setColumnCount(1);
            dg->setHorizontalHeaderLabels({QStringLiteral("DISCIPLINAS")});
            dg->setColumnWidth(0, 138);
            dg->setFixedWidth(142);
            disciplineGrids_[gi] = dg;
            auto* dcol = new QVBoxLayout;
            dcol->addWidget(new QLabel(QString(), inner));
            dcol->addWidget(dg);
            row->addLayout(dcol);
            for (int serie : RecordYears(g)) {
                auto* col = new QVBoxLayout;
                auto* caption = new QLabel(RecordCaption(g, serie), inner);
                caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
                col->addWidget(caption);
                auto* yg = fichaGrid(inner, QStringLiteral("grade%1_%2").arg(gi).arg(serie));
                yg->setColumnCount(8);
                yg->setHorizontalHeaderLabels({QString(), QStringLiteral("1º B"), QStringLiteral("2º B"),
                                               QStringLiteral("3º B"), QStringLiteral("4º B"), QStringLiteral("N A"),
                                               QStringLiteral("REC"), QStringLiteral("R F")});
                // Column 0 is blank and hidden, so the seven values go in columns 1 to 7. This is
                // why fillGroup writes to column k + 1.
                yg->setColumnHidden(0, true);
                for (int c = 1; c < 8; ++c) yg->setColumnWidth(c, 32);
                // The width covers the seven visible columns of 32 pixels plus the frame on both
                // sides: 224 + 2 × frame.
                yg->setFixedWidth(7 * 32 + 2 * yg->frameWidth());
                col->addWidget(yg);
                row->addLayout(col);
                // The grids are appended in RecordYears order. yearGrid finds a grid with indexOf
                // on that same list, and fillGroup pairs grid y with data.years[y].
                yearGrids_[gi].append(yg);
            }
            row->addStretch(1);
            v->addLayout(row);
            // A click on a discipline picks the same row in the group's years.
            connect(dg, &QTableWidget::currentCellChanged, this, [this, gi](int r) {
                for (QTableWidget* yg : yearGrids_[gi])
                    if (r >= 0 && r < yg->rowCount()) yg->selectRow(r);
            });
        }
        v->addStretch(1);
        scroll->setWidget(inner);
        tabs_->addTab(scroll, caption);
    };
    page(QStringLiteral("ENSINO FUNDAMENTAL"), {0, 1});
    page(QStringLiteral("ENSINO MÉDIO"), {2});
    tabs_->setCurrentIndex(0);
    // The record is loaded once on construction. After that, only F5 or the refresh button reload
    // it.
    btnAtualizarClick();
}

void TfrmFichaIndividual::btnAtualizarClick() {
    // The memo is cleared before anything else. On a database error the memo stays empty while the
    // grids keep the contents of the previous refresh.
    memo_->clear();
    try {
        db::Database& db = db::Database::main();
        // With no parameter row, value_or gives an empty row. QtDigNotas then reads 0, and
        // BuildStudentRecord rounds to two decimals, since only 1 selects one decimal.
        const db::Row p = db.first(QStringLiteral("select QtDigNotas, parecer, validadeparecer from cadparametos "
                                                  "limit 1"))
                              .value_or(db::Row{});
        const db::Row company =
            db.first(QStringLiteral("select fantasia, cidade from cadempresa limit 1")).value_or(db::Row{});
        // These keys become the print parameters for both layouts, together with the layout hashes
        // of `record_`.
        header_ = {
            {QStringLiteral("aluno"), student_.value("cliente").toString()},
            {QStringLiteral("nomeEscola"), company.value("fantasia").toString()},
            {QStringLiteral("municipio"), company.value("cidade").toString()},
            {QStringLiteral("parecer"), p.value("parecer").toString()},
            {QStringLiteral("validade"), fichaDate(p.value("validadeparecer"))},
            {QStringLiteral("mae"), student_.value("mae").toString()},
            {QStringLiteral("pai"), student_.value("pai").toString()},
            {QStringLiteral("naturalidade"), student_.value("naturalidade").toString()},
            {QStringLiteral("nacionalidade"), student_.value("nacionalidade").toString()},
            {QStringLiteral("nascimento"), fichaDate(student_.value("dtnascimento"))},
        };
        // `record_` is replaced only when both the load and the build succeed. Before that, a
        // throw leaves the previous record, and so the previous prints, in place.
        record_ = BuildStudentRecord(LoadRecordRows(db, student_.value("codcli").toInt()),
                                     p.value("QtDigNotas").toInt());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    for (int gi = 0; gi < 3; ++gi) fillGroup(gi);
    memo_->setPlainText(record_.periodo.join(QLatin1Char('\n')));
    // Disciplines left out of every group are collected and warned about together, once per
    // refresh.
    QStringList leftOut;
    for (const RecordGroupData& g : record_.groups) leftOut << g.leftOut;
    if (!leftOut.isEmpty())
        ui::Dialogs::warn(QStringLiteral("Estas disciplinas não cabem nas linhas da ficha e não serão impressas: %1.")
                              .arg(leftOut.join(QStringLiteral(", "))),
                          ui::Dialogs::attention(), this);
}

// Resizes one group's discipline grid and year grids to the group's discipline count and writes
// each cell's printed text.
void TfrmFichaIndividual::fillGroup(int gi) {
    const RecordGroupData& data = record_.groups[gi];
    QTableWidget* dg = disciplineGrids_[gi];
    const int rows = int(data.disciplines.size());
    // Each row is 15 pixels, and at least one row is counted so an empty group still shows a blank
    // line. For example, 12 disciplines give 180 + header height + 2 × frame.
    const int height =
        15 * std::max(rows, 1) + dg->horizontalHeader()->sizeHint().height() + 2 * dg->frameWidth();
    dg->setRowCount(rows);
    dg->setFixedHeight(height);
    for (int r = 0; r < rows; ++r) dg->setItem(r, 0, new QTableWidgetItem(data.disciplines[r].disciplinah));
    for (int y = 0; y < yearGrids_[gi].size(); ++y) {
        QTableWidget* yg = yearGrids_[gi][y];
        // Contents are cleared before resizing, so a year with no data (y beyond data.years) shows
        // only blank rows.
        yg->clearContents();
        yg->setRowCount(rows);
        yg->setFixedHeight(height);
        if (y >= data.years.size()) continue;
        const RecordYear& year = data.years[y];
        // The loop stops at whichever is shorter, the discipline count or the year's cell list, so
        // a short cell list leaves the remaining rows blank.
        for (int r = 0; r < rows && r < year.cells.size(); ++r) {
            const RecordCells& c = year.cells[r];
            const QStringList values{c.n1, c.n2, c.n3, c.n4, c.na, c.rec, c.rf};
            for (int k = 0; k < values.size(); ++k) {
                auto* item = new QTableWidgetItem(values[k]);
                item->setTextAlignment(Qt::AlignCenter);
                yg->setItem(r, k + 1, item);
            }
        }
    }
}

QString TfrmFichaIndividual::periodo() const { return memo_->toPlainText(); }

QTableWidget* TfrmFichaIndividual::yearGrid(RecordGroup group, int serie) const {
    // The group's index is its position in kRecordGroups, the same index used for disciplineGrids_
    // and yearGrids_.
    const int gi = int(std::find(kRecordGroups.begin(), kRecordGroups.end(), group) - kRecordGroups.begin());
    // A year of study outside the group gives -1, and QList::value returns nullptr for any
    // position past the list's end.
    const int at = int(RecordYears(group).indexOf(serie));
    return at >= 0 ? yearGrids_[gi].value(at) : nullptr;
}

QTableWidget* TfrmFichaIndividual::disciplineGrid(RecordGroup group) const {
    return disciplineGrids_[int(std::find(kRecordGroups.begin(), kRecordGroups.end(), group) - kRecordGroups.begin())];
}

bool TfrmFichaIndividual::btnImprimirClick() {
    // QHash::insert with another hash replaces shared keys, so the layout's own values win over
    // the header's. The print uses the data of the last successful refresh.
    QHash<QString, QString> parameters = header_;
    parameters.insert(record_.fundamental);
    print::Preview(*FichaFundamental(parameters, NationalSeal()));
    return true;
}

bool TfrmFichaIndividual::imprimirMedioClick() {
    QHash<QString, QString> parameters = header_;
    parameters.insert(record_.medio);
    print::Preview(*FichaMedio(parameters, NationalSeal()));
    return true;
}

// F5 refreshes; any other key goes to the base window.
bool TfrmFichaIndividual::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        btnAtualizarClick();
        return true;
    }
    return false;
}

}  // namespace tessaly::transcripts
