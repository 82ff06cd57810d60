#include "cashdesk/PayoffWindowParts.h"

#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tessaly::cashdesk {

QGroupBox* PayoffGroup(const QString& title, QFormLayout** form) {
    auto* group = new QGroupBox(title);
    *form = new QFormLayout(group);
    (*form)->setLabelAlignment(Qt::AlignRight);
    return group;
}

QLabel* PayoffValue(const QString& objectName, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setMinimumWidth(140);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QFormLayout* PayoffTitleGroup(QBoxLayout* body, const DeskTitle& title) {
    QFormLayout* form = nullptr;
    body->addWidget(PayoffGroup(QStringLiteral("Dados do Título a Ser Baixado:"), &form));
    form->addRow(QStringLiteral("Cliente:"), PayoffValue(QStringLiteral("lblCliente"), title.cliente));
    form->addRow(QStringLiteral("Vencimento:"),
                 PayoffValue(QStringLiteral("lblVencimento"), title.dtvencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    form->addRow(QStringLiteral("Valor:"), PayoffValue(QStringLiteral("lblValor"), title.vlliq.format()));
    form->addRow(QStringLiteral("Moeda:"), PayoffValue(QStringLiteral("lblMoeda"), title.moeda));
    return form;
}

QPushButton* PayoffProcessRows(QFormLayout* form, const DeskTitle& title) {
    form->addRow(QStringLiteral("Data de Vencimento:"),
                 PayoffValue(QStringLiteral("lblDataVencimento"), title.dtvencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    auto* process = new QPushButton(QStringLiteral("Processar Recebimento"));
    process->setObjectName(QStringLiteral("btnProcessar"));
    process->setAutoDefault(false);
    form->addRow(QString(), process);
    return process;
}

bool RunPayoff(QWidget* window, QPushButton* process, const DeskRefresh& refreshDesk,
               const std::function<bool()>& write) {
    try {
        if (write()) return true;
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, window);
        return false;
    }
    process->setEnabled(false);
    if (refreshDesk) refreshDesk();
    ui::Dialogs::warn(AlreadyPaidMessage(), ui::Dialogs::attention(), window);
    return false;
}

}  // namespace tessaly::cashdesk
