/*
 * Loads the enrolment's student from cadcliente with its photo and shows its columns in the text
 * boxes, check boxes, marital radio groups and previous-school combo. It then works out which
 * columns the user actually changed. student_ holds the stored row and is the reference for every
 * comparison; pendingPhoto_ holds a chosen photo until a reload clears it. Student editing is
 * turned on by editStudentClick and turned off after a save, a cancel or leaving the student code
 * box. Saving runs studentBoxesComplete first, writes only studentChanges() with the photo, then
 * reloads; the enrolment save and the contract print use studentChanges() too.
 */
#include "students/enrolment/TfrmMatricula.h"

#include "students/StudentPhoto.h"
#include "students/enrolment/TfrmMatriculaFields.h"
#include "ui/CodeField.h"
#include "ui/Dialogs.h"
#include "ui/EditMask.h"
#include "ui/ShownValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

namespace tessaly::students {

// The student shown beside the enrolment: read, edited in place, checked and saved with its photo.

namespace {

// A date column shows "dd/MM/yyyy" and is written back as a date (empty: null).
bool isEnrolmentDateColumn(const QString& column) {
    // A prefix test, so every column whose name starts with dtnascimento counts as a date.
    return column.startsWith(QLatin1String("dtnascimento")) || column == QLatin1String("resp_dtnascimento") ||
           column == QLatin1String("dttransferencia");
}

QString shownStudentValue(const QString& column, const QVariant& value) {
    // A null or invalid date shows as an empty box.
    if (isEnrolmentDateColumn(column)) return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString();
}

QVariant storedStudentValue(const QString& column, const QString& text) {
    if (isEnrolmentDateColumn(column)) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        // Text that is not a valid dd/MM/yyyy day, an empty box included, becomes a null date,
        // which is stored as NULL.
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    }
    return text;
}

}  // namespace

