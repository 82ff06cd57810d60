#pragma once

#include "core/Fixed4.h"
#include "core/Money.h"
#include "db/Database.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTableView;
class QWidget;

namespace tessaly::ui {
class CodeField;
class QueryModel;
struct ListColumn;
}  // namespace tessaly::ui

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

// Reads the order's lines into the items grid, with the grid's columns, quantities as "3" or "1,5"
// and the name taking the room. Throws db::DbError.
void LoadOrderLines(QTableView* view, ui::QueryModel* model, qint64 numped, const QList<ui::ListColumn>& columns);

// Leaving the quantity box: an empty box becomes "0"; a quantity above 0 turns it white, anything else
// is refused with the quantity message and the focus goes back. True when valid.
bool QuantityBoxLeft(QWidget* window, QLineEdit* qt);

// The quantity and the negotiated price of the item about to be added; a message (and the focus on
// the box) and nothing when either is not a valid number.
struct TypedItem {
    Fixed4 qt;
    Money price;
};
std::optional<TypedItem> ReadItemBoxes(QWidget* window, QLineEdit* qt, QLineEdit* price);

// The boxes of the item being added: the product code with its lookup, the quantity and the
// negotiated price (a decimal comma; their leaving is watched by the window's event filter), and the
// product's unit price, its stock and the order's number. The window sets the product's picker and
// what a code that is not found does.
struct SaleItemBoxes {
    ui::CodeField* product = nullptr;
    QLineEdit* qt = nullptr;
    QLineEdit* price = nullptr;
    QLabel* unitPrice = nullptr;
    QLabel* stock = nullptr;
    QLabel* order = nullptr;

    // Empties the item's boxes and the product's facts (the order's number stays).
    void clearItem() const;
};
SaleItemBoxes MakeSaleItemBoxes(QObject* window);

// A label showing a value, selectable with the mouse.
QLabel* SaleValueLabel(const QString& objectName);

// The boxes on the item box's grid: the code on row 0 over `codeSpan` columns; the quantity and the
// price on row 1 (columns 0 to 3; the window adds its own after them); "Preço Unitário:", "Estoque:"
// and "Pedido:" with their values on row 2.
void PlaceSaleItemBoxes(QGridLayout* grid, const SaleItemBoxes& boxes, int codeSpan);

// The product found: its price and stock shown, the negotiated price starting at the table price.
// Returns the table price.
Money ShowProductFacts(const SaleItemBoxes& boxes, const db::Row& product);

// The order's items grid ("gridItens") on a model owned by `owner`.
QTableView* MakeOrderItemsGrid(QObject* owner, ui::QueryModel** model);

// "Novo" and "Sair" while no order is under entry; the order's buttons and boxes while one is.
void ShowSaleEntering(bool on, QPushButton* newButton, QPushButton* exitButton,
                      std::initializer_list<QWidget*> whileEntering);

// Runs one step of SaleOrders; a refusal or a server error is shown. True when it ran through.
bool RunSaleStep(QWidget* window, const std::function<void()>& step);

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
