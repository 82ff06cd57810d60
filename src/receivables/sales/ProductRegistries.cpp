/*
 * Builds two registry windows on the generic RegistryWindow. Each constructor declares the table,
 * the list and its search, and the bound fields. The base class then calls the overridden hooks as
 * it needs them: newRowValues for a blank row, rowShown on load, saveRow and checkRow on save, and
 * canDelete then deleteRow on delete. In the product window, the radio buttons for the kind decide
 * whether the shift field shows, and new rows get zeroed prices and today's date. The department
 * window checks the name itself before saving, and colours its list rows in alternation.
 */
#include "receivables/sales/ProductRegistries.h"

#include "core/Clock.h"
#include "receivables/sales/SaleOrders.h"
#include "receivables/sales/SalePickers.h"
#include "ui/CodeField.h"
#include "ui/DeleteGuard.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/RecordBinder.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace tessaly::receivables::sales {

namespace {

// This message is shown when the single delete statement finds the product in an order line.
const QString kProductInUse =
    QStringLiteral("Não posso apagar esse item pelo fato dele estar contido em algum pedido.");

// In each caption the '&' marks the mnemonic letter. The bracketed key is only caption text.
void useRegistryCaptions(ui::RegistryWindow* w) {
    using B = ui::RegistryWindow::Button;
    w->button(B::New)->setText(QStringLiteral("&Novo [F1]"));
    w->button(B::Edit)->setText(QStringLiteral("&Editar [F2]"));
    w->button(B::Save)->setText(QStringLiteral("&Salvar [F5]"));
    w->button(B::Cancel)->setText(QStringLiteral("&Cancelar [F6]"));
    w->button(B::Delete)->setText(QStringLiteral("E&xcluir [F8]"));
}

// Builds a code box. The lookup SQL binds the typed code to :codigo, and the description column is
// shown beside the box. Strong focus lets both tab and click reach it.
ui::CodeField* registryCode(const QString& name, const QString& sql, const QString& description, const QString& hint) {
    auto* field = new ui::CodeField;
    field->setFocusPolicy(Qt::StrongFocus);
    field->edit()->setObjectName(name);
    field->setLookup(sql, description);
    field->searchButton()->setToolTip(hint);
    return field;
}

}  // namespace