// The student and the pending photo are cleared first, so a zero code, a missing row or a failed
// query leaves blank boxes. showStudent runs even after an error.
void TfrmMatricula::loadStudent(qint64 codcli) {
    student_.clear();
    pendingPhoto_.reset();
    try {
        if (codcli > 0) {
            if (const auto row = db::Database::main().first(QStringLiteral("select * from cadcliente where codcli = :c"),
                                                             {{"c", codcli}}))
                student_ = *row;
        }
        // The photo is looked up only when a student row was found.
        const QImage picture = student_.isEmpty() ? QImage() : StudentPhoto::load(db::Database::main(), codcli);
        if (picture.isNull())
            photo_->clear();
        else
            photo_->setPixmap(QPixmap::fromImage(picture).scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    showStudent();
}

void TfrmMatricula::showStudent() {
    // Each box remembers what it showed: a value nobody edits is never written back (a CPF or phone
    // stored without its punctuation or in an older form, an e-mail in capitals, NULL).
    for (auto it = studentEdits_.constBegin(); it != studentEdits_.constEnd(); ++it)
        ui::ShowMaskedText(it.value(), studentMasks_.value(it.key()), shownStudentValue(it.key(), student_.value(it.key())));
    // A box is ticked only for exactly "S"; any other stored value, null included, shows unticked.
    for (auto it = studentChecks_.constBegin(); it != studentChecks_.constEnd(); ++it)
        it.value()->setChecked(student_.value(it.key()).toString() == QLatin1String("S"));
    for (auto it = studentMarital_.constBegin(); it != studentMarital_.constEnd(); ++it) {
        const QString value = student_.value(it.key()).toString();
        for (QRadioButton* option : it.value()) {
            // Auto-exclusivity is lifted while setting each button, so every button in the group
            // can be left unchecked when the stored value matches none of them.
            option->setAutoExclusive(false);
            option->setChecked(option->property("value").toString() == value);
            option->setAutoExclusive(true);
        }
    }
    reloadSchools(student_.value(QStringLiteral("codcolegio")));
    // Scholarship holders do not see the fee panel.
    feePanel_->setVisible(!IsScholarshipHolder(student_.value(QStringLiteral("bolsista"))));
}

void TfrmMatricula::reloadSchools(const QVariant& chosen) {
    // Signals are blocked while the combo is cleared and refilled, so no index change reaches
    // connected slots.
    const QSignalBlocker block(colegioAnterior_);
    colegioAnterior_->clear();
    try {
        // On an error, schools_ keeps its previous list and the combo is rebuilt from it.
        schools_ = db::Database::main().rows(
            QStringLiteral("select codcolegio, colegio, cidade, tel1, tel2 from cadcolegio order by colegio"));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
    int index = -1;
    for (const db::Row& r : std::as_const(schools_)) {
        colegioAnterior_->addItem(r.value(QStringLiteral("colegio")).toString(), r.value(QStringLiteral("codcolegio")));
        // The codes are compared as strings so that differing numeric variant types still match. A
        // null choice leaves index -1, meaning no selection.
        if (!chosen.isNull() && r.value(QStringLiteral("codcolegio")).toString() == chosen.toString())
            index = colegioAnterior_->count() - 1;
    }
    colegioAnterior_->setCurrentIndex(index);
    showSchool();
}

void TfrmMatricula::showSchool() {
    const int i = colegioAnterior_->currentIndex();
    // The combo's items were added in the order of schools_, so the indexes line up. Index -1
    // gives an empty row and blank city and phones.
    const db::Row school = i >= 0 && i < schools_.size() ? schools_.at(i) : db::Row();
    colegioCidade_->setText(school.value(QStringLiteral("cidade")).toString());
    QStringList phones;
    // If only tel2 is filled, it is shown alone with no separator.
    for (const char* c : {"tel1", "tel2"})
        if (!school.value(QString::fromLatin1(c)).toString().trimmed().isEmpty())
            phones << school.value(QString::fromLatin1(c)).toString();
    colegioFones_->setText(phones.join(QStringLiteral(" / ")));
}

void TfrmMatricula::setStudentEditing(bool on) {
    for (QLineEdit* e : std::as_const(studentEdits_)) e->setReadOnly(!on);
    for (QCheckBox* c : std::as_const(studentChecks_)) c->setEnabled(on);
    for (const QList<QRadioButton*>& group : std::as_const(studentMarital_))
        for (QRadioButton* option : group) option->setEnabled(on);
    colegioAnterior_->setEnabled(on);
    // Edit is offered only when the enrolment itself is being edited, a student is loaded and
    // student editing is off.
    editarAluno_->setEnabled(!on && isEditing() && !student_.isEmpty());
    salvarAluno_->setEnabled(on);
    cancelarAluno_->setEnabled(on);
    fotoAluno_->setEnabled(on);
}

QString TfrmMatricula::studentText(const QString& column) const {
    const QLineEdit* edit = studentEdits_.value(column);
    // A column without a box gives empty text.
    if (!edit) return {};
    // Left alone, a box gives the stored value back byte for byte, whatever it shows of it.
    if (!ui::EditedSinceShown(edit)) return shownStudentValue(column, student_.value(column));
    const auto mask = studentMasks_.constFind(column);
    // An incomplete masked entry makes MaskedTypedText give nothing, which becomes an empty
    // string.
    if (mask != studentMasks_.constEnd()) return ui::MaskedTypedText(edit, *mask).value_or(QString());
    return edit->text();
}

bool TfrmMatricula::studentBoxesComplete() {
    for (const EnrolmentStudentColumn& c : kEnrolmentStudentColumns) {
        const QString column = QString::fromLatin1(c.column);
        QLineEdit* edit = studentEdits_.value(column);
        // Only what the user typed is checked: a stored value left alone never blocks a save.
        if (!ui::EditedSinceShown(edit)) continue;
        const auto mask = studentMasks_.constFind(column);
        // An entry is refused when its masked text is incomplete or when a typed date is not a
        // real dd/MM/yyyy day.
        bool refused = mask != studentMasks_.constEnd() && !ui::MaskedTypedText(edit, *mask);
        const QString text = studentText(column);
        if (isEnrolmentDateColumn(column) && !text.isEmpty() &&
            !QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).isValid())
            refused = true;
        if (refused) {
            ui::Dialogs::warn(QStringLiteral("O campo \"%1\" do aluno está incompleto ou inválido. Complete-o ou "
                                             "apague-o antes de salvar.")
                                  .arg(studentCaptions_.value(column)),
                              ui::Dialogs::attention(), this);
            pages_->setCurrentIndex(0);
            // Columns in StudentGroup sit outside the tabs; every other place n maps to tab n-1.
            if (c.place != StudentGroup) studentTabs_->setCurrentIndex(c.place - 1);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

db::Row TfrmMatricula::studentChanges() const {
    db::Row changes;
    // With no student loaded, nothing is reported, so nothing is written.
    if (student_.isEmpty()) return changes;
    for (auto it = studentEdits_.constBegin(); it != studentEdits_.constEnd(); ++it) {
        const QString text = studentText(it.key());
        // The text is compared with what the box first showed, so a box left alone never appears
        // here.
        if (text != shownStudentValue(it.key(), student_.value(it.key())))
            changes.insert(it.key(), storedStudentValue(it.key(), text));
    }
    for (auto it = studentChecks_.constBegin(); it != studentChecks_.constEnd(); ++it)
        if ((student_.value(it.key()).toString() == QLatin1String("S")) != it.value()->isChecked())
            changes.insert(it.key(), it.value()->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    for (auto it = studentMarital_.constBegin(); it != studentMarital_.constEnd(); ++it)
        for (QRadioButton* option : it.value())
            if (option->isChecked() && option->property("value").toString() != student_.value(it.key()).toString())
                changes.insert(it.key(), option->property("value").toString());
    // With no school selected the value is invalid and codcolegio is left as stored, so it cannot
    // be cleared here.
    const QVariant school = colegioAnterior_->currentIndex() >= 0 ? colegioAnterior_->currentData() : QVariant();
    if (school.isValid() && school.toString() != student_.value(QStringLiteral("codcolegio")).toString())
        changes.insert(QStringLiteral("codcolegio"), school.toLongLong());
    return changes;
}

void TfrmMatricula::studentExit() {
    const qint64 codcli = aluno_->code().toLongLong();
    // The student is reloaded only when the code changed; passing through the box with the same
    // code keeps typed values and the pending photo.
    if (codcli != student_.value(QStringLiteral("codcli")).toLongLong()) loadStudent(codcli);
    if (student_.isEmpty()) return;
    if (IsScholarshipHolder(student_.value(QStringLiteral("bolsista"))))
        ui::Dialogs::info(QStringLiteral("Esse aluno é Bolsista, portanto não será cobrado valor nenhum de mensalidade ou matrícula"),
                          ui::Dialogs::attention(), this);
    // When no student is loaded, the editing state is left as it was.
    setStudentEditing(false);
}

void TfrmMatricula::editStudentClick() {
    if (student_.isEmpty()) return;  // refused silently: no student loaded
    setStudentEditing(true);
}

void TfrmMatricula::saveStudentClick() {
    const qint64 codcli = student_.value(QStringLiteral("codcli")).toLongLong();
    // Without a stored student code nothing happens; incomplete boxes show their own warning.
    if (codcli <= 0 || !studentBoxesComplete()) return;
    const db::Row changes = studentChanges();
    try {
        if (!SaveEnrolmentStudent(db::Database::main(), codcli, changes, pendingPhoto_)) {
            // Deleted at another workstation: nothing written; the typed values and the photo stay.
            ui::Dialogs::warn(texts().deletedMeanwhile, ui::Dialogs::attention(), this);
            return;
        }
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);  // the typed values stay, still editing
        return;
    }
    // The reload shows the values in their stored form and drops the pending photo.
    loadStudent(codcli);
    setStudentEditing(false);
}

void TfrmMatricula::cancelStudentClick() {
    // Typed values and any chosen photo are discarded by reloading the stored row.
    pendingPhoto_.reset();
    loadStudent(student_.value(QStringLiteral("codcli")).toLongLong());
    setStudentEditing(false);
}

void TfrmMatricula::choosePhotoClick() {
    const QString file =
        ui::Dialogs::openFile(QStringLiteral("Foto do Aluno"), QString(), QStringLiteral("JPG (*.jpg *.jpeg)"), this)
            .value_or(QString());
    if (file.isEmpty()) {
        setPendingPhoto(std::nullopt);
        return;
    }
    QString error;
    const QByteArray jpeg = StudentPhoto::readFile(file, &error);
    // A file that cannot be read leaves the previous pending photo and picture unchanged.
    if (jpeg.isEmpty()) {
        ui::Dialogs::warn(error, ui::Dialogs::attention(), this);
        return;
    }
    setPendingPhoto(jpeg);
}

void TfrmMatricula::setPendingPhoto(const std::optional<QByteArray>& jpeg) {
    // Cancelling the picture dialog clears the photo; either way it is written with the student row.
    pendingPhoto_ = jpeg.value_or(QByteArray());
    QImage image;
    // Bytes that do not decode show a blank picture, but pendingPhoto_ still keeps them.
    if (!pendingPhoto_->isEmpty()) image.loadFromData(*pendingPhoto_);
    if (image.isNull())
        photo_->clear();
    else
        photo_->setPixmap(QPixmap::fromImage(image).scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace tessaly::students
