#pragma once

#include <QStyledItemDelegate>

namespace tessaly::grades {

// A column of grades, their averages or sums: a comma and a fixed number of places (rounded), right-
// aligned, empty when NULL, whatever the process's locale.
class DecimalColumnDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DecimalColumnDelegate(int decimals, QObject* parent);
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int decimals_;
};

}  // namespace tessaly::grades
