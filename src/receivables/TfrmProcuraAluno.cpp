/*
 * Builds the student picker: cadcliente joined to cadmatricula, limited to enrolments whose
 * carnegerado is 'N', searched by the start of the student name and ordered by name, then
 * enrolment code. The constructor hands that definition to ui::Picker and then sets the column
 * widths.
 */
#include "receivables/TfrmProcuraAluno.h"

#include "ui/Grid.h"

#include <QHeaderView>
#include <QTableView>

namespace tessaly::receivables {

ui::PickerDefinition TfrmProcuraAluno::Definition() {
    ui::PickerDefinition d;
    d.title = QStringLiteral("Procura Aluno");
    d.searchCaption = QStringLiteral("DIGITE O NOME DO ALUNO");
    d.list.columns = {
        ui::ListColumn(QStringLiteral("cadcliente.codcli"), QStringLiteral("CÓDIGO"), ui::ColumnFormat::Code,
                       QStringLiteral("00000")),
        ui::ListColumn(QStringLiteral("cadcliente.cliente"), QStringLiteral("ALUNO")),
        ui::ListColumn(QStringLiteral("cadmatricula.codmatricula"), QStringLiteral("MATRÍCULA")),
    };
    d.list.from = QStringLiteral("cadcliente join cadmatricula on cadmatricula.codcli = cadcliente.codcli");
    d.list.where = QStringLiteral("cadmatricula.carnegerado = 'N'");
    // Only the student name is searched; the code and enrolment columns are shown but never
    // matched against the typed text.
    d.list.searchColumns = {QStringLiteral("cadcliente.cliente")};
    d.list.match = ui::SearchMatch::StartsWith;
    d.list.orderBy = QStringLiteral("cadcliente.cliente, cadmatricula.codmatricula");
    d.keyColumn = QStringLiteral("codcli");
    return d;
}

TfrmProcuraAluno::TfrmProcuraAluno(QWidget* parent) : ui::Picker(Definition(), parent) {
    setObjectName(QStringLiteral("frmProcuraAluno"));
    resize(700, 480);
    // The name takes the room; the codes keep their width after every search.
    auto widths = [this] {
        QHeaderView* header = view()->horizontalHeader();
        // The header can have fewer than three sections before a load has given the model its
        // columns; the widths are then left alone until the next reset.
        if (header->count() < 3) return;
        header->setStretchLastSection(false);
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        view()->setColumnWidth(0, 80);
        view()->setColumnWidth(2, 100);
    };
    connect(model(), &QAbstractItemModel::modelReset, this, widths);
    widths();
}

}  // namespace tessaly::receivables
