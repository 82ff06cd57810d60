/*
 * Builds the birthday list window with two tabs. In "Listagem", two dd/mm/yyyy boxes, an optional
 * class filter and "Pesquisar" load the grid; "Detalhes" shows read-only boxes for the grid's
 * current row, with "Anterior"/"Próximo" moving through the rows. btnPesquisarClick is the only
 * loader: the constructor, the filter checkbox, the class chooser and "Imprimir" all go through
 * it, and "Imprimir" prints only when it succeeds. kDetails and details_ hold their entries in the
 * same order, so box i always shows column kDetails[i].column. The navigation buttons are visible
 * only while "Detalhes" is the current tab.
 */
#include "students/lists/TfrmRelacaoAniversariantes.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "print/PrintSink.h"
#include "students/ListWindowParts.h"
#include "students/lists/ListWindowHelpers.h"
#include "students/lists/StudentListPrints.h"
#include "students/lists/StudentLists.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

namespace {

// The columns of "Detalhes": caption, column, whether it is a date.
struct Detail {
    // Read with QString::fromUtf8, so accented captions must be UTF-8.
    const char* caption;
    // The column name read from the model row. It also gives the box's object name, "edt_"
    // followed by this text.
    const char* column;
    // When true, the value is shown through BrDate as a day/month/year text instead of its raw
    // string.
    bool date;
};
// The order here sets both the rows of the form and the index fillDetails uses to pair each box
// with its column.
const Detail kDetails[] = {
    {"Código:", "codcli", false},
    {"Aluno:", "cliente", false},
    {"Endereço:", "endereco", false},
    {"Bairro:", "bairro", false},
    {"Cidade:", "cidade", false},
    {"UF:", "uf", false},
    {"CEP:", "cep", false},
    {"Telefone 1:", "tel1", false},
    {"Telefone 2:", "tel2", false},
    {"Telefone 3:", "tel3", false},
    {"Data de Cadastro:", "dtcadastro", true},
    {"Data de Nascimento:", "dtnascimento", true},
    {"Última Visita:", "dtultvisita", true},
    {"Primeiro Atendimento:", "dtprimeiroservico", true},
};

// Creates a date box whose mask keeps both slashes fixed and shows "_" in unfilled digit places,
// prefilled with the given date in the BrDate format.
QLineEdit* NewDateBox(QWidget* parent, const QString& objectName, const QDate& date) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setInputMask(QStringLiteral("99/99/9999;_"));
    box->setText(BrDate(date));
    box->setMaximumWidth(110);
    return box;
}

}  // namespace

