#include "receivables/reports/ReceivableReportParts.h"

#include "core/Dates.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"

#include <QLineEdit>

namespace tessaly::receivables {

QLineEdit* ReportDateBox(QWidget* parent, const QString& objectName, const QDate& value) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(objectName);
    box->setInputMask(ui::EditMask(QStringLiteral("!99/99/0000;1;_")).inputMask());
    box->setMaximumWidth(110);
    box->setText(BrDate(value));
    return box;
}

std::optional<QDate> ReadReportDate(QLineEdit* box, QWidget* parent) {
    bool ok = false;
    const QDate date = ParseBrDate(box->text(), &ok);
    if (ok && date.isValid()) return date;
    QString typed = box->text().trimmed();
    ui::Dialogs::error(typed.remove(QLatin1Char('/')).trimmed().isEmpty()
                           ? QStringLiteral("Digite a data do período como dd/mm/aaaa.")
                           : QStringLiteral("\"%1\" não é uma data válida. Digite a data como dd/mm/aaaa.")
                                 .arg(box->text()),
                       ui::Dialogs::attention(), parent);
    box->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
}

QString MonthName(int month) {
    static const char* const names[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString MonthLabel(const QDate& date) {
    return date.isValid() ? MonthName(date.month()) + QLatin1Char('/') + QString::number(date.year()) : QString();
}

QString PercentText(const Money& part, const Money& whole) {
    if (whole.cents() == 0) return QStringLiteral("0,00 %");
    // Centavos of the percentage, rounded half away from zero once, here.
    const qint64 num = part.cents() * 10000;
    const qint64 den = whole.cents();
    qint64 q = num / den;
    const qint64 r = num % den;
    if (2 * (r < 0 ? -r : r) >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return Money::fromCents(q).format() + QStringLiteral(" %");
}

}  // namespace tessaly::receivables
