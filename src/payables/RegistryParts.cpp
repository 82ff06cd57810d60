#include "payables/RegistryParts.h"

#include "db/Database.h"
#include "ui/Dialogs.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>

namespace tessaly::payables {

QString TypedCharacters(const QLineEdit* edit) {
    QString out;
    for (const QChar c : edit->text())
        if (c.isLetterOrNumber()) out += c;
    return out;
}

bool LeftByUser(const QEvent* event) {
    if (event->type() != QEvent::FocusOut) return false;
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void SpreadFormRows(QFormLayout* form, int columns) {
    auto* grid = new QGridLayout;
    const int rows = form->rowCount();
    const int perColumn = (rows + columns - 1) / columns;
    for (int i = 0; i < rows; ++i) {
        const QFormLayout::TakeRowResult taken = form->takeRow(0);
        const int r = i % perColumn;
        const int c = (i / perColumn) * 2;
        if (taken.labelItem && taken.labelItem->widget()) grid->addWidget(taken.labelItem->widget(), r, c);
        if (taken.fieldItem && taken.fieldItem->widget()) grid->addWidget(taken.fieldItem->widget(), r, c + 1);
        delete taken.labelItem;
        delete taken.fieldItem;
    }
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c * 2 + 1, 1);
    form->addRow(grid);
}

QString SupplierDeleteRefusal(qint64 payables) {
    if (payables <= 0) return {};
    return QStringLiteral("Este fornecedor não pode ser excluído: há %1 conta(s) a pagar em seu nome.").arg(payables);
}

QString AccountDeleteRefusal(const QString& usedIn) {
    if (usedIn.isEmpty()) return {};
    return QStringLiteral("Esta conta gerencial não pode ser excluída: ela é usada em %1.").arg(usedIn);
}

}  // namespace tessaly::payables
