/*
 * Lists and prints, per school period and class, the students passed by the prize. Periods come
 * from cadperiodoletivo into yearRows_, whose order matches the period combo. Choosing a period
 * fills its labels, reads that period's classes into classRows_ with the same index pairing,
 * enables the class combo and empties the grid. Choosing a class, or clicking the box for
 * transferred and dropped students, lists the students. "Imprimir" or F4 reads the list again
 * through LoadPrizeList and previews it.
 */
#include "grades/prints/TfrmRelPremio.h"

#include "core/Fixed4.h"
#include "grades/prints/PrizeList.h"
#include "print/PrintSink.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ShownValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::grades::prints {

TfrmRelPremio::TfrmRelPremio(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelPremio"));
    setWindowTitle(QStringLiteral("Alunos Aprovados por Prêmio"));
    resize(860, 620);
    addTitle(QStringLiteral("Alunos Aprovados por Prêmio"));
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Imprimir [F4]"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Pesquisa [F1]"), QStringLiteral("btnPesquisa")},
                                       {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    // Imprimir and Sair are wired here; F4 reaches the print through handleKey.
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmRelPremio::btnImprimirClick);
    connect(buttons.at(2), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    auto* choices = new QHBoxLayout;
    auto* yearBox = new QGroupBox(QStringLiteral("Selecione o Período Letivo Desejado:"), workArea());
    auto* yf = new QFormLayout(yearBox);
    years_ = new QComboBox(yearBox);
    years_->setObjectName(QStringLiteral("dblPeriodo"));
    yearNumber_ = new QLabel(yearBox);
    yearText_ = new QLabel(yearBox);
    yearStart_ = new QLabel(yearBox);
    yearEnd_ = new QLabel(yearBox);
    yf->addRow(years_);
    yf->addRow(QStringLiteral("Ano Letivo:"), yearNumber_);
    yf->addRow(QStringLiteral("Descrição.:"), yearText_);
    yf->addRow(QStringLiteral("Início:"), yearStart_);
    yf->addRow(QStringLiteral("Fim...:"), yearEnd_);
    auto* classBox = new QGroupBox(QStringLiteral("Selecione a Turma Desejada:"), workArea());
    auto* cf = new QFormLayout(classBox);
    classes_ = new QComboBox(classBox);
    classes_->setObjectName(QStringLiteral("dblTurma"));
    // The class combo stays off until a period is chosen; chooseYear enables it.
    classes_->setEnabled(false);
    serie_ = new QLabel(classBox);
    turno_ = new QLabel(classBox);
    cf->addRow(classes_);
    cf->addRow(QStringLiteral("Série.:"), serie_);
    cf->addRow(QStringLiteral("Turno.:"), turno_);
    choices->addWidget(yearBox, 1);
    choices->addWidget(classBox, 1);
    layout->addLayout(choices);

    auto* options = new QHBoxLayout;
    points_ = new QLabel(workArea());
    points_->setObjectName(QStringLiteral("lblPontuacao"));
    withLeft_ = new QCheckBox(QStringLiteral("Mostrar Alunos Transferidos e Desistentes"), workArea());
    withLeft_->setObjectName(QStringLiteral("chkTransferidos"));
    options->addWidget(new QLabel(QStringLiteral("Pontuação Anual:"), workArea()));
    options->addWidget(points_);
    options->addStretch(1);
    options->addWidget(withLeft_);
    layout->addLayout(options);

    model_ = new ui::QueryModel(this);
    grid_ = new QTableView(workArea());
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(grid_);
    grid_->setModel(model_);
    layout->addWidget(grid_, 1);

    // activated fires only on a user choice, so the setCurrentIndex(-1) resets in loadYears and
    // chooseYear do not run a listing.
    connect(years_, qOverload<int>(&QComboBox::activated), this, &TfrmRelPremio::chooseYear);
    connect(classes_, qOverload<int>(&QComboBox::activated), this, &TfrmRelPremio::chooseClass);
    connect(withLeft_, &QCheckBox::clicked, this, &TfrmRelPremio::listStudents);

    // The annual points are read once and shown with two places. A database error leaves the label
    // empty, and the window still loads its periods.
    try {
        const QVariant points =
            db::Database::main().scalar(QStringLiteral("select pontuacaoanual from cadparametos limit 1"));
        points_->setText(Fixed4::fromVariant(points).format(2));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    loadYears();
}

void TfrmRelPremio::loadYears() {
    // On a database error yearRows_ keeps what it had, which is empty on opening, and the combo is
    // rebuilt from it; each combo index is the matching yearRows_ index.
    try {
        yearRows_ = db::Database::main().rows(
            QStringLiteral("select codletivo, descricao, inicio, fim from cadperiodoletivo order by codletivo desc"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    years_->clear();
    for (const db::Row& r : yearRows_) years_->addItem(r.value(QStringLiteral("descricao")).toString());
    years_->setCurrentIndex(-1);  // nothing listed until a year and a class are chosen
}

int TfrmRelPremio::year() const {
    const int i = years_->currentIndex();
    // 0 stands for no period: either there is no current item or the index falls outside
    // yearRows_.
    return i >= 0 && i < yearRows_.size() ? yearRows_.at(i).value(QStringLiteral("codletivo")).toInt() : 0;
}

db::Row TfrmRelPremio::currentClass() const {
    const int i = classes_->currentIndex();
    // An empty Row means no class, which listStudents and the print test with isEmpty.
    return i >= 0 && i < classRows_.size() ? classRows_.at(i) : db::Row{};
}

void TfrmRelPremio::chooseYear(int index) {
    // Out-of-range indexes are ignored.
    if (index < 0 || index >= yearRows_.size()) return;
    const db::Row& r = yearRows_.at(index);
    yearNumber_->setText(ui::StoredText(r.value(QStringLiteral("codletivo"))));
    yearText_->setText(r.value(QStringLiteral("descricao")).toString());
    yearStart_->setText(ui::FormatDate(r.value(QStringLiteral("inicio"))));
    yearEnd_->setText(ui::FormatDate(r.value(QStringLiteral("fim"))));
    try {
        // A failed read leaves no classes, so the combo comes up empty but enabled.
        classRows_ = PrizeListClasses(db::Database::main(), year());
    } catch (const db::DbError& e) {
        classRows_.clear();
        ui::Dialogs::dbError(e, this);
    }
    classes_->clear();
    for (const db::Row& c : classRows_) classes_->addItem(c.value(QStringLiteral("turma")).toString());
    // No class is current after a new period, so the class labels and the grid are cleared too;
    // otherwise the previous class's list would stay under the new period.
    classes_->setCurrentIndex(-1);
    classes_->setEnabled(true);
    serie_->clear();
    turno_->clear();
    model_->close();
}

void TfrmRelPremio::chooseClass(int index) {
    if (index < 0 || index >= classRows_.size()) return;
    // Série shows the class's turma field and Turno its turno field.
    serie_->setText(classRows_.at(index).value(QStringLiteral("turma")).toString());
    turno_->setText(classRows_.at(index).value(QStringLiteral("turno")).toString());
    listStudents();
}

void TfrmRelPremio::listStudents() {
    const db::Row cls = currentClass();
    // Without both a period and a class the grid is emptied; the checkbox calls this too, so it
    // empties rather than lists when nothing is chosen.
    if (year() == 0 || cls.isEmpty()) {
        model_->close();
        return;
    }
    const ListStatement list =
        PrizeListStudents(year(), cls.value(QStringLiteral("codturmas")).toInt(), withLeft_->isChecked());
    try {
        model_->setHeaders({QStringLiteral("Num. Chamada"), QStringLiteral("Cód. Aluno"), QStringLiteral("Matrícula"),
                            QStringLiteral("Aluno")});
        // PrizeListStudents's statement runs as a subquery, so the grid gets exactly these four
        // columns in this order whatever else the statement selects; its parameters pass through
        // unchanged.
        model_->load(QStringLiteral("select numchamada, codcli, codmatricula, cliente from (%1) premio").arg(list.sql),
                     list.params);
    } catch (const db::DbError& e) {
        model_->close();
        ui::Dialogs::dbError(e, this);
    }
    // Widths are set even after a failed load.
    grid_->setColumnWidth(0, 100);
    grid_->setColumnWidth(1, 90);
    grid_->setColumnWidth(2, 90);
}

void TfrmRelPremio::btnImprimirClick() {
    const db::Row cls = currentClass();
    // Unlike the listing, a missing period or class is reported to the user.
    if (year() == 0 || cls.isEmpty()) {
        ui::Dialogs::info(QStringLiteral("Selecione o período letivo e a turma."), ui::Dialogs::attention(), this);
        return;
    }
    try {
        // The printed rows come from a fresh read with the same period, class and checkbox, not
        // from the grid's model.
        const auto students = LoadPrizeList(db::Database::main(), year(),
                                            cls.value(QStringLiteral("codturmas")).toInt(), withLeft_->isChecked());
        print::Preview(*PrizeListPage(students, cls.value(QStringLiteral("turma")).toString(),
                                      cls.value(QStringLiteral("turno")).toString(), year(), PrintStamp::now()));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmRelPremio::handleKey(QKeyEvent* event) {
    // F4 prints; every other key goes to the base window.
    if (event->key() == Qt::Key_F4) {
        btnImprimirClick();
        return true;
    }
    return ui::BaseWindow::handleKey(event);
}

}  // namespace tessaly::grades::prints
