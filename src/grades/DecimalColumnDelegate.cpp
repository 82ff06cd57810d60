/*
 * Draws grade values through Fixed4 with the delegate's fixed number of places and right-aligns
 * them, using no locale.
 */
#include "grades/DecimalColumnDelegate.h"

#include "core/Fixed4.h"

namespace tessaly::grades {

DecimalColumnDelegate::DecimalColumnDelegate(int decimals, QObject* parent)
    : QStyledItemDelegate(parent), decimals_(decimals) {}

QString DecimalColumnDelegate::displayText(const QVariant& value, const QLocale&) const {
    // The locale argument is ignored. A NULL value shows blank rather than as a formatted zero.
    return value.isNull() ? QString() : Fixed4::fromVariant(value).format(decimals_);
}

void DecimalColumnDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Set after the base fills the option, so it overrides any alignment the model supplies.
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

}  // namespace tessaly::grades
