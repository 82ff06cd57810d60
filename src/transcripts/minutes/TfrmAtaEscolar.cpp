/*
 * A dialog for choosing a school year and a class, listing the class's students, renumbering their
 * roll calls and printing the school minutes. Choosing a year refills the class list and clears
 * the students. Choosing a class or an order loads the students with LoadMinutesStudents, together
 * with the class name, shift and grade level used on the page. Printing checks the conclusion
 * date, builds the minutes with MakeClassMinutes, asks before leaving out columns beyond
 * kMinutesGradeColumns, reads the chosen establishment and previews the AtaEscolar layout. The
 * loaded_ flag stops both renumbering and printing until a class's students have loaded.
 */
#include "transcripts/minutes/TfrmAtaEscolar.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "print/PrintSink.h"
#include "shell/ProgramStart.h"
#include "transcripts/Certificates.h"
#include "transcripts/minutes/MinutesLayout.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly::transcripts {

namespace {
// The same day/month/year pattern the conclusion field's input mask takes.
QString ataDateText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString ataDateMessage() {
    return QStringLiteral("A data de conclusão não é uma data válida. Informe-a como dd/mm/aaaa.");
}
}  // namespace

TfrmAtaEscolar::TfrmAtaEscolar(QWidget* parent) : BaseWindow(parent) {
    setObjectName(QStringLiteral("TfrmAtaEscolar"));
    setWindowTitle(QStringLiteral("Ata Escolar"));
    resize(1000, 640);
    addTitle(QStringLiteral("Ata Escolar"));
    // The buttons come back in the order given: index 0 prints, index 1 closes.
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Imprimir Ata [F3]"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    connect(buttons[0], &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QHBoxLayout(workArea());
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 0);
    auto* form = new QFormLayout;
    left->addLayout(form);
    years_ = new QComboBox(workArea());
    years_->setObjectName(QStringLiteral("dbAno"));
    classes_ = new QComboBox(workArea());
    classes_->setObjectName(QStringLiteral("dbTurma"));
    order_ = new QComboBox(workArea());
    order_->setObjectName(QStringLiteral("cbOrdem"));
    order_->addItems({QStringLiteral("NOME DO ALUNO"), QStringLiteral("Nº DA CHAMADA")});
    // Enabled by chooseYear only once a year yields some class.
    order_->setEnabled(false);
    form->addRow(QStringLiteral("ANO LETIVO"), years_);
    form->addRow(QStringLiteral("TURMA"), classes_);
    form->addRow(QStringLiteral("ORDENAR POR"), order_);

    auto* options = new QGroupBox(QStringLiteral("Opções da ata"), workArea());
    auto* of = new QFormLayout(options);
    secretary_ = new QLineEdit(options);
    secretary_->setObjectName(QStringLiteral("edtSecretario"));
    secretary_->setMinimumWidth(260);
    of->addRow(QStringLiteral("NOME DO(A) SECRETÁRIO(A)"), secretary_);
    auto* logos = new QWidget(options);
    auto* logosLayout = new QHBoxLayout(logos);
    logosLayout->setContentsMargins(0, 0, 0, 0);
    // Not kept as a member: second_ alone decides which establishment columns are read.
    auto* first = new QRadioButton(QStringLiteral("Colégio"), logos);
    first->setObjectName(QStringLiteral("rbColegio"));
    first->setChecked(true);
    second_ = new QRadioButton(QStringLiteral("Escola"), logos);
    second_->setObjectName(QStringLiteral("rbEscola"));
    logosLayout->addWidget(first);
    logosLayout->addWidget(second_);
    of->addRow(QStringLiteral("LOGO MARCA"), logos);
    conclusion_ = new QLineEdit(options);
    conclusion_->setObjectName(QStringLiteral("edtConclusao"));
    conclusion_->setInputMask(ui::EditMask(QStringLiteral("!99/99/0000;1;_")).inputMask());
    // Defaults to 27 November of the year before today; chooseYear moves it into the chosen year.
    conclusion_->setText(ataDateText(QDate(Clock::today().year() - 1, 11, 27)));
    of->addRow(QStringLiteral("DT. CONCLUSÃO:"), conclusion_);
    // Replaced by loadClassStudents according to the class's grade level.
    workload_ = new QLineEdit(QStringLiteral("1040"), options);
    workload_->setObjectName(QStringLiteral("edtCarga"));
    of->addRow(QStringLiteral("Carga Horária"), workload_);
    onlyClass_ = new QCheckBox(QStringLiteral("Considerar somente as diciplinas da turma"), options);
    onlyClass_->setObjectName(QStringLiteral("chkDisciplinasTurma"));
    of->addRow(onlyClass_);
    left->addWidget(options);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    layout->addLayout(right, 1);
    grid_ = new QTableView(workArea());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    model_ = new QStandardItemModel(0, 2, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("CHAMADA"), QStringLiteral("ALUNO")});
    grid_->setModel(model_);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionsClickable(true);
    // A header click sorts students_ and rebuilds the model; the model itself does no sorting.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortByColumn(c); });
    auto* renumber = new QAction(QStringLiteral("Organizar o Número da Chamada"), grid_);
    renumber->setObjectName(QStringLiteral("OrganizaroNmerodaChamada1"));
    connect(renumber, &QAction::triggered, this, [this] { renumberClick(); });
    // With ActionsContextMenu a right click on the grid shows this action.
    grid_->addAction(renumber);
    right->addWidget(new QLabel(QStringLiteral("Botão direito sobre a lista: organizar o número da chamada"),
                                workArea()));
    right->addWidget(grid_, 1);

    // A database error is shown and the dialog still opens with whatever loaded.
    try {
        for (const db::Row& r : db::Database::main().rows(
                 QStringLiteral("select codletivo, descricao from cadperiodoletivo order by codletivo desc")))
            years_->addItem(QStringLiteral("%1 - %2").arg(r.value("codletivo").toString(),
                                                          r.value("descricao").toString()),
                            r.value("codletivo"));
        secretary_->setText(
            db::Database::main().scalar(QStringLiteral("select secretario from cadparametos limit 1")).toString());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // No year is current at first; activated is emitted only when the user picks, not by
    // setCurrentIndex.
    years_->setCurrentIndex(-1);
    connect(years_, &QComboBox::activated, this, [this](int i) { chooseYear(years_->itemData(i).toInt()); });
    connect(classes_, &QComboBox::activated, this, [this](int i) { chooseClass(classes_->itemData(i).toInt()); });
    connect(order_, &QComboBox::activated, this, [this] { loadClassStudents(); });
}

