/*
 * Edits the cost and price fields of existing products in `cadprod` through a registry window that
 * cannot create or delete them. In edit mode, "Calcular Custos" feeds the unit price, purchase
 * price, commission, operating cost and ISS boxes to ComputeCost. It shows the parts in five
 * result lines, fills the cost and profit boxes, and locks the price boxes until "Refazer
 * Cálculo". Leaving the profit box by hand recomputes the unit price from the cost with
 * PriceFromProfit. `calculated_`, `wasEditing_` and the full-precision `profit_` carry state
 * between these steps and stateChanged. The save adds who changed the cost and when, and the
 * commissioned flag.
 */
#include "receivables/sales/TfrmCalculoDeCustos.h"

#include "core/Clock.h"
#include "receivables/sales/CostSheet.h"
#include "receivables/sales/SaleEntry.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/LeaveCheck.h"
#include "ui/RecordBinder.h"
#include "ui/Session.h"
#include "ui/ShownValue.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace tessaly::receivables::sales {

namespace {

// The boxes the calculation reads, locked while its result is shown.
const char* const kPriceColumns[] = {"pcompra",  "punit", "percomis",     "percustoop",
                                     "perlucro", "iss",   "pmensalidade", "qtmensalidade"};
// Filled with "0" at "Editar" when empty.
const char* const kZeroWhenEmpty[] = {"pcompra", "punit", "percomis", "pcusto", "percustoop", "perlucro", "iss"};

// A missing box reads as zero rather than failing.
Money moneyIn(const QLineEdit* e) { return e ? Money::parse(e->text()) : Money(); }
// Dots are stripped before parsing because the boxes use a decimal comma, so "1.234,5" becomes
// "1234,5". A missing box reads as zero.
Fixed4 percentIn(const QLineEdit* e) {
    return e ? Fixed4::parse(QString(e->text()).remove(QLatin1Char('.'))) : Fixed4();
}

}  // namespace

