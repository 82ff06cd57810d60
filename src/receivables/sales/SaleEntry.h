#pragma once

#include "core/Fixed4.h"
#include "core/Money.h"

#include <QString>

#include <optional>

class QLineEdit;

namespace tessaly::receivables::sales {

// Parts shared by the counter sale and the staff sale.

// "," or "." typed into the box enters ","; the program's number format is left alone.
void UseDecimalComma(QLineEdit* edit);

// The box's amount ("9,00", "9", "1.234,56"); nothing when it is empty or not a number.
std::optional<Money> TypedPrice(const QLineEdit* edit);
// The box's quantity ("3", "1,5"); nothing when it is empty or not a number.
std::optional<Fixed4> TypedQuantity(const QLineEdit* edit);

// A quantity for a box: "3", "1,5" (no trailing zeros).
QString QuantityText(Fixed4 qt);

// The lines of an order for the items grid and the payment plan, with the product's name, unit and kind.
QString OrderLinesSql();

}  // namespace tessaly::receivables::sales

#include <QStyledItemDelegate>

namespace tessaly::receivables::sales {

// Quantities in a grid: "3", "1,5".
class QuantityDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace tessaly::receivables::sales
