#include "receivables/sales/SaleEntry.h"

#include "receivables/sales/SaleOrders.h"
#include "ui/BaseWindow.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/ListQuery.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QTableView>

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

namespace {
const QString kQuantityMessage = QStringLiteral("Por favor, digite um valor válido para a quantidade desejada");
}

void LoadOrderLines(QTableView* view, ui::QueryModel* model, qint64 numped, const QList<ui::ListColumn>& columns) {
    model->load(OrderLinesSql(), {{"numped", numped}});
    ui::ApplyColumns(view, model, columns);
    const int qtColumn = model->columnOf(QStringLiteral("qt"));
    if (qtColumn >= 0 && !qobject_cast<QuantityDelegate*>(view->itemDelegateForColumn(qtColumn)))
        view->setItemDelegateForColumn(qtColumn, new QuantityDelegate(view));
    view->horizontalHeader()->setStretchLastSection(false);
    const int name = model->columnOf(QStringLiteral("descricao"));
    if (name >= 0) view->horizontalHeader()->setSectionResizeMode(name, QHeaderView::Stretch);
}

bool QuantityBoxLeft(QWidget* window, QLineEdit* qt) {
    if (qt->text().trimmed().isEmpty()) qt->setText(QStringLiteral("0"));
    const auto typed = TypedQuantity(qt);
    if (typed && *typed > Fixed4()) {
        ui::BaseWindow::paintEdit(qt, QColor());
        return true;
    }
    ui::Dialogs::error(kQuantityMessage, ui::Dialogs::attention(), window);
    QMetaObject::invokeMethod(
        qt, [qt] { qt->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    return false;
}

std::optional<TypedItem> ReadItemBoxes(QWidget* window, QLineEdit* qt, QLineEdit* price) {
    const auto quantity = TypedQuantity(qt);
    if (!quantity || *quantity <= Fixed4()) {
        ui::Dialogs::error(kQuantityMessage, ui::Dialogs::attention(), window);
        qt->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    const auto amount = TypedPrice(price);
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
        step();
        return true;
    } catch (const SaleRefused& r) {
        ui::Dialogs::warn(r.message(), ui::Dialogs::attention(), window);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, window);
    }
    return false;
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