TfrmCalculoDeCustos::TfrmCalculoDeCustos(QWidget* parent) : ui::RegistryWindow(parent) {
    setObjectName(QStringLiteral("frmCalculoDeCustos"));
    setWindowTitle(QStringLiteral("Cálculo de Custo"));
    setTable(QStringLiteral("cadprod"), QStringLiteral("codprod"));
    setList({{"codprod", QStringLiteral("Código")},
             ui::NameColumn("descricao", QStringLiteral("Descrição")),
             {"revenda", QStringLiteral("Revenda")},
             {"qtestoque", QStringLiteral("Estoque")},
             {"pcompra", QStringLiteral("Pr. Compra"), ui::ColumnFormat::Money},
             {"punit", QStringLiteral("Pr. Venda"), ui::ColumnFormat::Money},
             // The percentages as the sheet's boxes show them: four places, and the profit in full.
             {"percomis", QStringLiteral("% Comissão"), ui::ColumnFormat::Decimal, QStringLiteral("##,##0.0000")},
             {"percustoop", QStringLiteral("% Custo Op."), ui::ColumnFormat::Decimal, QStringLiteral("##,##0.0000")},
             {"perlucro", QStringLiteral("% Lucro"), ui::ColumnFormat::Decimal},
             {"vllucro", QStringLiteral("Lucro"), ui::ColumnFormat::Money}},
            {QStringLiteral("descricao")}, ui::SearchMatch::StartsWith);
    listQuery().orderBy = QStringLiteral("descricao, codprod");
    setSearchCaption(QStringLiteral("Digite o produto:"));
    // Products are created and removed elsewhere, so this window only edits them.
    setDeleteWhen(DeleteWhen::Never);
    button(Button::New)->hide();
    button(Button::Delete)->hide();
    button(Button::Edit)->setText(QStringLiteral("Editar [F2]"));
    button(Button::Save)->setText(QStringLiteral("Salvar [F5]"));
    button(Button::Cancel)->setText(QStringLiteral("Cancelar [F6]"));
    resize(1000, 680);
    // Even rows take a colour from each of the two functions. Odd rows get an invalid QColor,
    // which leaves them as they would otherwise be.
    ui::SetRowColours(listView(),
                      {[](const QModelIndex& i) { return i.row() % 2 == 0 ? QColor(0x80, 0x80, 0x80) : QColor(); },
                       [](const QModelIndex& i) { return i.row() % 2 == 0 ? QColor(Qt::white) : QColor(); }});

    using ui::Field;
    // Four groups side by side, so the sheet fits a 1366×768 screen.
    auto* groups = new QWidget;
    auto* columns = new QHBoxLayout(groups);
    columns->setContentsMargins(0, 0, 0, 0);
    auto group = [columns](const QString& title) {
        auto* box = new QGroupBox(title);
        auto* form = new QFormLayout(box);
        columns->addWidget(box, 1);
        return form;
    };
    auto place = [this](QFormLayout* form, Field field, const QString& caption, QLineEdit* edit) {
        // Placed first: the registry lays out only the fields that have no place of their own.
        form->addRow(caption, edit);
        addField(field.label(caption));
        UseDecimalComma(edit);
    };
    auto money = [&](QFormLayout* form, const char* column, const QString& caption) {
        auto* edit = new QLineEdit;
        place(form, Field::money(QString::fromLatin1(column), edit), caption, edit);
    };
    auto percent = [&](QFormLayout* form, const char* column, const QString& caption) {
        auto* edit = new QLineEdit;
        place(form, Field::decimal(QString::fromLatin1(column), 4, edit), caption, edit);
    };
    // The result lines are stored by index, and btnCalcularClick relies on that order: 0
    // commission, 1 operating cost, 2 ISS, 3 purchase, 4 margin.
    auto resultLine = [this](QFormLayout* form, int index, const QString& name) {
        auto* label = new QLabel;
        label->setObjectName(name);
        form->addRow(QStringLiteral("Resultado"), label);
        results_[index] = label;
    };

    QFormLayout* header = group(QStringLiteral("Produto"));
    // Gives the product group twice the width share of each of the other three groups.
    columns->setStretch(0, 2);
    auto* code = new QLineEdit;
    place(header, Field::integer(QStringLiteral("codprod"), code).readOnly(), QStringLiteral("Código:"), code);
    auto* name = new QLineEdit;
    place(header, Field::text(QStringLiteral("descricao"), name).readOnly(), QStringLiteral("Descrição:"), name);
    auto* stock = new QLineEdit;
    stock->setObjectName(QStringLiteral("edtEstoque"));
    place(header, Field::integer(QStringLiteral("qtestoque"), stock), QStringLiteral("Qt. Estoque:"), stock);
    auto* changed = new QLineEdit;
    place(header, Field::date(QStringLiteral("dtultcusto"), changed).readOnly(), QStringLiteral("Última Alteração"),
          changed);
    auto* who = new QLineEdit;
    place(header, Field::text(QStringLiteral("loginusuariocusto"), who).readOnly(),
          QStringLiteral("Usuário que o alterou:"), who);
    money(header, "pmensalidade", QStringLiteral("Pr. Mensalidade"));
    auto* count = new QLineEdit;
    place(header, Field::integer(QStringLiteral("qtmensalidade"), count), QStringLiteral("Qtde. Mensalidade"), count);

    QFormLayout* invoice = group(QStringLiteral("Despesas e Créditos da Nota"));
    money(invoice, "pcompra", QStringLiteral("Pr. Compra/Matrícula:"));
    resultLine(invoice, 3, QStringLiteral("lblResultadoCompra"));
    percent(invoice, "perccredicms", QStringLiteral("% Cred. ICMS"));
    money(invoice, "vlcredicms", QStringLiteral("Vl Cred. ICMS"));
    percent(invoice, "perccredpiscofins", QStringLiteral("% Cred Pis/Cofins"));
    money(invoice, "vlcredpiscofins", QStringLiteral("Vl Cred Pis/Cofins"));
    percent(invoice, "percipi", QStringLiteral("% IPI"));
    money(invoice, "vlipi", QStringLiteral("Vl IPI"));
    money(invoice, "vlfrete", QStringLiteral("Vl Frete"));
    QFormLayout* costs = group(QStringLiteral("Custos"));
    auto* cost = new QLineEdit;
    place(costs, Field::money(QStringLiteral("pcusto"), cost).readOnly(), QStringLiteral("Pr. Custo:"), cost);
    money(costs, "lucrozero", QStringLiteral("Lucro Zero"));

    QFormLayout* prices = group(QStringLiteral("Mecânica de Preços"));
    money(prices, "punit", QStringLiteral("Pr. Unitário:"));
    percent(prices, "percomis", QStringLiteral("% Comissão:"));
    resultLine(prices, 0, QStringLiteral("lblResultadoComissao"));
    percent(prices, "percustoop", QStringLiteral("% Custo Operacional:"));
    resultLine(prices, 1, QStringLiteral("lblResultadoCustoOp"));
    percent(prices, "iss", QStringLiteral("% ISS:"));
    resultLine(prices, 2, QStringLiteral("lblResultadoIss"));
    // The profit percentage in full: the box shows it in the general number format and the
    // save stores every decimal the calculation gave (not the 15 digits shown).
    auto* profitBox = new QLineEdit;
    // This field does not round through a decimal box. Reading it returns typedProfit's
    // full-precision value. Loading it parses the stored text into `profit_` before display, so an
    // unchanged box saves back every stored digit.
    place(prices,
          Field::custom(
              QStringLiteral("perlucro"), profitBox,
              [this]() -> QVariant {
                  const auto p = typedProfit();
                  return p ? QVariant(p->toSql()) : QVariant();
              },
              [this, profitBox](const QVariant& stored) {
                  profit_ = stored.isNull() ? std::nullopt : ProfitPercent::parse(stored.toString());
                  profitBox->setText(profit_ ? profit_->display() : QString());
                  profitBox->setCursorPosition(0);  // a long percentage shows its first digits
              }),
          QStringLiteral("% Lucro:"), profitBox);
    profitBox->setAlignment(Qt::AlignRight);
    resultLine(prices, 4, QStringLiteral("lblResultadoMargem"));
    percent(prices, "percdebicms", QStringLiteral("% Deb. ICMS"));
    money(prices, "vldebicms", QStringLiteral("Vl DEb. ICMS"));
    percent(prices, "percdebpiscofins", QStringLiteral("% Deb Pis/Cofins"));
    money(prices, "vldebpiscofins", QStringLiteral("Vl Deb Pis/Cofins"));
    percent(prices, "perclucromenorpreco", QStringLiteral("% Lucro Menor Preço"));
    money(prices, "vlmenorpreco", QStringLiteral("Menor Preço"));
    detailForm()->addRow(groups);
    // The result lines and their captions stay hidden until a calculation is shown.
    hideResults();

    btnCalcular_ = new QPushButton(QStringLiteral("Calcular Custos"));
    btnCalcular_->setObjectName(QStringLiteral("btnCalcular"));
    btnRefazer_ = new QPushButton(QStringLiteral("Refazer Cálculo"));
    btnRefazer_->setObjectName(QStringLiteral("btnRefazer"));
    // With autoDefault off, neither button becomes the default button in a dialog. Both stay
    // disabled until stateChanged enables them in edit mode. Each is inserted at the front of the
    // bar, so "Refazer" ends up before "Calcular".
    for (QPushButton* b : {btnCalcular_, btnRefazer_}) {
        b->setAutoDefault(false);
        b->setEnabled(false);
        buttonBar()->insertWidget(0, b);
    }
    connect(btnCalcular_, &QPushButton::clicked, this, &TfrmCalculoDeCustos::btnCalcularClick);
    connect(btnRefazer_, &QPushButton::clicked, this, &TfrmCalculoDeCustos::btnRefazerClick);
    // The filter lets eventFilter react when the user leaves the profit box.
    if (QLineEdit* profit = box(QStringLiteral("perlucro"))) profit->installEventFilter(this);
    // The registry's own required and saved messages are cleared. afterSave shows the save message
    // itself.
    texts().required.clear();
    texts().saved.clear();  // shown in afterSave
}

