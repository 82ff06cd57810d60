#include "receivables/sales/SaleEntry.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

namespace tessaly::receivables::sales {

namespace {

class DecimalCommaFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->text() == QStringLiteral(".") || key->text() == QStringLiteral(",")) {
                if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                    if (!edit->isReadOnly()) edit->insert(QStringLiteral(","));
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void UseDecimalComma(QLineEdit* edit) { edit->installEventFilter(new DecimalCommaFilter(edit)); }

std::optional<Money> TypedPrice(const QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const Money m = Money::parse(text, &ok);
    return ok ? std::optional<Money>(m) : std::nullopt;
}

std::optional<Fixed4> TypedQuantity(const QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const Fixed4 q = Fixed4::parse(text, &ok);
    return ok ? std::optional<Fixed4>(q) : std::nullopt;
}

QString QuantityText(Fixed4 qt) {
    QString text = qt.format(3);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
    return text;
}

QString OrderLinesSql() {
    return QStringLiteral(
        "select pedidoitens.numped, pedidoitens.codprod, cadprod.descricao, cadprod.und, cadprod.revenda, "
        "pedidoitens.qt, pedidoitens.ptabela, pedidoitens.punit, pedidoitens.vldesc, pedidoitens.vlliq "
        "from pedidoitens join cadprod on cadprod.codprod = pedidoitens.codprod "
        "where pedidoitens.numped = :numped order by pedidoitens.iditem");
}

}  // namespace tessaly::receivables::sales

namespace tessaly::receivables::sales {

QString QuantityDelegate::displayText(const QVariant& value, const QLocale&) const {
    if (value.isNull()) return {};
    return QuantityText(Fixed4::fromVariant(value));
}

void QuantityDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

}  // namespace tessaly::receivables::sales