TfrmCadastroProdutos::TfrmCadastroProdutos(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroProdutos"));
    setWindowTitle(QStringLiteral("Cadastro de Produtos e Serviços"));
    setTable(QStringLiteral("cadprod"), QStringLiteral("codprod"));
    useRegistryCaptions(this);
    // The list shows code and description, and its search matches the start of the description.
    setList({{"codprod", QStringLiteral("Código")}, {"descricao", QStringLiteral("Descrição")}},
            {QStringLiteral("descricao")}, ui::SearchMatch::StartsWith);
    // codprod breaks ties between products with the same name, which keeps the list order stable.
    listQuery().orderBy = QStringLiteral("descricao, codprod");
    setSearchCaption(QStringLiteral("Digite o nome do produto: "));
    resize(820, 560);

    // An unknown code is stored as typed; only its name stays blank.
    department_ =
        registryCode(QStringLiteral("edtCodDepto"),
                     QStringLiteral("select coddepto, departamento from caddepartamento where coddepto = :codigo"),
                     QStringLiteral("departamento"), QStringLiteral("Procurar pelo departamento do produto"));
    // The factory makes a new picker, parented to the given widget, each time one is needed. The
    // unique_ptr is its owner.
    department_->setPickerFactory([](QWidget* p) { return std::make_unique<TfrmPesquisaDepartamento>(p); });
    supplier_ = registryCode(QStringLiteral("edtCodFornec"),
                             QStringLiteral("select codfornec, fornecedor from cadfornec where codfornec = :codigo"),
                             QStringLiteral("fornecedor"), QStringLiteral("Procurar fornecedor"));
    supplier_->setPickerFactory([](QWidget* p) { return std::make_unique<TfrmPesquisaFornecProdut>(p); });

    // The code is only shown here and never typed.
    addField(ui::Field::integer(QStringLiteral("codprod")).label(QStringLiteral("Código:")).readOnly());
    addField(ui::Field::text(QStringLiteral("descricao"))
                 .label(QStringLiteral("Produto:"))
                 .upper()
                 .maxLength(50)
                 .required()
                 .name(QStringLiteral("edtProduto")));
    // The stored letters are N, S and C. New rows start as "N", a service.
    addField(ui::Field::radio(QStringLiteral("revenda"), {{QStringLiteral("Serviço"), QStringLiteral("N")},
                                                          {QStringLiteral("Mercadoria"), QStringLiteral("S")},
                                                          {QStringLiteral("Curso"), QStringLiteral("C")}})
                 .label(QStringLiteral("Tipo:"))
                 .initial(QStringLiteral("N"))
                 .name(QStringLiteral("rgTipo")));
    addField(
        ui::Field::code(QStringLiteral("coddepto"), department_).label(QStringLiteral("Departamento:")).required());
    addField(ui::Field::code(QStringLiteral("codfornec"), supplier_).label(QStringLiteral("Fornecedor:")).required());
    addField(ui::Field::radio(QStringLiteral("turno"), {{QStringLiteral("Matutino"), QStringLiteral("M")},
                                                        {QStringLiteral("Vespertino"), QStringLiteral("V")},
                                                        {QStringLiteral("Noturno"), QStringLiteral("N")}})
                 .label(QStringLiteral("Turno"))
                 .name(QStringLiteral("rgTurno")));
    addField(ui::Field::combo(
                 QStringLiteral("grauhistorico"),
                 {{QStringLiteral("Infantil"), 0}, {QStringLiteral("Fundamental"), 1}, {QStringLiteral("Médio"), 2}})
                 .label(QStringLiteral("Nível:")));
    // Value 0 is "Infantil", then values 1 to 9 read "1º" to "9º".
    QList<ui::Choice> series{{QStringLiteral("Infantil"), 0}};
    for (int s = 1; s <= 9; ++s) series.append({QStringLiteral("%1º").arg(s), s});
    addField(ui::Field::combo(QStringLiteral("seriehistorico"), series).label(QStringLiteral("Série Histórico:")));
    // Both dates are read-only. dtcadastro is filled by newRowValues and again by saveRow.
    addField(ui::Field::date(QStringLiteral("dtcadastro")).label(QStringLiteral("Data Cadastro:")).readOnly());
    addField(ui::Field::date(QStringLiteral("dtultvenda")).label(QStringLiteral("Data Última Venda:")).readOnly());

    texts().required =
        QStringLiteral("Existem campos que não foram preenchidos, por favor, confira os campos em destaques.");
    // The base's own question is left empty so that it is not asked in addition to the one in
    // canDelete.
    texts().deleteQuestion.clear();  // asked in canDelete
    texts().deleted = QStringLiteral("Produto excluído com sucesso.");

    // Every radio button is connected, so any change of kind sets the shift again. If the widget
    // is not a QGroupBox, nothing is connected.
    if (auto* kind = qobject_cast<QGroupBox*>(binder().widget(QStringLiteral("revenda"))))
        for (QRadioButton* b : kind->findChildren<QRadioButton*>())
            connect(b, &QAbstractButton::toggled, this, [this] { showShiftForKind(); });
    // This first call sets the form to match the initial kind before any row is loaded.
    showShiftForKind();
}

void TfrmCadastroProdutos::showShiftForKind() {
    // "Turno" shows while "Curso" is chosen; another kind hides it and keeps the stored shift.
    const bool course = binder().value(QStringLiteral("revenda")).toString() == QStringLiteral("C");
    QWidget* shift = binder().widget(QStringLiteral("turno"));
    if (!shift) return;
    shift->setVisible(course);
    // The form's label for the shift is shown and hidden together with it.
    if (QWidget* label = detailForm()->labelForField(shift)) label->setVisible(course);
}

// Loading a row applies the visibility for that row's stored kind.
void TfrmCadastroProdutos::rowShown(const db::Row&) { showShiftForKind(); }

void TfrmCadastroProdutos::newRowValues(db::Row& values) {
    values.insert(QStringLiteral("dtcadastro"), Clock::today());
}

