#include "grades/prints/OutcomeListing.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "print/TextPage.h"
#include "students/ListWindowParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::grades::prints {

QTableView* NewOutcomeGrid(QWidget* parent, ui::QueryModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    ui::SetupGrid(grid);
    grid->setModel(model);
    grid->setItemDelegateForColumn(3, new ui::MoneyDelegate(grid));  // "##,##0.00"
    return grid;
}

namespace {
// A combo with the chosen name beside it, as one form row.
QHBoxLayout* OutcomeComboRow(QWidget* area, const QString& comboName, const QString& labelName, QComboBox*& combo,
                             QLabel*& label) {
    combo = new QComboBox(area);
    combo->setObjectName(comboName);
    combo->setMinimumWidth(220);
    label = new QLabel(area);
    label->setObjectName(labelName);
    auto* row = new QHBoxLayout;
    row->addWidget(combo);
    row->addWidget(label, 1);
    return row;
}
}  // namespace

OutcomeChoices BuildOutcomeChoices(QWidget* area, ui::QueryModel* model, const OutcomeChoiceNames& names) {
    OutcomeChoices c;
    auto* layout = new QVBoxLayout(area);
    auto* top = new QHBoxLayout;
    auto* kinds = new QGroupBox(QStringLiteral("Tipos de Alunos"), area);
    kinds->setObjectName(names.kindGroup);
    auto* kl = new QVBoxLayout(kinds);
    c.firstKind = new QRadioButton(names.firstKind, kinds);
    c.secondKind = new QRadioButton(names.secondKind, kinds);
    c.firstKind->setChecked(true);
    kl->addWidget(c.firstKind);
    kl->addWidget(c.secondKind);
    top->addWidget(kinds);
    c.form = new QFormLayout;
    c.form->addRow(QStringLiteral("Selecione a Turma:"),
                   OutcomeComboRow(area, names.classCombo, names.className, c.classes, c.className));
    c.form->addRow(QStringLiteral("Selecione a Disciplina:"),
                   OutcomeComboRow(area, names.disciplineCombo, names.disciplineLabel, c.disciplines,
                                   c.disciplineLabel));
    c.year = new QLineEdit(QString::number(Clock::today().year()), area);
    c.year->setObjectName(names.year);
    c.year->setMaxLength(4);
    c.year->setMaximumWidth(80);
    students::TypeInUpperCase(c.year);
    c.form->addRow(QStringLiteral("Ano Letivo:"), c.year);
    top->addLayout(c.form, 1);
    layout->addLayout(top);
    c.grid = NewOutcomeGrid(area, model);
    layout->addWidget(c.grid, 1);
    return c;
}

void ShowOutcomeListing(ui::QueryModel* model, QTableView* grid, const RecoveryFilter& f, QWidget* parent) {
    const ListStatement listing = RecoveryListing(f);
    try {
        model->setHeaders({QStringLiteral("Aluno(a)"), QStringLiteral("Turma"), QStringLiteral("Turno"),
                           QStringLiteral("Média"), QStringLiteral("Nº Chamada")});
        model->load(listing.sql, listing.params);
    } catch (const db::DbError& e) {
        model->close();
        ui::Dialogs::dbError(e, parent);
    }
    for (int c = 5; c < model->columnCount(); ++c) grid->setColumnHidden(c, true);
    grid->setColumnWidth(0, 320);
}

void PreviewOutcomePage(QWidget* parent, const std::function<std::unique_ptr<print::TextPage>()>& build,
                        const QString& nothing) {
    std::unique_ptr<print::TextPage> page;
    try {
        page = build();
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, parent);
        return;
    }
    if (page)
        print::Preview(*page);
    else if (!nothing.isEmpty())
        ui::Dialogs::info(nothing, ui::Dialogs::information(), parent);
}

}  // namespace tessaly::grades::prints
