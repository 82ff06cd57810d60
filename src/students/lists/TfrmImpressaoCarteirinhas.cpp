/*
 * Builds the window that lists a school year's students for ID-card printing, shows the
 * highlighted student's photo and previews that student's card. create() reads the company row and
 * its logo before construction, so the window is only built once a logo file name was found. The
 * name box, class filter and class chooser all call listStudents, which reloads the grid and then
 * refreshes the photo. The year box first reloads the class chooser and then relists, so the
 * classes offered follow the chosen year. Printing, by button or F3, reloads the photo from the
 * database and passes company, logo, student row and photo to the card preview.
 */
#include "students/lists/TfrmImpressaoCarteirinhas.h"

#include "core/Clock.h"
#include "print/PageReport.h"
#include "print/PrintSink.h"
#include "students/ListWindowParts.h"
#include "students/StudentPhoto.h"
#include "students/lists/IdCard.h"
#include "students/lists/ListWindowHelpers.h"
#include "students/lists/StudentLists.h"
#include "ui/Dialogs.h"
#include "ui/FollowedSearch.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaly::students {

// Returns nullptr in two cases, each after showing a dialog: the logo file name comes back empty,
// or a database error is thrown while reading the company or its logo. Callers must check the
// result before showing the window.
TfrmImpressaoCarteirinhas* TfrmImpressaoCarteirinhas::create(QWidget* parent) {
    try {
        db::Database& db = db::Database::main();
        const db::Row company = IdCardCompany(db);
        const QString logoFile = CompanyLogoFile(db, company);
        if (logoFile.isEmpty()) {
            ui::Dialogs::error(MissingLogoMessage(), ui::Dialogs::attention(), parent);
            return nullptr;
        }
        // The logo image is loaded only here and kept in logo_, so every card printed from this
        // window uses the same image.
        return new TfrmImpressaoCarteirinhas(company, print::PageReport::loadPicture(logoFile), parent);
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, parent);
        return nullptr;
    }
}

