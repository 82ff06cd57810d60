/*
 * Gives the sale windows their shared pieces. MakeSaleItemBoxes creates the product code box, the
 * quantity and price boxes and the value labels, and PlaceSaleItemBoxes lays them on the window's
 * grid. When a product is found, ShowProductFacts fills the labels and the starting price.
 * ReadItemBoxes checks the typed quantity and price, RunSaleStep runs one SaleOrders step and
 * shows a refusal or a database error, and LoadOrderLines refreshes the items grid with quantities
 * drawn by QuantityDelegate. ShowSaleEntering switches buttons and boxes on and off while an order
 * is being entered.
 */
#include "receivables/sales/SaleEntry.h"

#include "receivables/sales/SaleOrders.h"
#include "ui/BaseWindow.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/LeaveCheck.h"
#include "ui/ListQuery.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace tessaly::receivables::sales {

namespace {

class DecimalCommaFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Both keys insert a comma. Returning true eats the original key, so the character is
            // never added twice.
            if (key->text() == QStringLiteral(".") || key->text() == QStringLiteral(",")) {
                if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                    // In a read-only box the key is swallowed and nothing is inserted.
                    if (!edit->isReadOnly()) edit->insert(QStringLiteral(","));
                    return true;
                }
            }
        }
        // Other events, and the same keys on widgets that are not line edits, go on as usual.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// The filter is parented to the edit, so it is destroyed together with the edit.
void UseDecimalComma(QLineEdit* edit) { edit->installEventFilter(new DecimalCommaFilter(edit)); }

std::optional<Money> TypedPrice(const QLineEdit* edit) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const Money m = Money::parse(text, &ok);
    // A parse failure gives nothing rather than a zero amount.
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
    // Example: "1,500" becomes "1,5", and "3,000" becomes "3," and then "3".
    QString text = qt.format(3);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char(','))) text.chop(1);
    return text;
}

namespace {
const QString kQuantityMessage = QStringLiteral("Por favor, digite um valor válido para a quantidade desejada");
}

void LoadOrderLines(QTableView* view, ui::QueryModel* model, qint64 numped, const QList<ui::ListColumn>& columns) {
    model->load(OrderLinesSql(), {{"numped", numped}});
    ui::ApplyColumns(view, model, columns);
    const int qtColumn = model->columnOf(QStringLiteral("qt"));
    // The delegate is installed only once, so repeated loads reuse it. The view is its parent.
    if (qtColumn >= 0 && !qobject_cast<QuantityDelegate*>(view->itemDelegateForColumn(qtColumn)))
        view->setItemDelegateForColumn(qtColumn, new QuantityDelegate(view));
    // The last column no longer stretches; the description column takes the spare room.
    view->horizontalHeader()->setStretchLastSection(false);
    const int name = model->columnOf(QStringLiteral("descricao"));
    if (name >= 0) view->horizontalHeader()->setSectionResizeMode(name, QHeaderView::Stretch);
}

bool QuantityBoxLeft(QWidget* window, QLineEdit* qt) {
    // An empty box becomes "0", which then fails the above-zero test, so the message still
    // appears.
    if (qt->text().trimmed().isEmpty()) qt->setText(QStringLiteral("0"));
    const auto typed = TypedQuantity(qt);
    if (typed && *typed > Fixed4()) {
        ui::BaseWindow::paintEdit(qt, QColor());
        return true;
    }
    ui::Dialogs::error(kQuantityMessage, ui::Dialogs::attention(), window);
    // The focus goes back to the box, so the user must fix it before moving on.
    ui::TakeFocusBack(qt);
    return false;
}

