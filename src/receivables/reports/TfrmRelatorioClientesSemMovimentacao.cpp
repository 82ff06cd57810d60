/*
 * Finds students whose last visit is before a date or inside a period, and shows them in a list
 * tab and one at a time in a read-only detail tab. It also prints them as a landscape report of
 * three-line blocks. Both query builders share one column list, and LastVisitReport lays out every
 * model row. current_ is the row shown in the details: a new period search resets it to -1, and
 * showDetails, previous and next move it and select the same row in the grid. tabChanged fills the
 * details on first entry and shows Anterior and Próximo only on the detail tab.
 */
#include "receivables/reports/TfrmRelatorioClientesSemMovimentacao.h"

#include "core/Clock.h"
#include "print/PrintSink.h"
#include "receivables/reports/SalesReportParts.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::receivables::reports {

namespace {

// One column list serves both queries, so the grid, the detail boxes and the printed report read
// the same field names whichever filter ran.
const QString& lastVisitColumns() {
    static const QString columns = QStringLiteral(
        "select dtultvisita, dtprimeiroservico, codcli, cliente, endereco, bairro, cidade, uf, cep, tel1, tel2, tel3, "
        "cpf, dtcadastro, dtnascimento from cadcliente ");
    return columns;
}

}  // namespace

QString LastVisitBeforeSql() {
    // The comparison is strict, so a student whose last visit falls on :antes itself is left out.
    return lastVisitColumns() + QStringLiteral("where dtultvisita < :antes order by dtultvisita, cliente, codcli");
}

QString LastVisitBetweenSql() {
    // between includes both ends of the period.
    return lastVisitColumns() + QStringLiteral("where dtultvisita between :d1 and :d2 order by dtultvisita, cliente, codcli");
}

print::PageReport LastVisitReport(ui::QueryModel* model) {
    // 25.4 is millimetres per inch. The column stops below are written in inches and multiplied by
    // it.
    constexpr double in = 25.4;
    print::PageReport report(QPageSize::A4, QPageLayout::Landscape);
    report.setMargins(5);
    report.setTitle(QStringLiteral("Relatório de Alunos Sem Movimentações"));
    report.setPageHeader(12, [](print::Band& b) {
        const QString title = QStringLiteral("Relatório de Alunos Sem Movimentações");
        // The title box is 4 wider than the text and centred. The page counter starts 4 to the
        // right of the box's right edge.
        const double w = print::PageReport::textWidth(title, {12, print::Bold}) + 4;
        b.text((b.width() - w) / 2, 0, w, 8, title, {12, print::Bold}, Qt::AlignCenter);
        b.pageCounter((b.width() + w) / 2 + 4, 2, 50, 5, {8}, Qt::AlignLeft | Qt::AlignVCenter);
    });
    const print::ReportFont label{8, print::Bold};
    const print::ReportFont data{8};
    // A block is 0.67 in high, about 17.02 units, and a line is that divided by 3.3, about 5.16.
    // Three lines take about 15.47, which leaves room for the separator at the block's foot.
    const double lineHeight = 0.67 * in / 3.3;
    // Fetches all pending rows so the report covers the whole result, not just the rows the grid
    // has fetched so far.
    model->fetchAll();
    for (int r = 0; r < model->rowCount(); ++r) {
        print::Band block = report.band(0.67 * in);
        // A bold caption at `at` inches, its value after it, cut before `until` inches.
        auto put = [&](int line, double at, double until, const QString& caption, const QString& value) {
            const double y = line * lineHeight;
            const double w = print::PageReport::textWidth(caption, label) + 1.5;
            block.text(at * in, y, w, lineHeight, caption, label);
            // The value starts after the caption width plus 1.5 and ends 1 unit before the next
            // stop, with clipping cutting long values. For example, Aluno spans 1.52 to 7.10 in,
            // which is 141.73 units, minus the caption width and 1. An empty value prints the
            // caption alone.
            if (!value.isEmpty()) block.text(at * in + w, y, until * in - at * in - w - 1, lineHeight, value, data).clip = true;
        };
        auto text = [&](const char* field) { return model->value(r, QLatin1String(field)).toString(); };
        // Dates use the same ShowValue formatting as the grid's date columns.
        auto date = [&](const char* field) { return ShowValue(model->value(r, QLatin1String(field)), Shown::Date); };
        put(0, 0, 1.52, QStringLiteral("Código:"), text("codcli"));
        put(0, 1.52, 7.10, QStringLiteral("Aluno:"), text("cliente"));
        put(0, 7.10, 9.08, QStringLiteral("Telefone  1:"), text("tel1"));
        // The last stop, 11.3 in, is about 287.02 units.
        put(0, 9.08, 11.3, QStringLiteral("Primeiro   Serviço:"), date("dtprimeiroservico"));
        put(1, 0, 4.23, QStringLiteral("Endereço:"), text("endereco"));
        put(1, 4.23, 5.68, QStringLiteral("CEP:"), text("cep"));
        put(1, 5.68, 7.10, QStringLiteral("UF:"), text("uf"));
        put(1, 7.10, 9.08, QStringLiteral("Telefone  2:"), text("tel2"));
        put(1, 9.08, 11.3, QStringLiteral("Último   Serviço:"), date("dtultvisita"));
        put(2, 0, 4.23, QStringLiteral("Cidade:"), text("cidade"));
        put(2, 4.23, 7.10, QStringLiteral("Bairro:"), text("bairro"));
        put(2, 7.10, 9.08, QStringLiteral("Telefone  3:"), text("tel3"));
        // Rule drawn 0.5 above the bottom edge of each student's block.
        block.line(0, 0.67 * in - 0.5, block.width(), 0.67 * in - 0.5);
    }
    return report;
}