void TfrmCadastroProdutos::saveRow(db::Row& values, bool isNew) {
    // A new product starts with zero prices and percentages and today's registration date.
    if (isNew) {
        // The form does not edit these eight columns. On an insert, each one is set to 0, which
        // overwrites any value already in the row.
        for (const char* column :
             {"iss", "comissao", "pcompra", "percomis", "pcusto", "punit", "percustoop", "perlucro"})
            values.insert(QString::fromLatin1(column), 0);
        values.insert(QStringLiteral("dtcadastro"), Clock::today());
    }
    // The base class does the actual write with the completed values.
    ui::RegistryWindow::saveRow(values, isNew);
}

bool TfrmCadastroProdutos::canDelete(const db::Row&) {
    // Answering no cancels any edit in progress, reports the abort, and returns false so that the
    // base class deletes nothing.
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza de que quer excluir esse produto?"), ui::Dialogs::question(),
                          this)) {
        if (isEditing()) btnCancelarClick();
        ui::Dialogs::info(QStringLiteral("Processo abortado com sucesso."), ui::Dialogs::attention(), this);
        return false;
    }
    return true;
}

void TfrmCadastroProdutos::deleteRow(const db::Row& row) {
    // One statement checks and deletes: an item written meanwhile keeps the product.
    ui::CheckDeletion(DeleteUnusedProduct(database(), ui::RowValue(row, keyColumn()).toInt()) ? QString()
                                                                                              : kProductInUse);
}

TfrmCadastroDepartamento::TfrmCadastroDepartamento(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroDepartamento"));
    setWindowTitle(QStringLiteral("Cadastro de Departamentos"));
    setTable(QStringLiteral("caddepartamento"), QStringLiteral("coddepto"));
    useRegistryCaptions(this);
    setList({{"coddepto", QStringLiteral("Código")}, {"departamento", QStringLiteral("Departamento")}},
            {QStringLiteral("departamento")}, ui::SearchMatch::StartsWith);
    listQuery().orderBy = QStringLiteral("departamento, coddepto");
    setSearchCaption(QStringLiteral("Departamentos Criados:"));
    // Deletion is offered as soon as a department is shown, without entering edit mode first.
    setDeleteWhen(DeleteWhen::RowShown);
    resize(640, 480);
    addField(ui::Field::integer(QStringLiteral("coddepto")).label(QStringLiteral("Código:")).readOnly());
    addField(ui::Field::text(QStringLiteral("departamento"))
                 .label(QStringLiteral("Departamento:"))
                 .upper()
                 .maxLength(50)
                 .name(QStringLiteral("edtDepartamento")));
    // There is no generic required message here; checkRow reports an empty name itself.
    texts().required.clear();
    texts().deleteQuestion.clear();  // asked in canDelete
    texts().deleted = QStringLiteral("Departamento excluído com sucesso.");
    // Alternate rows: odd ones white on grey.
    ui::SetRowColours(listView(),
                      {[](const QModelIndex& i) { return i.row() % 2 == 0 ? QColor(0x80, 0x80, 0x80) : QColor(); },
                       [](const QModelIndex& i) { return i.row() % 2 == 0 ? QColor(Qt::white) : QColor(); }});
}

bool TfrmCadastroDepartamento::canDelete(const db::Row&) {
    // The flow is the same as for products, but the question uses the attention icon.
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza que quer excluir esse departamento?"), ui::Dialogs::attention(),
                          this)) {
        if (isEditing()) btnCancelarClick();
        ui::Dialogs::info(QStringLiteral("Processo abortado com sucesso."), ui::Dialogs::attention(), this);
        return false;
    }
    return true;
}

bool TfrmCadastroDepartamento::checkRow(db::Row& values, bool) {
    // A name made only of spaces counts as empty.
    if (!values.value(QStringLiteral("departamento")).toString().trimmed().isEmpty()) return true;
    ui::Dialogs::info(QStringLiteral("Por favor, digite o nome do departamento."), ui::Dialogs::attention(), this);
    // Focus goes to the name box, and returning false stops the save.
    if (QWidget* w = binder().widget(QStringLiteral("departamento"))) w->setFocus(Qt::OtherFocusReason);
    return false;
}

}  // namespace tessaly::receivables::sales
