/*
 * Builds the grade-entry window for the discipline and class chosen in a TfrmRelDisciplinas, and
 * drives its load, edit, save and close cycle. The constructor reads the chosen line into the
 * class codes and the shared GridContext, then lays out eight header labels, the GradeGrid and
 * four buttons. LoadGradeGrid reads the parameters and the students' grade rows into the grid.
 * Each finished cell reruns ComputeGridRow for its row through rowFinished, and SALVAR hands the
 * grid's edits to grades::SaveGradeGrid and then reloads. setEditing switches which buttons and
 * the grid are enabled, and canClose refuses a close while editing unless Cancelar set leaving_.
 */
#include "grades/GradeGridWindow.h"

#include "core/Clock.h"
#include "grades/GradeStore.h"
#include "grades/TfrmRelDisciplinas.h"
#include "ui/Dialogs.h"
#include "ui/Session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaly::grades {

// Checks validity first so that an unset parameter date gives empty text for its label.
QString ShownDate(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

GradeGridWindow::GradeGridWindow(const TfrmRelDisciplinas& chooser, EntryMode mode, QWidget* parent)
    : ui::BaseWindow(parent), chooser_(chooser) {
    setWindowTitle(QStringLiteral("LANÇAMENTO DE NOTAS"));
    addTitle(QStringLiteral("LANÇAMENTO DE NOTAS"));
    // Escape closing is turned off here because handleKey maps Escape to btnSairClick only while
    // Sair is enabled, so Escape cannot leave during editing.
    setEscapeCloses(false);

    const db::Row line = chooser.currentLine();
    codturma_ = line.value(QStringLiteral("codturma")).toInt();
    coddisciplina_ = line.value(QStringLiteral("coddisciplina")).toInt();
    disciplina_ = line.value(QStringLiteral("disciplina")).toString();
    turma_ = line.value(QStringLiteral("turma")).toString();
    ctx_.mode = mode;
    ctx_.year = line.value(QStringLiteral("codperiodo")).toInt();
    // A chosen line without codperiodo reads as 0 through toInt, and then the year of the
    // chooser's selection is used.
    if (ctx_.year == 0) ctx_.year = chooser.selection().year;
    ctx_.grading.peso2 = line.value(QStringLiteral("peso2")).toString().trimmed();
    // An empty or blank peso2 is treated as "N", the value the grade rules compare against for a
    // class that is not weight 2.
    if (ctx_.grading.peso2.isEmpty()) ctx_.grading.peso2 = QStringLiteral("N");
    ctx_.grading.qtNotas = line.value(QStringLiteral("QtNotas")).toInt();

    auto* layout = new QVBoxLayout(workArea());
    auto* header = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        auto* label = new QLabel(workArea());
        label->setObjectName(QStringLiteral("lblCabecalho%1").arg(i + 1));
        // The eight labels form four rows by two columns: i % 4 is the row and i / 4 the column,
        // so labels 1-4 fill the first column and 5-8 the second. LoadGradeGrid fills them from
        // headerLines in the same order.
        header->addWidget(label, i % 4, i / 4);
        headerLabels_ << label;
    }
    layout->addLayout(header);
    controls_ = new QVBoxLayout;
    layout->addLayout(controls_);

    // Only ThreeNotes gets the note columns; any other mode gets AverageColumns.
    grid_ = new GradeGrid(mode == EntryMode::ThreeNotes ? ThreeNoteColumns() : AverageColumns(), mode, workArea());
    grid_->setObjectName(QStringLiteral("grdNotas"));
    // The typed text is ignored; the whole row is worked out again whenever one of its cells
    // finishes.
    grid_->cellFinished = [this](int row, const QString&) { rowFinished(row); };
    layout->addWidget(grid_, 1);

    auto* buttons = new QHBoxLayout;
    const QList<QPushButton*> b = addButtonRow(buttons,
                                               {{QStringLiteral("EDITAR"), QStringLiteral("btnEditar")},
                                                {QStringLiteral("SALVAR"), QStringLiteral("btnSalvar")},
                                                {QStringLiteral("CANCELAR"), QStringLiteral("btnCancelar")},
                                                {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}});
    // The buttons come back in the order given, so indexes 0 to 3 are EDITAR, SALVAR, CANCELAR and
    // Sair.
    btnEditar_ = b.at(0);
    btnSalvar_ = b.at(1);
    btnCancelar_ = b.at(2);
    btnSair_ = b.at(3);
    layout->addLayout(buttons);
    connect(btnEditar_, &QPushButton::clicked, this, &GradeGridWindow::btnEditarClick);
    connect(btnSalvar_, &QPushButton::clicked, this, &GradeGridWindow::btnSalvarClick);
    connect(btnCancelar_, &QPushButton::clicked, this, &GradeGridWindow::btnCancelarClick);
    connect(btnSair_, &QPushButton::clicked, this, &GradeGridWindow::btnSairClick);
    resize(1340, 700);
}