void TfrmAtaEscolar::chooseYear(int codletivo) {
    year_ = codletivo;
    const int at = years_->findData(codletivo);
    if (at >= 0) years_->setCurrentIndex(at);
    // The class and the students are cleared first, so loaded_ stays false if the year has no
    // classes.
    classes_->clear();
    class_ = 0;
    students_.clear();
    loaded_ = false;
    showStudents();
    try {
        db::Database& db = db::Database::main();
        QList<db::Row> rows = db.rows(QStringLiteral("select codturmas, turma from cadturmas where codperiodoletivo = "
                                                     ":ano and length(trim(turma)) > 2 order by turma"),
                                      {{QStringLiteral("ano"), codletivo}});
        if (rows.isEmpty())  // the classes kept without a year
            rows = db.rows(QStringLiteral("select codturmas, turma from cadturmas where codperiodoletivo is null "
                                          "and length(trim(turma)) > 2 order by turma"));
        for (const db::Row& r : rows) classes_->addItem(r.value("turma").toString(), r.value("codturmas"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    classes_->setCurrentIndex(-1);
    // The order choice is offered only when the year has classes.
    order_->setEnabled(classes_->count() > 0);
    // The conclusion date keeps its day and month in the chosen year.
    const auto typed = TypedDate(conclusion_->text());
    // With a date that cannot be read, the warning appears but the new class list stays.
    if (!typed) {
        ui::Dialogs::warn(ataDateMessage(), ui::Dialogs::attention(), this);
        return;
    }
    // The day is capped at the month's length: 29/02/2024 moved to 2025 gives 28/02/2025; if the
    // result is not a valid date the text stays as it was.
    const QDate moved(codletivo, typed->month(), std::min(typed->day(), QDate(codletivo, typed->month(), 1).daysInMonth()));
    if (moved.isValid()) conclusion_->setText(ataDateText(moved));
}

void TfrmAtaEscolar::chooseClass(int codturmas) {
    // Kept even if the code is not in the list.
    class_ = codturmas;
    const int at = classes_->findData(codturmas);
    if (at >= 0) classes_->setCurrentIndex(at);
    loadClassStudents();
}

void TfrmAtaEscolar::setOrderByRoll(bool byRoll) {
    // Index 1 is "Nº DA CHAMADA".
    order_->setCurrentIndex(byRoll ? 1 : 0);
    loadClassStudents();
}

void TfrmAtaEscolar::chooseEstablishment(bool second) { second_->setChecked(second); }

void TfrmAtaEscolar::loadClassStudents() {
    // A class_ of 0 means no class is chosen yet.
    if (class_ == 0) return;
    try {
        db::Database& db = db::Database::main();
        students_ = LoadMinutesStudents(db, year_, class_, order_->currentIndex() == 1);
        const auto cls = db.first(QStringLiteral("select turma, turno, grauhistorico from cadturmas "
                                                 "where codturmas = :t"),
                                  {{QStringLiteral("t"), class_}});
        turma_ = cls ? cls->value("turma").toString() : QString();
        turno_ = cls ? cls->value("turno").toString() : QString();
        // Without a class row the level is 1. Level 1 gives 1040 hours and "Ensino Fundamental";
        // any other gives 1280 and "Ensino Médio" (page.medio).
        grau_ = cls ? cls->value("grauhistorico").toInt() : 1;
        // This overwrites any workload the user typed.
        workload_->setText(grau_ == 1 ? QStringLiteral("1040") : QStringLiteral("1280"));
        // Set only after both queries succeed.
        loaded_ = true;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // Forgets the header sort, so the next header click sorts ascending.
    sortColumn_ = -1;
    showStudents();
}

void TfrmAtaEscolar::showStudents() {
    model_->setRowCount(0);
    for (const MinutesStudent& s : students_) {
        auto* roll = new QStandardItem(QString::number(s.numchamada));
        roll->setTextAlignment(Qt::AlignCenter);
        model_->appendRow({roll, new QStandardItem(s.cliente)});
    }
    if (!students_.isEmpty()) grid_->selectRow(0);
}

void TfrmAtaEscolar::sortByColumn(int column) {
    if (column < 0 || column > 1) return;
    // A second click on a column already ascending sorts descending; any other click sorts
    // ascending. Three clicks on ALUNO give ascending, descending, ascending.
    const bool ascending = !(sortColumn_ == column && sortAscending_);
    const auto key = [column](const MinutesStudent& a, const MinutesStudent& b) {
        if (column == 0) return a.numchamada < b.numchamada;
        return StripAccents(a.cliente).compare(StripAccents(b.cliente), Qt::CaseInsensitive) < 0;
    };
    // Stable, so students with equal keys keep their current order.
    std::stable_sort(students_.begin(), students_.end(), [&](const MinutesStudent& a, const MinutesStudent& b) {
        return ascending ? key(a, b) : key(b, a);
    });
    sortColumn_ = column;
    sortAscending_ = ascending;
    grid_->horizontalHeader()->setSortIndicatorShown(true);
    grid_->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    showStudents();
}

int TfrmAtaEscolar::classCount() const { return classes_->count(); }
int TfrmAtaEscolar::classAt(int index) const { return classes_->itemData(index).toInt(); }
bool TfrmAtaEscolar::orderEnabled() const { return order_->isEnabled(); }
int TfrmAtaEscolar::studentCount() const { return int(students_.size()); }
// value() gives a default student for a row out of range: an empty name and roll number 0.
QString TfrmAtaEscolar::studentName(int row) const { return students_.value(row).cliente; }
int TfrmAtaEscolar::studentRoll(int row) const { return students_.value(row).numchamada; }

bool TfrmAtaEscolar::renumberClick() {
    if (!loaded_) {
        ui::Dialogs::warn(QStringLiteral("Escolha o ano letivo e a turma antes de organizar o número da chamada."),
                          ui::Dialogs::attention(), this);
        return false;
    }
    if (!ui::Dialogs::ask(QStringLiteral("Organizar número da chamada?"), ui::Dialogs::question(), this)) return false;
    QList<int> order;
    // The enrolments in the grid's current order, so the displayed sort decides the new numbers.
    for (const MinutesStudent& s : students_) order << s.codmatricula;
    try {
        // The count returned is not used; an enrolment that was skipped keeps its old number
        // through the default below.
        RenumberMinutesRoll(db::Database::main(), year_, class_, order);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // The list keeps the order it was numbered in.
    QHash<int, int> number;
    // Example: order [51, 40, 77] numbers 51 as 1, 40 as 2 and 77 as 3.
    for (int i = 0; i < order.size(); ++i) number.insert(order[i], i + 1);
    for (MinutesStudent& s : students_) s.numchamada = number.value(s.codmatricula, s.numchamada);
    showStudents();
    return true;
}

bool TfrmAtaEscolar::btnImprimirClick() {
    if (!loaded_) {
        ui::Dialogs::warn(QStringLiteral("Escolha o ano letivo e a turma antes de imprimir a ata."),
                          ui::Dialogs::attention(), this);
        return false;
    }
    // The date is checked before any database work.
    const auto conclusion = TypedDate(conclusion_->text());
    if (!conclusion) {
        ui::Dialogs::warn(ataDateMessage(), ui::Dialogs::attention(), this);
        conclusion_->setFocus();
        return false;
    }
    try {
        db::Database& db = db::Database::main();
        // Building the minutes first writes any missing annual averages to the database.
        const Minutes minutes = MakeClassMinutes(db, year_, class_, students_, onlyClass_->isChecked(),
                                                 order_->currentIndex() == 1);
        if (minutes.columns.size() > kMinutesGradeColumns) {
            QStringList left;
            // With 20 columns, the names of the 19th and 20th are listed as left out.
            for (int n = kMinutesGradeColumns; n < minutes.columns.size(); ++n) left << minutes.columns[n].disciplinah;
            if (!ui::Dialogs::ask(QStringLiteral("A ata tem %1 colunas de notas; ficarão de fora: %2. Imprimir assim "
                                                 "mesmo?")
                                      .arg(kMinutesGradeColumns)
                                      .arg(left.join(QStringLiteral(", "))),
                                  ui::Dialogs::question(), this))
                return false;
        }
        const bool second = second_->isChecked();
        // Both queries give their columns the same names, so the reads below serve either
        // establishment; with no row an empty Row gives empty values.
        const db::Row company =
            db.first(second ? QStringLiteral("select e.fantasia2 fantasia, e.logotipo2 logo, e.endereco2 endereco, "
                                             "e.bairro2 bairro, e.cidade2 cidade, e.uf2 uf from cadempresa e limit 1")
                            : QStringLiteral("select e.fantasia, e.logotipo logo, e.endereco, e.bairro, e.cidade, "
                                             "e.uf from cadempresa e limit 1"))
                .value_or(db::Row{});
        MinutesPage page;
        page.fantasia = company.value("fantasia").toString();
        page.endereco = company.value("endereco").toString();
        page.bairro = company.value("bairro").toString();
        page.cidade = company.value("cidade").toString();
        page.uf = company.value("uf").toString();
        page.logo = print::PageReport::loadPicture(
            shell::PhotoFilePath(shell::PhotoFolder(db), company.value("logo").toString()));
        page.turma = turma_;
        page.turno = turno_;
        page.conclusao = *conclusion;
        page.medio = grau_ != 1;
        page.carga = workload_->text();
        page.secretario = secretary_->text();
        // QtDigNotas is read again here and passed to the layout as stored.
        page.digits = db.scalar(QStringLiteral("select QtDigNotas from cadparametos limit 1")).toInt();
        // The report object lives until the end of this full expression, so it outlives the
        // preview call.
        print::Preview(*AtaEscolar(minutes, page));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    return true;
}

bool TfrmAtaEscolar::handleKey(QKeyEvent* event) {
    // F3 prints and the key counts as handled; every other key is left to the caller.
    if (event->key() == Qt::Key_F3) {
        btnImprimirClick();
        return true;
    }
    return false;
}

}  // namespace tessaly::transcripts
