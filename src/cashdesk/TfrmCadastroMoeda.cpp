/*
 * Sets up the payment means registry: the list, the fields and a "Tipo:" row that pairs a radio
 * group with a two-character text box. The box is the stored field. A click on a radio writes that
 * kind's code into the box. Every change of the box text, typed or loaded, goes through showKind,
 * which checks the matching radio or none. checkRow fills an empty fee with 0 before saving, and
 * stateChanged syncs the group again when the base window changes state.
 */
#include "cashdesk/TfrmCadastroMoeda.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace tessaly::cashdesk {

namespace {
// Each choice's position is its button id, which idClicked and showKind use to map between radios
// and codes.
const QList<ui::Choice>& kindChoices() {
    static const QList<ui::Choice> kinds{{QStringLiteral("Cartão de Crédito"), QStringLiteral("CC")},
                                         {QStringLiteral("Cheque"), QStringLiteral("CH")},
                                         {QStringLiteral("Dinheiro"), QStringLiteral("D")},
                                         {QStringLiteral("Promissória"), QStringLiteral("PR")},
                                         {QStringLiteral("Carnê"), QStringLiteral("CN")}};
    return kinds;
}
}  // namespace

TfrmCadastroMoeda::TfrmCadastroMoeda(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroMoeda"));
    setWindowTitle(QStringLiteral("Cadastro de Moedas"));
    setTable(QStringLiteral("cadmoeda"), QStringLiteral("codmoeda"));
    // Payment means are never deleted, and the button is hidden as well.
    setDeleteWhen(DeleteWhen::Never);
    button(Button::Delete)->hide();
    setStartOnDetails(true);
    tabs()->setTabText(tabs()->indexOf(detailPage()), QStringLiteral("Detalhes"));
    tabs()->setTabText(tabs()->indexOf(listPage()), QStringLiteral("Listagem"));

    setList({{"codmoeda", QStringLiteral("Código")},
             {"moeda", QStringLiteral("Moeda")},
             {"txadministrativa", QStringLiteral("Taxa")},
             {"prazo", QStringLiteral("Prazo")},
             {"parcela", QStringLiteral("Parcela")},
             {"tipo", QStringLiteral("Tipo")}},
            {QStringLiteral("moeda")});
    listQuery().orderBy = QStringLiteral("moeda, codmoeda");

    addField(ui::Field::integer(QStringLiteral("codmoeda")).label(QStringLiteral("Código")).readOnly());
    addField(ui::Field::text(QStringLiteral("moeda"))
                 .label(QStringLiteral("Descrição:"))
                 .upper()
                 .maxLength(50)
                 .required()
                 .name(QStringLiteral("edtMoeda")));
    addField(ui::Field::decimal(QStringLiteral("txadministrativa"), 2)
                 .label(QStringLiteral("Taxa Administrativa:"))
                 .name(QStringLiteral("edtTaxa")));
    addField(ui::Field::integer(QStringLiteral("prazo")).label(QStringLiteral("Dias de Prazo:")));
    addField(ui::Field::radio(QStringLiteral("parcela"),
                              {{QStringLiteral("Sim"), QStringLiteral("S")}, {QStringLiteral("Não"), QStringLiteral("N")}})
                 .label(QStringLiteral("Aceita Parcelar:"))
                 .initial(QStringLiteral("N")));

    // The kind: the radio group shows the stored code when it is one of its five; the box holds the
    // code itself, so codes the group does not offer are kept as typed.
    rgTipo_ = new QGroupBox;
    rgTipo_->setObjectName(QStringLiteral("rgTipo"));
    auto* row = new QHBoxLayout(rgTipo_);
    kinds_ = new QButtonGroup(this);
    kinds_->setExclusive(false);  // the group may show no kind at all
    for (int i = 0; i < kindChoices().size(); ++i) {
        auto* radio = new QRadioButton(kindChoices().at(i).caption);
        radio->setAutoExclusive(false);
        kinds_->addButton(radio, i);
        row->addWidget(radio);
    }
    edtTipo_ = new QLineEdit;
    // tipo is the field the registry reads and writes; the group itself stores nothing.
    addField(ui::Field::text(QStringLiteral("tipo"), edtTipo_).label(QStringLiteral("tipo")).upper().maxLength(2));
    edtTipo_->setMaximumWidth(50);
    // The group row goes just above the form's last row.
    detailForm()->insertRow(detailForm()->rowCount() - 1, QStringLiteral("Tipo:"), rgTipo_);
    addDataControl(rgTipo_);
    // A click on an already checked radio unchecks it, but this handler writes its code again and
    // showKind checks it back.
    connect(kinds_, &QButtonGroup::idClicked, this, [this](int id) {
        edtTipo_->setText(kindChoices().at(id).value.toString());
        showKind(edtTipo_->text());
    });
    // Also runs when the window loads a record into the box, so the group follows each row shown;
    // after a click it runs once more, to the same result.
    connect(edtTipo_, &QLineEdit::textChanged, this, [this](const QString& code) { showKind(code); });
}

void TfrmCadastroMoeda::showKind(const QString& code) {
    for (int i = 0; i < kindChoices().size(); ++i)
        kinds_->button(i)->setChecked(kindChoices().at(i).value.toString() == code.trimmed().toUpper());
}

bool TfrmCadastroMoeda::checkRow(db::Row& values, bool isNew) {
    (void)isNew;
    // An empty fee is no fee.
    if (values.value(QStringLiteral("txadministrativa")).isNull())
        values.insert(QStringLiteral("txadministrativa"), QStringLiteral("0"));
    return true;
}

// Resyncs the group with whatever the box holds after the base window changes state.
void TfrmCadastroMoeda::stateChanged() { showKind(edtTipo_->text()); }

}  // namespace tessaly::cashdesk
