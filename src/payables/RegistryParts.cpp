#include "payables/RegistryParts.h"

#include "db/Database.h"
#include "ui/Dialogs.h"

#include <QFocusEvent>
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

QString SupplierDeleteRefusal(qint64 payables) {
    if (payables <= 0) return {};
    return QStringLiteral("Este fornecedor não pode ser excluído: há %1 conta(s) a pagar em seu nome.").arg(payables);
}

QString AccountDeleteRefusal(const QString& usedIn) {
    if (usedIn.isEmpty()) return {};
    return QStringLiteral("Esta conta gerencial não pode ser excluída: ela é usada em %1.").arg(usedIn);
}

}  // namespace tessaly::payables
