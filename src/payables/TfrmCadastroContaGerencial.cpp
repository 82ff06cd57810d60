/*
 * Sets up the registry of management accounts over cadcontagerencial, listed by description and
 * then code, and searched by descriptions that start with the text. A group chooser sits beside
 * the fields: a read-only code box, a drop-down whose items carry the group description as text
 * and the code as data, and a name label. loadGroups fills the drop-down at construction and again
 * each time editing starts. rowShown shows the stored group, and a user's choice writes its code
 * into the bound codgrupoconta field while editing. Deletion is refused by MayDelete when
 * AccountUse finds the account named; otherwise the user is asked, and deleteRow runs the use
 * check again before the base delete.
 */
#include "payables/TfrmCadastroContaGerencial.h"

#include "payables/PayableTitle.h"
#include "payables/RegistryParts.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tessaly::payables {

TfrmCadastroContaGerencial::TfrmCadastroContaGerencial(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadastroContaGerencial"));
    setWindowTitle(QStringLiteral("Cadastro de Contas Gerenciais"));
    setTable(QStringLiteral("cadcontagerencial"), QStringLiteral("codconta"));
    setStartOnFirstRow(true);
    setList({{"codconta", QStringLiteral("Código")},
             {"descricao", QStringLiteral("Descrição")},
             {"codgrupoconta", QStringLiteral("Grupo")},
             {"despesa", QStringLiteral("Despesa")}},
            {QStringLiteral("descricao")}, ui::SearchMatch::StartsWith);
    listQuery().orderBy = QStringLiteral("descricao, codconta");
    setSearchCaption(QStringLiteral("Digite o a Descrição da Conta:"));

    // The group chooser: the chosen group's code, the drop-down of descriptions, the name beside "Grupo:".
    auto* chooser = new QWidget(detailPage());
    auto* row = new QHBoxLayout(chooser);
    row->setContentsMargins(0, 0, 0, 0);
    groupCode_ = new QLineEdit(chooser);
    groupCode_->setObjectName(QStringLiteral("edtCodGrupo"));
    groupCode_->setReadOnly(true);
    groupCode_->setMaximumWidth(70);
    groupCombo_ = new QComboBox(chooser);
    groupCombo_->setObjectName(QStringLiteral("cbGrupo"));
    groupCombo_->setMinimumWidth(240);
    groupName_ = new QLabel(chooser);
    groupName_->setObjectName(QStringLiteral("lblGrupo"));
    row->addWidget(groupCode_);
    row->addWidget(groupCombo_);
    row->addWidget(new QLabel(QStringLiteral("Grupo:"), chooser));
    row->addWidget(groupName_, 1);
    detailForm()->addRow(QStringLiteral("Código:"), chooser);
    addDataControl(groupCombo_);
    // activated fires only on a user's choice, not on the setCurrentIndex calls made by loadGroups
    // and showGroup, so showing a row never writes the code back.
    connect(groupCombo_, qOverload<int>(&QComboBox::activated), this, &TfrmCadastroContaGerencial::chooseGroup);

    addField(ui::Field::integer(QStringLiteral("codconta")).label(QStringLiteral("Código:")).readOnly());
    // The code field stays editable on its own; the chooser only fills it.
    addField(ui::Field::integer(QStringLiteral("codgrupoconta")).label(QStringLiteral("Cód. Grupo:")));
    addField(ui::Field::text(QStringLiteral("descricao")).label(QStringLiteral("Descrição:")).upper().maxLength(50));
    addField(ui::Field::radio(QStringLiteral("despesa"), {{QStringLiteral("Sim"), QStringLiteral("S")},
                                                          {QStringLiteral("Não"), QStringLiteral("N")}})
                 .label(QStringLiteral("Despesa:")));

    texts().saved = QStringLiteral("Registro salvo com sucesso.");
    texts().deleteQuestion.clear();  // asked in canDelete, after the check of where the account is used
    texts().deleted = QStringLiteral("Registro excluído com sucesso.");
    loadGroups();
}

void TfrmCadastroContaGerencial::loadGroups() {
    groupCombo_->clear();
    try {
        // Each item's text is the group description and its data the code, which showGroup later
        // finds with findData.
        for (const db::Row& g : database().rows(
                 QStringLiteral("select codgrupoconta, descricao from cadgrupoconta order by descricao, codgrupoconta")))
            groupCombo_->addItem(g.value(QStringLiteral("descricao")).toString(), g.value(QStringLiteral("codgrupoconta")));
    } catch (const db::DbError& e) {
        // After an error the drop-down stays empty, since it was cleared first.
        ui::Dialogs::dbError(e, this);
    }
    // No item is chosen after a load; showGroup or a user's choice picks one.
    groupCombo_->setCurrentIndex(-1);
}

void TfrmCadastroContaGerencial::chooseGroup(int index) {
    // Out-of-range indexes are ignored; an empty drop-down, for example, gives nothing to choose.
    if (index < 0 || index >= groupCombo_->count()) return;
    groupCombo_->setCurrentIndex(index);
    const QVariant code = groupCombo_->itemData(index);
    groupCode_->setText(code.toString());
    groupName_->setText(groupCombo_->itemText(index));
    // Outside editing only the code box and label change; the bound value is left alone.
    if (isEditing()) binder().setValue(QStringLiteral("codgrupoconta"), code);
}

void TfrmCadastroContaGerencial::showGroup(const QVariant& code) {
    // A null code, or one that no loaded group has (for example a group deleted since), gives -1
    // and clears the code box and label.
    const int index = code.isNull() ? -1 : groupCombo_->findData(code.toInt());
    groupCombo_->setCurrentIndex(index);
    groupCode_->setText(index < 0 ? QString() : code.toString());
    groupName_->setText(index < 0 ? QString() : groupCombo_->itemText(index));
}

void TfrmCadastroContaGerencial::rowShown(const db::Row& row) { showGroup(ui::RowValue(row, QStringLiteral("codgrupoconta"))); }

void TfrmCadastroContaGerencial::stateChanged() {
    // Groups added meanwhile in the group registry are offered when editing starts.
    if (isEditing()) {
        // Read before loadGroups, which clears the drop-down and resets it to no item, so the same
        // group can be shown again after the reload.
        const QVariant shown = binder().value(QStringLiteral("codgrupoconta"));
        loadGroups();
        showGroup(shown);
    }
}

bool TfrmCadastroContaGerencial::confirmCancel(bool isNew) {
    (void)isNew;
    ui::Dialogs::info(QStringLiteral("Operação cancelada com sucesso."), ui::Dialogs::attention(), this);
    return true;
}

bool TfrmCadastroContaGerencial::canDelete(const db::Row& row) {
    const qint64 code = ui::RowValue(row, keyColumn()).toLongLong();
    // A refusal from the use check ends here, before the question is asked.
    if (!MayDelete(this, [&] { return AccountDeleteRefusal(AccountUse(database(), code)); })) return false;
    if (!ui::Dialogs::ask(QStringLiteral("Tem certeza que quer excluir esse registro?"), ui::Dialogs::attention(), this)) {
        btnCancelarClick();  // discards the pending changes; says "Operação cancelada com sucesso."
        return false;
    }
    return true;
}

void TfrmCadastroContaGerencial::deleteRow(const db::Row& row) {
    // The use check runs again through CheckDeletion right before the base delete, covering uses
    // that appeared after canDelete asked.
    CheckDeletion(AccountDeleteRefusal(AccountUse(database(), ui::RowValue(row, keyColumn()).toLongLong())));
    ui::RegistryWindow::deleteRow(row);
}

}  // namespace tessaly::payables