QLineEdit* TfrmCalculoDeCustos::box(const QString& column) const {
    // The `const_cast` is needed only to reach binder() from a const method. The result is null
    // when the column is not bound to a QLineEdit.
    return qobject_cast<QLineEdit*>(const_cast<TfrmCalculoDeCustos*>(this)->binder().widget(column));
}

void TfrmCalculoDeCustos::stateChanged() {
    const bool editing = isEditing();
    // Runs once, on entering edit mode: any earlier calculation is forgotten, and the empty
    // calculation boxes become "0" so the inputs parse.
    if (editing && !wasEditing_) {
        calculated_ = false;
        for (const char* c : kZeroWhenEmpty)
            if (QLineEdit* e = box(QString::fromLatin1(c)); e && e->text().trimmed().isEmpty())
                e->setText(QStringLiteral("0"));
    }
    wasEditing_ = editing;
    // Leaving edit mode, by save or cancel, unlocks the boxes and hides the results, so the next
    // edit starts clean.
    if (!editing) {
        calculated_ = false;
        setPriceBoxesLocked(false);
        hideResults();
    }
    btnCalcular_->setEnabled(editing && !calculated_);
    btnRefazer_->setEnabled(editing && calculated_);
}

void TfrmCalculoDeCustos::setPriceBoxesLocked(bool locked) {
    for (const char* c : kPriceColumns)
        if (QLineEdit* e = box(QString::fromLatin1(c))) e->setReadOnly(locked);
}

