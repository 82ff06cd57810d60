/*
 * Handles the behaviour of single boxes in the student registry: the checks run when the name,
 * CPF, RG and parents' CPF boxes are left, the copies between the student's and the guardians'
 * columns through the binder, the photo that is chosen or captured, and the map, webcam and import
 * windows. Almost every action first requires editing; the map works in any state. The duplicate
 * checks drive the Save button through setSaveEnabled, and checkRow repeats them at the save.
 * Photos only reach pendingPhoto_ and the shown image; saveRow writes them. A static file chooser
 * lets the picture dialog be replaced.
 */
#include "students/TfrmCadastroClientes.h"

#include "students/StudentChecks.h"
#include "students/StudentImport.h"
#include "students/StudentPhoto.h"
#include "students/StudentRegistryHooks.h"
#include "students/TfrmImportaDadosAlunos.h"
#include "ui/Dialogs.h"
#include "ui/LeaveCheck.h"
#include "ui/ShownValue.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace tessaly::students {

// The student registry's boxes on "Detalhes" and on the guardians' tabs: the checks run when a box
// is left, the copies between the student and the guardians, the photo and the windows opened from
// there (webcam, map, import).

namespace {

// A function-local static shared by every window. It is empty by default, which makes btnFotoClick
// use the real open-file dialog.
TfrmCadastroClientes::FileChooser& photoFileChooser() {
    static TfrmCadastroClientes::FileChooser chooser;
    return chooser;
}

}  // namespace

// Swaps in the new chooser and returns the old one so that it can be restored; passing an empty
// function brings the real dialog back.
TfrmCadastroClientes::FileChooser TfrmCadastroClientes::setPhotoFileChooser(FileChooser chooser) {
    FileChooser previous = photoFileChooser();
    photoFileChooser() = std::move(chooser);
    return previous;
}

// ---------------------------------------------------------------- field checks

void TfrmCadastroClientes::edtNomeExit() {
    if (!isEditing()) return;
    // A blank name warns and disables Save; any other name enables Save again, undoing an earlier
    // refusal.
    if (binder().value(QStringLiteral("cliente")).toString().trimmed().isEmpty()) {
        ui::Dialogs::warn(EmptyNameMessage(), ui::Dialogs::attention(), this);
        setSaveEnabled(false);
    } else {
        setSaveEnabled(true);
    }
}

// The box holds the value as it was stored (left alone, or typed back): the save keeps it as it is, so
// it is not checked and "Salvar" is offered.
bool TfrmCadastroClientes::leftAsStored(const char* column) {
    auto* box = qobject_cast<QLineEdit*>(binder().widget(QString::fromLatin1(column)));
    // Applies only while editing a stored row and only to a line edit. When inserting, or when the
    // box was typed into since it was shown, the check runs.
    if (state() != State::Editing || !box || ui::EditedSinceShown(box)) return false;
    setSaveEnabled(true);
    return true;
}

void TfrmCadastroClientes::edtCpfExit() {
    // An empty CPF is queried like any other value.
    if (!isEditing() || leftAsStored("cpf")) return;
    bool duplicate = false;
    try {
        duplicate = IsRegisteredAlready(database(), StudentIdColumn::Cpf,
                                        binder().value(QStringLiteral("cpf")).toString(), editedStudent());
    } catch (const db::DbError& e) {
        // The check could not run: the user is told, and "Salvar" keeps its state (the save checks
        // the number again).
        ui::Dialogs::dbError(e, this);
        return;
    }
    // Save follows the result: it is disabled on a duplicate and enabled otherwise.
    if (duplicate) ui::Dialogs::warn(DuplicateStudentMessage(), ui::Dialogs::attention(), this);
    setSaveEnabled(!duplicate);
}

