/*
 * Shows the transcript lines of one grade-hub student for the hub's year in a six-column grid, and
 * lets one line's final result and four bimester grades be corrected in a panel. The constructor
 * reads the hub's student list once into students_ and finds the hub's student by codcli.
 * showStudent fills the header and calls loadLines. editLine copies a line into the panel and
 * disables the grid. btnSalvarClick writes only the boxes that changed, then closes the panel
 * through btnFecharClick and reloads. previousClick and nextClick close the panel first, so
 * unsaved typing is dropped when the student changes.
 */
#include "transcripts/TfrmManutencaoHistorico.h"

#include "ui/Dialogs.h"
#include "ui/ShownValue.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tessaly::transcripts {

namespace {
// A missing grade shows as an empty cell or box rather than as zero.
QString Grade(const std::optional<Fixed4>& g) { return g ? g->format(2) : QString(); }
}  // namespace

TfrmManutencaoHistorico::TfrmManutencaoHistorico(const grades::HubSelection& hub, QWidget* parent)
    : BaseWindow(parent), year_(hub.year) {
    setObjectName(QStringLiteral("TfrmManutencaoHistorico"));
    setWindowTitle(QStringLiteral("Manutenção de Histórico"));
    resize(900, 560);
    addTitle(QStringLiteral("Manutenção de Histórico"));
    // The buttons come back in the order given, so indexes 0, 1 and 2 are Anterior, Próximo and
    // Sair.
    const auto buttons = addButtonRow(qobject_cast<QBoxLayout*>(topBar()->layout()),
                                      {{QStringLiteral("Anterior"), QStringLiteral("btnAnterior")},
                                       {QStringLiteral("Próximo"), QStringLiteral("btnProximo")},
                                       {QStringLiteral("Sair"), QStringLiteral("btnSair")}});
    previous_ = buttons[0];
    next_ = buttons[1];
    connect(previous_, &QPushButton::clicked, this, &TfrmManutencaoHistorico::previousClick);
    connect(next_, &QPushButton::clicked, this, &TfrmManutencaoHistorico::nextClick);
    connect(buttons[2], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(workArea());
    auto* head = new QHBoxLayout;
    auto labelled = [&](const QString& caption, const QString& objectName) {
        head->addWidget(new QLabel(caption, workArea()));
        auto* l = new QLabel(workArea());
        l->setObjectName(objectName);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        head->addWidget(l);
        return l;
    };
    name_ = labelled(QStringLiteral("Aluno:"), QStringLiteral("lblAluno"));
    head->addStretch(1);
    rollCall_ = labelled(QStringLiteral("Nº Chamada:"), QStringLiteral("lblNumChamada"));
    period_ = labelled(QStringLiteral("Período:"), QStringLiteral("lblPeriodo"));
    layout->addLayout(head);

    list_ = new QTableWidget(workArea());
    list_->setObjectName(QStringLiteral("DBGrid1"));
    list_->setColumnCount(6);
    list_->setHorizontalHeaderLabels({QStringLiteral("Disciplina"), QStringLiteral("1º Bimestre"),
                                      QStringLiteral("2º Bimestre"), QStringLiteral("3º Bimestre"),
                                      QStringLiteral("4º Bimestre"), QStringLiteral("Resultado")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->setVisible(false);
    list_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Only the row is taken, so a double click on any cell of a row opens that row.
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row) { editLine(row); });
    list_->installEventFilter(this);  // Enter opens the current line, as the double click does
    layout->addWidget(list_, 1);

    panel_ = new QGroupBox(QStringLiteral("Alteração de Notas do Histórico"), workArea());
    panel_->setObjectName(QStringLiteral("pnlAlteracao"));
    auto* form = new QFormLayout(panel_);
    discipline_ = new QLabel(panel_);
    form->addRow(QStringLiteral("Disciplina:"), discipline_);
    const QString captions[] = {QStringLiteral("Resultado Final:"), QStringLiteral("1º Bimestre"),
                                QStringLiteral("2º Bimestre"), QStringLiteral("3º Bimestre"),
                                QStringLiteral("4º Bimestre")};
    const QString names[] = {QStringLiteral("edtResultadoFinal"), QStringLiteral("edtM1"), QStringLiteral("edtM2"),
                             QStringLiteral("edtM3"), QStringLiteral("edtM4")};
    for (int k = 0; k < 5; ++k) {
        edits_[k] = new QLineEdit(panel_);
        edits_[k]->setObjectName(names[k]);
        edits_[k]->setMaximumWidth(90);
        form->addRow(captions[k], edits_[k]);
    }
    auto* row = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("&Salvar"), panel_);
    save->setObjectName(QStringLiteral("btnSalvar"));
    auto* close = new QPushButton(QStringLiteral("&Fechar"), panel_);
    close->setObjectName(QStringLiteral("btnFechar"));
    row->addWidget(save);
    row->addWidget(close);
    form->addRow(row);
    connect(save, &QPushButton::clicked, this, &TfrmManutencaoHistorico::btnSalvarClick);
    connect(close, &QPushButton::clicked, this, &TfrmManutencaoHistorico::btnFecharClick);
    panel_->hide();
    layout->addWidget(panel_);

    // This read is outside any try, so a database error leaves the constructor. An empty list
    // leaves students_ empty: row_ stays -1, studentCode is 0 and the grid stays empty.
    if (!hub.studentList.isEmpty()) students_ = db::Database::main().rows(hub.studentList.sql, hub.studentList.params);
    // If the hub's codcli is not in the list, row_ stays -1 and the header is blank. A first
    // "Próximo" then moves to row 0, since -1 is below size-1.
    for (int r = 0; r < students_.size(); ++r)
        if (students_.at(r).value("codcli").toInt() == hub.codcli()) {
            row_ = r;
            break;
        }
    showStudent();
}