void TfrmCalculoDeCustos::hideResults() {
    for (QLabel* r : results_) showResult(r, false);
}

void TfrmCalculoDeCustos::showResult(QLabel* line, bool on) {
    line->setVisible(on);
    // Also hides the "Resultado" caption the form placed beside the line, so no empty caption is
    // left.
    if (auto* form = qobject_cast<QFormLayout*>(line->parentWidget()->layout()))
        if (QWidget* caption = form->labelForField(line)) caption->setVisible(on);
}

void TfrmCalculoDeCustos::btnCalcularClick() {
    // Guarded as well as disabled, so a stray call outside edit mode or after a calculation does
    // nothing.
    if (!isEditing() || calculated_) return;
    QLineEdit* unitBox = box(QStringLiteral("punit"));
    QLineEdit* purchaseBox = box(QStringLiteral("pcompra"));
    const CostResult r =
        ComputeCost({moneyIn(unitBox), moneyIn(purchaseBox), percentIn(box(QStringLiteral("percomis"))),
                     percentIn(box(QStringLiteral("percustoop"))), percentIn(box(QStringLiteral("iss")))});
    const QColor aqua(0x00, 0xFF, 0xFF);
    // If ComputeCost cannot compute, only the warning is shown and the unit and purchase boxes are
    // painted. Nothing is filled or locked, and another try stays possible.
    if (!r.computed) {
        ui::Dialogs::warn(QStringLiteral("Verifique se os campos em destaque são maiores do que zero."),
                          ui::Dialogs::attention(), this);
        paintEdit(unitBox, aqua);
        paintEdit(purchaseBox, aqua);
        return;
    }
    auto show = [this](int index, const std::optional<Money>& part, const QString& missing) {
        results_[index]->setText(part ? part->format() : missing);
        showResult(results_[index], true);
    };
    show(0, r.commissionPart, QStringLiteral("Informe um valor para a Comissão"));
    show(1, r.operatingPart, QStringLiteral("Informe um valor para o Custo Operacional"));
    show(2, r.taxPart, QStringLiteral("Informe um valor para o ISS"));
    show(3, r.purchasePart, QStringLiteral("Informe um valor para o preço de compra"));
    // The margin has no missing-value message, so an absent margin shows an empty line.
    show(4, r.margin, {});
    box(QStringLiteral("pcusto"))->setText(r.cost.format());
    // With a cost of 0 there is no profit percentage: the box is left blank and stored empty.
    profit_ = r.profit;
    box(QStringLiteral("perlucro"))->setText(r.profit ? r.profit->display() : QString());
    box(QStringLiteral("perlucro"))->setCursorPosition(0);
    calculated_ = true;
    // Locking the inputs keeps the shown results consistent with the boxes until "Refazer" unlocks
    // them.
    setPriceBoxesLocked(true);
    btnCalcular_->setEnabled(false);
    btnRefazer_->setEnabled(true);
    paintEdit(unitBox, aqua);
    paintEdit(purchaseBox, aqua);
}

void TfrmCalculoDeCustos::btnRefazerClick() {
    if (!isEditing() || !calculated_) return;
    // Unlocks the inputs but leaves the shown results and the filled cost and profit boxes as they
    // are, until the next calculation replaces them.
    calculated_ = false;
    setPriceBoxesLocked(false);
    btnCalcular_->setEnabled(true);
    btnRefazer_->setEnabled(false);
}

