/*
 * Defines the search windows used by the sales and product screens. Each class builds a
 * `ui::PickerDefinition` in a static function and hands it to the `ui::Picker` base constructor,
 * which does the searching and listing. The local helper covers the simple case of a starts-with
 * search over one name column of one table. The product pickers instead supply a `build` function
 * that writes the SQL for each typed text. In TfrmPesqProduto, a radio button and that function
 * share a `shared_ptr<bool>`, so the kind chosen is read at each search rather than fixed when the
 * window is built.
 */
#include "receivables/sales/SalePickers.h"

#include "core/Text.h"
#include "receivables/StudentPicker.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace tessaly::receivables::sales {

namespace {

// Uses the searched column as the default sort too. Callers override `orderBy` to add their key as
// a tie-break, so people or items with equal names keep a fixed order.
ui::PickerDefinition namedPicker(const QString& title, const QString& caption, const QList<ui::ListColumn>& columns,
                           const QString& from, const QString& searchColumn, const QString& key) {
    ui::PickerDefinition d;
    d.title = title;
    d.searchCaption = caption;
    d.list.columns = columns;
    d.list.from = from;
    d.list.searchColumns = {searchColumn};
    d.list.match = ui::SearchMatch::StartsWith;
    d.list.orderBy = searchColumn;
    d.keyColumn = key;
    return d;
}

}  // namespace

// Keeps everything from the program's shared student picker and replaces only the listed columns.
ui::PickerDefinition TfrmProcuraClientes::Definition() {
    // The program's student picker, showing what the counter needs to tell a student from another.
    ui::PickerDefinition d =
        StudentPickerDefinition(QStringLiteral("Procura de Aluno"), QStringLiteral("Digite o nome do aluno desejado:"));
    d.list.columns = {{"codcli", QStringLiteral("Código")},       ui::NameColumn("cliente", QStringLiteral("Cliente")),
                      {"endereco", QStringLiteral("Endereço")}, {"bairro", QStringLiteral("Bairro")},
                      {"cidade", QStringLiteral("Cidade")},     {"cpf", QStringLiteral("CPF")}};
    return d;
}

TfrmProcuraClientes::TfrmProcuraClientes(QWidget* parent) : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmProcuraClientes"));
    resize(900, 500);
}

ui::PickerDefinition TfrmPesquisaProdutos::Definition() {
    ui::PickerDefinition d;
    d.title = QStringLiteral("Pesquisa Produtos");
    d.searchCaption = QStringLiteral("Digite o nome do produto ou serviço");
    d.list.columns = {{"codprod", QStringLiteral("Código")},
                      ui::NameColumn("descricao", QStringLiteral("Descrição")),
                      {"punit", QStringLiteral("Preço"), ui::ColumnFormat::Money}};
    d.keyColumn = QStringLiteral("codprod");
    // The services at opening; a typed text looks anywhere in the name, in every kind.
    d.list.build = [](const QString& text) -> std::pair<QString, db::Params> {
        const QString select = QStringLiteral("select codprod, descricao, punit from cadprod ");
        if (text.isEmpty()) return {select + QStringLiteral("where revenda = 'N' order by descricao, codprod"), {}};
        return {select + QStringLiteral("where descricao like :busca order by descricao, codprod"),
                {{"busca", QStringLiteral("%") + LikeLiteral(text) + QStringLiteral("%")}}};
    };
    return d;
}

TfrmPesquisaProdutos::TfrmPesquisaProdutos(QWidget* parent) : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmPesquisaProdutos"));
    resize(700, 480);
}

ui::PickerDefinition TfrmPesqFuncVend::Definition() {
    ui::PickerDefinition d = namedPicker(QStringLiteral("Procura Funcionário"), QStringLiteral("Digite o nome do atendente:"),
                                   {{"codfunc", QStringLiteral("Código")}, ui::NameColumn("nome", QStringLiteral("Nome"))},
                                   QStringLiteral("cadfunc"), QStringLiteral("nome"), QStringLiteral("codfunc"));
    // The code breaks ties between employees of the same name.
    d.list.orderBy = QStringLiteral("nome, codfunc");
    return d;
}

TfrmPesqFuncVend::TfrmPesqFuncVend(QWidget* parent) : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmPesqFuncVend"));
    resize(600, 460);
}