int TfrmManutencaoHistorico::studentCode() const {
    // 0 stands for "no student"; loadLines skips the query for it.
    return row_ >= 0 && row_ < students_.size() ? students_.at(row_).value("codcli").toInt() : 0;
}

bool TfrmManutencaoHistorico::editing() const { return editing_ >= 0; }

void TfrmManutencaoHistorico::showStudent() {
    // An out-of-range row shows an empty Row, which clears the three labels.
    const db::Row r = row_ >= 0 && row_ < students_.size() ? students_.at(row_) : db::Row{};
    name_->setText(r.value("cliente").toString());
    rollCall_->setText(ui::StoredText(r.value("numchamada")));
    period_->setText(ui::StoredText(r.value("periodoletivo")));
    loadLines();
}

void TfrmManutencaoHistorico::loadLines() {
    try {
        // A database error is shown and the grid emptied, instead of leaving this method.
        lines_ = studentCode() ? LoadHubLines(db::Database::main(), studentCode(), year_) : QList<HubLine>{};
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        lines_.clear();
    }
    // setItem replaces each old item, so a reload with fewer lines only has to shrink the row
    // count.
    list_->setRowCount(int(lines_.size()));
    for (int r = 0; r < lines_.size(); ++r) {
        const HubLine& l = lines_.at(r);
        const QString cells[] = {l.disciplinah, Grade(l.m[0]), Grade(l.m[1]), Grade(l.m[2]), Grade(l.m[3]),
                                 Grade(l.resultado)};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Only the five grade columns are right-aligned; the discipline name stays left.
            if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            list_->setItem(r, c, item);
        }
    }
}

void TfrmManutencaoHistorico::editLine(int row) {
    // currentRow() is -1 when no row is current, which this guard also absorbs.
    if (row < 0 || row >= lines_.size()) return;  // nothing to edit in an empty list
    editing_ = row;
    const HubLine& l = lines_.at(row);
    discipline_->setText(l.disciplinah);
    // Each box remembers what it showed: "&Salvar" writes only what the user changed.
    ui::ShowText(edits_[0], Grade(l.resultado));
    for (int k = 0; k < 4; ++k) ui::ShowText(edits_[k + 1], Grade(l.m[k]));
    // The grid stays disabled while the panel is open, so neither Enter nor a double click can
    // switch lines mid-edit.
    list_->setEnabled(false);
    panel_->show();
    edits_[0]->setFocus();
}

bool TfrmManutencaoHistorico::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed only while the grid is enabled. Otherwise it falls through to the base
        // filter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->isEnabled()) {
            editLine(list_->currentRow());
            return true;
        }
    }
    return BaseWindow::eventFilter(watched, event);
}

void TfrmManutencaoHistorico::btnSalvarClick() {
    // Does nothing unless a line is open in the panel.
    if (editing_ < 0) return;
    // What was typed is stored as typed: a cleared grade is no grade, and nothing is capped or rounded.
    std::optional<std::optional<Fixed4>> values[5];
    for (int k = 0; k < 5; ++k) {
        if (!ui::EditedSinceShown(edits_[k])) continue;  // left as shown: the stored value stays
        QString message;
        // The first box whose text TypedHubGrade rejects stops the whole save, so valid boxes
        // already read are not stored either.
        const auto v = TypedHubGrade(edits_[k]->text(), &message);
        if (!v) {
            ui::Dialogs::warn(message, ui::Dialogs::attention(), this);
            edits_[k]->setFocus();
            return;  // nothing is stored; the panel stays as typed
        }
        values[k] = v;
    }
    try {
        // A false return, meaning the line is gone, only warns. The panel still closes and the
        // grid reloads below, so the vanished line disappears from view.
        if (!SaveHubLine(db::Database::main(), lines_.at(editing_).codhistorico,
                         {values[1], values[2], values[3], values[4]}, values[0]))
            ui::Dialogs::warn(QStringLiteral("Esta linha do histórico foi excluída em outra estação."),
                              ui::Dialogs::attention(), this);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Copied before btnFecharClick resets editing_ to -1.
    const int row = editing_;
    btnFecharClick();
    loadLines();
    // Clamps to the reloaded list: a saved row 4 in a list now three rows long selects row 2. An
    // empty list gives -1, which leaves no current cell.
    list_->setCurrentCell(std::min(row, list_->rowCount() - 1), 0);  // back on the line just saved
}

void TfrmManutencaoHistorico::btnFecharClick() {
    const bool wasEditing = editing_ >= 0;
    // -1 is the "no line open" value that editing() tests.
    editing_ = -1;
    panel_->hide();
    list_->setEnabled(true);
    // Focus returns to the grid only when a panel was actually closed.
    if (wasEditing) list_->setFocus(Qt::OtherFocusReason);
}

void TfrmManutencaoHistorico::previousClick() {
    btnFecharClick();
    // At the first student, or with row_ still -1, row_ is kept but the lines are still reloaded,
    // and "Anterior" is disabled.
    const bool atStart = row_ <= 0;
    if (!atStart) --row_;
    showStudent();
    previous_->setEnabled(!atStart);
    next_->setEnabled(true);
}

void TfrmManutencaoHistorico::nextClick() {
    btnFecharClick();
    // With an empty list, size()-1 is -1, so row_ -1 counts as the end and "Próximo" is disabled.
    const bool atEnd = row_ >= students_.size() - 1;
    if (!atEnd) ++row_;
    showStudent();
    next_->setEnabled(!atEnd);
    previous_->setEnabled(true);
}

}  // namespace tessaly::transcripts