TfrmImpressaoCarteirinhas::TfrmImpressaoCarteirinhas(const db::Row& company, const QImage& logo, QWidget* parent)
    : ui::BaseWindow(parent), company_(company), logo_(logo) {
    setObjectName(QStringLiteral("frmImpressaoCarteirinhas"));
    setWindowTitle(QStringLiteral("Impressão de Identidade Escolar"));
    resize(1200, 640);
    // The buttons come back in the order listed, so index 0 is "Imprimir" and index 1 is "Sair".
    const auto buttons = addButtonRow(TopBarLayout(this),
                                      {{QStringLiteral("Imprimir"), QStringLiteral("btnImprimir")},
                                       {QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair")}},
                                      1);
    connect(buttons.at(0), &QPushButton::clicked, this, &TfrmImpressaoCarteirinhas::btnImprimirClick);
    connect(buttons.at(1), &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(workArea());
    auto* top = new QHBoxLayout;
    auto* filters = new QGridLayout;
    name_ = new QLineEdit(workArea());
    name_->setObjectName(QStringLiteral("edtNome"));
    TypeInUpperCase(name_);
    year_ = NewYearBox(workArea(), IdCardYear(Clock::today()), QStringLiteral("edtPeriodo"));
    filter_ = new QCheckBox(QStringLiteral("Filtrar Por Turma"), workArea());
    filter_->setObjectName(QStringLiteral("chkFiltrarTurma"));
    class_ = new ClassChooser(ClassListKind::ByLevel, workArea());
    filters->addWidget(new QLabel(QStringLiteral("DIGITE O NOME DO ALUNO"), workArea()), 0, 0);
    filters->addWidget(new QLabel(QStringLiteral("Período Letivo:"), workArea()), 0, 1);
    filters->addWidget(name_, 1, 0);
    filters->addWidget(year_, 1, 1);
    filters->addWidget(filter_, 2, 0);
    filters->addWidget(new QLabel(QStringLiteral("SELECIONE A TURMA"), workArea()), 3, 0);
    filters->addWidget(class_, 4, 0);
    filters->setColumnStretch(0, 1);
    filters->setRowStretch(5, 1);
    top->addLayout(filters, 1);
    photo_ = new QLabel(workArea());
    photo_->setObjectName(QStringLiteral("imgFoto"));
    photo_->setFixedSize(120, 150);
    photo_->setFrameShape(QFrame::Box);
    photo_->setAlignment(Qt::AlignCenter);
    top->addWidget(photo_);
    layout->addLayout(top);

    model_ = new ui::QueryModel(this);
    grid_ = NewListGrid(
        workArea(), model_,
        {QStringLiteral("Código"), QStringLiteral("Aluno(a)"), QStringLiteral("Endereço"), QStringLiteral("Bairro"),
         QStringLiteral("Cidade"), QStringLiteral("UF"), QStringLiteral("Cep"), QStringLiteral("Tel1"),
         QStringLiteral("Tel2"), QStringLiteral("Tel3"), QStringLiteral("Mãe"), QStringLiteral("Pai")},
        {60, 260, 200, 110, 100, 30, 80, 100, 100, 100, 200});
    grid_->setItemDelegateForColumn(0, new ui::CodeDelegate(QStringLiteral("00000"), grid_));
    ShowFirstColumns(grid_, 12);
    layout->addWidget(grid_, 1);

    name_->setFocus();
    // The name box relists as the text changes, so the grid follows what is being typed without a
    // separate search button.
    ui::FollowText(name_, [this] { listStudents(); });
    connect(filter_, &QCheckBox::clicked, this, &TfrmImpressaoCarteirinhas::listStudents);
    connect(class_, &ClassChooser::chosen, this, &TfrmImpressaoCarteirinhas::listStudents);
    // editingFinished fires only when the box loses focus or Enter is pressed, so stepping the
    // year with the arrows does not query again until the user leaves the box.
    connect(year_, &QSpinBox::editingFinished, this, &TfrmImpressaoCarteirinhas::yearChanged);
    // The photo follows the grid's current row, whether it moves by keyboard, by mouse or through
    // a reload.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmImpressaoCarteirinhas::showPhoto);
    // The class chooser is loaded before the first listing so that its classes belong to the year
    // the box starts with.
    class_->load(year_->value());
    listStudents();
}

void TfrmImpressaoCarteirinhas::yearChanged() {
    class_->load(year_->value());
    listStudents();
}

void TfrmImpressaoCarteirinhas::listStudents() {
    // 0 stands for no class restriction, which is what the statement gets when the filter is
    // unticked. For example, with the filter ticked and a chosen class whose codturma is 7, 7 is
    // passed; unticked, 0 is passed even though a class is still selected.
    const int codturma = filter_->isChecked() ? class_->codturma() : 0;
    // With the filter ticked but no class chosen, the model is closed rather than queried with 0,
    // so the grid stays empty instead of listing every class.
    if (filter_->isChecked() && codturma == 0)
        model_->close();  // ticked without a class chosen: no class matches
    else
        LoadGrid(grid_, model_, IdCardStudentStatement(year_->value(), name_->text(), codturma), this);
    // The photo is refreshed after every reload because the current row may now be another student
    // or may no longer exist. After the model is closed the index is invalid, so the photo box is
    // only cleared.
    showPhoto();
}

void TfrmImpressaoCarteirinhas::showPhoto() {
    // Cleared first so that a student without a photo, an invalid row or a database error leaves
    // the box empty and never keeps the previous student's picture.
    photo_->clear();
    const QModelIndex index = grid_->currentIndex();
    if (!index.isValid()) return;
    try {
        const QImage picture =
            StudentPhoto::load(db::Database::main(), model_->value(index.row(), QStringLiteral("codcli")).toLongLong());
        // The image is scaled to the box size less 4 pixels each way so it fits inside the frame.
        // For the fixed 120 by 150 box that is at most 116 by 146, keeping the aspect ratio.
        if (!picture.isNull())
            photo_->setPixmap(QPixmap::fromImage(
                picture.scaled(photo_->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

void TfrmImpressaoCarteirinhas::btnImprimirClick() {
    const QModelIndex index = grid_->currentIndex();
    if (!index.isValid()) {
        ui::Dialogs::warn(QStringLiteral("Selecione o aluno cuja identidade será impressa."), ui::Dialogs::attention(),
                          this);
        return;
    }
    // The whole grid row is handed to the card report. The photo is loaded again from the database
    // instead of taking the scaled pixmap shown in the label.
    const db::Row student = model_->rowAt(index.row());
    try {
        const QImage photo =
            StudentPhoto::load(db::Database::main(), student.value(QStringLiteral("codcli")).toLongLong());
        print::Preview(IdCardReport(company_, logo_, student, photo));
    } catch (const db::DbError& e) {
        ui::Dialogs::dbError(e, this);
    }
}

// Only F3 is handled here, as a shortcut for "Imprimir", and reported as consumed. Any other key
// returns false.
bool TfrmImpressaoCarteirinhas::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F3) {
        btnImprimirClick();
        return true;
    }
    return false;
}

}  // namespace tessaly::students
