/*
 * The student registry form's occurrences tab loads the stored student's occurrences into a grid
 * and mirrors the current row's text and measure into read-only boxes. It also drives an entry
 * area that inserts, edits or deletes one occurrence at a time. A mode field gates every handler:
 * Include and a double-click move from Browsing into Inserting or Editing, and Save or Cancel go
 * back through setOccurrenceEditing(false). Each successful write and each cancel ends by
 * reloading the list. A database error while loading sets the mode to Closed, which the entry
 * handlers refuse.
 */
#include "students/TfrmCadastroClientes.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "students/Occurrences.h"
#include "ui/Dialogs.h"
#include "ui/Grid.h"
#include "ui/Session.h"
#include "ui/ShownValue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <initializer_list>

namespace tessaly::students {

// The student registry's "Ocorrencias" tab: the list of the student's occurrences and the entry
// below it; the writes are Occurrences'.

// ---------------------------------------------------------------- occurrences

void TfrmCadastroClientes::loadOccurrences() {
    // A key of 0 stands for "no stored student", so a row that is not yet saved never queries
    // occurrences.
    const qint64 codcli = rowStored() ? currentKey().toLongLong() : 0;
    // Once a load error has set Closed, every later call returns here with an empty grid, because
    // nothing in this tab sets another mode.
    if (codcli <= 0 || occurrenceMode_ == OccurrenceMode::Closed) {
        occurrenceModel_->close();
        showOccurrenceRow();
        return;
    }
    try {
        occurrenceModel_->load(OccurrenceListSql(), {{"codcli", codcli}});
        ui::ApplyColumns(occurrenceView_, occurrenceModel_,
                         {{"CodOcor", QStringLiteral("CÓDIGO"), ui::ColumnFormat::Text, {}, true},
                          {"Data", QStringLiteral("DATA"), ui::ColumnFormat::Date},
                          {"Hora", QStringLiteral("HORA")},
                          {"CodUsuario", QStringLiteral("CÓD.USUÁRIO")},
                          {"Avisou", QStringLiteral("AVISOU RESPOSÁVEL")},
                          {"Ocorrencia", QString(), ui::ColumnFormat::Text, {}, true},
                          {"Aplicacao", QString(), ui::ColumnFormat::Text, {}, true},
                          {"Usuario", QString(), ui::ColumnFormat::Text, {}, true}});
        // Putting the cursor on the first row gives showOccurrenceRow below a valid index, so the
        // boxes fill at once.
        if (occurrenceModel_->rowCount() > 0) occurrenceView_->setCurrentIndex(occurrenceModel_->index(0, 1));
    } catch (const db::DbError&) {
        // The model is closed before the mode changes, so the grid is emptied rather than left
        // showing an older result.
        occurrenceModel_->close();
        occurrenceMode_ = OccurrenceMode::Closed;
    }
    showOccurrenceRow();
}

void TfrmCadastroClientes::showOccurrenceRow() {
    const QModelIndex index = occurrenceView_->currentIndex();
    // An empty grid or a missing selection clears both boxes and their tooltips, so a previous
    // student's text does not linger.
    if (!index.isValid() || occurrenceModel_->rowCount() == 0) {
        occurrenceShown_->clear();
        measureShown_->clear();
        occurrenceShown_->setToolTip(QString());
        measureShown_->setToolTip(QString());
        return;
    }
    const QString text = occurrenceModel_->value(index.row(), QStringLiteral("Ocorrencia")).toString();
    const QString measure = occurrenceModel_->value(index.row(), QStringLiteral("Aplicacao")).toString();
    occurrenceShown_->setPlainText(text);
    measureShown_->setPlainText(measure);
    occurrenceShown_->setToolTip(text);
    measureShown_->setToolTip(measure);
}

void TfrmCadastroClientes::setOccurrenceEditing(bool on) {
    // The entry widgets toggle together, and Include takes the opposite state, so a second entry
    // cannot start while one is open.
    for (QWidget* w : std::initializer_list<QWidget*>{occurrenceText_, occurrenceDate_, occurrenceTime_, measureText_,
                                                      occurrenceTold_, btnSalOcorr_, btnCancelOcorr_})
        w->setEnabled(on);
    btnInclOcorr_->setEnabled(!on);
    if (!on) {
        occurrenceText_->clear();
        occurrenceDate_->clear();
        occurrenceTime_->clear();
        measureText_->clear();
        occurrenceTold_->setChecked(false);
        // Only the two editing modes fall back to Browsing, so closing the entry never reopens a
        // tab that a load error set to Closed.
        if (occurrenceMode_ == OccurrenceMode::Inserting || occurrenceMode_ == OccurrenceMode::Editing)
            occurrenceMode_ = OccurrenceMode::Browsing;
    }
}

void TfrmCadastroClientes::btnInclOcorrClick() {
    // Any one failure shows the same warning: the mode is not Browsing, the student is not stored,
    // or the student is still being inserted.
    if (occurrenceMode_ != OccurrenceMode::Browsing || !rowStored() || state() == State::Inserting) {
        warnSelectStudentFirst();
        return;
    }
    setOccurrenceEditing(true);
    occurrenceMode_ = OccurrenceMode::Inserting;
    // The key is 0 for a new occurrence; the save path branches on the mode, not on this key.
    occurrenceKey_ = 0;
    const QDateTime now = Clock::now();
    occurrenceDate_->setText(BrDate(now.date()));
    // The time is prefilled without seconds, for example "14:05".
    occurrenceTime_->setText(now.time().toString(QStringLiteral("HH:mm")));
    occurrenceText_->setFocus(Qt::OtherFocusReason);
}

void TfrmCadastroClientes::DBGrid2DblClick() {
    // A double-click opens the entry only from Browsing and only when the grid has rows.
    if (occurrenceMode_ != OccurrenceMode::Browsing || occurrenceModel_->rowCount() == 0) return;
    const QModelIndex index = occurrenceView_->currentIndex();
    if (!index.isValid()) return;
    const db::Row row = occurrenceModel_->rowAt(index.row());
    setOccurrenceEditing(true);
    occurrenceMode_ = OccurrenceMode::Editing;
    // Saving an edit updates the occurrence with this key.
    occurrenceKey_ = row.value("CodOcor").toLongLong();
    // Each box remembers what it showed: Salvar writes only what the user changed.
    ui::ShowText(occurrenceText_, row.value("Ocorrencia").toString());
    ui::ShowText(measureText_, row.value("Aplicacao").toString());
    ui::ShowText(occurrenceDate_, ui::FormatDate(row.value("Data")));
    // left(5) drops the seconds, so "08:30:00" is shown as "08:30".
    ui::ShowText(occurrenceTime_, row.value("Hora").toString().left(5));
    // Only "S" counts as checked; any other stored value shows unchecked. The shown state is kept
    // so that Save can compare against it.
    occurrenceToldShown_ = row.value("Avisou").toString() == QLatin1String("S");
    occurrenceTold_->setChecked(occurrenceToldShown_);
    occurrenceText_->setFocus(Qt::OtherFocusReason);
}

void TfrmCadastroClientes::btnSalOcorrClick() {
    if (occurrenceMode_ != OccurrenceMode::Inserting && occurrenceMode_ != OccurrenceMode::Editing) return;
    const bool inserting = occurrenceMode_ == OccurrenceMode::Inserting;
    // An edited occurrence is checked and written box by box: a stored value nobody touched (a short
    // text, a date the box cannot show, seconds in the time) stays as it is and blocks nothing.
    const auto edited = [inserting](const auto* box) { return inserting || ui::EditedSinceShown(box); };
    if (edited(occurrenceText_) && !OccurrenceTextAcceptable(occurrenceText_->toPlainText())) {
        ui::Dialogs::info(ShortOccurrenceMessage(), ui::Dialogs::attention(), this);
        occurrenceText_->setFocus(Qt::OtherFocusReason);
        return;
    }
    Occurrence o;
    bool dateOk = true;
    // Underscores are removed before parsing, so "12/0_/2024" is parsed as "12/0/2024". The date
    // is parsed even when the box was not touched.
    o.data = ParseBrDate(occurrenceDate_->text().remove(QLatin1Char('_')), &dateOk);
    if (edited(occurrenceDate_) && (!dateOk || !o.data.isValid())) {
        ui::Dialogs::warn(QStringLiteral("Informe uma data válida para a ocorrência (dd/mm/aaaa)."),
                          ui::Dialogs::attention(), this);
        occurrenceDate_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString time = occurrenceTime_->text().trimmed();
    o.hora = QTime::fromString(time, QStringLiteral("HH:mm"));
    if (edited(occurrenceTime_) && !o.hora.isValid()) {
        ui::Dialogs::warn(QStringLiteral("Informe uma hora válida para a ocorrência (hh:mm)."),
                          ui::Dialogs::attention(), this);
        occurrenceTime_->setFocus(Qt::OtherFocusReason);
        return;
    }
    o.ocorrencia = occurrenceText_->toPlainText();
    o.aplicacao = measureText_->toPlainText();
    o.avisou = occurrenceTold_->isChecked();
    o.usuario = ui::Session::CurrentLogin();
    o.codUsuario = ui::Session::CurrentUserCode();
    try {
        if (inserting) {
            InsertOccurrence(database(), currentKey().toLongLong(), o);
        } else {
            db::Row changes;
            if (edited(occurrenceDate_)) changes.insert(QStringLiteral("Data"), o.data);
            // The time is stored with zero seconds, so "14:05" is written as "14:05:00".
            if (edited(occurrenceTime_)) changes.insert(QStringLiteral("Hora"), o.hora.toString(QStringLiteral("HH:mm:ss")));
            if (edited(occurrenceText_)) changes.insert(QStringLiteral("Ocorrencia"), o.ocorrencia);
            if (edited(measureText_)) changes.insert(QStringLiteral("Aplicacao"), o.aplicacao);
            // The check box is compared with its shown state rather than through EditedSinceShown.
            if (o.avisou != occurrenceToldShown_)
                changes.insert(QStringLiteral("Avisou"), o.avisou ? QStringLiteral("S") : QStringLiteral("N"));
            // The changes can be empty when the user touched nothing.
            UpdateOccurrence(database(), occurrenceKey_, changes);
        }
    } catch (const db::DbError& e) {
        // Returning here keeps the entry open with the user's input, so the save can be retried.
        ui::Dialogs::dbError(e, this);
        return;
    }
    // The entry is closed before the reload, so the mode is Browsing again when the reload runs.
    setOccurrenceEditing(false);
    loadOccurrences();
}

void TfrmCadastroClientes::btnCancelOcorrClick() {
    if (occurrenceMode_ != OccurrenceMode::Inserting && occurrenceMode_ != OccurrenceMode::Editing) return;
    setOccurrenceEditing(false);
    loadOccurrences();
}

void TfrmCadastroClientes::EXCLUIROCORRNCIA1Click() {
    if (occurrenceMode_ != OccurrenceMode::Browsing) return;
    const QModelIndex index = occurrenceView_->currentIndex();
    if (!index.isValid() || occurrenceModel_->rowCount() == 0) return;
    // The delete runs only after the user confirms.
    if (!ui::Dialogs::ask(QStringLiteral("Deseja excluir esse registro"), ui::Dialogs::attention(), this)) return;
    try {
        DeleteOccurrence(database(), occurrenceModel_->value(index.row(), QStringLiteral("CodOcor")).toLongLong());
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    // The list reloads even when the delete failed, so the grid matches whatever the database now
    // holds.
    loadOccurrences();
}

}  // namespace tessaly::students
