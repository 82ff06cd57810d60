/*
 * Book picker whose search statement depends on a filter index held in a shared int. The
 * definition's build lambda and the window hold the same int, so choosing a radio button changes
 * what the next search runs. Until a filter is chosen the int is -1 and every search returns no
 * rows.
 */
#include "students/library/TfrmProcLivros.h"

#include "students/ListWindowParts.h"
#include "students/library/Books.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace tessaly::students {

ui::PickerDefinition TfrmProcLivros::Definition(const std::shared_ptr<int>& filter) {
    ui::PickerDefinition d;
    d.title = QStringLiteral("Procura Livros");
    d.searchCaption = QStringLiteral("Selcione os filtros acima antes de fazer a pesquisa");
    d.keyColumn = QStringLiteral("codlivro");
    d.list.columns = {{"codlivro", QStringLiteral("Código")},   {"livro", QStringLiteral("Livro")},
                      {"autor", QStringLiteral("Autor")},       {"editora", QStringLiteral("Editora")},
                      {"secao", QStringLiteral("Seção")},       {"codbarras", QStringLiteral("Código Barras")},
                      {"codisbn", QStringLiteral("Código ISBN")}};
    // The lambda captures the shared_ptr by value and dereferences it on each call, so it always
    // reads the filter chosen last, not the one at definition time.
    d.list.build = [filter](const QString& text) -> std::pair<QString, db::Params> {
        const QString columns = QStringLiteral("codlivro, livro, autor, editora, secao, codbarras, codisbn");
        // A negative filter gives a statement whose condition is always false: the grid keeps its
        // columns but lists nothing, so filter -1 with the text "A" still gives zero rows.
        if (*filter < 0) return {QStringLiteral("select %1 from cadlivro where 1 = 0").arg(columns), {}};
        return BookSearch(*filter, text, true, columns);
    };
    return d;
}

// The public constructor starts with -1, the "no filter chosen" state.
TfrmProcLivros::TfrmProcLivros(QWidget* parent) : TfrmProcLivros(std::make_shared<int>(-1), parent) {}

TfrmProcLivros::TfrmProcLivros(std::shared_ptr<int> filter, QWidget* parent)
    : ui::Picker(Definition(filter), parent), filter_(std::move(filter)) {
    setObjectName(QStringLiteral("frmProcLivros"));
    resize(900, 480);
    auto* group = new QGroupBox(QStringLiteral("Filtros"), workArea());
    group->setObjectName(QStringLiteral("rgFiltros"));
    auto* row = new QHBoxLayout(group);
    filters_ = new QButtonGroup(this);
    const auto& all = BookFilters();
    // Each radio's id is its index into BookFilters(), so idClicked delivers exactly the index
    // chooseFilter expects.
    for (int i = 0; i < all.size(); ++i) {
        auto* radio = new QRadioButton(all.at(i).caption, group);
        filters_->addButton(radio, i);
        row->addWidget(radio);
    }
    // The group is put above the picker's own contents, and only when the work area's layout is a
    // box layout.
    if (auto* layout = qobject_cast<QBoxLayout*>(workArea()->layout())) layout->insertWidget(0, group);
    // prompt_ is the first QLabel directly under the work area, or null when there is none;
    // chooseFilter writes to it only when it is set.
    prompt_ = workArea()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    KeepColumnWidths(view(), {60, 260, 170, 120, 150, 120});
    connect(filters_, &QButtonGroup::idClicked, this, &TfrmProcLivros::chooseFilter);
}

void TfrmProcLivros::chooseFilter(int filter) {
    *filter_ = filter;
    // When called directly rather than by a click, this checks the matching radio so the buttons
    // stay in step with the filter.
    if (QAbstractButton* b = filters_->button(filter); b && !b->isChecked()) b->setChecked(true);
    // An index outside BookFilters() gives a default entry through value(), whose empty prompt
    // leaves the label unchanged.
    const QString prompt = BookFilters().value(filter).pickerPrompt;
    if (prompt_ && !prompt.isEmpty()) prompt_->setText(prompt);
    // The current text is searched again, so the grid follows the new filter at once.
    search(searchEdit()->text());
    searchEdit()->setFocus(Qt::OtherFocusReason);
}

}  // namespace tessaly::students