// The lambda holds its own copy of the pointer, so it reads the shared flag at every search. An
// empty text gives the pattern "%", which lists every product of the chosen kind.
ui::PickerDefinition TfrmPesqProduto::definition(std::shared_ptr<bool> goods) {
    ui::PickerDefinition d;
    d.title = QStringLiteral("Pesquisa de Produtos");
    d.searchCaption = QStringLiteral("Digite o nome do produto:");
    d.list.columns = {{"codprod", QStringLiteral("Código")}, {"descricao", QStringLiteral("Descrição")}};
    d.keyColumn = QStringLiteral("codprod");
    d.list.build = [goods](const QString& text) -> std::pair<QString, db::Params> {
        return {QStringLiteral("select codprod, descricao from cadprod where descricao like :busca and revenda = :tipo "
                               "order by descricao, codprod"),
                {{"busca", LikeLiteral(text) + QStringLiteral("%")},
                 {"tipo", *goods ? QStringLiteral("S") : QStringLiteral("N")}}};
    };
    return d;
}

// Starts the flag as false, matching "Serviços" being checked at construction.
TfrmPesqProduto::TfrmPesqProduto(QWidget* parent) : TfrmPesqProduto(parent, std::make_shared<bool>(false)) {}

TfrmPesqProduto::TfrmPesqProduto(QWidget* parent, std::shared_ptr<bool> goods)
    : ui::Picker(definition(goods), parent), goodsChosen_(goods) {
    setObjectName(QStringLiteral("frmPesqProduto"));
    resize(600, 480);
    auto* kind = new QGroupBox(QStringLiteral("Tipo de Produtos"));
    kind->setObjectName(QStringLiteral("rgTipoProduto"));
    auto* row = new QHBoxLayout(kind);
    services_ = new QRadioButton(QStringLiteral("Serviços"));
    goods_ = new QRadioButton(QStringLiteral("Mercadorias"));
    services_->setChecked(true);
    row->addWidget(services_);
    row->addWidget(goods_);
    row->addStretch();
    // Only the goods button is watched. The two buttons share the group box as their parent, so
    // checking "Serviços" unchecks "Mercadorias", which sets the flag back to false.
    connect(goods_, &QRadioButton::toggled, this, [this](bool on) { *goodsChosen_ = on; });
    // The choice is placed above the list only when the work area uses a box layout; otherwise it
    // is never added to the window.
    if (auto* box = qobject_cast<QBoxLayout*>(workArea()->layout())) box->insertWidget(0, kind);
}

ui::PickerDefinition TfrmPesquisaDepartamento::Definition() {
    ui::PickerDefinition d =
        namedPicker(QStringLiteral("Pesquisa de Departamento"), QStringLiteral("Digite o nome do departamento:"),
                    {{"coddepto", QStringLiteral("Código:")}, {"departamento", QStringLiteral("Departamento:")}},
                    QStringLiteral("caddepartamento"), QStringLiteral("departamento"), QStringLiteral("coddepto"));
    // Departments with the same name are then ordered by their code.
    d.list.orderBy = QStringLiteral("departamento, coddepto");
    return d;
}

TfrmPesquisaDepartamento::TfrmPesquisaDepartamento(QWidget* parent) : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmPesquisaDepartamento"));
    resize(560, 440);
}

ui::PickerDefinition TfrmPesquisaFornecProdut::Definition() {
    ui::PickerDefinition d =
        namedPicker(QStringLiteral("Pesquisa Fornecedores"), QStringLiteral("Digite o nome do fornecedor:"),
                    {{"codfornec", QStringLiteral("Código:")},
                     {"fornecedor", QStringLiteral("Fornecedor:")},
                     {"fantasia", QStringLiteral("Fantasia:")},
                     {"endereco", QStringLiteral("Endereço:")},
                     {"bairro", QStringLiteral("Bairro:")},
                     {"uf", QStringLiteral("UF")}},
                    QStringLiteral("cadfornec"), QStringLiteral("fornecedor"), QStringLiteral("codfornec"));
    // Suppliers with the same name are then ordered by their code.
    d.list.orderBy = QStringLiteral("fornecedor, codfornec");
    return d;
}

TfrmPesquisaFornecProdut::TfrmPesquisaFornecProdut(QWidget* parent) : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmPesquisaFornecProdut"));
    resize(900, 480);
}

}  // namespace tessaly::receivables::sales
