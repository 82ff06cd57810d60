/*
 * Registry window for `cadperfil`: each profile has a required upper-case name and one check box
 * per right. The rights come from ProfileRights(), grouped by tab in a fixed order and laid out in
 * two columns, each box bound to its right's column as a check field. Deletion is turned off and
 * its button hidden, and stateChanged shows a title over the name only while a row is being
 * inserted or edited.
 */
#include "shell/TfrmCadPerfil.h"

#include "shell/ProfileRights.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tessaly::shell {

TfrmCadPerfil::TfrmCadPerfil(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCadPerfil"));
    setWindowTitle(QStringLiteral("Cadastro de Perfis"));
    resize(760, 560);
    setTable(QStringLiteral("cadperfil"), QStringLiteral("codperfil"));
    setList(
        {{QStringLiteral("codperfil"), QStringLiteral("Código")}, {QStringLiteral("perfil"), QStringLiteral("Perfil")}},
        {QStringLiteral("perfil")});
    setDeleteWhen(DeleteWhen::Never);
    // Hidden as well as disabled by setDeleteWhen, so no delete button appears at all.
    button(Button::Delete)->hide();
    useAccelerators();
    // Every profile fits on the page: no search box.
    searchLabel()->hide();
    searchEdit()->hide();
    tabs()->setTabText(0, QStringLiteral("Descrição"));

    // The name panel: its title tells an inclusion from an alteration.
    title_ = new QLabel(QStringLiteral("Inclusão de Perfis"));
    title_->setObjectName(QStringLiteral("lblTituloPerfil"));
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->hide();
    detailForm()->addRow(title_);
    addField(ui::Field::text(QStringLiteral("perfil"))
                 .label(QStringLiteral("Nome do Perfil:"))
                 .upper()
                 .maxLength(50)
                 .required()
                 .name(QStringLiteral("edtPerfil")));

    // The rights, generated from the rights table, two columns per tab.
    rightsTabs_ = new QTabWidget(detailPage());
    rightsTabs_->setObjectName(QStringLiteral("PageControl2"));
    // Goes just after the detail page's first item and takes the spare height (stretch 1).
    static_cast<QVBoxLayout*>(detailPage()->layout())->insertWidget(1, rightsTabs_, 1);
    const RightsTab order[] = {RightsTab::Cadastros, RightsTab::Operacoes, RightsTab::Relatorios, RightsTab::Analises};
    for (RightsTab tab : order) {
        QList<ProfileRight> rights;
        for (const ProfileRight& r : ProfileRights())
            if (r.tab == tab) rights << r;
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        // Rows in the first column, rounded up: 5 rights give half 3, so rights 0–2 fill column 0
        // and 3–4 sit in rows 0–1 of column 1.
        const int half = int((rights.size() + 1) / 2);
        for (int i = 0; i < rights.size(); ++i) {
            const ProfileRight& r = rights.at(i);
            auto* box = new QCheckBox(r.caption, page);
            const QStringList actions = ActionsOfRight(r.column);
            if (!actions.isEmpty()) box->setToolTip(actions.join(QStringLiteral(", ")));
            grid->addWidget(box, i % half, i / half);
            // Lower-case key so rightBox finds a box whatever the case of the column asked for.
            boxes_.insert(r.column.toLower(), box);
            addField(ui::Field::check(r.column, box).label(r.caption));
        }
        // The stretch row under the boxes keeps them packed at the top of the tab.
        grid->setRowStretch(half, 1);
        rightsTabs_->addTab(page, RightsTabCaption(tab));
    }
}

TfrmCadPerfil::~TfrmCadPerfil() = default;

void TfrmCadPerfil::stateChanged() {
    // The rights tabs open only while editing; browsing shows the rights of the chosen profile.
    if (!title_) return;
    title_->setVisible(isEditing());
    // Other editing states keep whatever title text is already set.
    if (state() == State::Inserting)
        title_->setText(QStringLiteral("Inclusão de Perfil"));
    else if (state() == State::Editing)
        title_->setText(QStringLiteral("Alteração de Perfil"));
}

}  // namespace tessaly::shell