void TfrmCadastroClientes::edtRGExit() {
    if (!isEditing() || leftAsStored("rg")) return;
    const QString rg = binder().value(QStringLiteral("rg")).toString();
    // An empty or blank RG is not checked and leaves Save as it was.
    if (rg.trimmed().isEmpty()) return;
    bool duplicate = false;
    try {
        duplicate = IsRegisteredAlready(database(), StudentIdColumn::Rg, rg, editedStudent());
    } catch (const db::DbError& e) {
        // As for the CPF: shown, "Salvar" unchanged.
        ui::Dialogs::dbError(e, this);
        return;
    }
    if (duplicate) ui::Dialogs::warn(DuplicateStudentMessage(), ui::Dialogs::attention(), this);
    setSaveEnabled(!duplicate);
}

// Returns true when there is nothing to ask, and false once the question has been shown, whatever
// the answer. Yes clears the box and brings the focus back to it; No keeps the typed number.
bool TfrmCadastroClientes::parentCpfExit(QLineEdit* edit) {
    if (!isEditing() || !edit) return true;
    ui::BaseWindow::paintEdit(edit, QColor());
    if (!ParentCpfNeedsQuestion(edit->text())) return true;
    if (ui::Dialogs::ask(WrongParentCpfQuestion(), ui::Dialogs::attention(), this)) {
        edit->clear();
        ui::TakeFocusBack(edit);
    }
    return false;
}

// The box is looked up by object name each time; if it is missing, parentCpfExit returns at once.
void TfrmCadastroClientes::edtCpfMaeExit() { parentCpfExit(findChild<QLineEdit*>(QStringLiteral("edtCpfMae"))); }

void TfrmCadastroClientes::edtCpfPaiExit() { parentCpfExit(findChild<QLineEdit*>(QStringLiteral("edtCpfPai"))); }

// ---------------------------------------------------------------- copies

void TfrmCadastroClientes::copyColumns(const QStringList& from, const QStringList& to) {
    // Copies pairwise by position and stops at the shorter list, so extra names on either side are
    // ignored. Does nothing outside editing.
    if (!isEditing()) return;
    for (int i = 0; i < from.size() && i < to.size(); ++i) binder().setValue(to.at(i), binder().value(from.at(i)));
}

void TfrmCadastroClientes::MesmoEndereodoAluno1Click() {
    // The student's street, district, UF, town and CEP go into the mother's columns of the same
    // meaning.
    copyColumns({"endereco", "bairro", "uf", "cidade", "cep"},
                {"enderecomae", "bairromae", "ufmae", "cidademae", "cepmae"});
}

void TfrmCadastroClientes::MesmoEndereo1Click() {
    copyColumns({"endereco", "bairro", "uf", "cidade", "cep"},
                {"enderecopai", "bairropai", "ufpai", "cidadepai", "ceppai"});
}

namespace {
// The guardian's columns in the order the parents' lists follow: name, street, district, town,
// CEP, UF, CPF, RG, phone, birth date, e-mail.
const QStringList kGuardianColumns{"reponsavel", "resp_end",          "resp_bairro",     "resp_cidade",
                                   "resp_cep",   "resp_uf",           "resp_cpf",        "resp_rg",
                                   "resp_fone",  "resp_dtnascimento", "emailResponsavel"};
}

void TfrmCadastroClientes::DadosdaMe1Click() {
    if (!isEditing()) return;
    copyColumns({"mae", "enderecomae", "bairromae", "cidademae", "cepmae", "ufmae", "cpfmae", "identidademae", "telmae",
                 "dtnascimentomae", "emailMae"},
                kGuardianColumns);
    // After the copy, the relationship is set to the mother. Guardian columns outside
    // kGuardianColumns, such as resp_numero and resp_celular, keep their values.
    binder().setValue(QStringLiteral("resp_parentesco"), QStringLiteral("MÃE"));
}

void TfrmCadastroClientes::DadosdoPai1Click() {
    if (!isEditing()) return;
    copyColumns({"pai", "enderecopai", "bairropai", "cidadepai", "ceppai", "ufpai", "cpfpai", "identidadepai", "telpai",
                 "dtnascimentopai", "emailPae"},
                kGuardianColumns);
    binder().setValue(QStringLiteral("resp_parentesco"), QStringLiteral("PAI"));
}