void GradeGridWindow::LoadGradeGrid() {
    db::Database& db = db::Database::main();
    // Parameters and today are read again on every load, so the reload after a save uses current
    // values.
    ctx_.parameters = ReadGradeParameters(db);
    ctx_.today = Clock::today();
    grid_->setParameters(ctx_.parameters);
    const QStringList lines = headerLines();
    // QStringList::value gives an empty string past the end, so if headerLines returns fewer than
    // eight lines the remaining labels are blanked.
    for (int i = 0; i < headerLabels_.size(); ++i) headerLabels_.at(i)->setText(lines.value(i));

    // Only enrolments with status Aprovado or Cursando are listed, ordered by roll number and then
    // by name.
    QList<db::Row> rows = db.rows(
        QStringLiteral("select notas.*, cadcliente.cliente as nomealuno, cadmatricula.numchamada "
                       "from notas join cadmatricula on notas.codmatricula = cadmatricula.codmatricula "
                       "join cadcliente on cadcliente.codcli = notas.codcli "
                       "where notas.codperiodo = :ano and notas.coddisciplina = :d and notas.codturma = :t "
                       "and cadmatricula.status in (:aprovado, :cursando) "
                       "order by cadmatricula.numchamada, cadcliente.cliente"),
        {{QStringLiteral("ano"), ctx_.year},
         {QStringLiteral("d"), coddisciplina_},
         {QStringLiteral("t"), codturma_},
         {QStringLiteral("aprovado"), QStringLiteral("Aprovado")},
         {QStringLiteral("cursando"), QStringLiteral("Cursando")}});
    for (db::Row& r : rows) {
        // The display column aluno is the roll number zero-padded to two digits, then " - ", then
        // the name; roll 7 gives "07 - " followed by the name.
        r.insert(QStringLiteral("aluno"), QStringLiteral("%1 - %2")
                                              .arg(r.value(QStringLiteral("numchamada")).toInt(), 2, 10, QLatin1Char('0'))
                                              .arg(r.value(QStringLiteral("nomealuno")).toString()));
    }
    grid_->setRows(rows);
    // The points of the averages as stored, beside the annual average as stored: nothing is worked out
    // again from the notes when the grid opens.
    for (int r = 0; r < grid_->studentCount(); ++r) {
        const QMap<QString, CellValue> cells = grid_->rowCells(r);
        // The row's cells are passed as both the current and the loaded values, so the row is
        // compared with itself. situacao and premio go in the slot that rowFinished fills from
        // handWords. Only pontos is written back from the result.
        const QMap<QString, CellValue> computed =
            ComputeGridRow(cells, cells, ctx_, {QStringLiteral("situacao"), QStringLiteral("premio")});
        grid_->setCell(r, QStringLiteral("pontos"), computed.value(QStringLiteral("pontos")));
    }
}

void GradeGridWindow::rowFinished(int row) {
    const QMap<QString, CellValue> computed =
        ComputeGridRow(grid_->rowCells(row), grid_->loadedCells(row), ctx_, grid_->handWords(row));
    for (auto it = computed.cbegin(); it != computed.cend(); ++it)
        if (grid_->columnIndex(it.key()) >= 0) grid_->setCell(row, it.key(), it.value());
}

bool GradeGridWindow::SaveGradeGrid() {
    try {
        // Parameters and today are read again just before saving, so the save applies the
        // parameters row as it is now rather than as it was at load.
        ctx_.parameters = ReadGradeParameters(db::Database::main());
        ctx_.today = Clock::today();
        // The edits of the whole class go in one call. On a throw nothing is reset, so the user
        // can correct the cells and save again.
        grades::SaveGradeGrid(db::Database::main(), grid_->columns(), codturma_, coddisciplina_, grid_->edits(), ctx_);
        return true;
    } catch (const GridConflict& e) {
        ui::Dialogs::warn(e.message(), ui::Dialogs::attention(), this);
    } catch (const GridSaveError& e) {
        ui::Dialogs::error(e.message(), ui::Dialogs::attention(), this, e.words);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    return false;
}

void GradeGridWindow::setEditing(bool on) {
    btnSair_->setEnabled(!on);
    btnSalvar_->setEnabled(on);
    btnEditar_->setEnabled(!on);
    // Cancelar stays enabled in both the editing and the viewing state.
    btnCancelar_->setEnabled(true);
    grid_->setEnabled(on);
}

void GradeGridWindow::btnEditarClick() {
    setEditing(true);
    grid_->setFocus();
}

void GradeGridWindow::btnSalvarClick() {
    grid_->finishEditing();
    if (!SaveGradeGrid()) return;  // still editing, every typed cell where it was
    setEditing(false);
    // Reloads from the database so that the grid shows what was stored rather than what was typed.
    LoadGradeGrid();
}

void GradeGridWindow::btnCancelarClick() {
    if (!ui::Dialogs::ask(QStringLiteral("Deseja cancelar todas as alterações?"), ui::Dialogs::attention(), this))
        return;
    // With leaving_ set, canClose accepts the close even though Sair is disabled while editing.
    leaving_ = true;
    reject();
}

void GradeGridWindow::btnSairClick() {
    // Callers other than the button can reach this method; while editing, the disabled Sair button
    // refuses them.
    if (!btnSair_->isEnabled()) return;
    // Ends the edit of the current cell so that its row is finished before the window closes.
    grid_->finishEditing();
    leaving_ = true;
    accept();
}

bool GradeGridWindow::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (btnSair_->isEnabled()) btnSairClick();
        // Escape is always consumed, even while editing when it does nothing.
        return true;
    }
    return false;
}

void GradeGridWindow::showEvent(QShowEvent* event) {
    ui::BaseWindow::showEvent(event);
    // showEvent runs on every show; shown_ limits the cursor placement to the first one.
    if (shown_) return;
    shown_ = true;
    grid_->placeOnFirstNote();
    grid_->setFocus();
}

bool GradeGridWindow::canClose() { return leaving_ || btnSair_->isEnabled(); }

}  // namespace tessaly::grades
