/*
 * Builds the report-card option panel as three radio-button groups stacked vertically and turns
 * the checked buttons into a CardPrintChoice. Within each group a button's id is its item
 * position; choice() and setChecked() both rely on this.
 */
#include "grades/reportcards/CardPrintOptions.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tessaly::grades {

namespace {
// A typeface's position here is its button id in rgFonte, and choice() maps the checked id back to
// the name.
const QStringList Typefaces{QStringLiteral("Courier New"), QStringLiteral("Lucida"), QStringLiteral("Arial"),
                            QStringLiteral("Verdana"), QStringLiteral("Tahoma")};
}

CardPrintOptions::CardPrintOptions(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlOpcoesBoletim"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The starting choices are A5 (index 1), "Em Preto" (index 1) and the first typeface (index
    // 0).
    device_ = addGroup(QStringLiteral("rgTipoImpresao"), QStringLiteral("Tipo de Impressão:"),
                       {QStringLiteral("A4"), QStringLiteral("A5")}, 1);
    colour_ = addGroup(QStringLiteral("rgCor"), QStringLiteral("Nota Baixa:"),
                       {QStringLiteral("Em Vermelho"), QStringLiteral("Em Preto")}, 1);
    font_ = addGroup(QStringLiteral("rgFonte"), QStringLiteral("Tipo de Fonte:"), Typefaces, 0);
}

QButtonGroup* CardPrintOptions::addGroup(const QString& name, const QString& caption, const QStringList& items,
                                         int checked) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(name);
    auto* group = new QButtonGroup(box);
    group->setObjectName(name);
    // Few items side by side, the typefaces in columns of three.
    auto* grid = new QHBoxLayout(box);
    QVBoxLayout* column = nullptr;
    // Lists of up to three items get one button per column, which puts them side by side. Longer
    // lists get three per column, so the five typefaces open columns at i = 0 and i = 3, giving
    // columns of 3 and 2.
    const int perColumn = items.size() <= 3 ? 1 : 3;
    for (int i = 0; i < items.size(); ++i) {
        if (i % perColumn == 0) {
            column = new QVBoxLayout;
            grid->addLayout(column);
        }
        auto* b = new QRadioButton(items.at(i), box);
        group->addButton(b, i);
        column->addWidget(b);
        // A checked index outside the list leaves the group with nothing checked, so checkedId()
        // returns -1.
        if (i == checked) b->setChecked(true);
    }
    // The QVBoxLayout installed at the top of the constructor must exist before the first
    // addGroup.
    static_cast<QVBoxLayout*>(layout())->addWidget(box);
    return group;
}

void CardPrintOptions::setChecked(const QString& group, int index) {
    // Any name other than the two tested ones selects the colour group, including a misspelt one.
    QButtonGroup* g = group == QLatin1String("rgTipoImpresao") ? device_
                      : group == QLatin1String("rgFonte")      ? font_
                                                               : colour_;
    // An index with no button is ignored.
    if (QAbstractButton* b = g->button(index)) b->setChecked(true);
}

CardPrintChoice CardPrintOptions::choice() const {
    CardPrintChoice c;
    // Any id other than 0 counts as A5, including -1 when nothing is checked.
    c.device = device_->checkedId() == 0 ? CardDevice::A4 : CardDevice::A5;
    // With nothing checked the id is -1 and the first typeface is used.
    c.typeface = Typefaces.value(font_->checkedId(), Typefaces.first());
    c.lowInRed = colour_->checkedId() == 0;
    return c;
}

}  // namespace tessaly::grades