std::optional<TypedItem> ReadItemBoxes(QWidget* window, QLineEdit* qt, QLineEdit* price) {
    const auto quantity = TypedQuantity(qt);
    // A quantity that cannot be read, is zero or is negative is refused, and the quantity box gets
    // the focus.
    if (!quantity || *quantity <= Fixed4()) {
        ui::Dialogs::error(kQuantityMessage, ui::Dialogs::attention(), window);
        qt->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    const auto amount = TypedPrice(price);
    // A price of zero is accepted; only a price that cannot be read or is negative is refused.
    if (!amount || amount->isNegative()) {
        ui::Dialogs::error(QStringLiteral("O preço negociado \"%1\" não é um valor válido.").arg(price->text()),
                           ui::Dialogs::attention(), window);
        price->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return TypedItem{*quantity, *amount};
}

bool RunSaleStep(QWidget* window, const std::function<void()>& step) {
    try {
        // Only SaleRefused and db::DbError are caught. Any other exception leaves the function.
        step();
        return true;
    } catch (const SaleRefused& r) {
        ui::Dialogs::warn(r.message(), ui::Dialogs::attention(), window);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, window);
    }
    return false;
}

QLabel* SaleValueLabel(const QString& objectName) {
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(60);
    return label;
}

SaleItemBoxes MakeSaleItemBoxes(QObject* window) {
    SaleItemBoxes boxes;
    boxes.product = new ui::CodeField;
    boxes.product->edit()->setObjectName(QStringLiteral("edtCodigo"));
    // The lookup also fetches punit and qtestoque, which ShowProductFacts reads.
    boxes.product->setLookup(
        QStringLiteral("select codprod, descricao, punit, qtestoque from cadprod where codprod = :codigo"),
        QStringLiteral("descricao"));
    boxes.product->searchButton()->setObjectName(QStringLiteral("btnProcuraProduto"));
    boxes.qt = new QLineEdit;
    boxes.qt->setObjectName(QStringLiteral("edtQt"));
    boxes.qt->setMaximumWidth(90);
    boxes.price = new QLineEdit;
    boxes.price->setObjectName(QStringLiteral("edtPr"));
    boxes.price->setMaximumWidth(110);
    for (QLineEdit* edit : {boxes.qt, boxes.price}) {
        UseDecimalComma(edit);
        // Qt runs event filters newest first, so the window's filter sees each key before the
        // comma filter does.
        edit->installEventFilter(window);
    }
    boxes.unitPrice = SaleValueLabel(QStringLiteral("lblPrecoUnitario"));
    boxes.stock = SaleValueLabel(QStringLiteral("lblEstoque"));
    boxes.order = SaleValueLabel(QStringLiteral("lblPedido"));
    return boxes;
}

void SaleItemBoxes::clearItem() const {
    // lblPedido is left alone, so the order number stays while the next item is entered.
    product->clear();
    qt->clear();
    price->clear();
    unitPrice->clear();
    stock->clear();
}

void PlaceSaleItemBoxes(QGridLayout* grid, const SaleItemBoxes& boxes, int codeSpan) {
    grid->addWidget(new QLabel(QStringLiteral("Código:")), 0, 0);
    grid->addWidget(boxes.product, 0, 1, 1, codeSpan);
    grid->addWidget(new QLabel(QStringLiteral("Qtde:")), 1, 0);
    grid->addWidget(boxes.qt, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Preço negociado:")), 1, 2);
    grid->addWidget(boxes.price, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Preço Unitário:")), 2, 0);
    grid->addWidget(boxes.unitPrice, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Estoque:")), 2, 2);
    grid->addWidget(boxes.stock, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Pedido:")), 2, 4);
    grid->addWidget(boxes.order, 2, 5);
}

Money ShowProductFacts(const SaleItemBoxes& boxes, const db::Row& product) {
    // The negotiated price starts equal to the table price shown above it.
    const Money price = Money::fromVariant(product.value(QStringLiteral("punit")));
    boxes.unitPrice->setText(price.format());
    // The stock is shown exactly as the database value's text.
    boxes.stock->setText(product.value(QStringLiteral("qtestoque")).toString());
    boxes.price->setText(price.format());
    return price;
}

QTableView* MakeOrderItemsGrid(QObject* owner, ui::QueryModel** model) {
    auto* view = new QTableView;
    view->setObjectName(QStringLiteral("gridItens"));
    ui::SetupGrid(view);
    *model = new ui::QueryModel(owner);
    view->setModel(*model);
    return view;
}

void ShowSaleEntering(bool on, QPushButton* newButton, QPushButton* exitButton,
                      std::initializer_list<QWidget*> whileEntering) {
    // The new and exit buttons are always the opposite of the entry widgets, so you can never
    // start a second order while one is open.
    newButton->setEnabled(!on);
    exitButton->setEnabled(!on);
    for (QWidget* w : whileEntering) w->setEnabled(on);
}

QString OrderLinesSql() {
    // The inner join drops lines whose product no longer exists. Ordering by iditem keeps the
    // lines in the order they were entered.
    return QStringLiteral(
        "select pedidoitens.numped, pedidoitens.codprod, cadprod.descricao, cadprod.und, cadprod.revenda, "
        "pedidoitens.qt, pedidoitens.ptabela, pedidoitens.punit, pedidoitens.vldesc, pedidoitens.vlliq "
        "from pedidoitens join cadprod on cadprod.codprod = pedidoitens.codprod "
        "where pedidoitens.numped = :numped order by pedidoitens.iditem");
}

}  // namespace tessaly::receivables::sales

namespace tessaly::receivables::sales {

QString QuantityDelegate::displayText(const QVariant& value, const QLocale&) const {
    // A null value shows an empty cell, not "0".
    if (value.isNull()) return {};
    return QuantityText(Fixed4::fromVariant(value));
}

void QuantityDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Quantities are right-aligned, as numbers usually are.
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

}  // namespace tessaly::receivables::sales