void TfrmCalculoDeCustos::edtLucroExit() {
    QLineEdit* profit = box(QStringLiteral("perlucro"));
    // Does nothing while the box is locked after a calculation, or when it is empty. An
    // unparseable text is also left alone here; checkRow refuses it at save.
    if (!isEditing() || profit->isReadOnly() || profit->text().trimmed().isEmpty()) return;
    const auto percent = typedProfit();
    if (!percent) return;
    // Uses the cost as the box shows it now. Example: a cost of 100,00 with a profit of 25 gives
    // whatever PriceFromProfit returns for those two values.
    box(QStringLiteral("punit"))->setText(PriceFromProfit(moneyIn(box(QStringLiteral("pcusto"))), *percent).format());
}

std::optional<ProfitPercent> TfrmCalculoDeCustos::typedProfit(bool* ok) const {
    const QString text = box(QStringLiteral("perlucro"))->text().trimmed();
    if (ok) *ok = true;
    if (text.isEmpty()) return std::nullopt;
    // If the box still shows `profit_`'s display text, the stored value with all its digits is
    // returned rather than a reparse of the shorter display.
    if (profit_ && text == profit_->display()) return profit_;
    const auto typed = ProfitPercent::parse(QString(text).remove(QLatin1Char('.')));
    // `ok` becomes false only for a non-empty text that does not parse. An empty box is valid and
    // saves NULL.
    if (!typed && ok) *ok = false;
    return typed;
}

bool TfrmCalculoDeCustos::checkRow(db::Row& values, bool isNew) {
    bool ok = true;
    // The profit text is checked before the base checks run, so an invalid percentage stops the
    // save with its own message.
    typedProfit(&ok);
    if (!ok) {
        ui::Dialogs::warn(QStringLiteral("O campo % Lucro: não contém um número válido."), ui::Dialogs::attention(), this);
        return false;
    }
    return ui::RegistryWindow::checkRow(values, isNew);
}

bool TfrmCalculoDeCustos::eventFilter(QObject* watched, QEvent* event) {
    // The profit box is reacted to only when the user leaves it. Every event still goes on to the
    // base filter.
    if (watched == box(QStringLiteral("perlucro")) && ui::LeftByUser(event)) edtLucroExit();
    return ui::RegistryWindow::eventFilter(watched, event);
}

void TfrmCalculoDeCustos::saveRow(db::Row& values, bool isNew) {
    // The cost price "Calcular Custos" gave; one left as it was shown stays as it is stored.
    if (ui::EditedSinceShown(box(QStringLiteral("pcusto"))))
        values.insert(QStringLiteral("pcusto"), moneyIn(box(QStringLiteral("pcusto"))).toSql());
    values.insert(QStringLiteral("usuariocusto"), ui::Session::CurrentUserCode().toInt());
    values.insert(QStringLiteral("loginusuariocusto"), ui::Session::CurrentLogin());
    values.insert(QStringLiteral("dtultcusto"), Clock::today());
    // Commissioned or not follows the commission of the product as it will be stored: the one typed,
    // or the one stored now (another workstation may have changed it since it was shown), read under
    // the row's lock.
    std::optional<Fixed4> commission;
    // A new row, or a commission the user changed, uses the typed commission. Otherwise the stored
    // commission is read under the row's lock, and an empty result means the row was deleted
    // meanwhile.
    if (isNew || binder().changed(values, QStringLiteral("percomis"))) commission = percentIn(box(QStringLiteral("percomis")));
    else commission = LockCommissionPercent(database(), currentKey().toLongLong());
    if (!commission) throw ui::RowDeletedMeanwhile{};
    values.insert(QStringLiteral("comissionado"), CommissionedFlag(*commission));
    ui::RegistryWindow::saveRow(values, isNew);
}

void TfrmCalculoDeCustos::afterSave(const db::Row&, bool) {
    // This is the only message the user sees after a save, because the constructor cleared the
    // registry's own saved text.
    ui::Dialogs::info(QStringLiteral("Alteração salva com sucesso."), ui::Dialogs::information(), this);
}

bool TfrmCalculoDeCustos::confirmCancel(bool) {
    // Cancelling is never refused; it always confirms with this message.
    ui::Dialogs::info(QStringLiteral("Alteração cancelada com sucesso."), ui::Dialogs::information(), this);
    return true;
}

}  // namespace tessaly::receivables::sales