// ---------------------------------------------------------------- photo and auxiliary windows

void TfrmCadastroClientes::showPhoto(const QImage& image) {
    // Keeps the unscaled image for shownPhoto(). A null image hides the label entirely.
    shownPhoto_ = image;
    if (image.isNull()) {
        photo_->clear();
        photo_->setVisible(false);
        return;
    }
    // Scaled into the label's size with the aspect ratio kept; for example, a 600 by 800 image in
    // the 180 by 220 label becomes 165 by 220.
    photo_->setPixmap(QPixmap::fromImage(image.scaled(photo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    photo_->setVisible(true);
}

void TfrmCadastroClientes::btnFotoClick() {
    if (!isEditing()) return;
    QString path;
    // A chooser installed by setPhotoFileChooser takes the place of the dialog. A cancelled dialog
    // gives an empty path, which choosePhotoFile treats as removal.
    if (photoFileChooser())
        path = photoFileChooser()(this);
    else
        path = ui::Dialogs::openFile(QStringLiteral("Foto do(a) Aluno(a)."), QString(), QStringLiteral("JPG (*.jpg *.jpeg)"),
                                     this)
                   .value_or(QString());
    choosePhotoFile(path);
}

void TfrmCadastroClientes::choosePhotoFile(const QString& path) {
    if (!isEditing()) return;
    if (path.isEmpty()) {
        // No file chosen: the photo is removed, kept until "Salvar" ("Cancelar" brings it back).
        pendingPhoto_ = QByteArray();
        showPhoto(QImage());
        return;
    }
    QString error;
    const QByteArray bytes = StudentPhoto::readFile(path, &error);
    // A file that cannot be read leaves both the pending photo and the shown photo as they were,
    // and shows the reason from readFile.
    if (bytes.isEmpty()) {
        ui::Dialogs::warn(error, ui::Dialogs::attention(), this);
        return;
    }
    pendingPhoto_ = bytes;
    QImage image;
    // The image is decoded from the same bytes that will be stored. Bytes that do not decode show
    // as no photo but are still kept for the save.
    image.loadFromData(bytes);
    showPhoto(image);
}

void TfrmCadastroClientes::btnWebCamClick() {
    if (!isEditing() || !CurrentWebcamCapture()) return;
    const std::optional<QImage> captured = CurrentWebcamCapture()(this);
    // A cancelled or null capture changes nothing.
    if (!captured || captured->isNull()) return;
    // The captured image is stored as JPEG bytes, while the uncompressed capture is what is shown.
    pendingPhoto_ = StudentPhoto::toJpeg(*captured);
    showPhoto(*captured);
}

void TfrmCadastroClientes::SpeedButton6Click() {
    // Works in any state and passes the current street, town and UF from the boxes.
    if (!CurrentAddressMap()) return;
    CurrentAddressMap()(
        this, {binder().value(QStringLiteral("endereco")).toString(),
               binder().value(QStringLiteral("cidade")).toString(), binder().value(QStringLiteral("uf")).toString()});
}

void TfrmCadastroClientes::btnImportarClick() {
    if (!isEditing()) return;
    // Modal; each pick in the import window calls importFrom while this window is still editing.
    TfrmImportaDadosAlunos window([this](qint64 codcli) { importFrom(codcli); }, this);
    window.exec();
}

void TfrmCadastroClientes::importFrom(qint64 codcli) {
    if (!isEditing()) return;
    std::optional<db::Row> source;
    try {
        source = ImportSource(database(), codcli);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
        return;
    }
    // No source row for that key means nothing is copied. Otherwise each column in
    // ImportedColumns() is set from the source, replacing what was typed.
    if (!source) return;
    for (const QString& column : ImportedColumns()) binder().setValue(column, source->value(column));
}

}  // namespace tessaly::students