TfrmRelacaoAniversariantes::TfrmRelacaoAniversariantes(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelacaoAniversariantes"));
    setWindowTitle(QStringLiteral("Relação de Aniversariantes"));
    resize(860, 600);
    const auto buttons = addButtonRow(TopBarLayout(this),
                                      {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Sair"), QStringLiteral("btnSair")}},
                                      1);
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmRelacaoAniversariantes::btnImprimirClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    layout->addWidget(tabs_);

    // "Listagem"
    auto* list = new QWidget(tabs_);
    auto* listLayout = new QVBoxLayout(list);
    auto* search = new QHBoxLayout;
    const QDate today = Clock::today();
    // The list starts on a three-day window: yesterday to tomorrow.
    from_ = NewDateBox(list, QStringLiteral("edtData1"), today.addDays(-1));
    to_ = NewDateBox(list, QStringLiteral("edtData2"), today.addDays(1));
    auto* searchButton = new QPushButton(QStringLiteral("Pesquisar"), list);
    searchButton->setObjectName(QStringLiteral("btnPesquisar"));
    // Not an auto-default button, so pressing Enter in a date box does not run a search by way of
    // the dialog's default button.
    searchButton->setAutoDefault(false);
    filter_ = new QCheckBox(QStringLiteral("Filtrar por Turma"), list);
    filter_->setObjectName(QStringLiteral("chkFiltrarTurma"));
    class_ = new ClassChooser(ClassListKind::ByName, list);
    // The chooser stays disabled until the filter is ticked.
    class_->setEnabled(false);
    search->addWidget(new QLabel(QStringLiteral("De:"), list));
    search->addWidget(from_);
    search->addWidget(new QLabel(QStringLiteral("Até:"), list));
    search->addWidget(to_);
    search->addWidget(searchButton);
    search->addSpacing(16);
    search->addWidget(filter_);
    search->addWidget(new QLabel(QStringLiteral("Selecione a Turma:"), list));
    search->addWidget(class_);
    search->addStretch(1);
    listLayout->addLayout(search);
    model_ = new ui::QueryModel(this);
    grid_ = NewListGrid(list, model_, {QStringLiteral("Código"), QStringLiteral("Aluno")}, {80});
    grid_->setItemDelegateForColumn(0, new ui::CodeDelegate(QStringLiteral("00000"), grid_));
    ShowFirstColumns(grid_, 2);
    // Odd rows white on grey, the others black on white.
    ui::SetRowColours(grid_,
                      {[](const QModelIndex& i) { return i.row() % 2 == 1 ? QColor(Qt::gray) : QColor(Qt::white); },
                       [](const QModelIndex& i) { return i.row() % 2 == 1 ? QColor(Qt::white) : QColor(Qt::black); }});
    listLayout->addWidget(grid_, 1);
    tabs_->addTab(list, QStringLiteral("Listagem"));

    // "Detalhes"
    auto* detail = new QWidget(tabs_);
    auto* detailLayout = new QVBoxLayout(detail);
    auto* form = new QFormLayout;
    // One read-only box per kDetails entry, appended to details_ in the same order.
    for (const Detail& d : kDetails) {
        auto* box = new QLineEdit(detail);
        box->setObjectName(QStringLiteral("edt_") + QString::fromLatin1(d.column));
        box->setReadOnly(true);
        form->addRow(QString::fromUtf8(d.caption), box);
        details_.append(box);
    }
    detailLayout->addLayout(form);
    auto* moves = new QHBoxLayout;
    previous_ = new QPushButton(QStringLiteral("Anterior"), detail);
    previous_->setObjectName(QStringLiteral("btnAnterior"));
    next_ = new QPushButton(QStringLiteral("Próximo"), detail);
    next_->setObjectName(QStringLiteral("btnProximo"));
    previous_->setAutoDefault(false);
    next_->setAutoDefault(false);
    moves->addWidget(previous_);
    moves->addWidget(next_);
    moves->addStretch(1);
    detailLayout->addLayout(moves);
    detailLayout->addStretch(1);
    tabs_->addTab(detail, QStringLiteral("Detalhes"));

    connect(searchButton, &QPushButton::clicked, this, &TfrmRelacaoAniversariantes::btnPesquisarClick);
    // Ticking the filter enables the chooser and, when no class is chosen yet but classes exist,
    // selects the first one so the search has a class. Unticking disables it. Either way the list
    // is searched again.
    connect(filter_, &QCheckBox::clicked, this, [this] {
        class_->setEnabled(filter_->isChecked());
        if (filter_->isChecked() && class_->currentIndex() < 0 && !class_->classes().isEmpty())
            class_->setCurrentIndex(0);
        btnPesquisarClick();
    });
    connect(class_, &ClassChooser::chosen, this, &TfrmRelacaoAniversariantes::btnPesquisarClick);
    connect(grid_, &QTableView::doubleClicked, this, &TfrmRelacaoAniversariantes::showDetails);
    connect(previous_, &QPushButton::clicked, this, [this] { move(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { move(1); });
    // Tab 1 is "Detalhes". Its boxes are refilled on every switch, so they match the current row
    // even when the tab is chosen by hand.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        previous_->setVisible(tab == 1);
        next_->setVisible(tab == 1);
        if (tab == 1) fillDetails();
    });

    // The chooser holds the classes of the current year, the same year the birthday statement is
    // given.
    class_->load(today.year());
    tabs_->setCurrentIndex(0);
    previous_->setVisible(false);
    next_->setVisible(false);
    btnPesquisarClick();
}

// Returns false without touching the grid when the filter is ticked with no classes or a date is
// invalid. Otherwise it returns LoadGrid's result.
bool TfrmRelacaoAniversariantes::btnPesquisarClick() {
    // With no classes to choose from, the filter is unticked and the chooser disabled, so the next
    // search lists every class.
    if (filter_->isChecked() && class_->classes().isEmpty()) {
        ui::Dialogs::warn(QStringLiteral("Não há Turma selecionada"), ui::Dialogs::attention(), this);
        filter_->setChecked(false);
        class_->setEnabled(false);
        return false;
    }
    const QDate from = ParseBrDate(from_->text());
    const QDate to = ParseBrDate(to_->text());
    if (!from.isValid() || !to.isValid()) {
        // Only one box is reported, and it is always from_ when both are invalid. For example,
        // "31/02/2024" in the first box and nothing in the second reports the first.
        QLineEdit* bad = from.isValid() ? to_ : from_;
        const QString typed = bad->text();
        // A box without any digit counts as empty and gets the general message. Otherwise the
        // typed text is quoted back to the user.
        const bool empty = !typed.contains(QRegularExpression(QStringLiteral("\\d")));
        ui::Dialogs::warn(empty ? QStringLiteral("Informe as duas datas no formato dd/mm/aaaa.")
                                : QStringLiteral("A data \"%1\" não é válida. Informe as duas datas no formato "
                                                 "dd/mm/aaaa.")
                                      .arg(typed),
                          ui::Dialogs::attention(), this);
        bad->setFocus();
        return false;
    }
    // 0 means no class restriction. It is passed whenever the filter is unticked.
    const int codturma = filter_->isChecked() ? class_->codturma() : 0;
    // The year given is today's, not the year typed in either date. Only the days and months of
    // the two boxes bound the search.
    return LoadGrid(grid_, model_, BirthdayStatement(from, to, Clock::today().year(), codturma), this);
}

void TfrmRelacaoAniversariantes::btnImprimirClick() {
    if (!btnPesquisarClick()) return;
    // The printed class is "TODAS" unless the filter is ticked with a class chosen. The dates go
    // to the report as typed text, after the search has accepted them.
    const QString turma = filter_->isChecked() && class_->codturma() > 0 ? class_->turma() : QStringLiteral("TODAS");
    print::Preview(BirthdayReport(ModelRows(model_), from_->text(), to_->text(), turma));
}

void TfrmRelacaoAniversariantes::showDetails() {
    tabs_->setCurrentIndex(1);
    fillDetails();
}

// Out-of-range steps are ignored, so the first and last rows stay put. With no current row, row()
// is -1: "Próximo" goes to row 0 and "Anterior" does nothing.
void TfrmRelacaoAniversariantes::move(int step) {
    const int row = grid_->currentIndex().row() + step;
    if (row < 0 || row >= model_->rowCount()) return;
    grid_->setCurrentIndex(model_->index(row, 0));
    fillDetails();
}

void TfrmRelacaoAniversariantes::fillDetails() {
    const QModelIndex index = grid_->currentIndex();
    // With no current row an empty row is used, which blanks every box.
    const db::Row row = index.isValid() ? model_->rowAt(index.row()) : db::Row{};
    for (int i = 0; i < details_.size(); ++i) {
        const QVariant v = row.value(QString::fromLatin1(kDetails[i].column));
        details_.at(i)->setText(kDetails[i].date ? BrDate(v.toDate()) : v.toString());
    }
}

}  // namespace tessaly::students