TfrmRelatorioClientesSemMovimentacao::TfrmRelatorioClientesSemMovimentacao(QWidget* parent) : ui::BaseWindow(parent) {
    setObjectName(QStringLiteral("frmRelatorioClientesSemMovimentacao"));
    setWindowTitle(QStringLiteral("Relatório de Alunos sem Movimentação"));
    resize(1200, 640);
    auto* bar = new QHBoxLayout(topBar());
    bar->setContentsMargins(8, 4, 8, 4);
    addTitle(windowTitle());
    const auto buttons = addButtonRow(bar, {{QStringLiteral("Anterior"), QStringLiteral("btnAnterior")},
                                            {QStringLiteral("Próximo"), QStringLiteral("btnProximo")},
                                            {QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                            {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    previous_ = buttons[0];
    next_ = buttons[1];
    connect(previous_, &QPushButton::clicked, this, &TfrmRelatorioClientesSemMovimentacao::previous);
    connect(next_, &QPushButton::clicked, this, &TfrmRelatorioClientesSemMovimentacao::next);
    connect(buttons[2], &QPushButton::clicked, this, &TfrmRelatorioClientesSemMovimentacao::btnImprimirClick);
    connect(buttons[3], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    tabs_ = new QTabWidget(workArea());
    layout->addWidget(tabs_);
    auto* listPage = new QWidget(tabs_);
    auto* listLayout = new QVBoxLayout(listPage);
    auto* period = new QHBoxLayout;
    // Both boxes are created with a null QDate.
    first_ = PeriodBox(listPage, QStringLiteral("dt1"), QDate());
    last_ = PeriodBox(listPage, QStringLiteral("dt2"), QDate());
    auto* search = new QPushButton(QStringLiteral("Pesquisa"), listPage);
    search->setObjectName(QStringLiteral("btnPesquisa"));
    connect(search, &QPushButton::clicked, this, &TfrmRelatorioClientesSemMovimentacao::btnPesquisaClick);
    period->addWidget(new QLabel(QStringLiteral("Digite um intervalo de datas:"), listPage));
    period->addWidget(first_);
    period->addWidget(new QLabel(QStringLiteral("a"), listPage));
    period->addWidget(last_);
    period->addWidget(search);
    period->addStretch();
    listLayout->addLayout(period);
    model_ = new ui::QueryModel(this);
    view_ = ReportGrid(listPage, QStringLiteral("DBGrid1"), model_,
                       {{"dtultvisita", QStringLiteral("Dt.Últ.Visita"), Shown::Date},
                        {"dtprimeiroservico", QStringLiteral("1º Serviço"), Shown::Date},
                        {"codcli", QStringLiteral("Código")},
                        {"cliente", QStringLiteral("Aluno")},
                        {"endereco", QStringLiteral("Endereço")},
                        {"bairro", QStringLiteral("Bairro")},
                        {"cidade", QStringLiteral("Cidade")},
                        {"uf", QStringLiteral("UF")},
                        {"cep", QStringLiteral("CEP")},
                        {"tel1", QStringLiteral("Telefone1")},
                        {"tel2", QStringLiteral("Telefone2")},
                        {"tel3", QStringLiteral("Telefone3")}});
    AlternateRowColours(view_);
    // A double click opens that row in the detail tab.
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { showDetails(i.row()); });
    listLayout->addWidget(view_);
    tabs_->addTab(listPage, QStringLiteral("Listagem"));

    auto* detailPage = new QWidget(tabs_);
    auto* form = new QFormLayout(detailPage);
    // Detail fields in form order. fillDetails formats as dates the names starting with "dt".
    const QList<std::pair<const char*, const char*>> fields = {
        {"codcli", "Código:"},     {"cliente", "Aluno:"},         {"endereco", "Endereço:"},
        {"bairro", "Bairro:"},     {"cidade", "Cidade:"},         {"uf", "UF"},
        {"cep", "Cep:"},           {"cpf", "Cpf:"},               {"tel1", "Telefone1:"},
        {"tel2", "Telefone2:"},    {"tel3", "Telefone3:"},        {"dtcadastro", "Dt.Cadastro:"},
        {"dtnascimento", "Dt.Nascimento:"}, {"dtultvisita", "Dt.Últ.Visita:"}};
    for (const auto& [field, caption] : fields) {
        auto* box = new QLineEdit(detailPage);
        box->setObjectName(QStringLiteral("edt_") + QLatin1String(field));
        box->setReadOnly(true);
        form->addRow(QString::fromUtf8(caption), box);
        // details_ is keyed by column name, which is the key fillDetails reads with and detail()
        // looks up.
        details_.insert(QLatin1String(field), box);
    }
    tabs_->addTab(detailPage, QStringLiteral("Detalhes"));
    // The signal is connected before the direct call, and that call hides Anterior and Próximo
    // while the list tab is current.
    connect(tabs_, &QTabWidget::currentChanged, this, &TfrmRelatorioClientesSemMovimentacao::tabChanged);
    tabChanged();

    try {
        // The first list holds every student whose last visit is before today. A database error
        // only shows the dialog, and the window still opens.
        model_->load(LastVisitBeforeSql(), {{"antes", Clock::today()}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

bool TfrmRelatorioClientesSemMovimentacao::btnPesquisaClick() {
    try {
        // If either box is blank, the search falls back to visits older than 90 days. A visit
        // exactly 90 days ago is not before the cut-off, so it is left out.
        if (PeriodBoxBlank(first_) || PeriodBoxBlank(last_)) {
            ui::Dialogs::info(QStringLiteral("Um dos campos de data não está preenchido, então irei mostrar dos sem "
                                             "movimentação há mais de 90 dias"),
                              ui::Dialogs::attention(), this);
            model_->load(LastVisitBeforeSql(), {{"antes", Clock::today().addDays(-90)}});
            return true;
        }
        QDate from, to;
        // A period that ReadPeriod rejects returns false and leaves the list unchanged.
        if (!ReadPeriod(this, first_, last_, &from, &to)) return false;
        model_->load(LastVisitBetweenSql(), {{"d1", from}, {"d2", to}});
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return false;
    }
    // -1 means no row is shown in the details. The next switch to the detail tab takes the grid's
    // current row instead.
    current_ = -1;
    return true;
}

void TfrmRelatorioClientesSemMovimentacao::btnImprimirClick() { print::Preview(LastVisitReport(model_)); }

void TfrmRelatorioClientesSemMovimentacao::showDetails(int row) {
    // Out-of-range rows are ignored, including -1 from an invalid index.
    if (row < 0 || row >= model_->rowCount()) return;
    current_ = row;
    fillDetails();
    // Switching to tab 1 triggers tabChanged, which shows the navigation buttons. It does not
    // refill the details, because current_ is already set.
    tabs_->setCurrentIndex(1);
}

void TfrmRelatorioClientesSemMovimentacao::previous() {
    // Does nothing on the first row.
    if (current_ > 0) showDetails(current_ - 1);
}

void TfrmRelatorioClientesSemMovimentacao::next() {
    // Fetches another batch first so Próximo can step past the rows fetched so far. Without it,
    // the last fetched row would look like the end of the list.
    if (model_->canFetchMore()) model_->fetchMore();
    if (current_ + 1 < model_->rowCount()) showDetails(current_ + 1);
}

void TfrmRelatorioClientesSemMovimentacao::fillDetails() {
    for (auto it = details_.begin(); it != details_.end(); ++it) {
        const QVariant value = model_->value(current_, it.key());
        // Columns whose names start with "dt" are shown as dates; the rest as plain text.
        it.value()->setText(it.key().startsWith(QLatin1String("dt")) ? ShowValue(value, Shown::Date) : value.toString());
    }
    // Selecting the row keeps the grid in step with the details.
    view_->selectRow(current_);
}

void TfrmRelatorioClientesSemMovimentacao::tabChanged() {
    const bool details = tabs_->currentIndex() == 1;
    previous_->setVisible(details);
    next_->setVisible(details);
    // Fills the details on entry only when no row is chosen yet and the list has rows. A current
    // index of -1 becomes row 0.
    if (details && current_ < 0 && model_->rowCount() > 0) {
        current_ = qMax(0, view_->currentIndex().row());
        fillDetails();
    }
}

}  // namespace tessaly::receivables::reports
